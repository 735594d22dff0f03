/*
 * Checks the log of changes, where each row names a uuid, a type, a mask of changed properties, a
 * date and the database it came from. The fixture writes rows through record and reads them back
 * as masks per uuid, folded with a bitwise or. Changes without a database uuid belong to the
 * fixture's own database, "own". Further tests copy the log to another table and read a join table
 * through the same class. The last two cover a single change's date and flags that may be unknown.
 */
#include <gmock/gmock.h>

#include "SideTableFixture.h"
#include "sqlaccess/changes/QdChangeEntity.h"
#include "sqlaccess/changes/QdRecentChange.h"
#include "sqlaccess/utilities/QdTriValueFlags.h"
#include "support/Environment.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;
using testing::Pair;
using testing::UnorderedElementsAre;

class ChangeLog : public SideTableFixture {
 protected:
  // The base SetUp comes first, since the database and the tables used here belong to it.
  void SetUp() override {
    SideTableFixture::SetUp();
    database->setUuid("own");
    log = &addTable<QdChangeEntity>("Changes");
  }

  std::optional<Rid> record(std::string_view uuid, std::int32_t type, std::uint64_t mask, double time,
                            std::string_view db = {}) const {
    return log->createChangeForUuid_type_mask_changeDate_changeDbUuid(uuid, type, mask, Date(time), db);
  }
  // The date itself is included. Without a limit all uuids count, whereas an empty set lets none
  // through.
  QdChangeEntity::MasksByUuid masksFrom(double time, const QdChangeEntity::UuidLimit& uuids = {}) const {
    return log->modifiedUuidsToMasksAfterDate_limitToUuids(Date(time), uuids);
  }
  static auto hasMask(const char* key, std::uint64_t mask) { return Pair(key, QdCombinedMask(mask)); }

  // The highest bit makes the number negative in SQLite's signed 64-bit integers, so it shows
  // whether a mask survives the round trip.
  static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  QdChangeEntity* log = nullptr;
};

TEST_F(ChangeLog, FoldsTheMasksOfQueuedModifications) {
  // The writes are queued from here on, and the reads below must still see them.
  file->setBackgroundWritingEnabled(true);
  record("a", 0, 0x2, 9);
  record("a", 0, 0x1, 10);
  record("a", 0, 0x4, 11, "other");
  record("a", 3, 0x8, 12);
  record("b", 0, 0, 10);
  // Row c was dated 1 and would fall outside the range. An update without a date makes it current,
  // so it is found from 10 on.
  log->updateChangeForModelId_newMask_changeDate(record("c", 0, 1, 1).value(), kTopBit, std::nullopt);

  // For a, the mask 0x2 is too early and 0x8 has another type, which leaves 0x1 | 0x4 = 0x5. The
  // uuid b is listed although its mask is 0.
  EXPECT_THAT(masksFrom(10), ElementsAre(hasMask("a", 0x5), hasMask("b", 0), hasMask("c", kTopBit)));
  EXPECT_THAT(masksFrom(10, Set{"b"}), ElementsAre(Key("b")));
  EXPECT_THAT(masksFrom(10, Set()), IsEmpty());
  EXPECT_EQ(file->intForQuery("select count(*) from Changes where changeMask is null"), 1);

  const auto byDbWithout = [&](std::string_view db) {
    return log->modifiedUuidsForDbToMasksAfterDate_limitToUuids_excludeDbUuid(Date(0), Set{"a"}, db)["a"];
  };
  EXPECT_THAT(byDbWithout({}), ElementsAre(hasMask("other", 0x4), hasMask("own", 0x3)));
  EXPECT_THAT(byDbWithout("other"), ElementsAre(hasMask("own", 0x3)));
  // Excluding the database's own uuid has no effect; its changes are still listed.
  EXPECT_EQ(byDbWithout("own"), byDbWithout({}));
}

TEST_F(ChangeLog, FindsTypedChanges) {
  EXPECT_EQ(log->createChangeForUuids_type_mask_changeDate_changeDbUuid({"a", "b"}, 1, 0, Date(5), {}),
            QdRidList({1, 2}));
  record("c", 1, 0, 9, "other");
  record("d", 2, 0, 9);

  EXPECT_THAT(log->uuidsForChangeType(1), ElementsAre("a", "b", "c"));
  EXPECT_THAT(log->uuidsForChangeType_afterDate_limitToUuids(1, Date(9), std::nullopt), ElementsAre("c"));
  EXPECT_THAT(log->uuidsForChangeType_afterDate_limitToUuids(1, Date(0), Set()), IsEmpty());
  // The uuid d is in the limit but has type 2, and b has the right type but is not in the limit.
  EXPECT_THAT(log->uuidToDbMapForChangeType_afterDate_limitToUuids(1, Date(0), Set{"a", "c", "d"}),
              UnorderedElementsAre(Pair("a", "own"), Pair("c", "other")));
}

TEST_F(ChangeLog, RefusesSomeWrites) {
  EXPECT_FALSE(record("", 0, 1, 1));
  // From here on the log refuses changes of its own database but accepts those of others. The
  // update of b is dropped too, as its mask is still 1 at the end.
  log->setIgnoreCurrentDatabaseChanges(true);
  EXPECT_FALSE(record("a", 0, 1, 1));
  log->updateChangeForModelId_newMask_changeDate(record("b", 0, 1, 1, "other").value(), 2, Date(2));

  reopen(Access::kReadOnly);
  log = &addTable<QdChangeEntity>("Changes");
  EXPECT_FALSE(record("c", 0, 1, 1));
  EXPECT_THAT(masksFrom(0), ElementsAre(hasMask("b", 1)));
}

TEST_F(ChangeLog, CopiesNameTheirDatabaseWhateverItsUuidHolds) {
  // Quotes, question marks and a comment sign would break a statement or shift its parameters if
  // the uuid were put into the SQL text unquoted.
  const std::string uuid = "it'? is (#?)') --";
  database->setUuid(uuid);
  record("a", 0, kTopBit, 1);
  record("b", 0, 2, 1, "other");
  record("c", 0, 2, 0);

  auto& copy = addTable<QdChangeEntity>("Copy");
  log->copyRecordsToEntity_where(copy, "changeDate>=?", {1});
  EXPECT_THAT(file->arrayOfStringsForQuery("select changeDbUuid from Copy order by modelId"),
              ElementsAre(uuid, "other"));
  // Row c is dated 0 and was not copied, so the whole copy must equal the log read from 1 on, top
  // bit included.
  EXPECT_EQ(copy.modifiedUuidsToMasksAfterDate_limitToUuids(Date(0), {}), masksFrom(1));
}

TEST_F(ChangeLog, AJoinTableIsReadByConcatenatedUuids) {
  // The join table has no uuid column. This SQL expression takes its place, so the row of x and a
  // is known as "x#a".
  constexpr std::string_view kPair = "album||'#'||photo";
  run("create table Joins (album, photo, changeType, changeMask, changeDate, changeDbUuid);"
      "insert into Joins values ('x', 'a', 1, null, 5, null), ('x', 'b', 1, null, 5, 'other'),"
      "('y', 'a', null, 1, 5, null), ('y', 'a', null, 4, 6, 'other'), ('z', 'a', null, 2, 5, null)");
  QdChangeEntity joins(QdChangeEntity::AsJoinTable(), "Joins", file, database.get());
  joins.addColumns({derived(kPair, kVarchar), column(QdChangeEntity::kChangeDbUuid, kVarchar)});
  // Each of the three albums is paired with each of the two photos, which gives six keys. Only x#a
  // and y#a occur in the table.
  const Set limit = QdChangeEntity::concatenateUuidSet_secondSet({"w", "x", "y"}, {"a", "c"});
  ASSERT_EQ(limit.size(), 6U);

  const Date start(5);
  EXPECT_THAT(joins.uuidsForConcatenatedChangeUuid_changeType_afterDate_limitToUuids(kPair, 1, start, {}),
              ElementsAre("x#a", "x#b"));
  EXPECT_THAT(
      joins.uuidToDbMapForConcatenatedChangeUuid_changeType_afterDate_limitToUuids(kPair, 1, start, limit),
      ElementsAre(Pair("x#a", "own")));
  // Rows without a change type count as modifications. The two for y#a fold to 1 | 4 = 5.
  EXPECT_THAT(joins.modifiedUuidsToMasksForConcatenatedChangeUuid_afterDate_limitToUuids(kPair, start, {}),
              ElementsAre(hasMask("y#a", 5), hasMask("z#a", 2)));
  EXPECT_THAT(joins.modifiedUuidsForDbToMasksForConcatenatedChangeUuid_afterDate_limitToUuids_excludeDbUuid(
                  kPair, start, limit, "other"),
              ElementsAre(Pair("y#a", ElementsAre(hasMask("own", 1)))));
}

TEST_F(ChangeLog, DescribesAChange) {
  const auto info = [&](std::int32_t type, std::uint64_t mask, std::optional<Date> date = Date(1)) {
    return log->infoDictionaryForChangeForUuid_type_mask_changeDate_changeDbUuid("a", type, mask, date, {});
  };
  // A mask with all bits set is left out, as is any mask of type 2 below. Without a date there is
  // no dictionary at all.
  EXPECT_EQ(info(0, ~std::uint64_t{0}),
            Dictionary({{"changeUuid", "a"}, {"changeDate", Date(1)}, {"table", "Changes"}}));
  EXPECT_EQ(info(0, 6).value()["changeMask"], 6);
  EXPECT_FALSE(info(2, 6).value().contains("changeMask"));
  EXPECT_FALSE(info(2, 6, std::nullopt));
}

TEST(RecentChange, IsDatedNowUnlessToldOtherwise) {
  // Taken before the change exists, so a date set to the present cannot lie earlier.
  const Date start = Date::now();
  QdRecentChange change(1);
  change.setChangeDate(std::nullopt);
  EXPECT_GE(change.changeDate(), start);
}

TEST(TriValueFlags, AFlagIsUnknownUntilSetAndKeepsItsValueWhenForgotten) {
  constexpr std::uint32_t kFirst = 1;
  constexpr std::uint32_t kSecond = 2;
  constexpr std::uint32_t kThird = 4;
  QdTriValueFlags flags;
  flags.setValue_forFlag(true, kFirst | kSecond);
  flags.setValue_forFlag(false, kSecond);
  flags.setToUnknownForFlag(kFirst);

  // After these calls the value bits are 1 and the known bits are 2. A mask of several flags is
  // known, or true, as soon as one of its flags is: 1 | 2 is known through the second flag and
  // true through the first, although that one is forgotten. An empty mask is neither.
  const struct {
    std::uint32_t mask;
    bool known;
    bool value;
  } kCases[] = {
      {kFirst, false, true},          {kSecond, true, false},          {kThird, false, false},
      {kFirst | kSecond, true, true}, {kSecond | kThird, true, false}, {0, false, false},
  };
  for (const auto& expected : kCases) {
    EXPECT_EQ(flags.knowValueForFlag(expected.mask), expected.known) << expected.mask;
    EXPECT_EQ(flags.valueForFlag(expected.mask), expected.value) << expected.mask;
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
