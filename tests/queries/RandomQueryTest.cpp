// Draws nested queries together with a plain predicate over the sample's records that means the same.

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "Selected.h"
#include "platform/text/Strings.h"
#include "platform/time/Calendar.h"
#include "sample/Generate.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/TakenNames.h"

namespace ombrel::CV2012 {
namespace {

using sample::criterion;
using sample::Id;
using sample::Version;
using Holds = std::function<bool(const Version&)>;

struct Drawn {
  Dictionary stored;
  Holds holds;  // empty for what drops out of its group
};

// By the qualifiers 5 to 10.
bool compares(int qualifier, std::int64_t a, std::int64_t b) {
  // The qualifier less 5 is the index, so 8 picks the fourth entry, a >= b. A qualifier outside 5
  // to 10 makes at() throw.
  return std::array{a == b, a != b, a > b, a >= b, a < b, a <= b}.at(static_cast<std::size_t>(qualifier - 5));
}

// A value that is not text contains nothing, so callers that negate the answer decide for
// themselves what a lack of text means.
bool contains(const Value& text, std::string_view part) {
  return text.isText() && strings::containsIgnoringCase(*text.asText(), part);
}

// The engine starts from a fixed seed and is reduced by plain remainders, so two Drawers over
// equal records give the same queries when called in the same order; adding or moving a draw
// changes the queries that follow. Predicates from fileSize, keywords and limitedText hold on to
// the Drawer, which must outlive them, as must the records.
class Drawer {
 public:
  explicit Drawer(const sample::Library& records) : _records(records) {}

  // Each nested group lowers depth by one, and at 0 only leaves are drawn, so group(3) nests at
  // most four groups deep.
  Drawn group(int depth) {
    const int matchType =
        pick(std::array{sample::kAny, sample::kAll, sample::kExceptAny, sample::kExceptAll});
    Array stored;
    std::vector<Holds> members;
    for (int count = between(1, 3); count > 0; --count) {
      Drawn member = depth > 0 && between(0, 2) == 0 ? group(depth - 1) : (this->*pick(kLeaves))();
      // About one member in ten is stored as disabled. It stays in the dictionary, but its
      // predicate is left out, just as for a member that has none, so the count below concerns
      // usable members only.
      if (between(0, 9) == 0) {
        member.stored.set("queryIsEnabled", false);
      } else if (member.holds) {
        members.push_back(member.holds);
      }
      stored.emplace_back(member.stored);
    }

    // Relies on the excepting match types being numbered from kExceptAny up, with kAny and kAll
    // below it.
    const bool excepts = matchType >= sample::kExceptAny;
    const bool needsAll = matchType == sample::kAll || matchType == sample::kExceptAll;
    // Without a usable member a plain group returns no predicate, so its parent leaves it out in
    // turn. An excepting group keeps one, which then holds for each version.
    if (members.empty() && !excepts) return {sample::query(matchType, stored), nullptr};
    return {sample::query(matchType, stored), [=](const Version& version) {
              const auto count =
                  std::ranges::count_if(members, [&](const Holds& holds) { return holds(version); });
              // With kExceptAll and three members of which two hold, the bracket is false and the
              // version is selected; if all three hold, it is not. The test for count > 0 matters
              // when there are no members: 0 would equal the size, and kExceptAll would then
              // select nothing instead of everything.
              return excepts != (count > 0 && (!needsAll || count == std::ssize(members)));
            }};
  }

  // Both ends are included: between(-1, 5) takes a remainder of 0 to 6 and adds it to -1. High
  // must not be less than low. Even between(1, 1) uses up one number of the engine.
  int between(int low, int high) {
    return low + static_cast<int>(_random() % static_cast<unsigned>(high - low + 1));
  }

 private:
  // Returns a reference into choices, which must not be empty. Where the choices are a temporary
  // array, the caller has to copy the element within the same expression.
  template <class Choices>
  const typename Choices::value_type& pick(const Choices& choices) {
    return choices[_random() % choices.size()];
  }

  // The empty predicate tells group() that this member must make no difference to the answer,
  // although it is stored among the others.
  Drawn unusable() { return {criterion(pick(std::array{5, 14, 55, 99}), 5), nullptr}; }

  Drawn rating() {
    const int qualifier = between(5, 10);
    const int stars = between(-1, 5);
    return {criterion(5, qualifier, "", stars),
            [=](const Version& v) { return compares(qualifier, v.rating, stars); }};
  }

  Drawn flag() {
    const bool hidden = between(0, 3) == 0;
    const int qualifier = between(5, 6);
    const int value = between(0, 1);
    return {criterion(hidden ? 58 : 22, qualifier, "", value),
            [=](const Version& v) { return compares(qualifier, hidden ? v.isHidden : v.isFlagged, value); }};
  }

  Drawn colorLabel() {
    const int qualifier = between(5, 10);
    const int label = between(-1, 6);
    return {criterion(20, qualifier, "", label),
            [=](const Version& v) { return compares(qualifier, v.colorLabel, label); }};
  }

  // The stored qualifiers 14 to 17 mean equal, unequal, greater and less, so a draw of 2 stores 16
  // and compares by 7, a > b. Only the size of the number tells a year from a month, as the ranges
  // 2001 to 2020 and 1 to 12 do not meet.
  Drawn date() {
    const bool byYear = between(0, 1) == 0;
    const int number = byYear ? between(2001, 2020) : between(1, 12);
    const int which = between(0, 3);
    const int asComparison = std::array{5, 6, 7, 9}.at(static_cast<std::size_t>(which));
    return {criterion(6, 14 + which, "imageDate", std::to_string(number)), [=](const Version& v) {
              // Needs an image date on each version it is asked about, and takes the year and
              // month in UTC.
              const DateComponents taken = calendar::componentsOf(*v.imageDate, TimeZone::utc());
              return compares(asComparison, byYear ? taken.year : taken.month, number);
            }};
  }

  // The bounds are 100 to 3200 in doublings and may come in either order or be equal: with 800 and
  // 200, a speed of 400 is inside. A version without a speed counts as outside, so qualifier 13
  // selects it.
  Drawn speedRange() {
    const bool inside = between(0, 1) == 0;
    const int a = 100 << between(0, 5);
    const int b = 100 << between(0, 5);
    return {criterion(9, inside ? 11 : 13, "ISOSpeedRating", a, b), [=](const Version& v) {
              const auto speed = v.exif["ISOSpeedRating"].asInteger();
              return inside == (speed && *speed >= std::min(a, b) && *speed <= std::max(a, b));
            }};
  }

  Drawn fileSize() {
    const int qualifier = between(7, 10);
    const int size = between(1'000'000, 10'000'000);
    return {criterion(13, qualifier, "basicProperties.FileSize", size),
            [=, this](const Version& v) { return compares(qualifier, _records.masterOf(v).fileSize, size); }};
  }

  // Qualifiers 24 and 32 both ask that the part be absent. They differ on a version with no
  // caption text: 32 selects it, 24 does not.
  Drawn caption() {
    const int qualifier = pick(std::array{23, 24, 32});
    const std::string part = pick(kParts);
    return {criterion(10, qualifier, "Caption", part), [=](const Version& v) {
              const Value& text = v.iptc["Caption/Abstract"];
              return qualifier == 23 ? contains(text, part)
                                     : !contains(text, part) && (qualifier == 32 || text.isText());
            }};
  }

  // Climbs from each of the version's keywords through its parents, so a version with a child
  // keyword also has those above it. Ids count from 1, hence the index id - 1, and a parent id of
  // 0 ends the climb.
  bool hasKeyword(const Version& version, const std::function<bool(const sample::Keyword&)>& wanted) const {
    for (Id id : version.keywordIds) {
      for (; id != 0; id = _records.keywords[id - 1].parentId) {
        if (wanted(_records.keywords[id - 1])) return true;
      }
    }
    return false;
  }

  Drawn keywords() {
    const int matchType =
        pick(std::array{sample::kAny, sample::kAll, sample::kExceptAny, sample::kExceptAll});
    Array stored;
    std::vector<Id> ids;
    for (int count = between(1, 2); count > 0; --count) {
      const sample::Keyword& child = pick(_records.keywords);
      // Half the time a child gives way to its parent, so that keywords which versions may have
      // only through a descendant are asked for too.
      const sample::Keyword& keyword =
          child.parentId != 0 && between(0, 1) == 0 ? _records.keywords[child.parentId - 1] : child;
      // A keyword below another is written as its name, a tab and its parent's name; one at the
      // top is its name alone.
      const std::string above =
          keyword.parentId != 0 ? "\t" + _records.keywords[keyword.parentId - 1].name : "";
      stored.emplace_back(criterion(7, 5, "", keyword.name + above));
      ids.push_back(keyword.id);
    }
    return {sample::query(matchType, stored, 4), [=, this](const Version& v) {
              const auto has = [&](Id id) {
                return hasKeyword(v, [&](const auto& keyword) { return keyword.id == id; });
              };
              // Unlike in group(), kExceptAll here means the same as kExceptAny: the version may
              // have none of the keywords.
              if (matchType == sample::kAll) return std::ranges::all_of(ids, has);
              return std::ranges::any_of(ids, has) == (matchType == sample::kAny);
            }};
  }

  // The stored criterion names the place by uuid, while the predicate compares the ids that
  // versions carry.
  Drawn place() {
    const sample::Place& wanted = pick(_records.places);
    const bool is = between(0, 1) == 0;
    return {criterion(33, is ? 25 : 26, "", wanted.uuid), [is, id = wanted.id](const Version& v) {
              return is == (std::ranges::count(v.placeIds, id) > 0);
            }};
  }

  Drawn person() {
    const sample::Person& wanted = pick(_records.persons);
    const bool is = between(0, 1) == 0;
    return {criterion(40, is ? 25 : 26, "", wanted.name), [is, key = wanted.faceKey](const Version& v) {
              return is == (std::ranges::count(v.faces, key, &sample::Face::faceKey) > 0);
            }};
  }

  // Looks in keywords, captions, names, places and persons.
  Drawn limitedText() {
    const std::string part = pick(kParts);
    const bool is = between(0, 1) == 0;
    return {
        criterion(15, is ? 23 : 24, "", part), [=, this](const Version& v) {
          Array texts = {v.name, _records.masterOf(v).fileName, v.iptc["Caption/Abstract"]};
          // Each version's project must be among the folders, as the result of the search is used
          // without a check for the end.
          texts.emplace_back(std::ranges::find(_records.folders, v.projectUuid, &sample::Folder::uuid)->name);
          for (const Id id : v.placeIds) {
            for (const auto& name : _records.places[id - 1].names) texts.push_back(name.value);
          }
          for (const sample::Person& person : _records.persons) {
            if (std::ranges::count(v.faces, person.faceKey, &sample::Face::faceKey) > 0) {
              texts.emplace_back(person.name);
            }
          }
          // The negated form is the exact opposite of the plain one, so a version without a
          // caption or any other text is selected by it.
          return is == (std::ranges::any_of(texts, [&](const Value& text) { return contains(text, part); }) ||
                        hasKeyword(v, [&](const auto& keyword) { return contains(keyword.name, part); }));
        }};
  }

  // The parts differ in case, hold a space, an accent or an underscore. The underscore matters
  // because SQL's "like" would let it stand for any character, while the predicate wants the
  // underscore itself.
  static constexpr std::array kParts = {"sun", "ST", "er", "ital", "son 1", "caf\u00E9", "g_1"};
  static constexpr std::array kLeaves = {&Drawer::unusable,   &Drawer::rating,  &Drawer::flag,
                                         &Drawer::colorLabel, &Drawer::date,    &Drawer::speedRange,
                                         &Drawer::fileSize,   &Drawer::caption, &Drawer::keywords,
                                         &Drawer::place,      &Drawer::person,  &Drawer::limitedText};

  const sample::Library& _records;
  std::mt19937 _random{2012};
};

// Answers how many of the queries told versions apart.
int expectSelectionsOfPlainPredicates(const sample::Library& records, const auto& library, int rounds) {
  Drawer drawer(records);
  int selective = 0;
  for (int round = 0; round < rounds; ++round) {
    const Drawn drawn = drawer.group(3);
    // Even rounds limit the query to all versions that are not originals; odd rounds keep about
    // one in oneIn of them.
    const int oneIn = round % 2 == 0 ? 1 : drawer.between(2, 100);
    QdRidList limit;
    test::Ids expected;
    for (const Version& version : records.versions) {
      if (version.isOriginal || drawer.between(1, oneIn) != 1) continue;
      limit.setRid(version.id);
      if (drawn.holds && drawn.holds(version)) expected.push_back(version.id);
    }
    // A query without a usable criterion must give no answer at all, which is not the same as an
    // empty list.
    EXPECT_EQ(test::selected(library, drawn.stored, &limit),
              drawn.holds ? std::optional(expected) : std::nullopt)
        << Value(drawn.stored).description();
    // Stops at the first disagreement, so that the one query described in the message is not
    // followed by hundreds more.
    if (testing::Test::HasFailure()) break;
    // Counts a round only if some but not all of the limit was selected. Queries that select
    // nothing or everything would agree too easily.
    selective += !expected.empty() && expected.size() < limit.count() ? 1 : 0;
  }
  return selective;
}

const sample::Library& generatedRecords() {
  static const sample::Library records =
      sample::generate({.versionCount = 400, .versionsPerProject = 50, .albumCount = 0});
  return records;
}

TEST(RandomQueries, SelectWhatAPlainPredicateDoes) {
  const test::OpenLibrary library(generatedRecords());
  EXPECT_GT(expectSelectionsOfPlainPredicates(generatedRecords(), library, 400), 150)
      << "too few of the queries tell versions apart";
}

// With every list bound as a table, whatever tables the files hold.
TEST(RandomQueries, NoTableOfTheFileStandsInForABoundList) {
  for (const auto taken : {test::NamesTaken::kByTables, test::NamesTaken::kByVirtualTables}) {
    // Names are taken in the written files before the library opens, and each kind of taking
    // starts from freshly written files.
    test::WrittenLibrary written(generatedRecords());
    test::takeNamesOfModules(written, taken);
    const auto library = written.open();
    for (const std::string_view file : test::kLibraryFiles) {
      if (const auto connection = library->databaseManagerForName(file)) connection->setLongestListOfMarks(0);
    }
    expectSelectionsOfPlainPredicates(generatedRecords(), library, 100);
  }
}

// Where projects are large, image dates are sought out project by project.
TEST(RandomQueries, SelectWhatAPlainPredicateDoesInLargeProjects) {
  const sample::Library records =
      sample::generate({.versionCount = 400, .versionsPerProject = 200, .albumCount = 0});
  const test::OpenLibrary library(records);
  EXPECT_GT(expectSelectionsOfPlainPredicates(records, library, 200), 75)
      << "too few of the queries tell versions apart";
}

TEST(RandomQueries, OneQueryServesManyThreads) {
  const sample::Library records = sample::generate({.versionCount = 200, .albumCount = 0});
  const test::OpenLibrary library(records);
  // The engine is not shared: all drawing is done here, before any thread starts.
  Drawer drawer(records);
  Array groups;
  for (int count = 0; count < 12; ++count) groups.emplace_back(drawer.group(1).stored);
  const auto query = LXMultiItemQuery::initWithInfoDictionary(sample::query(sample::kAny, groups));

  const auto evaluate = [&] {
    return query->selectForQuery(library.get())
        ->matchingVersionIdsLimitedTo_fromDatabase(nullptr, library.get());
  };
  std::array<QdRidList, 4> results;
  {
    std::vector<std::jthread> threads;
    for (QdRidList& result : results) threads.emplace_back([&] { result = evaluate(); });
  }
  // Without this, queries that all came back empty would pass as equal.
  EXPECT_FALSE(results.front().isEmpty());
  for (const QdRidList& result : results) EXPECT_EQ(result, evaluate());
}

}  // namespace
}  // namespace ombrel::CV2012
