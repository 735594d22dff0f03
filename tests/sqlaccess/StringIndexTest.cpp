/*
 * Checks a string table that gives each text one id and an index that keeps, for each character
 * code, the set of ids whose text has that code. The first test pins the codes; the others store
 * texts through one table object, then reopen the file and ask a new one, so the answers rest on
 * what was saved. A search yields candidates, not certain matches. A missing answer (nullopt)
 * means the index cannot tell and is kept apart from an empty set, which means no string fits.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "SideTableFixture.h"
#include "platform/text/Strings.h"
#include "platform/values/KeyedArchive.h"
#include "sqlaccess/index/QdUniqueStringEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using ::testing::ElementsAre;

// Accents are split off: "Sée" becomes s, e, the two UTF-8 bytes 0xCC 0x81 of the accent, and e,
// so e occurs twice and 1101 appears. In "a1b-a" the two a's are not neighbours and still give
// 1097. Single characters come even with kNone, and white space gives no code and joins no pair
// across it.
TEST(CharacterCodesTest, CodesAreThoseOfTheStoredFormat) {
  using enum CharIndexType;
  const struct {
    const char* text;
    CharIndexType types;
    QdRidList codes;
  } cases[] = {
      {"see", kAll, {'s', 'e', 1101, 10418, 10404, 280404}},
      {"Sée", kAll, {'s', 'e', 0xCC, 0x81, 1101, 10418, 10432}},
      {"a b", kAll, {'a', 'b'}},
      {"a1b-a", kAll, {'a', 'b', '1', '-', 1097}},
      {"bz", kAll, {'b', 'z'}},
      {"ß", kAll, {0xC3, 0x9F, 16298}},
      {"see", kNone, {'s', 'e'}},
      {"see", kRepetition | kTrigraph, {'s', 'e', 1101, 280404}},
      {" \t", kAll, {}},
  };
  for (const auto& [text, types, codes] : cases) {
    EXPECT_EQ(characterCodesForString(text, types), codes) << text;
  }
  EXPECT_EQ(trigraphsToIndex().count(), 108U);
  EXPECT_EQ(digraphsToIndex().count(), 202U);  // "st" and "ts" are one pair
}

// Searches go through the lowercased text while the stored text keeps its case, so "THE" finds
// "The Sea".
struct Strings : QdUniqueStringEntity {
  using QdUniqueStringEntity::QdUniqueStringEntity;
  std::optional<std::string> searchStringForString(std::string_view text) const override {
    return strings::lowercased(text);
  }
};

class StringIndexTest : public SideTableFixture {
 protected:
  // Stores the texts under the ids 1, 2, ...
  void store(const std::vector<std::string>& texts) {
    Strings& table = addTable<Strings>("Strings");
    for (const std::string& text : texts) table.addStringProperty(text);
    table.saveIndexes();
  }

  Strings& reopened(Access access = Access::kReadOnly) {
    reopen(access);
    return addTable<Strings>("Strings");
  }

  // Changes the row in the file alone, so the tests reopen the table before asking it. The
  // character is bound as its number, 120 for 'x'.
  void replaceStoredSet(char character, const Bytes& stored) {
    ASSERT_TRUE(
        file->update("update Strings_CharIndex set stringIds=? where character=?", {stored, character}));
  }
};

TEST_F(StringIndexTest, CandidatesIncludeEveryMatchAndNarrowTheSearch) {
  const std::vector<std::string> texts = {"The Sea", "seeing things", "Crème brûlée",
                                          "f/2.8",   "Straße 12",     "these"};
  store(texts);
  Strings& table = reopened();
  for (Rid id = 1; id <= texts.size(); ++id) {
    // Cutting between UTF-16 units does not split a letter such as "è" here, as cutting between
    // UTF-8 bytes would.
    const std::u16string text = strings::toUtf16(texts[id - 1]);
    for (std::size_t start = 0; start < text.size(); ++start) {
      for (std::size_t length = 1; start + length <= text.size(); ++length) {
        const std::string part = strings::fromUtf16(text.substr(start, length));
        const std::optional<QdRidList> ids = table.possibleStringIdsForString(part);
        EXPECT_TRUE(part == " " ? !ids : ids && ids->isSet(id)) << part;
      }
    }
  }
  EXPECT_EQ(table.possibleStringIdsForString("THE"), (QdRidList{1, 6}));
  // The letters t, h and e also occur in "seeing things", so single characters leave id 2 in; the
  // codes for neighbouring letters drop it.
  EXPECT_EQ(table.possibleStringIdsForString_usingCharIndexes("the", CharIndexType::kSingle),
            (QdRidList{1, 2, 6}));
  // No row keeps "z": the strings are left to tell, as a writer drops a code's row with its last string.
  EXPECT_EQ(table.possibleStringIdsForString("sez"), std::nullopt);
  EXPECT_EQ(file->sqlErrorCount(), 0U);
}

TEST_F(StringIndexTest, AnArchivedSetIsReadAndRewritten) {
  store({"x", "xy"});
  replaceStoredSet('x', archive::encodeRoot(QdRidList{1, 2}.encodeWithCoder()));
  Strings& table = reopened(Access::kReadWrite);
  EXPECT_EQ(table.possibleStringIdsForString("x"), (QdRidList{1, 2}));
  table.saveIndexes();
  EXPECT_EQ(file->dataForQuery("select stringIds from Strings_CharIndex where character=120"),
            (QdRidList{1, 2}.encodeAsData()));
}

// A set holding just the new id would look valid and hide ids 1 and 2, so the save must leave the
// unreadable row alone. Even "xy" gets no answer, although the row of y is intact.
TEST_F(StringIndexTest, ADamagedIndexAnswersNothingAndIsNotSavedOver) {
  store({"x", "xy"});
  replaceStoredSet('x', {0xFF, 0xFF});
  Strings& table = reopened(Access::kReadWrite);
  table.addStringProperty("xx");
  table.saveIndexes();
  EXPECT_EQ(table.possibleStringIdsForString("xy"), std::nullopt);
  EXPECT_EQ(reopened().possibleStringIdsForString("x"), std::nullopt);
}

TEST_F(StringIndexTest, AFailedReadIsNotTakenForAnEmptyTable) {
  store({"x"});
  Strings& table = reopened(Access::kReadWrite);
  run("alter table Strings rename to A; alter table Strings_CharIndex rename to B");
  table.cacheAllStrings();
  EXPECT_FALSE(table.allStringsCached());
  // While reads fail the table cannot know whether "x" already has an id, so it hands out none.
  EXPECT_EQ(table.addStringProperty("x"), std::nullopt);
  EXPECT_EQ(table.possibleStringIdsForString("x"), std::nullopt);

  run("alter table A rename to Strings; alter table B rename to Strings_CharIndex");
  EXPECT_EQ(table.possibleStringIdsForString("x"), QdRidList{1});
  table.charIndexEntity().uncacheAllModels();
  EXPECT_EQ(table.possibleStringIdsForString("x"), QdRidList{1});
  table.cacheAllStrings();
  EXPECT_TRUE(table.allStringsCached());
  table.uncacheStringsForIds({1});
  EXPECT_FALSE(table.allStringsCached());
}

TEST_F(StringIndexTest, EachTextIsStoredOnce) {
  store({"one", "", "one"});
  Strings& table = reopened(Access::kReadWrite);
  table.addStringProperties({"One", "two", "two"});
  EXPECT_THAT(file->arrayOfStringsForQuery("select stringProperty from Strings order by modelId"),
              ElementsAre("one", "One", "two"));
  // The text already has id 1, so the proposed 50 is dropped and nothing is kept under it.
  EXPECT_EQ(table.cacheString_byId("one", 50), 1U);
  EXPECT_EQ(table.stringForStringId(50), std::nullopt);

  table.deleteStringsForIds({1});
  EXPECT_EQ(table.stringIdForString("one"), std::nullopt);
  table.charIndexEntity().removeId_fromCharIndexesForString(2, "One");
  EXPECT_EQ(table.possibleStringIdsForString("one"), QdRidList());
  // Id 1 was deleted and is passed over; id 2 still has its string and returns to the index.
  table.reindexStringsForStringIds({1, 2});
  EXPECT_EQ(table.possibleStringIdsForString("one"), QdRidList{2});
}

TEST_F(StringIndexTest, ReadsOneByOneOrInBatchesFromAReadOnlyFile) {
  store({"a", "b", "c"});
  Strings& table = reopened();
  EXPECT_EQ(table.stringForStringId(1), Text("a"));
  table.cacheStringsForStringIds({2, 99});
  EXPECT_EQ(table.cachedStringIdForString("b"), 2U);
  EXPECT_EQ(table.cachedStringForId(3), std::nullopt);
  EXPECT_EQ(table.addStringProperty("d"), 4U);
  table.cacheAllStrings();
  EXPECT_EQ(table.addStringProperty("e"), std::nullopt);
  EXPECT_EQ(file->intForQuery("select count(*) from Strings"), 3);
  EXPECT_EQ(file->sqlErrorCount(), 0U);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
