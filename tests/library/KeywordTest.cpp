/*
 * Opens small libraries built from lists of keyword names and parents and checks how LXKeyword and
 * its helpers find, order, match, count, import and write keywords. Results are mostly compared as
 * lists of ids, which follow from the order in which the keywords were added. The add and import
 * calls are expected to find existing keywords and to leave the library's files unchanged. The
 * lock of the shared keyword manager, the main bundle and the imported label, looked up once,
 * belong to the process, so the tests restore them or run in a process of their own.
 */
#include <algorithm>
#include <compare>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Keyword/LXKeywordForContainer.h"
#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"
#include "MorainDatabase/Models/Keyword/LXKeywordIndex.h"
#include "MorainDatabase/Models/Keyword/LXKeywordMgr.h"
#include "platform/Bundle.h"
#include "platform/threads/Notifications.h"
#include "sqlaccess/table/QdRelationshipCache.h"
#include "sqlaccess/table/ReadWatch.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/TempDir.h"

namespace ombrel::CV2012 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Location = LXKeyword::MatchLocation;
using Ids = std::vector<Rid>;

// A keyword's id is its place in the list, from 1; the parent 0 is none.
using Tree = std::vector<std::pair<std::string, sample::Id>>;

// The keywords are added in the order of the tree, which gives them the ids that the parents in it
// refer to. A parent may come later in the list, which is how the tests build cycles.
sample::Library libraryOf(const Tree& tree, int minorVersion = 221) {
  sample::Library records(minorVersion);
  for (const auto& [name, parentId] : tree) records.addKeyword(name, parentId);
  return records;
}

// These ids must keep step with the rows of kTree. Beach occurs twice, below Italy and below
// Places, so that a name alone does not settle which keyword is meant.
enum : Rid { kPlaces = 1, kItaly, kRome, kBeachInItaly, kBeachInPlaces, kCafe, kPercent };
const Tree kTree = {{"Places", 0},      {"Italy", kPlaces}, {"Rome", kItaly}, {"Beach", kItaly},
                    {"Beach", kPlaces}, {"Café", 0},        {"No. 1%", 0}};

LXKeyword::Ptr keyword(const test::OpenLibrary& library, Rid id) {
  return LXKeyword::modelForId_fromDatabase(id, library.get());
}

// Ids start at 1, so 0 stands for no keyword and lets a failed search be compared like any other
// result.
Rid idOf(const LXKeyword::Ptr& keyword) { return keyword ? keyword->modelId() : 0; }

// Keeps order and repetitions, so comparing the ids also checks the order of the result and
// anything found twice.
Ids idsOf(const LXKeyword::Keywords& keywords) {
  Ids ids;
  for (const auto& one : keywords) ids.push_back(idOf(one));
  return ids;
}

TEST(Keyword, LoadsItsRowOnBothSidesOfTheSearchNameGate) {
  for (const int minorVersion : {120, 178}) {
    sample::Library records = libraryOf(kTree, minorVersion);
    // The records are indexed from 0 and the ids from 1, hence the subtraction.
    records.keywords[kItaly - 1].columns = {{"shortcut", "i"}};
    const test::OpenLibrary library(records);
    const auto italy = keyword(library, kItaly);
    // Below minor version 178 a keyword has no search name, which is nullopt and not an empty
    // string. From 178 on it is there, here in lower case. The other properties must load the same
    // either way.
    EXPECT_EQ(italy->searchName(), minorVersion < 178 ? std::nullopt : std::optional<std::string>("italy"));
    EXPECT_EQ(italy->parentId(), kPlaces);
    EXPECT_TRUE(italy->hasChildren());
    EXPECT_EQ(italy->shortcut(), "i");
    EXPECT_EQ(idsOf(LXKeyword::rootLevelKeywordsFromDatabase(library.get())),
              (Ids{kPlaces, kCafe, kPercent}));
  }
}

// A path is written from the keyword up to its root, with tabs between, and has to be complete:
// "Rome\tItaly" stops short of Places and "Rome\tPlaces" skips Italy, so neither finds anything.
TEST(Keyword, IsFoundOnlyByItsWholePath) {
  const test::OpenLibrary library(libraryOf(kTree));
  const std::pair<std::string_view, Rid> cases[] = {
      {"Rome\tItaly\tPlaces", kRome},
      {"Beach\tPlaces", kBeachInPlaces},
      {"Caf\u00E9", kCafe},
      {"Rome", 0},
      {"Rome\tItaly", 0},
      {"Rome\tPlaces", 0},
      {"Places\tAtlantis", 0},  // A missing parent is not the root.
      {"Places\t", 0},
      {"", 0},
  };
  for (const auto& [archive, id] : cases) {
    EXPECT_EQ(idOf(LXKeyword::findKeywordWithString_fromDatabase(archive, library.get())), id) << archive;
    // Adding gives the same answers as finding: a path that does not exist yields no keyword
    // instead of creating one.
    EXPECT_EQ(idOf(LXKeyword::addKeywordWithString_fromDatabase(archive, library.get())), id) << archive;
  }
  EXPECT_EQ(idOf(LXKeyword::addKeywordWithInvertedString_fromDatabase("Places\tItaly", library.get())),
            kItaly);
  EXPECT_FALSE(LXKeyword::addKeywordWithInvertedString_fromDatabase("Atlantis\tPlaces", library.get()));
  // The character \x1D stands for the full stop within a path, so this finds "No. 1%"; keyPath()
  // writes the name the same way.
  EXPECT_EQ(idOf(LXKeyword::addKeywordWithString_fromDatabase("No\x1D 1%", library.get())), kPercent);
  // Two keywords have this name. The answer is the one directly below Places, id 5, not the lower
  // id 4 further down.
  EXPECT_EQ(idOf(LXKeyword::findKeyword_fromDatabase("Beach", library.get())), kBeachInPlaces);
}

TEST(Keyword, TellsItsPlaceInTheTree) {
  const test::OpenLibrary library(libraryOf(kTree));
  const auto rome = keyword(library, kRome);
  const auto places = keyword(library, kPlaces);
  EXPECT_EQ(rome->archiveString(), "Rome\tItaly\tPlaces");
  EXPECT_EQ(rome->invertedArchiveString(), "Places\tItaly\tRome");
  EXPECT_EQ(keyword(library, kPercent)->keyPath(), "No\x1D 1%");
  // The topmost keyword, Places, is left out of the path shown to the user.
  EXPECT_EQ(rome->displayablePathString(), "Italy > Rome");
  EXPECT_EQ(rome->displayName(), "Rome");
  // Only the Beach below Italy gets its parent in brackets; the one directly below Places keeps
  // the plain name.
  EXPECT_EQ(keyword(library, kBeachInItaly)->displayName(), "Beach (Italy)");
  EXPECT_EQ(keyword(library, kBeachInPlaces)->displayName(), "Beach");
  EXPECT_EQ(rome->hierarchyLevel(), 2);
  EXPECT_TRUE(rome->hasAncestor(places.get()));
  EXPECT_FALSE(rome->hasAncestor(rome.get()));
  // The children come by id and without the keyword itself. The ordered form starts with the
  // keyword and goes level by level, so both keywords directly below Places come before the two
  // below Italy.
  EXPECT_EQ(idsOf(places->allChildren()), (Ids{kItaly, kRome, kBeachInItaly, kBeachInPlaces}));
  EXPECT_EQ(idsOf(places->_selfAndAllChildrenOrdered()),
            (Ids{kPlaces, kItaly, kBeachInPlaces, kRome, kBeachInItaly}));

  QdRidList ids = {kRome, kCafe};
  // The set is extended in place: Rome brings Italy and Places, while the root Café brings
  // nothing.
  LXKeyword::expandSetToIncludeAllParentIds_fromDatabase(ids, library.get());
  EXPECT_EQ(ids.asVector(), (Ids{kPlaces, kItaly, kRome, kCafe}));

  library->closeDatabase();
  // A keyword outlives its closed database but can't look up its parents any more, so the path
  // that was complete above shrinks to its own name, and the count is zero.
  EXPECT_EQ(rome->archiveString(), "Rome");
  EXPECT_EQ(rome->countOfNonOriginalVersions(), 0U);
}

TEST(Keyword, EveryWalkEndsInACycleOfParents) {
  // A and B are each other's parent and C hangs below A. Apart lies outside the ring, so the
  // search for it as an ancestor has to go all the way and still end.
  const test::OpenLibrary library(libraryOf({{"A", 2}, {"B", 1}, {"C", 1}, {"Apart", 0}}));
  const auto a = keyword(library, 1);
  const auto c = keyword(library, 3);
  // The level has no natural end in a ring and stops at 500. The paths stop as soon as a keyword
  // would repeat: from C through A to B, whose parent is A again.
  EXPECT_EQ(c->hierarchyLevel(), 500);
  EXPECT_EQ(c->archiveString(), "C\tA\tB");
  EXPECT_EQ(c->displayablePathString(), "A > C");
  EXPECT_FALSE(c->hasAncestor(keyword(library, 4).get()));
  // A is listed among its own children here, since in the ring it also lies below B.
  EXPECT_EQ(idsOf(a->allChildren()), (Ids{1, 2, 3}));
  EXPECT_EQ(idsOf(a->_selfAndAllChildrenOrdered()), (Ids{1, 2, 3}));

  QdRidList ids = {3};
  LXKeyword::expandSetToIncludeAllParentIds_fromDatabase(ids, library.get());
  EXPECT_EQ(ids.asVector(), (Ids{1, 2, 3}));
  Dictionary below;
  LXKeyword::_addChildrenOfKeyword_toDictionary_localizedDictionary_fromDatabase(a.get(), below, nullptr,
                                                                                 library.get());
  // B is written as a leaf although A is its child, because A is where the walk began.
  EXPECT_EQ(below, (Dictionary{{"B", ""}, {"C", ""}}));
}

TEST(Keyword, MatchesPartsOfNames) {
  Tree tree = kTree;
  // Adds 300 keywords "zoo" and 300 "a zoo". Both contain the text, so a search at the start has
  // to compare the names themselves and return exactly half of them.
  for (int number = 0; number < 600; ++number) tree.emplace_back(number % 2 ? "zoo" : "a zoo", 0);
  const test::OpenLibrary library(libraryOf(tree));
  const auto matching = [&](std::string_view text, Location location, bool partial = true) {
    return idsOf(
        LXKeyword::keywordsMatchingString_partial_matchLocation(text, partial, location, library.get()));
  };
  EXPECT_EQ(matching("CA", Location::kStart), Ids{kCafe});
  EXPECT_EQ(matching("ME", Location::kEnd), Ids{kRome});
  EXPECT_EQ(matching("ac", Location::kAnywhere), (Ids{kPlaces, kBeachInItaly, kBeachInPlaces}));
  // Case is ignored for accented letters too: the capital finds Café.
  EXPECT_EQ(matching("\u00C9", Location::kAnywhere), Ids{kCafe});
  // The percent sign is matched as a character. Taken as a wildcard it would match every name.
  EXPECT_EQ(matching("%", Location::kAnywhere), Ids{kPercent});
  // Gives the names that do not contain the text; Rome, "No. 1%" and all the zoos have an "o" and
  // drop out.
  EXPECT_EQ(matching("o", Location::kNowhere), (Ids{kPlaces, kItaly, kBeachInItaly, kBeachInPlaces, kCafe}));
  EXPECT_EQ(matching("zoo", Location::kStart).size(), 300U);
  // Without partial matching the lower-case text no longer finds Rome, although case made no
  // difference above.
  EXPECT_THAT(matching("rome", Location::kStart, false), IsEmpty());
}

TEST(Keyword, SortsInAStrictWeakOrder) {
  // Stays open beside the second library. Here id 1 is the favorite, while there id 1 is "Imported
  // Keywords", so a favorite remembered by uuid and id alone would upset the order below.
  const test::OpenLibrary other(libraryOf({{"FIX ME", 0}}));
  EXPECT_TRUE(keyword(other, 1)->isFavorite());
  // The same database uuid, and another favorite.
  const test::OpenLibrary library(libraryOf({{"Imported Keywords", 0},
                                             {"Zoo", 0},
                                             {"Imported Keywords", 2},
                                             {"day 10", 0},
                                             {"Day 9", 0},
                                             {"FIX ME", 2},
                                             {"FIX ME", 0}}));
  auto keywords = LXKeyword::allKeywordsFromDatabase(library.get());
  for (const auto& a : keywords) {
    for (const auto& b : keywords) {
      // Comparing zero with an ordering reverses it, so this asks that swapping the two sides
      // gives the opposite result. The pairs include each keyword with itself, which must be
      // equivalent. std::sort relies on such consistency.
      EXPECT_EQ(a->compare(*b), 0 <=> b->compare(*a));
      EXPECT_EQ(a->caseInsensitiveCompare(*b), 0 <=> b->caseInsensitiveCompare(*a));
    }
  }
  std::ranges::sort(keywords, [](const auto& a, const auto& b) { return std::is_lt(a->compare(*b)); });
  // Numbers in names count by value, so "Day 9" precedes "day 10", and case is ignored. Of two
  // equal names the one at the root comes first. "Imported Keywords" goes behind even Zoo,
  // wherever it lies in the tree.
  EXPECT_EQ(idsOf(keywords), (Ids{5, 4, 7, 6, 2, 1, 3}));
  std::ranges::sort(keywords,
                    [](const auto& a, const auto& b) { return std::is_lt(a->caseInsensitiveCompare(*b)); });
  // The order is the same but for id 7, the "FIX ME" at the root, which moves to the front.
  EXPECT_EQ(idsOf(keywords), (Ids{7, 5, 4, 6, 2, 1, 3}));
}

// Must run before anything else in the process has sorted keywords, or the label would already be
// known from another bundle. The bundle is therefore replaced before the library is opened, and
// put back at the end.
void knowTheImportedLabelInGerman() {
  const test::TempDir bundle;
  bundle.write("Resources/en/Localizable.plist",
               "<plist><dict><key>importedKeywordsLabel</key>"
               "<string>Importierte Schl\u00FCsselw\u00F6rter</string></dict></plist>");
  const std::shared_ptr<const Bundle> previous = Bundle::main();
  Bundle::setMain(std::make_shared<Bundle>(bundle.path()));
  const test::OpenLibrary library(libraryOf({{"Importierte Schl\u00FCsselw\u00F6rter", 0}, {"Zoo", 0}}));

  EXPECT_EQ(idOf(LXKeyword::importedKeywordFromDatabase(library.get())), 1U);
  // By the alphabet the imported keyword would come before Zoo. That it comes after shows that the
  // label from the bundle was recognised.
  EXPECT_EQ(keyword(library, 1)->compare(*keyword(library, 2)), std::weak_ordering::greater);
  EXPECT_EQ(keyword(library, 2)->caseInsensitiveCompare(*keyword(library, 1)), std::weak_ordering::less);
  Bundle::setMain(previous);
}

// In a process of its own, since the label is looked up once, by whatever sorts keywords first.
TEST(Keyword, TheImportedLabelIsKnownInAnyLanguage) {
  // In this style the test program is started anew for the child. A plain fork would inherit a
  // label that an earlier test had caused to be looked up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A failed expectation in the child is not counted in the parent, so it is passed on as exit
  // code 1. std::_Exit ends the child at once, without running destructors of static objects.
  EXPECT_EXIT((knowTheImportedLabelInGerman(), std::_Exit(testing::Test::HasFailure() ? 1 : 0)),
              testing::ExitedWithCode(0), "");
}

TEST(Keyword, SplitsAndCleansTypedText) {
  using namespace std::string_view_literals;
  EXPECT_THAT(LXKeyword::splitUpMultipleKeywords("a b;\u3000c\uFF0Cd\n\uFE54 , e\0f\u00A0"sv),
              ElementsAre("a b", "c", "d", "e f"));
  EXPECT_THAT(LXKeyword::splitUpMultipleKeywords(""), IsEmpty());
  EXPECT_EQ(LXKeyword::parentNameFromString("Rome\tItaly\tPlaces"), "Italy");
  EXPECT_EQ(LXKeyword::parentNameFromString("Places"), std::nullopt);
}

TEST(Keyword, AnImportPrefersWhatExists) {
  // Names occur in several places so that there is a choice: A at the root and below Tavrin, B
  // below Other and below "Imported Keywords", C below Other alone, and D nowhere.
  const test::OpenLibrary library(libraryOf({{"Tavrin", 0},
                                             {"Imported Keywords", 0},
                                             {"Other", 0},
                                             {"A", 1},
                                             {"A", 0},
                                             {"B", 3},
                                             {"B", 2},
                                             {"C", 3}}));
  const auto filed = [&](std::string_view text, bool isTavrinImport) {
    return LXKeyword::keywordsToAddViaImport_isTavrinImport_fromDatabase(text, isTavrinImport, library.get());
  };
  // A root keyword wins for A, the one below "Imported Keywords" for B although the other has the
  // lower id, and the only existing one for C. D is new and stays at the root. The comma at the
  // end adds nothing.
  EXPECT_THAT(filed("A, B, C, D,", false), ElementsAre("A", "B\tImported Keywords", "C\tOther", "D"));
  EXPECT_THAT(filed("A; D", true), ElementsAre("A\tTavrin", "D\tTavrin"));

  int posts = 0;
  const auto observation =
      NotificationCenter::local().addObserver(LXKeywordLockDidChange, [&](const Notification&) { ++posts; });
  LXKeywordMgr& manager = LXKeywordMgr::sharedKeywordMgr();
  manager.lockKeywords();
  manager.lockKeywords();
  // With the keywords locked, a new name goes below "Imported Keywords" even for an import that
  // would otherwise file it below Tavrin, as it did above.
  EXPECT_THAT(filed("D", true), ElementsAre("D\tImported Keywords"));
  // The manager is shared by the whole process, so the lock must be off again for later tests. One
  // toggle is enough after two locks: they do not add up.
  manager.toggleKeywordsLocked();
  EXPECT_FALSE(manager.keywordsLocked());
  // Three calls lead to four notifications, so an observer can't take each one for a separate
  // change.
  EXPECT_EQ(posts, 3);
}

TEST(KeywordIndex, ForgetsAndRelearnsAKeyword) {
  const test::OpenLibrary library(libraryOf(kTree));
  LXKeywordIndex& index = *library->keywordIndex();
  const auto beach = keyword(library, kBeachInItaly);
  // The removal takes the keyword out of the character index as well: "bea" then leads only to the
  // other Beach. A search by name and parent still finds it, as the same object, so the name index
  // is not the only source for that search.
  index.removeKeyword_fromByNameIndexForName(*beach, "Beach");
  EXPECT_FALSE(index.keywordIndexedByName_withParentId("Beach", kItaly));
  EXPECT_EQ(index.keywordIdsThatMayContainString("bea")->asVector(), Ids{kBeachInPlaces});
  EXPECT_EQ(LXKeyword::findKeyword_withParent("Beach", keyword(library, kItaly).get()), beach);

  index.addKeywordToByNameIndex(beach);
  EXPECT_EQ(idsOf(index.keywordsIndexedByName("Beach")), (Ids{kBeachInItaly, kBeachInPlaces}));
  EXPECT_EQ(index.keywordIdsThatMayContainString("bea")->asVector(), (Ids{kBeachInItaly, kBeachInPlaces}));
}

// The names are read in its place, and answer whole; the character index only narrowed what to compare.
TEST(KeywordIndex, WithoutItsCharacterIndexAnswersWholeFromTheNames) {
  const test::OpenLibrary library(libraryOf(kTree), "drop table LXKeyword_CharIndex");
  const ReadWatch reads;
  LXKeywordIndex& index = *library->keywordIndex();
  EXPECT_EQ(idsOf(index.keywordsIndexedByName("Beach")), (Ids{kBeachInItaly, kBeachInPlaces}));
  // No list at all means that the candidates can't be narrowed, which a caller must not take for
  // an empty list, where nothing could match.
  EXPECT_FALSE(index.keywordIdsThatMayContainString("bea"));
  // Doing without the missing table does not count as an incomplete read.
  EXPECT_TRUE(reads.complete());
}

TEST(KeywordAssignments, AreReadAndCountedInTheGivenLibrary) {
  sample::Library records = libraryOf(kTree);
  records.addPhoto("one").keywordIds = {kRome, kCafe};
  // No keyword has the id 99. The raw assignments keep it, while the calls that return keyword
  // objects leave it out.
  records.addPhoto("two").keywordIds = {kRome, 99};
  records.addPhoto("bare");
  sample::Version& original = records.addPhoto("original");
  original.keywordIds = {kRome, kItaly};
  original.isOriginal = true;
  const test::OpenLibrary library(records);
  LXDatabase* database = library.get();

  EXPECT_EQ(LXKeywordForVersion::keywordIdsForVersionId_fromDatabase(1, database).asVector(),
            (Ids{kRome, kCafe}));
  EXPECT_TRUE(LXKeywordForVersion::keywordIdsForVersionId_fromDatabase(3, database).isEmpty());
  // That a version has no keywords is remembered too, so its empty answer has an entry of its own
  // in the cache.
  EXPECT_TRUE(library->keywordIdsForVersionId()->hasCacheForKey(3));
  EXPECT_EQ(LXKeywordForVersion::keywordIdsForVersionIds_fromDatabase({1, 4}, database).asVector(),
            (Ids{kItaly, kRome, kCafe}));
  EXPECT_EQ(LXKeywordForVersion::dictionaryOfAllKeywordIdsFromDatabase(database).at(2), (Set{kRome, 99}));
  const auto byVersion = LXKeywordForVersion::keywordsForVersionIds_fromDatabase({2, 3}, database);
  // Version 3 has no keywords and so no entry, instead of an empty one; a caller has to expect
  // versions it asked for to be absent.
  ASSERT_EQ(byVersion.size(), 1U);
  EXPECT_EQ(idsOf(byVersion.at(2)), Ids{kRome});

  // This settles only the keywords that are not used: Places now has a known count of zero, while
  // Rome, which is in use, still reports an unknown one.
  LXKeyword::prefetchEmptyUseCountsForDatabase(database);
  const auto rome = keyword(library, kRome);
  EXPECT_EQ(keyword(library, kPlaces)->useCount(), 0U);
  EXPECT_EQ(rome->useCount(), LXKeyword::kUnknownUseCount);
  // Photos one, two and "original" have Rome, which makes three versions, or two without the
  // original.
  EXPECT_EQ(rome->countOfVersions(), 3U);
  EXPECT_EQ(rome->countOfNonOriginalVersions(), 2U);
  std::set<std::string> names;
  // Counts a version once, however many of the keywords it has, and leaves out originals: photos
  // one and two remain. Italy is assigned only to the original, so its name is not collected.
  EXPECT_EQ(LXKeyword::countOfUniqueVersionsUsingKeywords_keywordNamesUsed(
                keyword(library, kPlaces)->allChildren(), names),
            2U);
  EXPECT_THAT(names, ElementsAre("Rome"));
  EXPECT_EQ(LXKeywordForContainer::countOfContainersForKeywordId_fromDatabase(kRome, database), 0U);
}

// France is added last but sorts before Italy, which shows that the written forms go by name and
// not by id. The quotes in the other name have to be escaped where strings are quoted.
const Tree kExported = {{"Places", 0}, {"Italy", 1}, {"Rome", 2}, {"Places \"2\"", 0}, {"France", 1}};

TEST(KeywordForms, WritesATreeThreeWays) {
  const test::OpenLibrary library(libraryOf(kExported));
  // The outline begins with a byte order mark and indents by one tab for each level.
  EXPECT_EQ(LXKeyword::stringRepresentationForDatabase(library.get()),
            "\uFEFFPlaces\n\tFrance\n\tItaly\n\t\tRome\nPlaces \"2\"\n");
  // The keys are paths from the root down. In this raw string \t is a backslash and a letter, just
  // as the form spells it, not a tab character.
  EXPECT_EQ(LXKeyword::localizableRepresentationForDatabase(library.get()), R"("Places" = "Places";
"Places\tFrance" = "France";
"Places\tItaly" = "Italy";
"Places\tItaly\tRome" = "Rome";
"Places \"2\"" = "Places \"2\"";
)");
  // A keyword without children has an empty string as its value, one with children a dictionary.
  EXPECT_EQ(LXKeyword::archiveDictionaryForDatabase(library.get()),
            (Dictionary{{"Places", Dictionary{{"France", ""}, {"Italy", Dictionary{{"Rome", ""}}}}},
                        {"Places \"2\"", ""}}));
  EXPECT_EQ(LXKeyword::keywordsDictionaryForDatabase(library.get()), (Dictionary{{"keywords_version", 7}}));
}

TEST(KeywordForms, ImportsFindWhatExistsAndChangeNothing) {
  const test::OpenLibrary library(libraryOf(kExported));
  // The files are compared again at the end, after the library has closed. The import calls below
  // return nothing that is checked, so this comparison is what shows that they change nothing.
  const auto before = test::contentsOfTree(library.path());
  const std::pair<std::string, Ids> outlines[] = {
      {LXKeyword::stringRepresentationForDatabase(library.get()), {1, 5, 2, 3, 4}},
      {"Places\r\tItaly\r\r\t\tRome", {1, 2, 3}},
      {"Places\r\n\t\t\tItaly\r\nPlaces", {1, 2, 1}},
      {"Atlantis\n\tPlaces\nPlaces\n\tSpain\n\t\tRome\n\tFrance", {1, 5}},
  };
  // An outline yields ids line by line, with repetitions. Carriage returns end lines too, blank
  // lines are skipped, and a line indented too deep belongs to the one above it. Below an unknown
  // name nothing is found: Places under Atlantis and Rome under Spain are passed over, but the
  // next line at a known level, France, counts again.
  for (const auto& [outline, ids] : outlines) {
    EXPECT_EQ(idsOf(LXKeyword::addKeywordsFromOutline(outline, library.get())), ids) << outline;
    LXKeyword::importStringRepresentation_toDatabase(outline, library.get());
  }

  // The keys are translated paths, the values the names to find. Italy is looked for below what
  // "Orte" stands for, which is Places; Spain does not exist and is left out.
  const Dictionary table = {{"Orte", "Places"}, {"Orte\tItalien", "Italy"}, {"Orte\tSpanien", "Spain"}};
  EXPECT_EQ(idsOf(LXKeyword::addKeywordsFromTable(table, library.get())), (Ids{1, 2}));
  LXKeyword::importLocalizableRepresentation_toDatabase(table, library.get());

  // A name is cleaned like typed text, so " Italy;" finds Italy. Places below the unknown Atlantis
  // is not matched to the one at the root, which would give id 1 twice.
  const Dictionary nested = {{"Atlantis", Dictionary{{"Places", ""}}},
                             {"Places", Dictionary{{" Italy;", ""}}}};
  EXPECT_EQ(idsOf(LXKeyword::_addKeywordsFromDictionary_parent_fromDatabase(nested, nullptr, library.get())),
            (Ids{1, 2}));
  LXKeyword::importArchiveDictionary_toDatabase(nested, library.get());

  library->closeDatabase();
  EXPECT_EQ(test::contentsOfTree(library.path()), before);
}

}  // namespace
}  // namespace ombrel::CV2012
