#include "plugin/catalogue/CatalogueBuilder.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Stack/LXStackContent.h"
#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "platform/Exception.h"
#include "platform/threads/ThreadSet.h"
#include "plugin/catalogue/MediaObjectFactory.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"
#include "sqlaccess/connection/RidSql.h"

// An initialiser here that leaves out a field of the rows it makes does not build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"

namespace ombrel::plugin {
namespace {

constexpr std::uint64_t kRangeCount = 4;

QdRidList visibleVersionIds(LXDatabase& database, bool showInvisibleItems) {
  QdRidList ids;
  // Where a stored set is missing, the rows stand in for it: a read of them that failed would show what the
  // set holds.
  const WholeReads versionReads(database, kLibraryFileName, "LXVersion");
  ids.orRids(database.ratingIndex()->indexForRatingOrMore(0).get());
  ids.diffRids(database.versionIdsInTrash().get());
  ids.diffRids(database.ratingIndex()->blankMasterVersionIds().get());
  if (!showInvisibleItems) {
    ids.diffRids(database.versionEntity()->ridIndexListForIndexName_boolValue("isHidden", true).get());
  }
  versionReads.check();

  constexpr std::string_view kUpToDate = "fullSizePreviewUpToDate";
  QdEntity* proxies = database.imageProxyStateEntity();
  const WholeReads proxyReads(database, kImageProxiesFileName, "LXImageProxyState");
  if (proxies && proxies->ridIndexForIndexName(kUpToDate)) {
    ids.andRids(proxies->ridIndexListForIndexName_boolValue(kUpToDate, true).get());
  } else {
    ids.andRids(proxies ? proxies->selectDistinctList_where("versionId", "fullSizePreviewUpToDate=?", {true})
                        : QdRidList());
  }
  proxyReads.check();
  const WholeReads streamReads(database, kLibraryFileName, "LXVersion");
  ids.orRids(LXRatingIndex::allStreamVersionIds(&database).get());
  streamReads.check();
  return ids;
}

// A stretch of the visible ids, from the first to the last, and how many of them it holds.
struct IdRange {
  Rid first = 0;
  Rid last = 0;
  std::uint64_t idCount = 0;
};

// The visible ids cut into at most `count` ranges of about equal width, each of which starts at or below the
// last id: one past it would wrap round to the lowest ids.
std::vector<IdRange> idRanges(const QdRidList& ids, std::uint64_t count) {
  const Rid first = ids.firstRid();
  const Rid span = ids.lastRid() - first;
  const Rid width = span / count + 1;
  std::vector<IdRange> ranges;
  for (std::uint64_t index = 0; index < count && index * width <= span; ++index) {
    const Rid start = first + index * width;
    ranges.push_back({start, start + std::min(width - 1, ids.lastRid() - start)});
  }
  for (const Rid id : ids) ++ranges[(id - first) / width].idCount;
  return ranges;
}

// Makes the objects of the versions in one range of ids as they are read.
std::vector<CataloguedVersion> catalogueRange(LXDatabase& database, const OMMediaManager& host,
                                              const SideTables& tables, ProjectFactsCache& projects,
                                              const QdRidList& wanted, const IdRange& range) {
  VersionReader reader(database, tables, projects);
  MediaObjectFactory factory(host, tables);
  // A stored set may claim far more ids than there are rows: beyond this room, room comes with the rows.
  constexpr std::uint64_t kMostRoomAhead = 1 << 17;
  std::vector<CataloguedVersion> made;
  made.reserve(std::min(range.idCount, kMostRoomAhead));
  const std::string sql =
      fmt::format("{} where {}", VersionReader::kSql, sqlRidRange("modelId", range.first, range.last));
  scan(database, kLibraryFileName, "LXVersion", sql, [&](const QdKResultSet& row) {
    auto version = reader.read(row, wanted);
    if (!version) return;
    OMMediaObjectRef object = factory.make(*version);
    Text uuid = object ? object->objectID() : version->uuid;
    made.push_back({version->id, std::move(uuid), std::move(object),
                    version->fields.stackUuid.value_or(Text()), version->fields.showInLibrary});
  });
  return made;
}

void readStackPicks(LXDatabase& database, Catalogue& catalogue) {
  Set stackUuids;
  for (const CataloguedVersion& version : catalogue.masterImageList.rows()) {
    if (version.object && !version.stackUuid.empty()) stackUuids.emplace(version.stackUuid);
  }
  const WholeReads stackReads(database, kLibraryFileName, "LXStackContent");
  catalogue.stackPickUuidForStackUuid =
      LXStackContent::stackPicksForStackUuids_fromDatabase(std::move(stackUuids), &database);
  stackReads.check();
  const WholeReads albumPickReads(database, kLibraryFileName, "LXStackState");
  catalogue.albumPicksForStackUuidForAlbumUuid =
      LXStackState::albumPicksForStackUuidsForAlbumUuidsForDatabase(&database);
  albumPickReads.check();
}

void addMediaObjects(LXDatabase& database, const OMMediaManager& host, OMPerfLoggerCorvel2012& perfLogger,
                     Catalogue& catalogue, const std::function<void()>& stopIfStale) {
  std::optional tables = readSideTables(database, catalogue.versionIdList, perfLogger);
  stopIfStale();

  Instant start = now();
  ProjectFactsCache projects(database);
  perfLogger.recordProjectDatePrefetchTime(std::exchange(start, now()));

  // Each range of versions is read on a thread and a connection of its own. The futures wait for their work
  // when they are left unclaimed.
  const std::vector<IdRange> ranges = idRanges(catalogue.versionIdList, kRangeCount);
  std::vector<JoinedFuture<std::vector<CataloguedVersion>>> readers;
  for (const IdRange& range : ranges) {
    readers.push_back(asyncInSet([&, &range = range] {
      return catalogueRange(database, host, *tables, projects, catalogue.versionIdList, range);
    }));
  }
  perfLogger.recordSetupVersionIteratorTime(std::exchange(start, now()));

  std::vector<std::vector<CataloguedVersion>> versions;
  for (auto& reader : readers) versions.push_back(reader.get());
  catalogue.masterImageList = UuidTable<CataloguedVersion>(joined(std::move(versions)));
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
                         OMPerfLoggerCorvel2012& perfLogger, const std::function<bool()>& isStale) {
  const auto stopIfStale = [&] {
    if (isStale()) throw Exception(kStaleReadException, "the library changed while it was read");
  };
  const Instant start = now();
  Catalogue catalogue;
  catalogue.versionIdList = visibleVersionIds(database, showInvisibleItems);
  perfLogger.recordVersionIdsPassingFilterTime(start);
  if (!catalogue.versionIdList.isEmpty()) {
    stopIfStale();
    addMediaObjects(database, host, perfLogger, catalogue, stopIfStale);
    readStackPicks(database, catalogue);
  }
  perfLogger.recordLoadMasterImageListTime(start);
  return catalogue;
}

}  // namespace ombrel::plugin

#pragma GCC diagnostic pop
