#include "plugin/catalogue/CatalogueBuilder.h"

#include <algorithm>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Stack/LXStackContent.h"
#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "plugin/catalogue/MediaObjectFactory.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"
#include "sqlaccess/connection/RidSql.h"

namespace ombrel::plugin {
namespace {

constexpr std::uint64_t kRangeCount = 4;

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

// The visible ids from the first to the last, cut into ranges of about equal width, each with room for the
// objects of its ids in one array for all.
class IdRanges {
 public:
  struct Range {
    Rid first = 0;
    Rid last = 0;
    std::span<CataloguedVersion> room;
  };

  IdRanges(const QdRidList& ids, std::uint64_t count)
      : _first(ids.firstRid()), _width((ids.lastRid() - _first) / count + 1), _versions(ids.count()) {
    std::vector<std::size_t> sizes(count);
    for (const Rid id : ids) ++sizes[(id - _first) / _width];
    std::size_t offset = 0;
    for (std::size_t index = 0; index < count; ++index) {
      const Rid first = _first + index * _width;
      _ranges.push_back({first, std::min(ids.lastRid(), first + _width - 1),
                         std::span(_versions).subspan(offset, sizes[index])});
      offset += sizes[index];
    }
  }

  IdRanges(const IdRanges&) = delete;
  IdRanges& operator=(const IdRanges&) = delete;

  const std::vector<Range>& ranges() const { return _ranges; }
  // With the rows that found no room after the rest; room that was left over is dropped.
  std::vector<CataloguedVersion> takeVersions(std::vector<CataloguedVersion> overflow) {
    std::erase_if(_versions, [](const CataloguedVersion& version) { return version.uuid.empty(); });
    std::ranges::move(overflow, std::back_inserter(_versions));
    return std::move(_versions);
  }

 private:
  Rid _first;
  Rid _width;
  std::vector<CataloguedVersion> _versions;
  std::vector<Range> _ranges;
};

// Makes the objects of the versions in one range of ids as they are read, and answers those that found no
// room, as only a damaged file has them.
std::vector<CataloguedVersion> catalogueRange(LXDatabase& database, const OMMediaManager& host,
                                              const SideTables& tables, ProjectFactsCache& projects,
                                              const QdRidList& wanted, const IdRanges::Range& range) {
  VersionReader reader(database, tables, projects);
  MediaObjectFactory factory(host, tables);
  auto room = range.room.begin();
  std::vector<CataloguedVersion> overflow;
  const std::string sql =
      fmt::format("{} where {}", VersionReader::kSql, sqlRidRange("modelId", range.first, range.last));
  scan(database, kLibraryFileName, sql, [&](const QdKResultSet& row) {
    auto version = reader.read(row, wanted);
    if (!version) return;
    OMMediaObjectRef object = factory.make(*version);
    Text uuid = object ? object->objectID() : version->uuid;
    CataloguedVersion made = {version->id, std::move(uuid), std::move(object),
                              version->stackUuid.value_or(Text()), version->showInLibrary};
    if (room != range.room.end()) {
      *room++ = std::move(made);
    } else {
      overflow.push_back(std::move(made));
    }
  });
  return overflow;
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

  // Each range of versions is read on a thread and a connection of its own. Futures of std::async wait for
  // their work when they are left unclaimed.
  IdRanges ranges(catalogue.versionIdList, kRangeCount);
  std::vector<std::future<std::vector<CataloguedVersion>>> readers;
  for (const IdRanges::Range& range : ranges.ranges()) {
    readers.push_back(std::async(std::launch::async, catalogueRange, std::ref(database), std::cref(host),
                                 std::cref(*tables), std::ref(projects), std::cref(catalogue.versionIdList),
                                 std::cref(range)));
  }
  perfLogger.recordSetupVersionIteratorTime(std::exchange(start, now()));

  std::vector<CataloguedVersion> overflow;
  for (auto& reader : readers) std::ranges::move(reader.get(), std::back_inserter(overflow));
  catalogue.masterImageList = UuidTable<CataloguedVersion>(ranges.takeVersions(std::move(overflow)));
  for (const CataloguedVersion& version : catalogue.masterImageList.rows()) {
    if (version.object && version.showInLibrary) {
      catalogue.versionIdListForMediaType[version.object->mediaType()].setRid(version.id);
    }
  }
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
