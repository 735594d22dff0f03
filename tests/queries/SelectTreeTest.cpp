/*
 * Checks how query selects are written as SQL and which version ids they give, using small
 * libraries built record by record. A test fills a sample::Library, then opens it directly or
 * writes it to files first, so that tables can be changed or pages damaged before any connection
 * sees them. Ids follow the order in which photos are added, from 1, and expected answers are
 * lists of these ids. Several tests turn on the difference between a set that is empty and a read
 * that failed: inverting the first gives everything, while a failure must give nothing.
 */
#include <filesystem>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/LXRatingIndex.h"
#include "Selected.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/select/IndexSelects.h"
#include "queries/select/LXInvertSelect.h"
#include "queries/select/LXSelectGroup.h"
#include "queries/select/SelectRunner.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/ReadWatch.h"
#include "support/Damage.h"
#include "support/Environment.h"
#include "support/TakenNames.h"

namespace ombrel::CV2012 {
namespace {

using sample::criterion;
using test::Ids;
using test::OpenLibrary;
using test::selected;
using testing::HasSubstr;
using testing::Optional;
using Predicate = LXWherePredicate;
using Rendering = std::pair<std::optional<std::string>, Array>;

// The call fills values while it builds the text, so it has to finish before the pair is put
// together. Comparing the pair checks the text and the order of its values at once. Without a
// limit or database the node renders from its own parts alone.
template <class Node>
Rendering rendered(const Node& node, const QdRidList* limit = nullptr, LXDatabase* database = nullptr) {
  Array values;
  LXBindingVariables variables;
  auto sql =
      node.queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(values, variables, limit, database);
  return {sql, values};
}

// Versions 1 to 7, rated -1 to 5.
sample::Library oneOfEachRating() {
  sample::Library records;
  // A version's id is its rating plus 2: rating 3 is version 5. The tests below count on this.
  for (int rating = -1; rating <= 5; ++rating) records.addPhoto("Photo").rating = rating;
  return records;
}

TEST(SelectRendering, ValuesAreBoundInTheOrderOfTheirMarks) {
  const auto masters =
      LXSelect::select_fromTable_where("uuid", "LXMaster", Predicate::within("fileSize", 1, 3));
  // The percent sign and the underscore are wildcards of "like", so the bound value carries a
  // backslash before each and the text names the escape character.
  const auto named = *Predicate::predicateWithKey_qualifier_value("name", Qualifier::kIsNot, "50%_off");
  const LXSelect versions("modelId", "LXVersion",
                          LXWhereClause::orClause({Predicate::inSelect("masterUuid", masters), named}));
  // The limit is written as a range from its lowest to its highest id, so this text alone would
  // also let 8 to 11 through. Only the outer select is narrowed; the inner one yields uuids of
  // masters, which are not version ids.
  const QdRidList limit{7, 12};
  EXPECT_EQ(
      rendered(versions, &limit),
      Rendering(
          "select distinct modelId from LXVersion where (masterUuid in (select distinct uuid from LXMaster "
          "where (fileSize>=? and fileSize<=?)\n) or name not like ? escape '\\') and (modelId between 7 and "
          "12)\n",
          {1, 3, "50\\%\\_off"}));

  // A group with a single member is written as that member, with no select around it. In the group
  // of three, the inverted member leaves no trace in the text, while the repeated one is written
  // twice.
  const auto all = LXSelect::select_fromTable_where("a", "T");
  EXPECT_EQ(rendered(LXSelectGroup(Combine::kUnion, {all})).first, "select distinct a from T\n");
  EXPECT_EQ(rendered(LXSelectGroup(Combine::kUnion, {all, LXInvertSelect::invertSelect(all), all})).first,
            "select * from (\nselect distinct a from T\nunion\nselect distinct a from T\n)\n");
}

TEST(SelectRendering, ParsesOneWholePredicate) {
  // The text is written anew from its parsed parts, not passed through: blanks around the operator
  // go, "NULL" becomes lower case and gains brackets, and the list mark "#?" stays as it is.
  EXPECT_EQ(rendered(Predicate::parse("rating >= ?", {3}).value()), Rendering("rating>=?", {3}));
  EXPECT_EQ(rendered(Predicate::parse("name is not NULL", {}).value()), Rendering("(name is not null)", {}));
  EXPECT_EQ(rendered(Predicate::parse("id not in (#?)", {4}).value()), Rendering("id not in (#?)", {4}));
  // None of these is exactly one complete predicate: nothing at all, a bare name, a "between" with
  // one bound, and two predicates joined.
  for (const char* text : {"", "name", "name between ?", "a = ? and b = ?"}) {
    EXPECT_FALSE(Predicate::parse(text, {1})) << text;
  }
}

TEST(SelectTree, RatingsAndFlagsNeedNoSqlAndLeaveTheIndexAlone) {
  sample::Library records = oneOfEachRating();
  records.version(2).isFlagged = true;
  const OpenLibrary library(records);
  // A copy taken while the database is open, to be compared after the selects have run. A select
  // that combined sets in place would change the index for later queries.
  const QdRidList before = *library->ratingIndex()->indexForRatingOrMore(3);
  // With the connection closed, a select that still went to its SQL could not give the right ids.
  library->databaseManager()->close();

  EXPECT_EQ(selected(library, criterion(5, 5, "", 3)), Ids({5}));
  EXPECT_EQ(selected(library, criterion(5, 11, "", 2, 4)), Ids({4, 5, 6}));
  // The opposite of 2 to 4 also takes in version 1, rated -1.
  EXPECT_EQ(selected(library, criterion(5, 13, "", 2, 4)), Ids({1, 2, 3, 7}));
  EXPECT_EQ(selected(library, criterion(22, 6, "", 0)), Ids({2}));
  EXPECT_EQ(*library->ratingIndex()->indexForRatingOrMore(3), before);
}

TEST(SelectTree, AFailedStatementSelectsNothingEvenWhenInverted) {
  const OpenLibrary library(oneOfEachRating());
  // The tables vanish only after the library has opened, so the failure comes at the statement and
  // not at opening.
  library.execute("Library.cvdb", "drop table LXNote; drop table LXKeyword");
  library.execute("Faces.db", "alter table LXDetectedFace rename column rejected to gone");
  EXPECT_EQ(selected(library, criterion(18, 29)), Ids());
  // If the failed read passed for an empty set, "none of these" would give all seven versions.
  EXPECT_EQ(selected(library, sample::query(sample::kExceptAny, {sample::withKeyword("Family")})), Ids());
  EXPECT_EQ(selected(library, criterion(40, 62)), Ids());
  // One member works and finds version 7, the other fails. Leaving out the failed one would give
  // versions 1 to 6, so one failure has to empty the whole tree.
  EXPECT_EQ(
      selected(library, sample::query(sample::kExceptAny, {sample::ratedAtLeast(5), criterion(18, 30)})),
      Ids());
}

// A lookup through a table answers what it could read; the tree then selects nothing, as for a statement.
TEST(SelectTree, ALookupThatFailsOnTheWaySelectsNothingEvenWhenInverted) {
  sample::Library records = oneOfEachRating();
  const sample::Id familyId = records.addKeyword("Family").id;
  // Version 1 has "Family" only through its child keyword, version 2 directly. Finding version 1
  // therefore needs the parentId column that is renamed below.
  records.version(1).keywordIds = {records.addKeyword("Kids", familyId).id};
  records.version(2).keywordIds = {familyId};
  const OpenLibrary library(records);
  const Value family = criterion(10, 23, "Keywords", "family");
  const Value noFamily = criterion(10, 24, "Keywords", "family");
  EXPECT_EQ(selected(library, family), Ids({1, 2}));

  library.execute("Library.cvdb", "alter table LXKeyword rename column parentId to lost");
  EXPECT_EQ(selected(library, family), Ids());
  // Had the lookup's partial answer been inverted, versions without the keyword would appear here,
  // possibly along with version 1.
  EXPECT_EQ(selected(library, noFamily), Ids());
  library.execute("Library.cvdb", "alter table LXKeyword rename column lost to parentId");
  // With the column back, the same criterion answers in full, so the earlier failure was not kept.
  EXPECT_EQ(selected(library, noFamily), Ids({3, 4, 5, 6, 7}));
}

// Which strings the faces use only narrows those that the person-name road compares. Where the full read of
// that column fails, the road compares them all, and its own statements, which seek, decide.
TEST(SelectTree, ANarrowingReadThatFailsIsDoneWithout) {
  sample::Library records = oneOfEachRating();
  // Each of the three versions holds the text in a different place: a caption, a keyword and a
  // person's name. A road that is lost shows as one missing id.
  records.version(1).iptc = {{"Caption/Abstract", "Rome by night"}};
  records.version(2).keywordIds = {records.addKeyword("Rome").id};
  records.version(3).faces = {{.faceKey = records.addPerson("Romeo").faceKey}};
  test::WrittenLibrary written(records);
  // Adds 2001 rows, ids 1000000 to 1002000, to the index that is damaged next. A read of the whole
  // index meets the bad page, while a seek for a single string can pass it by.
  written.execute("Properties.cvdb", R"(
      insert into LXFaceProperty (faceNameId, propertyKey, stringId, searchStringId)
        with recursive n(id) as (select 1000000 union all select id + 1 from n where id < 1002000)
        select id, 'name', id, id from n)");
  // Done before opening, so the library's connections cannot hold a good copy of the page in their
  // caches.
  test::damageLastPageOf(written.file("Properties.cvdb"), "LXFaceProperty_searchStringId_index");
  const auto library = written.open();

  EXPECT_EQ(selected(library, criterion(14, 23, "", "rome")), Ids({1, 2, 3}));
  // If the failed read counted as a failure of the select, this would be empty; if the person's
  // name were passed over, version 3 would be in it.
  EXPECT_EQ(selected(library, criterion(14, 24, "", "rome")), Ids({4, 5, 6, 7}));
  EXPECT_EQ(selected(library, criterion(40, 23, "", "rome")), Ids({3}));
}

TEST(SelectTree, AnAbsentFacesFileOrPropertyTableIsAnEmptySet) {
  test::WrittenLibrary written(oneOfEachRating());
  std::filesystem::remove(written.file("Faces.db"));
  const auto library = written.open();
  const QdRidList limit{2, 5};
  // The same criterion gives nothing in the test of failed statements, where the faces table is
  // there but lacks a column. Here the file itself is absent, so there are no faces and the whole
  // limit comes back.
  EXPECT_EQ(selected(library, criterion(40, 62), &limit), Ids({2, 5}));
  EXPECT_EQ(selected(library, sample::containingText("photo"), &limit), Ids({2, 5}));
  // No table holds properties of this kind, so the property is set on no version and asking for
  // "not set" returns the limit unchanged.
  const auto withoutTags = LXPropertySelect::selectFromPropertyKeyPath_qualifier_firstValue_secondValue(
      "tags.Any", Qualifier::kIsNotSet, {}, {}, library.get());
  EXPECT_EQ(withoutTags->matchingVersionIdsLimitedTo_fromDatabase(&limit, library.get()), limit);
}

TEST(SelectTree, TakesMoreKeywordsThanACompoundSelectDoes) {
  sample::Library records = oneOfEachRating();
  Array criteria;
  // SQLite by default joins at most 500 selects in one compound statement, and 520 keywords go
  // beyond that.
  for (int number = 0; number < 520; ++number) {
    const sample::Keyword& keyword = records.addKeyword(fmt::format("Word {}", number));
    criteria.emplace_back(criterion(7, 5, "", keyword.name));
    records.version(1).keywordIds.push_back(keyword.id);
    // Version 2 lacks just "Word 99". It turns up in the answer if that one keyword is dropped on
    // the way.
    if (number != 99) records.version(2).keywordIds.push_back(keyword.id);
  }
  const OpenLibrary library(records);
  EXPECT_EQ(selected(library, sample::query(sample::kAll, criteria, 4)), Ids({1}));
  EXPECT_EQ(selected(library, sample::query(33, criteria, 4)), Ids({1}));

  // One known keyword and 1100 unknown ones, parted by semicolons. The unknown ones must neither
  // match anything nor spoil the match of the first.
  std::string typed = "word 99";
  for (int number = 0; number < 1100; ++number) typed += fmt::format("; unknown {}", number);
  EXPECT_EQ(selected(library, criterion(10, 25, "Keywords", typed)), Ids({1}));
}

// A statement binds some tens of thousands of values at most. Versions 2 and 3 are found only through values
// in the middle of a list, or at either end of one, so any list cut short loses one of them. The strings are
// added behind the character index's back, which therefore cannot be read and narrows nothing.
TEST(SelectTree, LongListsArriveWhole) {
  sample::Library records = oneOfEachRating();
  records.version(2).faces = {{}};
  records.version(3).faces = {{}};
  test::WrittenLibrary written(records);
  // The new strings get ids 1000001 to 1100000. The first belongs to version 3, the last to
  // version 2 and the rest to version 1, so a list cut at either end loses a version.
  written.execute(
      "Properties.cvdb",
      "drop table LXCharacterIndex;"
      "insert into LXUniqueString (modelId, stringProperty) "
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
      "select 1000000 + i, 'harbour ' || i from n;"
      "insert into LXIptcProperty (versionId, propertyKey, stringId, searchStringId) "
      "select (case modelId when 1000001 then 3 when 1100000 then 2 else 1 end), 'Note ' || modelId, "
      "modelId, modelId from LXUniqueString where modelId > 1000000");
  // The sample's own faces move up by 150000 first, both to make way for the new ids and to land
  // in the gap: new ids run to 150000 and go on from 150011. The new master uuids begin with "!"
  // or "~", which sort before and after letters and digits, so the real ones are in the middle by
  // that order too.
  written.execute(
      "Faces.db",
      "update LXDetectedFace set modelId = modelId + 150000;"
      "insert into LXDetectedFace (modelId, uuid, masterUuid, faceKey, rejected, ignore) "
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300000) "
      "select i + (i > 150000) * 10, 'face ' || i, (case i % 2 when 0 then '!' else '~' end) || i, "
      "0, 0, 0 from n");
  const auto library = written.open();
  EXPECT_EQ(selected(library, sample::containingText("harbour")), Ids({1, 2, 3}));
  EXPECT_EQ(selected(library, criterion(40, 61)), Ids({2, 3}));
}

TEST(SelectTree, ASmallLimitNarrowsTheStringsWithoutLosingAny) {
  sample::Library records;
  for (int number = 1; number <= 40; ++number) {
    records.addPhoto("Photo").iptc = {{"Headline", fmt::format("Trip {}", number)}};
  }
  const OpenLibrary library(records);
  // All forty headlines hold the text, but just two belong to the limit. Narrowing the strings by
  // the limit must keep both.
  const QdRidList limit{3, 31};
  EXPECT_EQ(selected(library, criterion(10, 23, "Headline", "trip"), &limit), Ids({3, 31}));
  EXPECT_EQ(selected(library, sample::containingText("TRIP"), &limit), Ids({3, 31}));
}

// Where the flag's set is stored, it answers "=" and "<>" with 0 or 1, and gives no versions for any other
// clause; without one the rows answer, and a column that is not there fails the read rather than select
// nothing.
TEST(SelectTree, AFlagSelectAnswersFromItsStoredSetOrElseFromTheRows) {
  sample::Library records;
  for (int index = 0; index < 4; ++index) {
    auto& version = records.addPhoto("Photo");
    // Versions 1 and 3 are flagged, and ratings run from 0 to 3, so rating 2 is version 3.
    version.isFlagged = index % 2 == 0;
    version.rating = index;
  }
  const struct {
    const char* comparator;
    int value;
    Ids stored;
    Ids byRows;
  } kCases[] = {
      {"=", 1, {1, 3}, {1, 3}},  {"=", 0, {2, 4}, {2, 4}}, {"<>", 1, {2, 4}, {2, 4}},
      {"<>", 0, {1, 3}, {1, 3}}, {">", 0, {}, {1, 3}},     {">=", 1, {}, {1, 3}},
      {"<", 1, {}, {2, 4}},      {"=", 2, {}, {}},
  };
  const OpenLibrary stored(records);
  const OpenLibrary withoutSets(records, "drop table LXVersion_RidIndexes");
  const auto select = [&](Predicate predicate) {
    return LXSelect::select_fromTable_where<LXBoolIndexSelect>("modelId", "LXVersion", std::move(predicate));
  };
  const auto idsOf = [&](const LXSelectPtr& node, const OpenLibrary& library) {
    return node->matchingVersionIdsLimitedTo_fromDatabase(nullptr, library.get()).asVector();
  };
  for (const auto& [comparator, value, fromSet, fromRows] : kCases) {
    SCOPED_TRACE(testing::Message() << comparator << " " << value);
    // One node is asked in both libraries, so an answer kept from the first would show as wrong in
    // the second. For ">" and 0 the stored set gives nothing, while the rows give 1 and 3.
    const auto flagged = select(Predicate::predicateWithKey_comparator_value("isFlagged", comparator, value));
    EXPECT_EQ(idsOf(flagged, stored), fromSet);
    EXPECT_EQ(idsOf(flagged, withoutSets), fromRows);
  }
  // This key is not a flag with a set of its own, so the rows answer even in the library that has
  // stored sets.
  EXPECT_EQ(idsOf(select(Predicate::equal("mainRating", 2)), stored), Ids({3}));

  // Has to exist before the select runs. An empty list alone could also mean that no version
  // matched; the watch shows that the read failed.
  const ReadWatch reads;
  EXPECT_EQ(idsOf(select(Predicate::equal("hidden", 1)), stored), Ids());
  EXPECT_FALSE(reads.complete());
}

// The dates of large projects are sought out project by project, whatever tables the file holds, in one
// select that stays whole as a later member of a group's SQL.
TEST(SelectTree, DatesAreSoughtProjectByProjectInOneSelect) {
  sample::Library records;
  const std::string project = records.addProject("Large").uuid;
  // Eight of the 128 photos in the project and two of the eight outside it are flagged, so both
  // kinds can appear in the combined answers.
  for (int index = 0; index < 128; ++index) records.addPhoto("In a project", project).isFlagged = index < 8;
  for (int index = 0; index < 8; ++index) records.addPhoto("In none").isFlagged = index < 2;
  const auto flagged =
      LXSelect::select_fromTable_where("modelId", "LXVersion", Predicate::equal("isFlagged", 1));
  for (const auto taken :
       {test::NamesTaken::kNone, test::NamesTaken::kByTables, test::NamesTaken::kByVirtualTables}) {
    SCOPED_TRACE(static_cast<int>(taken));
    test::WrittenLibrary written(records);
    test::takeNamesOfModules(written, taken);
    const auto library = written.open();
    const auto query = LXMultiItemQuery::initWithInfoDictionary(
        sample::query(sample::kAll, {criterion(6, 14, "imageDate", "2011")}));
    const LXSelectPtr in2011 = LXSelect::selectFromFilter(*query, library.get());
    ASSERT_TRUE(in2011);
    // Makes sure that the road by projects was really taken; the ids alone would not show it.
    EXPECT_THAT(rendered(*in2011, nullptr, library.get()).first,
                Optional(HasSubstr("with recursive projects")));
    // The dated select comes second in both groups, where its "with" clause stands in the middle
    // of the statement. "Except" also depends on the order: it leaves the flagged versions not
    // taken in 2011.
    for (const Combine combine : {Combine::kIntersect, Combine::kExcept}) {
      const LXSelectGroup group(combine, {flagged, in2011});
      const auto [sql, values] = rendered(group, nullptr, library.get());
      ASSERT_TRUE(sql);
      // The group's rendered SQL, run as one statement, must give what the group gives when it is
      // evaluated itself.
      EXPECT_EQ(SelectRunner(*library, "LXVersion").ids(*sql, values, nullptr),
                group.matchingVersionIdsLimitedTo_fromDatabase(nullptr, library.get()))
          << *sql;
    }
  }
}

// A text that many strings hold is matched by reading the table's (string, version) pairs once, which must
// match as SQL's "in" does: a string id stored as a real or a text is no string's.
TEST(SelectTree, ManyMatchingStringsMatchAsSqlDoes) {
  sample::Library records;
  for (int number = 1; number <= 40; ++number) {
    records.addPhoto("Photo").iptc = {{"Caption/Abstract", fmt::format("harbour view {}", number)}};
  }
  test::WrittenLibrary written(records);
  // Neither value can be turned into a whole number: an id of 7 would become 7.5 or "7x". Rounding
  // or cutting them would bring versions 3 and 4 back as matches.
  written.execute("Properties.cvdb",
                  "update LXIptcProperty set searchStringId = searchStringId + 0.5 where versionId = 3;"
                  "update LXIptcProperty set searchStringId = searchStringId || 'x' where versionId = 4");
  const auto library = written.open();
  const Ids inSql = SelectRunner(*library, "LXIptcProperty")
                        .ids(
                            "select versionId from LXIptcProperty where searchStringId in "
                            "(select modelId from LXUniqueString where stringProperty like '%harbour%')",
                            {}, nullptr)
                        .asVector();
  // Forty photos less the two altered ones. This confirms that the changes took effect before the
  // other answers are measured against them.
  ASSERT_EQ(inSql.size(), 38);
  EXPECT_EQ(selected(library, sample::containingText("harbour")), inSql);
  EXPECT_EQ(selected(library, criterion(10, 23, "Caption", "harbour")), inSql);
}

TEST(SelectTree, FileStatusComesFromTheMasterIndexes) {
  sample::Library records = oneOfEachRating();
  // Version 2 lies on another volume, version 3 is missing without being on one, and version 4
  // lies on a volume that is offline. Version 1 is left as it was.
  records.masterOf(records.version(2)).volumeUuid = records.addVolume("Elsewhere");
  records.masterOf(records.version(3)).isMissing = true;
  records.addRow("LXVolume", {{"uuid", "away"}, {"isOffline", true}});
  records.masterOf(records.version(4)).volumeUuid = "away";
  const OpenLibrary library(records);
  const QdRidList limit{1, 2, 3, 4};
  const auto withStatus = [&](FileStatus status) {
    return LXFileStatusSelect::selectForFileStatus(status)
        ->matchingVersionIdsLimitedTo_fromDatabase(&limit, library.get())
        .asVector();
  };
  EXPECT_EQ(withStatus(FileStatus::kManaged), Ids({1, 3}));
  EXPECT_EQ(withStatus(FileStatus::kReferenced), Ids({2, 4}));
  EXPECT_EQ(withStatus(FileStatus::kMissing), Ids({3}));
  // Online and offline divide the limit between them, as managed and referenced do. Version 3 is
  // managed yet offline because its file is missing, and version 4 is offline without counting as
  // missing.
  EXPECT_EQ(withStatus(FileStatus::kOnline), Ids({1, 2}));
  EXPECT_EQ(withStatus(FileStatus::kOffline), Ids({3, 4}));
}

}  // namespace
}  // namespace ombrel::CV2012
