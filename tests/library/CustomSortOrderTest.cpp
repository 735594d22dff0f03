/*
 * Checks how a custom sort order arranges uuids and version models, how its entries are edited in
 * memory, and how the orders of many albums are fetched together. Orders are stored per container
 * and purpose, and the tests read them back through an opened library. The fixture adds a stack,
 * whose members stand together in the stack's own order wherever the order places it. Items that
 * no entry lists follow after the listed ones.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Album/LXCustomSortEntry.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "support/Containers.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"

namespace ombrel::CV2012 {
namespace {

using namespace test;
using testing::ElementsAre;

// The items are uuids themselves, so the selector that takes an item to its uuid returns it
// unchanged.
Texts sorted(const LXCustomSortOrder& order, const Texts& items, bool ascending) {
  return order.sortItems_ascending_uuidSelector(items, ascending, std::identity());
}

// Versions "a" to "f"; "b", "c" and "d" are a stack in the order d, b, c.
class StackedVersions : public testing::Test {
 protected:
  StackedVersions() {
    for (const std::string& uuid : all) records.addPhoto(uuid).uuid = uuid;
    // Photos get ids in the order they are added, so 4, 2, 3 are "d", "b", "c".
    stack = records.addStack({4, 2, 3});
  }

  sample::Album& addOrdered(const Texts& order, bool picksOnly = false) {
    auto& album = records.addAlbum("Ordered");
    album.filter = Dictionary{{"queryStackPicksOnly", picksOnly}};
    records.addCustomOrder(album.uuid, order);
    return album;
  }

  // Sorts through the opened album, not the record, as the direction and the picks-only setting
  // are read from the album handed over.
  static Texts arranged(const OpenLibrary& library, const sample::Album& stored, const Texts& uuids) {
    const auto album = albumIn(library, stored.uuid);
    return album->customSortOrder()->sortVersionUuids_forAlbum(uuids, *album);
  }

  const Texts all{"a", "b", "c", "d", "e", "f"};
  sample::Library records;
  std::string stack;
};

TEST(CustomSortOrder, ListedItemsComeFirstAndOnlyTheyAreReversed) {
  sample::Library records;
  records.addCustomOrder("box", {"A", "B", "C"});
  records.addCustomOrder("box", {"C", "X"}, "other");
  records.addCustomOrder("twice", {"A", "B", "A"});
  const OpenLibrary library(records);

  const LXCustomSortOrder order("box", "default", library.get());
  EXPECT_THAT(sorted(order, {"C", "X", "A"}, true), ElementsAre("A", "C", "X"));
  // Reversing turns A, C into C, A; Y and X are not listed and keep the order in which they were
  // given.
  EXPECT_THAT(sorted(order, {"Y", "C", "X", "A"}, false), ElementsAre("C", "A", "Y", "X"));
  // A is listed twice, and its first place counts.
  EXPECT_THAT(sorted({"twice", "default", library.get()}, {"B", "A"}, true), ElementsAre("A", "B"));
  EXPECT_THAT(sorted({"unordered", "default", library.get()}, {"B", "A"}, false), ElementsAre("B", "A"));
  EXPECT_THAT(LXCustomSortOrder::purposesForContainerUuid_fromDatabase("box", library.get()),
              ElementsAre("default", "other"));
}

TEST_F(StackedVersions, AStackStandsOnceInItsOwnOrder) {
  const auto& byStack = addOrdered({"c", "f", stack, "a"});
  const auto& byMembers = addOrdered({"c", "f", "b", "c"});
  auto& descending = addOrdered({"a", stack, "f"});
  descending.sortAscending = false;
  const OpenLibrary library(records);

  // The entry "c" names a member of a stack that has its own entry, so it is passed over: f comes
  // first, then the stack as d, b, c, then a, and last e, which is not listed.
  EXPECT_THAT(arranged(library, byStack, all), ElementsAre("f", "d", "b", "c", "a", "e"));
  // Only the members asked for appear, and a uuid that belongs to no version is dropped.
  EXPECT_THAT(arranged(library, byStack, {"e", "c", "unknown", "b"}), ElementsAre("b", "c", "e"));
  // Without an entry for the stack itself, it stands where the first of its members is listed,
  // here at "c" before "f". The unlisted a and e do not follow the order they were given in.
  EXPECT_THAT(arranged(library, byMembers, {"f", "e", "d", "c", "b", "a"}),
              ElementsAre("d", "b", "c", "f", "a", "e"));
  // The entries are reversed to f, stack, a, but the members inside the stack are not.
  EXPECT_THAT(arranged(library, descending, all), ElementsAre("f", "d", "b", "c", "a", "e"));
  EXPECT_TRUE(arranged(library, byStack, {"unknown"}).empty());
  // Sorting uuids must not load version models.
  EXPECT_EQ(library->versionEntity()->cachedModelCount(), 0U);
}

TEST_F(StackedVersions, AFewAmongManyAreLookedUpWithTheSameResult) {
  const auto& album = addOrdered({"f", stack});
  // The extra photos make the seven uuids below a small share of the library. The uuid "a" is
  // given twice and comes out once.
  for (int i = 0; i < 200; ++i) records.addPhoto("other");
  EXPECT_THAT(arranged(OpenLibrary(records), album, {"e", "c", "unknown", "a", "d", "f", "a"}),
              ElementsAre("f", "d", "c", "a", "e"));
}

TEST_F(StackedVersions, PicksOnlyShowsTheAlbumsPickOrElseTheFirstMember) {
  const auto& plain = addOrdered({stack, "a"}, true);
  const auto& picked = addOrdered({stack, "a"}, true);
  // The pick belongs to this album alone, so the other album with the same order still shows the
  // first member, d.
  records.addAlbumPick(stack, picked.uuid, "b");
  const OpenLibrary library(records);

  EXPECT_THAT(arranged(library, plain, {"a", "b", "c", "d"}), ElementsAre("d", "a"));
  EXPECT_THAT(arranged(library, picked, {"a", "b", "c", "d"}), ElementsAre("b", "a"));
  // The pick b is not among the given uuids, so the first given member in the stack's order, d,
  // stands in.
  EXPECT_THAT(arranged(library, picked, {"a", "c", "d"}), ElementsAre("d", "a"));
}

TEST_F(StackedVersions, VersionModelsCollapseToTheirStack) {
  const auto& stored = addOrdered({"c", "f", stack, "a"});
  const OpenLibrary library(records);
  const auto order = albumIn(library, stored.uuid)->customSortOrder();
  const auto versions =
      LXVersion::orderedModelsForUuids_fromDatabase({"a", "b", "c", "e", "f"}, library.get());
  const auto [a, b, c, e, f] = std::tuple(versions[0], versions[1], versions[2], versions[3], versions[4]);

  // Of the given versions, b and c belong to the stack, and c alone represents it, between f and
  // a.
  EXPECT_THAT(order->sortVersions_ascending(versions, true), ElementsAre(f, c, a, e));
  EXPECT_THAT(order->description(), testing::ContainsRegex("bad custom sort entries: .* uuid: c\n"));
  EXPECT_THAT(LXCustomSortOrder::convertVersionsToUuids(versions), ElementsAre("a", stack, "e", "f"));
  // The stack's entry lies between f and a, hence index 1. Descending, f comes after both a and
  // the stack, hence 2, and e is not listed, so it goes to the end.
  EXPECT_EQ(order->findIndexForVersion_inSortedVersions_ascending(*b, {f, a}, true), 1U);
  EXPECT_EQ(order->findIndexForVersion_inSortedVersions_ascending(*f, {a, c}, false), 2U);
  EXPECT_EQ(order->findIndexForVersion_inSortedVersions_ascending(*e, {f, a}, true), 2U);
}

TEST(CustomSortOrder, EditsStayInMemoryAndCheckTheirIndexes) {
  const OpenLibrary library{sample::Library()};
  const auto before = contentsOfTree(library.path());
  LXCustomSortOrder order("box", "default", library.get());
  // The empty uuid adds no entry, which leaves A, B, C, A at indexes 0 to 3.
  for (const char* uuid : {"A", "B", "", "C", "A"}) order.appendEntryForObjectUuid(uuid);

  EXPECT_EQ(order.customOrderArray().at(0)->orderNumber(), 256U);
  EXPECT_EQ(order.customOrderArray().at(1)->orderNumber(), 512U);
  // For the repeated A the later index, 3, is found, and X has none.
  EXPECT_THAT(order.findIndexesForUuids({"A", "B", "X"}), ElementsAre(1, 3));
  EXPECT_THAT(order.objectUuidsAtIndexes({2, 9}), ElementsAre("C"));
  EXPECT_EQ(order.removeEntryAtIndex(4), nullptr);
  // Index 4 is past the end and is ignored; B and the second A go.
  EXPECT_EQ(order.removeEntriesAtIndexes({1, 3, 4}).size(), 2U);
  EXPECT_THAT(order.customOrderedUuids(), ElementsAre("A", "C"));
  EXPECT_EQ(order.indexOfObjectUuid("A"), 0U);
  order.removeEntry(order.customOrderArray().at(0));
  EXPECT_FALSE(order.containsObjectUuid("A"));
  library->closeDatabase();
  EXPECT_TRUE(contentsOfTree(library.path()) == before);
}

TEST(CustomSortOrder, ManyAlbumsAreReadWithOneQuery) {
  for (const int albumCount : {2, 30}) {
    sample::Library records;
    // Without the albums a sample library starts with, the number of albums is exactly the one the
    // loop adds.
    records.albums.clear();
    for (int i = 0; i < albumCount; ++i) {
      const std::string uuid = records.addAlbum("Ordered").uuid;
      records.addCustomOrder(uuid, {uuid, "last"});
      records.addCustomOrder(uuid, {"not this"}, "other");
    }
    const OpenLibrary library(records);
    const auto albums = LXAlbum::allAlbumsFromDatabase(library.get());
    // Counting starts once the albums are loaded and goes on while their orders are read, so an
    // album that fetched its own order would show up as a second statement.
    const StatementCounter statements(library->databaseManager());
    LXAlbum::prefetchCustomSortOrders(albums);
    for (const auto& album : albums) {
      EXPECT_THAT(album->customSortOrder()->customOrderedUuids(), ElementsAre(album->uuid(), "last"));
    }
    // For many albums the unary "+" keeps SQLite from the index, and to one scan of the table.
    const char* where = albumCount > 25 ? "where +purpose=? and +containerUuid in ("
                                        : "where purpose=? and containerUuid in (";
    EXPECT_THAT(statements.texts(), ElementsAre(testing::HasSubstr(where))) << albumCount;
  }
}

}  // namespace
}  // namespace ombrel::CV2012
