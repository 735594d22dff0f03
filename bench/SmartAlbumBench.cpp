// A smart album's ids in a library of 500,000 versions, from the stored query to the id set, against SQL
// written by hand for the same ids. The two answers must be equal, which also shows that very long lists
// arrive whole.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "Ratio.h"
#include "sample/Generate.h"
#include "sample/StoredQuery.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using sample::criterion;

constexpr std::size_t kVersionCount = 500'000;
// records() indexes the generated versions up to this number, so it must stay no greater than
// kVersionCount.
constexpr std::size_t kMastersWithFaces = 300'000;
// At 1 the stored query has to be at least as fast as the hand-written SQL to count as within the
// target.
constexpr double kTarget = 1;

// The condition picks the keywords to start from, and the recursive part adds all their
// descendants through parentId, so a version tagged only with a child of "Travel" is found too.
// The plain union drops ids already seen, which also ends the recursion if parents ever form a
// loop.
std::string withKeywordWhere(std::string_view condition) {
  return fmt::format(
      "select versionId from LXKeywordForVersion where keywordId in ("
      "with recursive family(id) as (select modelId from LXKeyword where {} "
      "union select modelId from LXKeyword, family where parentId = id) "
      "select id from family)",
      condition);
}

// Without percent signs in the pattern, like compares the whole description, ignoring the case of
// ASCII letters.
std::string atPlaceLike(std::string_view pattern) {
  return fmt::format(
      "select versionId from LXPlaceForVersion "
      "where placeId in (select placeId from LXPlaceName where description like '{}')",
      pattern);
}

// Faces hang on masters, so the inner select yields master uuids and the outer one turns them into
// every version of those masters.
std::string withFaceWhere(std::string_view condition) {
  return fmt::format(
      "select modelId from LXVersion where masterUuid in (select masterUuid from LXDetectedFace where {})",
      condition);
}

// The first three selects share one list of matching strings, while keywords, places and faces are
// searched by their own names. Because of union all, a version can come back several times; that
// does no harm, as the caller turns the rows into an id set.
std::string containing(std::string_view text) {
  const std::string pattern = fmt::format("%{}%", text);
  return fmt::format(
      "with hits as (select modelId from LXUniqueString where stringProperty like '{}') "
      "select versionId from LXOtherProperty where searchStringId in hits union all "
      "select versionId from LXIptcProperty where searchStringId in hits union all "
      "select versionId from LXExifStringProperty where searchStringId in hits union all "
      "{} union all {} union all {}",
      pattern, withKeywordWhere(fmt::format("searchName like '{}'", pattern)), atPlaceLike(pattern),
      withFaceWhere(
          fmt::format("faceKey in (select faceKey from LXFaceName where name like '{}')", pattern)));
}

// The name serves as the album's name and uuid and as part of the benchmark's name, so it must be
// unique. The SQL may also return originals and trashed versions, since SmartAlbum removes them
// afterwards.
struct Case {
  std::string name;
  Dictionary stored;
  std::string sql;
};

// Each stored criterion must select the same visible versions as its SQL. In "date" the bounds are
// seconds since the start of 2001: 283996800 is 3287 days of 86400 seconds, which reaches the
// start of 2010, and 315532799 is the last whole second of that year.
std::vector<Case> cases() {
  return {
      {"rating", sample::ratedAtLeast(3), "select modelId from LXVersion where mainRating >= 3"},
      {"keyword", sample::withKeyword("Travel"), withKeywordWhere("name = 'Travel' and parentId is null")},
      {"date", criterion(6, 14, "imageDate", "2010 GMT"),
       "select modelId from LXVersion where imageDate between 283996800 and 315532799"},
      {"exifRange", criterion(9, 11, "ISOSpeedRating", 400, 800),
       "select versionId from LXExifNumberProperty "
       "where propertyKey = 'ISOSpeedRating' and numberProperty between 400 and 800"},
      {"text", sample::containingText("harbour"), containing("harbour")},
      {"face", criterion(40, 25, "", "Person 7"),
       withFaceWhere("rejected = 0 and ignore = 0 and "
                     "faceKey in (select faceKey from LXFaceName where name like 'Person 7')")},
      {"place", criterion(32, 25, "", "Italy"), atPlaceLike("Italy")},
      {"textIn500000Strings", sample::containingText(".jpg"), containing(".jpg")},
      {"facesOf300000Masters", criterion(40, 61), withFaceWhere("rejected = 0 and ignore = 0")},
  };
}

sample::Library records() {
  sample::Recipe recipe = sample::realLibraryRecipe(kVersionCount);
  recipe.nameCycle = 0;  // so that each file name is a string of its own
  sample::Library library = sample::generate(recipe);
  for (std::size_t index = 0; index < kMastersWithFaces; ++index) {
    // Keys run from 2000000 to 2299999, so no two of these faces share one.
    library.versions[index].faces.push_back({.faceKey = 2'000'000 + index});
  }
  for (const Case& each : cases()) {
    // The uuid is replaced by the case's name because SmartAlbum looks the album up by that name.
    library.addSmartAlbum(each.name, sample::query(sample::kAll, {each.stored})).uuid = each.name;
  }
  return library;
}

// Built on the first call and then shared by all cases. SmartAlbum makes that call before its
// measured loop, so generating the records is not timed.
const test::OpenLibrary& library() {
  static const test::OpenLibrary open(records());
  return open;
}

// One connection to the three files that criteria read.
class BareSql {
 public:
  BareSql() {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(library().file("Library.cvdb").c_str(), &handle,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The member must own the handle before the next lines, because ids() runs on _connection.
    _connection.reset(handle);
    // Attaching yields no rows, so the returned list is empty and dropped. Once attached, the
    // tables of the other files can be named without a prefix, as the SQL in cases() does.
    ids(fmt::format("attach '{}' as properties", library().file("Properties.cvdb")));
    ids(fmt::format("attach '{}' as faces", library().file("Faces.db")));
  }

  std::vector<Rid> ids(const std::string& sql) const {
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(_connection.get(), sql.c_str(), -1, &handle, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(_connection.get()));
    }
    // Finalizes the statement on every way out, also when growing the list throws.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(handle, sqlite3_finalize);
    std::vector<Rid> found;
    while (sqlite3_step(handle) == SQLITE_ROW) {
      // Only the first column is read, so every query has to select the id first.
      found.push_back(static_cast<Rid>(sqlite3_column_int64(handle, 0)));
    }
    return found;
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> _connection{nullptr, sqlite3_close};
};

void SmartAlbum(benchmark::State& state, const Case& each) {
  const auto album = LXAlbum::modelForUuid_fromDatabase(each.name, library().get());
  const BareSql bare;
  // Both sides are held to these ids: the album gets them as its restriction, the SQL answer is
  // cut down to them later.
  const auto visible = QdRidList::listFromNumbers(
      bare.ids("select modelId from LXVersion where not isOriginal and not isInTrash"));
  QdRidList ours;
  QdRidList theirs;
  bench::measureRatio(
      state, kTarget,
      [&] { ours = album->versionIdsViaSqlRestrictedToIds_canceler(&visible, nullptr).value(); },
      [&] { theirs = QdRidList::listFromNumbers(bare.ids(each.sql)); });
  // Done after the measurement, so the yardstick's time does not include this step.
  theirs.andRids(visible);
  state.counters["versions"] = static_cast<double>(ours.count());
  // Compares the answers of the last round. Two empty sets would be equal without proving
  // anything, so an empty answer fails as well.
  if (ours != theirs || ours.isEmpty()) state.SkipWithError("the answers differ or are empty");
}

// Initializing this constant registers the cases before main runs. RegisterBenchmark keeps its own
// copy of each case, which matters because the list from cases() is gone after the loop.
[[maybe_unused]] const bool kRegistered = [] {
  for (const Case& each : cases()) {
    benchmark::RegisterBenchmark(("SmartAlbum/" + each.name).c_str(), SmartAlbum, each)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace ombrel::CV2012
