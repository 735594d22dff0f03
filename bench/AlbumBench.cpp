#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "Ratio.h"
#include "support/Containers.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"

namespace ombrel::CV2012 {
namespace {

using namespace test;

constexpr char kSmallAlbum[] = "small";
constexpr char kLargeAlbum[] = "large";

// Versions with nothing but their rows, whose uuids have their real length and no order. The small album
// holds 100 of them from all over the library, and the large one all; both are in a random custom order.
class OrderedLibrary {
 public:
  explicit OrderedLibrary(std::size_t versionCount) : _files(records(versionCount)) {}

  std::shared_ptr<LXDatabase> open() { return _files.open(); }
  const Texts& largeOrder() const { return _largeOrder; }

  // What a fetch asks of the model.
  Texts fetch(const std::shared_ptr<LXDatabase>& library, std::string_view albumUuid) const {
    const auto album = albumIn(library, albumUuid);
    const QdRidList ids = album->versionIdsViaSqlRestrictedToIds(&_visible).value();
    Texts uuids;
    for (const Rid id : ids) uuids.push_back(_uuidsById[id]);
    return album->customSortOrder()->sortVersionUuids_forAlbum(uuids, *album);
  }

 private:
  sample::Library records(std::size_t versionCount) {
    std::mt19937_64 random(1);
    sample::Library records;
    std::vector<sample::Id> ids(versionCount);
    std::iota(ids.begin(), ids.end(), 1);
    _uuidsById.resize(versionCount + 1);
    for (const sample::Id id : ids) {
      _uuidsById[id] = fmt::format("{:016x}{:06x}", random(), id);
      records.versions.push_back({.id = id, .uuid = _uuidsById[id], .name = "IMG", .hasProxyState = false});
      _visible.setRid(id);
    }
    std::ranges::shuffle(ids, random);
    const auto addOrdered = [&](const char* uuid, const std::vector<sample::Id>& members) {
      Texts order;
      for (const sample::Id id : members) order.push_back(_uuidsById[id]);
      records.addAlbum(uuid, members).uuid = uuid;
      records.addCustomOrder(uuid, order);
      return order;
    };
    addOrdered(kSmallAlbum, {ids.begin(), ids.begin() + 100});
    _largeOrder = addOrdered(kLargeAlbum, ids);
    return records;
  }

  Texts _uuidsById;
  Texts _largeOrder;
  QdRidList _visible;
  WrittenLibrary _files;
};

void SmallAlbumIn500kAgainst100k(benchmark::State& state) {
  OrderedLibrary large(500'000);
  OrderedLibrary small(100'000);
  const auto largeLibrary = large.open();
  const auto smallLibrary = small.open();
  bench::measureRatio(
      state, 2, [&] { benchmark::DoNotOptimize(large.fetch(largeLibrary, kSmallAlbum)); },
      [&] { benchmark::DoNotOptimize(small.fetch(smallLibrary, kSmallAlbum)); });
}
BENCHMARK(SmallAlbumIn500kAgainst100k)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Each round is the first fetch after an open: the library opens, the album's members are read, the 300,000
// entries of its order become the models that its later sorts and edits use, the version table is scanned
// for the members' stacks, and the uuids are put in order. The yardstick is the one join that reads the same
// order on a connection that is already open, and does none of the rest: ours may take half as long again.
// Reading the members by their uuids rather than by one scan takes more (1.75 where the scan took 0.84). The
// ratio moves with the machine, as the join looks each entry up in an index and ours hashes each: 0.72-0.92
// on one whose load was 20 to 30, and 1.43 on a quieter one.
void CustomOrderOf300kAgainstAJoin(benchmark::State& state) {
  OrderedLibrary files(300'000);
  const auto other = files.open();
  bench::measureRatio(
      state, 1.5,
      [&] {
        const auto library = files.open();
        if (files.fetch(library, kLargeAlbum) != files.largeOrder()) state.SkipWithError("wrong order");
        state.counters["versionModels"] = static_cast<double>(library->versionEntity()->cachedModelCount());
      },
      [&] {
        benchmark::DoNotOptimize(other->databaseManager()->arrayOfStringsForQuery(
            "select coalesce(v.stackUuid, v.uuid) from LXCustomSortOrder o "
            "join LXVersion v on v.uuid=o.objectUuid "
            "where purpose='default' and containerUuid=? order by orderNumber",
            {kLargeAlbum}));
      });
}
BENCHMARK(CustomOrderOf300kAgainstAJoin)->Iterations(3)->Unit(benchmark::kMillisecond);

// 500 folders, each with three unnamed projects that store no dates and hold two albums.
sample::Library fiveThousandContainers() {
  sample::Library records;
  for (int i = 0; i < 500; ++i) {
    const std::string folder = records.addFolder("Folder").uuid;
    Texts order;
    for (int j = 0; j < 3; ++j) {
      auto& project = records.addProject(std::nullopt, folder);
      project.columns = {{"minImageDate", nullptr}, {"maxImageDate", nullptr}};
      records.addAlbum("First", {records.addPhoto("IMG", project.uuid).id}, project.uuid);
      records.addAlbum("Second", {}, project.uuid);
      order.insert(order.begin(), project.uuid);
    }
    records.addCustomOrder(folder, order);
  }
  return records;
}

std::size_t walk(const LXContainer& container) {
  benchmark::DoNotOptimize(container.displayName());
  std::size_t count = 1;
  if (const auto folder = container.asFolder()) {
    benchmark::DoNotOptimize(folder->implicitAlbum());
    for (const auto& child : folder->arrangedChildren()) count += walk(*child);
  }
  return count;
}

void Walk5000ContainersAgainstQueriesPerFolder(benchmark::State& state) {
  WrittenLibrary files(fiveThousandContainers());
  const auto connection = files.open()->databaseManager();
  bench::measureRatio(
      state, 1,
      [&] {
        const auto library = files.open();
        const StatementCounter statements(library->databaseManager());
        state.counters["containers"] = static_cast<double>(walk(*library->libraryFolder()));
        state.counters["queries"] = static_cast<double>(statements.count());
      },
      [&] {
        for (const std::string& uuid : connection->arrayOfStringsForQuery("select uuid from LXFolder")) {
          for (const char* sql :
               {"select * from LXFolder where parentFolderUuid=?", "select * from LXAlbum where folderUuid=?",
                "select * from LXCustomSortOrder where purpose='default' and containerUuid=?",
                "select min(imageDate) from LXVersion where projectUuid=?"}) {
            benchmark::DoNotOptimize(connection->arrayOfStringsForQuery(sql, {uuid}));
          }
        }
      });
}
BENCHMARK(Walk5000ContainersAgainstQueriesPerFolder)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::CV2012
