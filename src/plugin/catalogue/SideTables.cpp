#include "plugin/catalogue/SideTables.h"

#include <algorithm>
#include <future>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "MorainDatabase/Models/Master/MasterLocator.h"
#include "MorainDatabase/Tables/LXMasterEntity.h"
#include "MorainDatabase/Tables/LXVersionEntity.h"
#include "MorainDatabase/Utilities/FileAlias.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"

namespace ombrel::plugin {
namespace {

void readImageProxies(LXDatabase& database, const QdRidList& versionIds, SideTables& tables) {
  enum Column {
    kVersionId,
    kVersionUuid,
    kThumbnailPath,
    kIsUpToDate,
    kPreviewPath,
    kChangeDate,
    kFaceTilePath
  };
  const std::string sql =
      "select versionId, versionUuid, miniThumbnailPath, fullSizePreviewUpToDate=1, fullSizePreviewPath, "
      "fullSizePreviewChangeDate, faceTilePath from LXImageProxyState";
  const std::string previews = paths::append(database.libraryPath(), "Previews");
  const std::string& thumbnails = database.thumbnailsDirectoryPath();

  scan(database, kImageProxiesFileName, sql, [&](const QdKResultSet& row) {
    const std::string_view thumbnail = row.textForColumnIndex(kThumbnailPath).value_or("");
    if (auto uuid = thumbnail.empty() ? std::nullopt : sharedTextAt(row, kVersionUuid)) {
      tables.miniThumbnailPathsByVersionUuid.insert_or_assign(
          std::move(*uuid),
          paths::isAbsolute(thumbnail) ? Text(thumbnail) : Text(paths::append(thumbnails, thumbnail)));
    }

    const auto id = idAt(row, kVersionId);
    if (!id || !versionIds.isSet(*id)) return;
    SideTables::Preview& preview = tables.previewsByVersionId[*id];
    const std::string_view path = row.textForColumnIndex(kPreviewPath).value_or("");
    if (!path.empty() && row.boolForColumnIndex(kIsUpToDate)) preview.path = paths::append(previews, path);
    if (const auto date = row.dateForColumnIndex(kChangeDate)) preview.changeDate = date;
    if (auto tile = sharedTextAt(row, kFaceTilePath)) preview.faceTilePath = std::move(tile);
  });
}

std::optional<std::string> pathToShowFor(const LXMaster& master) {
  std::optional<std::string> path = master.masterFilePath();
  if (path && files::exists(*path)) return path;
  const auto alias = master.fileAlias();
  const auto moved = alias ? alias->resolvePath() : std::nullopt;
  return moved ? moved : path;
}

// A version without an up-to-date preview is shown by its master's file.
void completeFullSizePreviewPathLookup(LXDatabase& database, QdRidList versionIds, SideTables& tables) {
  for (const auto& [id, preview] : tables.previewsByVersionId) {
    if (preview.path) versionIds.clearRid(id);
  }
  if (versionIds.isEmpty()) return;

  const auto masterIds = database.versionEntity()->dictionaryForKey_value_defaultValue_where(
      "modelId", "masterId", Value(), "modelId in (#?)", {versionIds});
  QdRidList wanted;
  for (const auto& [versionId, masterId] : masterIds)
    wanted.setRid(static_cast<Rid>(masterId.integerValue()));
  std::unordered_map<Rid, std::optional<Text>> pathsByMasterId;
  for (const auto& master : LXMaster::modelsForIdList_fromDatabase(wanted, &database)) {
    pathsByMasterId.emplace(master->modelId(), pathToShowFor(*master));
  }
  for (const auto& [versionId, masterId] : masterIds) {
    tables.previewsByVersionId[static_cast<Rid>(versionId.integerValue())].path =
        valueOrEmpty(pathsByMasterId, static_cast<Rid>(masterId.integerValue()));
  }
}

void readCaptions(LXDatabase& database, const QdRidList& versionIds, SideTables& tables) {
  const std::string sql =
      "select versionId, stringProperty from LXIptcProperty "
      "cross join LXUniqueString on LXUniqueString.modelId = stringId where propertyKey = 'Caption/Abstract'";
  scan(database, kPropertiesFileName, sql, [&](const QdKResultSet& row) {
    const auto id = idAt(row, 0);
    if (!id || !versionIds.isSet(*id)) return;
    if (const auto caption = row.textForColumnIndex(1))
      tables.captionsByVersionId.insert_or_assign(*id, *caption);
  });
}

void readMasters(LXDatabase& database, SideTables& tables) {
  static constexpr std::pair<OMMediaType, std::string_view> kFileTypes[] = {
      {OMMediaType::kImage, LXImageFileType},
      {OMMediaType::kAudio, LXAudioFileType},
      {OMMediaType::kMovie, LXVideoFileType},
  };
  for (const auto& [mediaType, fileType] : kFileTypes) {
    if (const auto ids = database.masterEntity()->ridIndexListForIndexName_value("type", fileType)) {
      tables.masterIdsByType.emplace_back(mediaType, *ids);
    }
  }

  enum Column { kUuid, kImagePath, kIsReference, kVolumeUuid, kDuration };
  const MasterLocator locator(&database);
  scan(database, kLibraryFileName,
       "select uuid, imagePath, fileIsReference, fileVolumeUuid, duration from LXMaster",
       [&](const QdKResultSet& row) {
         auto uuid = sharedTextAt(row, kUuid);
         if (!uuid) return;
         const MasterLocation location = {row.textForColumnIndex(kImagePath).value_or(""),
                                          row.boolForColumnIndex(kIsReference),
                                          row.textForColumnIndex(kVolumeUuid)};
         tables.mastersByUuid.try_emplace(
             std::move(*uuid),
             SideTables::Master{locator.masterFilePath(location), row.doubleForColumnIndex(kDuration)});
       });
}

void readKeywords(LXDatabase& database, SideTables& tables) {
  auto& pairs = tables.versionAndKeywordIds;
  scan(database, kLibraryFileName, "select versionId, keywordId from LXKeywordForVersion",
       [&](const QdKResultSet& row) {
         const auto versionId = idAt(row, 0);
         const auto keywordId = idAt(row, 1);
         if (versionId && keywordId) pairs.emplace_back(*versionId, *keywordId);
       });
  std::ranges::sort(pairs);
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

  scan(database, kLibraryFileName, "select modelId, name from LXKeyword", [&](const QdKResultSet& row) {
    if (const auto name = row.textForColumnIndex(1))
      tables.keywordNamesById.emplace(row.ridForColumnIndex(0), *name);
  });
}

}  // namespace

SideTables readSideTables(LXDatabase& database, const QdRidList& versionIds,
                          OMPerfLoggerCorvel2012& perfLogger) {
  // Each thread has a connection, and members of the result, to itself.
  SideTables tables;
  auto proxies = std::async(std::launch::async, [&, start = now()] {
    readImageProxies(database, versionIds, tables);
    completeFullSizePreviewPathLookup(database, versionIds, tables);
    perfLogger.recordPreviewPathLookupTime(start);
  });
  auto captions = std::async(std::launch::async, [&, start = now()] {
    readCaptions(database, versionIds, tables);
    perfLogger.recordCaptionLookupTime(start);
  });

  const Instant mastersStart = now();
  readMasters(database, tables);
  perfLogger.recordGetRidIndexesTime(mastersStart);
  const Instant keywordsStart = now();
  readKeywords(database, tables);
  perfLogger.recordKeywordPrefetchTime(keywordsStart);

  proxies.get();
  captions.get();
  return tables;
}

}  // namespace ombrel::plugin
