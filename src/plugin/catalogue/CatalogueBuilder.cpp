#include "plugin/catalogue/CatalogueBuilder.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Stack/LXStackContent.h"
#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "MorainDatabase/SchemaVersions.h"
#include "MorainDatabase/Tables/LXImageProxyStateEntity.h"
#include "MorainDatabase/Tables/LXVersionEntity.h"
#include "platform/Exception.h"
#include "plugin/catalogue/MediaObjectFactory.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/loading/LibraryLocation.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"

namespace ombrel::plugin {
namespace {

// So every library that passes the gate has all the columns and row-id indexes that the catalogue reads.
static_assert(kOldestLoadableMinorVersion >= kSchemaChange_LXImageProxyStateFaceTilePath);

QdRidList visibleVersionIds(LXDatabase& database, bool showInvisibleItems) {
  QdRidList ids;
  ids.orRids(database.ratingIndex()->indexForRatingOrMore(0).get());
  ids.diffRids(database.versionIdsInTrash().get());
  ids.diffRids(database.ratingIndex()->blankMasterVersionIds().get());
  if (!showInvisibleItems)
    ids.diffRids(database.versionEntity()->ridIndexListForIndexName_boolValue("isHidden", true).get());

  constexpr std::string_view kUpToDate = "fullSizePreviewUpToDate";
  QdEntity* proxies = database.imageProxyStateEntity();
  if (proxies && proxies->ridIndexForIndexName(kUpToDate)) {
    ids.andRids(proxies->ridIndexListForIndexName_boolValue(kUpToDate, true).get());
  } else {
    ids.andRids(proxies ? proxies->selectDistinctList_where("versionId", "fullSizePreviewUpToDate=?", {true})
                        : QdRidList());
  }
  ids.orRids(LXRatingIndex::allStreamVersionIds(&database).get());
  return ids;
}

const std::string kVersionsSql =
    "select modelId, uuid, name, fileName, stackUuid, imageDate, masterUuid, masterId, projectUuid, "
    "exifLatitude, "
    "exifLongitude, isFlagged, mainRating, processedWidth, processedHeight, showInLibrary, editState from "
    "LXVersion";

VersionRow readVersionRow(const QdKResultSet& row) {
  constexpr std::int64_t kEditedState = 2;
  int column = 0;  // The members of a braced list are evaluated in order.
  return {
      .id = row.ridForColumnIndex(column++),
      .uuid = row.textForColumnIndex(column++).value_or(""),
      .name = sharedTextAt(row, column++),
      .fileName = sharedTextAt(row, column++),
      .stackUuid = sharedTextAt(row, column++),
      .imageDate = row.dateForColumnIndex(column++),
      .masterUuid = row.textForColumnIndex(column++),
      .masterId = idAt(row, column++),
      .projectUuid = row.textForColumnIndex(column++),
      .latitude = row.doubleNumberForColumnIndex(column++),
      .longitude = row.doubleNumberForColumnIndex(column++),
      .isFlagged = row.intNumberForColumnIndex(column++),
      .rating = row.intNumberForColumnIndex(column++),
      .width = row.intNumberForColumnIndex(column++),
      .height = row.intNumberForColumnIndex(column++),
      .showInLibrary = row.intNumberForColumnIndex(column++) != 0,
      .isEdited = row.intNumberForColumnIndex(column++) == kEditedState,
  };
}

OMMediaObjectRef makeOrSkip(MediaObjectFactory& factory, const VersionRow& version) {
  try {
    return factory.make(version);
  } catch (const Exception& error) {
    logLoadEvent(fmt::format("masterImageList: Caught exception: {}\nreason: {}\nversionData: {} {}",
                             error.name(), error.reason(), version.id, version.uuid.view()));
    return nullptr;
  }
}

void walkVersions(LXDatabase& database, MediaObjectFactory& factory, Catalogue& catalogue) {
  auto versions = roomFor<CataloguedVersion>(catalogue.versionIdList);
  scan(database, kLibraryFileName, kVersionsSql, [&](const QdKResultSet& row) {
    if (!catalogue.versionIdList.isSet(row.ridForColumnIndex(0))) return;
    const VersionRow version = readVersionRow(row);
    if (version.uuid.empty()) return;
    OMMediaObjectRef object = makeOrSkip(factory, version);
    if (object && version.showInLibrary)
      catalogue.versionIdListForMediaType[object->mediaType()].setRid(version.id);
    versions.push_back({version.id, version.uuid, std::move(object), version.stackUuid.value_or(Text()),
                        version.showInLibrary});
  });
  catalogue.masterImageList = UuidTable<CataloguedVersion>(std::move(versions));
}

void readStackPicks(LXDatabase& database, Catalogue& catalogue) {
  Set stackUuids;
  for (const CataloguedVersion& version : catalogue.masterImageList.rows()) {
    if (version.object && !version.stackUuid.empty()) stackUuids.emplace(version.stackUuid);
  }
  catalogue.stackPickUuidForStackUuid =
      LXStackContent::stackPicksForStackUuids_fromDatabase(std::move(stackUuids), &database);
  catalogue.albumPicksForStackUuidForAlbumUuid =
      LXStackState::albumPicksForStackUuidsForAlbumUuidsForDatabase(&database);
}

void addMediaObjects(LXDatabase& database, const OMMediaManager& host, OMPerfLoggerCorvel2012& perfLogger,
                     Catalogue& catalogue) {
  std::optional tables = readSideTables(database, catalogue.versionIdList, perfLogger);

  Instant start = now();
  ProjectFactsCache projects(database);
  perfLogger.recordProjectDatePrefetchTime(std::exchange(start, now()));

  MediaObjectFactory factory(database, host, *tables, projects);
  perfLogger.recordSetupVersionIteratorTime(std::exchange(start, now()));

  walkVersions(database, factory, catalogue);
  catalogue.commentsByEventUuid = projects.takeNotes();
  perfLogger.recordVersionIterationTime(std::exchange(start, now()));

  tables.reset();
  perfLogger.recordMasterAutoreleasePoolTime(start);
}

}  // namespace

Catalogue buildCatalogue(LXDatabase& database, const OMMediaManager& host, bool showInvisibleItems,
                         OMPerfLoggerCorvel2012& perfLogger) {
  const Instant start = now();
  Catalogue catalogue;
  catalogue.versionIdList = visibleVersionIds(database, showInvisibleItems);
  perfLogger.recordVersionIdsPassingFilterTime(start);
  if (!catalogue.versionIdList.isEmpty()) {
    addMediaObjects(database, host, perfLogger, catalogue);
    readStackPicks(database, catalogue);
  }
  perfLogger.recordLoadMasterImageListTime(start);
  return catalogue;
}

}  // namespace ombrel::plugin
