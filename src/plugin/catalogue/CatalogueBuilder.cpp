#include "plugin/catalogue/CatalogueBuilder.h"

#include <algorithm>
#include <deque>
#include <future>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Stack/LXStackContent.h"
#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "MorainDatabase/SchemaVersions.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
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
  if (!showInvisibleItems) {
    ids.diffRids(database.versionEntity()->ridIndexListForIndexName_boolValue("isHidden", true).get());
  }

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

// Turns rows into objects on other threads while the next rows are read, and keeps them in their order.
class ObjectPipeline {
 public:
  ObjectPipeline(const OMMediaManager& host, const SideTables& tables, const QdRidList& versionIds)
      : _host(host), _tables(tables), _versions(roomFor<CataloguedVersion>(versionIds)) {}

  void add(VersionRow row) {
    _rows.push_back(std::move(row));
    if (_rows.size() < kBatchSize) return;
    collectUntil(kThreadCount - 1);
    _batches.push_back(
        std::async(std::launch::async, &ObjectPipeline::makeObjects, this, std::exchange(_rows, {})));
    _rows.reserve(kBatchSize);
  }

  std::vector<CataloguedVersion> finish() {
    _batches.push_back(
        std::async(std::launch::deferred, &ObjectPipeline::makeObjects, this, std::move(_rows)));
    collectUntil(0);
    return std::move(_versions);
  }

 private:
  static constexpr std::size_t kBatchSize = 2048;
  static constexpr std::size_t kThreadCount = 4;

  std::vector<CataloguedVersion> makeObjects(const std::vector<VersionRow>& rows) const {
    MediaObjectFactory factory(_host, _tables);
    std::vector<CataloguedVersion> versions;
    versions.reserve(rows.size());
    for (const VersionRow& row : rows) {
      OMMediaObjectRef object = factory.make(row);
      Text uuid = object ? object->objectID() : row.uuid;
      versions.push_back(
          {row.id, std::move(uuid), std::move(object), row.stackUuid.value_or(Text()), row.showInLibrary});
    }
    return versions;
  }

  void collectUntil(std::size_t batchesLeft) {
    for (; _batches.size() > batchesLeft; _batches.pop_front()) {
      std::ranges::move(_batches.front().get(), std::back_inserter(_versions));
    }
  }

  const OMMediaManager& _host;
  const SideTables& _tables;
  std::vector<VersionRow> _rows;
  std::vector<CataloguedVersion> _versions;
  std::deque<std::future<std::vector<CataloguedVersion>>> _batches;
};

void walkVersions(LXDatabase& database, VersionReader& reader, ObjectPipeline& pipeline,
                  Catalogue& catalogue) {
  scan(database, kLibraryFileName, std::string(VersionReader::kSql), [&](const QdKResultSet& row) {
    if (auto version = reader.read(row, catalogue.versionIdList)) pipeline.add(std::move(*version));
  });
  catalogue.masterImageList = UuidTable<CataloguedVersion>(pipeline.finish());
  for (const CataloguedVersion& version : catalogue.masterImageList.rows()) {
    if (version.object && version.showInLibrary) {
      catalogue.versionIdListForMediaType[version.object->mediaType()].setRid(version.id);
    }
  }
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

  VersionReader reader(database, *tables, projects);
  ObjectPipeline pipeline(host, *tables, catalogue.versionIdList);
  perfLogger.recordSetupVersionIteratorTime(std::exchange(start, now()));

  walkVersions(database, reader, pipeline, catalogue);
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
