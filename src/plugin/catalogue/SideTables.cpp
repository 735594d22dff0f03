/*
 * Gathers what the media objects need from tables beside the versions' own into one SideTables, on
 * several threads at once. readSideTables() sets the roots first, because the proxy and master
 * readers split their paths against them, then starts a thread each for proxies, captions and
 * keywords and reads the masters itself. The threads write into the same result without a lock,
 * which works only while each keeps to members that no other touches. Rows read by scan() are
 * checked there; reads through models and entities need a WholeReads made before them and checked
 * after them on the same thread.
 */
#include "plugin/catalogue/SideTables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "MorainDatabase/Models/Master/MasterLocator.h"
#include "MorainDatabase/Tables/Masters/LXMasterColumns.h"
#include "MorainDatabase/Tables/Masters/LXMasterEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateColumns.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "MorainDatabase/Utilities/FileAlias.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/threads/ThreadSet.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/loading/LibraryLocation.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"
#include "sqlaccess/connection/RidSql.h"

// An initialiser here that leaves out a field of the rows it makes does not build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"

namespace ombrel::plugin {
namespace {

// The columns of the side tables that the catalogue scans, each of which every loadable library has.
constexpr auto kProxyScan = scannedColumns(
    "LXImageProxyState", {"versionId", "versionUuid", "miniThumbnailPath", "fullSizePreviewUpToDate=1",
                          "fullSizePreviewPath", "fullSizePreviewChangeDate", "faceTilePath"});
// existsFrom() cuts an entry at the first "=", "<", ">" or space, so "fullSizePreviewUpToDate=1"
// is checked as the column fullSizePreviewUpToDate.
static_assert(kProxyScan.existsFrom(kOldestLoadableMinorVersion, proxyStateColumns()),
              "every column that the catalogue scans must exist in every library that it loads");
// The readers look up each position by the entry's exact text at compile time. Entries may change
// places freely, but one that is reworded must be reworded where it is looked up too.
constexpr auto kMasterScan = scannedColumns(
    "LXMaster", {"modelId", "uuid", "imagePath", "fileIsReference", "fileVolumeUuid", "duration"});
static_assert(kMasterScan.existsFrom(kOldestLoadableMinorVersion, masterColumns()),
              "every column that the catalogue scans must exist in every library that it loads");

// An empty cell stands for no file and must not turn into the path of the folder itself, so it
// gives an empty RootedPath, as does a path for which appendWithin() has no answer.
RootedPath pathBelow(PathSplitter& splitter, std::string_view folder, std::string_view path) {
  const auto below = path.empty() ? std::nullopt : paths::appendWithin(folder, path);
  return below ? splitter.split(*below) : RootedPath();
}

// The side tables live through the walk, when memory is at its peak, so they keep no spare room.
template <class Table, class Row>
Table tight(std::vector<Row> rows) {
  // Has to come before the move, which gives the array away together with its spare room.
  rows.shrink_to_fit();
  return Table(std::move(rows));
}

// The first two folders are also the ones that readImageProxiesWhere() puts before relative paths,
// so a change to either belongs in both places. The masters' folder is asked for only where there
// is a database.
std::shared_ptr<const PathRoots> rootsOf(LXDatabase& database) {
  std::vector<std::string> folders = {paths::append(database.libraryPath(), "Previews"),
                                      database.thumbnailsDirectoryPath()};
  if (!database.isNoDatabase()) folders.push_back(database.mastersDirectoryPath());
  return std::make_shared<const PathRoots>(folders);
}

// The conditions that cut a table into at most `count` stretches of row ids, which together hold every row
// once. One stretch for a table whose row ids are not all integers, or that has no rows.
std::vector<std::string> stretchesOfRows(LXDatabase& database, std::string_view fileName,
                                         std::string_view table, std::uint64_t count) {
  // Stays empty in two ways. If 9 of 10 row ids are integers, 9 = 10 fails and the query has no
  // row. If the table is empty, 0 = 0 holds, but the one row has null for both bounds. Either way
  // the condition becomes "1", and "where 1" reads the whole table.
  std::optional<std::pair<std::int64_t, std::int64_t>> bounds;
  scan(database, fileName, table,
       fmt::format("select min(modelId), max(modelId) from {} where typeof(modelId) = 'integer' "
                   "having count(*) = (select count(*) from {})",
                   table, table),
       [&](const QdKResultSet& row) {
         const auto lowest = row.intNumberForColumnIndex(0);
         const auto highest = row.intNumberForColumnIndex(1);
         if (lowest && highest) bounds = {*lowest, *highest};
       });
  return bounds ? sqlRowIdStretches("modelId", bounds->first, bounds->second, count)
                : std::vector<std::string>{"1"};
}

std::vector<SideTables::Proxy> readImageProxiesWhere(LXDatabase& database, const std::string& where,
                                                     const PathRoots& roots, std::uint64_t room) {
  constexpr int kVersionId = kProxyScan["versionId"];
  constexpr int kVersionUuid = kProxyScan["versionUuid"];
  constexpr int kThumbnailPath = kProxyScan["miniThumbnailPath"];
  constexpr int kIsUpToDate = kProxyScan["fullSizePreviewUpToDate=1"];
  constexpr int kPreviewPath = kProxyScan["fullSizePreviewPath"];
  constexpr int kChangeDate = kProxyScan["fullSizePreviewChangeDate"];
  constexpr int kFaceTilePath = kProxyScan["faceTilePath"];
  const std::string sql = fmt::format("{} where {}", kSelectOf<kProxyScan>, where);
  const std::string previews = paths::append(database.libraryPath(), "Previews");
  const std::string& thumbnails = database.thumbnailsDirectoryPath();

  PathSplitter splitter(roots);
  std::vector<SideTables::Proxy> proxies;
  proxies.reserve(room);
  scan(database, kImageProxiesFileName, kProxyScan.table, sql, [&](const QdKResultSet& row) {
    const std::string_view thumbnail = row.textForColumnIndex(kThumbnailPath).value_or("");
    // The path of a preview that is out of date is dropped here. The empty previewPath that
    // results is what later sends the version to its master's file.
    const auto preview =
        row.boolForColumnIndex(kIsUpToDate) ? row.textForColumnIndex(kPreviewPath) : std::nullopt;
    proxies.push_back({
        .id = row.ridForColumnIndex(kVersionId),
        .uuid = row.textForColumnIndex(kVersionUuid).value_or(""),
        .previewPath = pathBelow(splitter, previews, preview.value_or("")),
        .miniThumbnailPath = paths::isAbsolute(thumbnail) ? splitter.split(thumbnail)
                                                          : pathBelow(splitter, thumbnails, thumbnail),
        .faceTilePath = sharedTextAt(row, kFaceTilePath),
        .changeDate = row.dateForColumnIndex(kChangeDate).value_or(Date::distantPast()),
    });
  });
  return proxies;
}

// The proxies hold three paths a version, which take the longest of the side tables to read and split: they
// are read in stretches of row ids side by side, and joined in the order of one scan.
void readImageProxies(LXDatabase& database, const QdRidList& versionIds, SideTables& tables) {
  constexpr std::uint64_t kStretches = 3;
  const std::vector<std::string> stretches =
      stretchesOfRows(database, kImageProxiesFileName, "LXImageProxyState", kStretches);
  // For 1000 versions this is 1250 rows in all, so 416 for each of three stretches. It only saves
  // regrowth: a stretch with more rows still gets them all. The division and front() below both
  // need at least one stretch.
  const std::uint64_t room = rowsToMakeRoomFor(versionIds) / stretches.size();
  // The first stretch is read here, the others each on a thread of its own.
  std::vector<JoinedFuture<std::vector<SideTables::Proxy>>> readers;
  for (const std::string& where : std::span(stretches).subspan(1)) {
    readers.push_back(
        asyncInSet([&, where] { return readImageProxiesWhere(database, where, *tables.roots, room); }));
  }
  std::vector<std::vector<SideTables::Proxy>> stretchesRead;
  stretchesRead.push_back(readImageProxiesWhere(database, stretches.front(), *tables.roots, room));
  // Taken in the order of the stretches, whichever thread ends first, so that the order of the
  // rows does not depend on timing.
  for (auto& reader : readers) stretchesRead.push_back(reader.get());
  // No tight() is needed here, since joined() reserves just the number of rows.
  tables.proxies = UuidTable<SideTables::Proxy>(joined(std::move(stretchesRead)));
}

// Prefers a file that is there: the recorded path if it exists, else where the alias leads.
// Failing both, the recorded path is returned although nothing is there, so a path from here is no
// proof of a file.
std::optional<std::string> pathToShowFor(const LXMaster& master) {
  std::optional<std::string> path = master.masterFilePath();
  if (path && files::exists(*path)) return path;
  const auto alias = master.fileAlias();
  const auto moved = alias ? alias->resolvePath() : std::nullopt;
  return moved ? moved : path;
}

// Needs tables.proxies filled. Takes the ids by value because it strikes out those with a preview;
// what remains includes versions that have no proxy row at all.
void readMasterPathsOfVersionsWithoutPreview(LXDatabase& database, QdRidList versionIds, SideTables& tables) {
  for (const auto& proxy : tables.proxies.rows()) {
    if (!proxy.previewPath.empty()) versionIds.clearRid(proxy.id);
  }
  if (versionIds.isEmpty()) return;

  const WholeReads versionReads(database, kLibraryFileName, "LXVersion");
  const auto masterIds = database.versionEntity()->dictionaryForKey_value_defaultValue_where(
      "modelId", "masterId", Value(), "modelId in (#?)", {versionIds});
  // Without this check, versions after a break in the read would go without a path, and nothing
  // would show it.
  versionReads.check();
  QdRidList wanted;
  // Versions of one master share its lookup: if versions 7 and 8 both have master 3, only id 3 is
  // wanted, its path is worked out once, and the last loop stores it under 7 and 8.
  for (const auto& [versionId, masterId] : masterIds) {
    wanted.setRid(static_cast<Rid>(masterId.integerValue()));
  }
  PathSplitter splitter(*tables.roots);
  std::unordered_map<Rid, RootedPath> pathsByMasterId;
  // A master's path may lie on a volume, which is read as it is asked for.
  const WholeReads masterReads(database, kLibraryFileName, "LXMaster with LXVolume");
  const auto masters = LXMaster::modelsForIdList_fromDatabase(wanted, &database);
  for (const auto& master : masters) {
    pathsByMasterId.emplace(master->modelId(), splitter.split(pathToShowFor(*master).value_or("")));
  }
  // Must follow the loop, not just the fetch of the models, since masterFilePath() may still read
  // a volume there.
  masterReads.check();
  for (const auto& [versionId, masterId] : masterIds) {
    // A master that was not found leaves an empty path, the same answer that
    // fullSizePreviewPathLookup() gives for a version without an entry.
    tables.masterPathsOfVersionsWithoutPreview[static_cast<Rid>(versionId.integerValue())] =
        valueOrEmpty(pathsByMasterId, static_cast<Rid>(masterId.integerValue()));
  }
}

void readCaptions(LXDatabase& database, const QdRidList& versionIds, SideTables& tables) {
  // In SQLite, "cross join" fixes the order of the tables: the properties are the outer loop and
  // each string is looked up by its id. With a plain join the planner could choose to start from
  // the strings.
  const std::string sql =
      "select versionId, stringProperty from LXIptcProperty "
      "cross join LXUniqueString on LXUniqueString.modelId = stringId where propertyKey = 'Caption/Abstract'";
  std::vector<SideTables::OfVersion<Text>> captions;
  scan(database, kPropertiesFileName, "LXIptcProperty with LXUniqueString", sql,
       [&](const QdKResultSet& row) {
         const auto id = idAt(row, 0);
         if (!id || !versionIds.isSet(*id)) return;
         if (const auto caption = shownTextAt(row, 1)) captions.push_back({*id, *caption});
       });
  tables.captions = tight<IdTable<SideTables::OfVersion<Text>>>(std::move(captions));
}

// Keeps every master of the library, not just those of the given versions, whose number serves
// only to size the array.
void readMasters(LXDatabase& database, const QdRidList& versionIds, SideTables& tables) {
  static constexpr std::pair<OMMediaType, std::string_view> kFileTypes[] = {
      {OMMediaType::kImage, LXImageFileType},
      {OMMediaType::kAudio, LXAudioFileType},
      {OMMediaType::kMovie, LXVideoFileType},
  };
  const WholeReads typeReads(database, kLibraryFileName, "LXMaster");
  // The order counts, because the first set that holds an id decides its type: an id in both the
  // image and the movie set is an image.
  for (const auto& [mediaType, fileType] : kFileTypes) {
    if (const auto ids = database.masterEntity()->ridIndexListForIndexName_value("type", fileType)) {
      tables.masterIdsByType.emplace_back(mediaType, *ids);
    }
  }
  // A type without a list is passed over above, so a failed read would look like a type without
  // masters if it were not caught here.
  typeReads.check();

  constexpr int kId = kMasterScan["modelId"];
  constexpr int kUuid = kMasterScan["uuid"];
  constexpr int kImagePath = kMasterScan["imagePath"];
  constexpr int kIsReference = kMasterScan["fileIsReference"];
  constexpr int kVolumeUuid = kMasterScan["fileVolumeUuid"];
  constexpr int kDuration = kMasterScan["duration"];
  const std::string sql(kSelectOf<kMasterScan>);
  const WholeReads volumeReads(database, kLibraryFileName, "LXVolume");
  const MasterLocator locator(&database);
  volumeReads.check();
  PathSplitter splitter(*tables.roots);
  auto masters = roomFor<SideTables::Master>(versionIds);
  scan(database, kLibraryFileName, kMasterScan.table, sql, [&](const QdKResultSet& row) {
    const MasterLocation location = {row.textForColumnIndex(kImagePath).value_or(""),
                                     row.boolForColumnIndex(kIsReference),
                                     row.textForColumnIndex(kVolumeUuid)};
    const auto path = locator.masterFilePath(location);
    // No path stays distinct from an empty one here, unlike in the proxies. The values are matched
    // to the fields of Master by position.
    masters.push_back({row.ridForColumnIndex(kId), row.textForColumnIndex(kUuid).value_or(""),
                       path ? std::optional(splitter.split(*path)) : std::nullopt,
                       row.doubleForColumnIndex(kDuration)});
  });
  tables.masters = tight<UuidTable<SideTables::Master>>(std::move(masters));
}

void readKeywords(LXDatabase& database, SideTables& tables) {
  std::vector<SideTables::OfVersion<Rid>> assignments;
  scan(database, kLibraryFileName, "LXKeywordForVersion",
       "select versionId, keywordId from LXKeywordForVersion", [&](const QdKResultSet& row) {
         const auto versionId = idAt(row, 0);
         const auto keywordId = idAt(row, 1);
         if (versionId && keywordId) assignments.push_back({*versionId, *keywordId});
       });
  // Sorts by version, then keyword, which puts equal pairs side by side as unique() needs: (7,2),
  // (5,1), (7,2) becomes (5,1), (7,2).
  std::ranges::sort(assignments);
  assignments.erase(std::unique(assignments.begin(), assignments.end()), assignments.end());
  tables.keywordIds = tight<IdTable<SideTables::OfVersion<Rid>>>(std::move(assignments));

  auto names = std::make_shared<KeywordNames>();
  scan(database, kLibraryFileName, "LXKeyword", "select modelId, name from LXKeyword",
       [&](const QdKResultSet& row) {
         const auto name = shownTextAt(row, 1);
         const auto index = static_cast<std::uint32_t>(names->names.size());
         // The index is the size before the name is added, so it is the name's place in the list.
         // A repeated id keeps its first name and adds none. A keyword without a name gets no
         // index, though assignments may still mention its id.
         if (name && names->indexById.try_emplace(row.ridForColumnIndex(0), index).second) {
           names->names.emplace_back(*name);
         }
       });
  tables.keywordNames = std::move(names);
}

}  // namespace

// Uses the same test for a preview as the reader of the master paths, so a version that fails it
// here is one that was looked up there. The reference can point into these tables and must not
// outlive them.
const RootedPath& SideTables::fullSizePreviewPathLookup(Rid versionId) const {
  for (const Proxy& proxy : proxies.rowsForId(versionId)) {
    if (!proxy.previewPath.empty()) return proxy.previewPath;
  }
  return valueOrEmpty(masterPathsOfVersionsWithoutPreview, versionId);
}

SideTables readSideTables(LXDatabase& database, const QdRidList& versionIds,
                          OMPerfLoggerCorvel2012& perfLogger) {
  // Each thread has a connection, and members of the result, to itself.
  SideTables tables;
  tables.roots = rootsOf(database);
  tables.keywordNames = std::make_shared<const KeywordNames>();
  // Both steps share one thread because the second goes through the proxies that the first stores.
  // The start is taken when the task is made, so the time includes any wait for the thread.
  auto proxies = asyncInSet([&, start = now()] {
    readImageProxies(database, versionIds, tables);
    readMasterPathsOfVersionsWithoutPreview(database, versionIds, tables);
    perfLogger.recordPreviewPathLookupTime(start);
  });
  auto captions = asyncInSet([&, start = now()] {
    readCaptions(database, versionIds, tables);
    perfLogger.recordCaptionLookupTime(start);
  });

  auto keywords = asyncInSet([&, start = now()] {
    readKeywords(database, tables);
    perfLogger.recordKeywordPrefetchTime(start);
  });

  const Instant mastersStart = now();
  readMasters(database, versionIds, tables);
  perfLogger.recordGetRidIndexesTime(mastersStart);

  // The threads hold references to tables, so all three must be done before it is returned.
  proxies.get();
  captions.get();
  keywords.get();
  return tables;
}

}  // namespace ombrel::plugin

#pragma GCC diagnostic pop
