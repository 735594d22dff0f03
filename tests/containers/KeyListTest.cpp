/*
 * Checks QdKeyList, which keeps keys with their data in pages of up to 256, against a std::map and
 * through its page sizes, stored bytes and iterator. contentsOf walks a copy of the list into a
 * map, and pageSizesOf shows how the keys are spread over the pages. The page sizes expected here
 * follow from exactly when a page splits or merges, so a change to either rule shows up in them.
 */
#include <limits>
#include <map>
#include <random>

#include <gmock/gmock.h>

#include "platform/Log.h"
#include "sqlaccess/containers/ids/QdKeyList.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using PlainMap = std::map<std::uint64_t, std::uint64_t>;

constexpr std::uint64_t kTopKey = std::numeric_limits<std::uint64_t>::max();

PlainMap contentsOf(const QdKeyList& list) {
  PlainMap model;
  for (QdKeyListIter walk(std::make_shared<QdKeyList>(list)); const auto pair = walk.nextKey_data();) {
    model.emplace(pair->key, pair->data);
  }
  return model;
}

std::vector<std::size_t> pageSizesOf(const QdKeyList& list) {
  std::vector<std::size_t> sizes;
  for (std::size_t index = 0; index < list._pageCount(); ++index) {
    sizes.push_back(list._pageAtIndex(index)->count());
  }
  return sizes;
}

TEST(KeyList, AgreesWithAPlainMapWhileItGrowsAndShrinks) {
  std::mt19937_64 random(2012);
  QdKeyList list;
  PlainMap model;
  // The list first grows, then shrinks to few keys and grows again, so pages split and merge under
  // random keys.
  for (const unsigned insertionsInTen : {9, 1, 6}) {
    for (int round = 0; round < 6000; ++round) {
      // Half the keys lie just below the largest value, where adding to a key could wrap around to
      // 0.
      const std::uint64_t key = random() % 2 == 0 ? random() % 800 : kTopKey - random() % 800;
      // Looks up model[key] only for a key that is present, because operator[] would insert a
      // missing one.
      ASSERT_EQ(list.numberForKey(key), model.contains(key) ? std::optional(model[key]) : std::nullopt);
      if (random() % 10 < insertionsInTen) {
        list.setData_forKey(model[key] = random(), key);
      } else {
        ASSERT_EQ(list.removeKey(key), model.erase(key) == 1);
      }
    }
    EXPECT_EQ(list.count(), model.size());
    EXPECT_EQ(contentsOf(list), model);
    EXPECT_EQ(contentsOf(QdKeyList::initWithData(list.encodeAsData()).value()), model);
  }
}

TEST(KeyList, FillsSplitsAndMergesItsPages) {
  QdKeyList list;
  // These are 257 even keys. The last one, 512, lies above a full page and starts a new page
  // without splitting the old one.
  for (std::uint64_t key = 0; key <= 2 * 256; key += 2) list.setData_forKey(1, key);
  EXPECT_THAT(pageSizesOf(list), ElementsAre(256, 1));
  list.setData_forKey(1, 511);
  EXPECT_THAT(pageSizesOf(list), ElementsAre(256, 2));
  // Key 1 falls inside the full page, which splits into 129 and 127 before the key joins the first
  // part.
  list.setData_forKey(1, 1);
  EXPECT_THAT(pageSizesOf(list), ElementsAre(130, 127, 2));
  // 257 lies between the first page's last key, 256, and the second page's first, 258, and goes to
  // the earlier page, which has room.
  list.setData_forKey(1, 257);
  EXPECT_THAT(pageSizesOf(list), ElementsAre(131, 127, 2));
  list.removeKey(512);
  EXPECT_THAT(pageSizesOf(list), ElementsAre(131, 128));
  while (list._pageCount() == 2) list.removeKey(list.firstKey());
  EXPECT_THAT(pageSizesOf(list), ElementsAre(50 + 128));

  QdKeyList full;
  for (std::uint64_t key = 0; key < 256; ++key) full.setData_forKey(1, key);
  // Setting a key that is already there splits a full page too, although the number of keys stays
  // 256.
  full.setData_forKey(2, 200);
  EXPECT_THAT(pageSizesOf(full), ElementsAre(129, 127));
  EXPECT_EQ(full.dataForKey(200), 2);
}

TEST(KeyList, StoresRunsByTheirEndsAndRefusesDamagedData) {
  QdKeyList list;
  for (const std::uint64_t key : {1, 2, 3, 5}) list.setData_forKey(2 * key, key);
  // Keys 1 to 3 form a run, written as its ends 1 and 3 before the data 2, 4, 6. Key 5 stands
  // alone before its data, 10.
  const Bytes stored{0x01, 0x04, 0x01, 0x01, 0x03, 0x02, 0x04, 0x06, 0x05, 0x0A};
  EXPECT_EQ(list.encodeAsData(), stored);

  for (std::size_t size = 1; size < stored.size(); ++size) {
    EXPECT_FALSE(QdKeyList::initWithData(ByteSpan(stored).first(size))) << size;
  }
  EXPECT_FALSE(QdKeyList::initWithData(Bytes{0x02, 0x00, 0x00}));
  // The run here ends at 3, before its start at 5.
  EXPECT_FALSE(QdKeyList::initWithData(Bytes{0x01, 0x00, 0x01, 0x05, 0x03, 0x00}));
}

TEST(KeyList, AWalkKeepsItsPlaceThroughAMerge) {
  const auto list = std::make_shared<QdKeyList>();
  for (const std::uint64_t key : {5, 12, 20}) list->setData_forKey(0, key);
  QdKeyListIter walk(list);
  walk.gotoKey(10);
  EXPECT_EQ(walk.nextKey(), 12);

  QdKeyList other;
  for (const std::uint64_t key : {5, 13}) other.setData_forKey(9, key);
  list->mergeKeyList(other);
  list->removeKey(20);
  EXPECT_FALSE(list->isDirty());
  // The changed list itself is not dirty but a copy of it is, the reverse of what QdRidList does.
  EXPECT_TRUE(QdKeyList(*list).isDirty());
  // The walk goes on above 12 and finds 13, which was merged in after the walk began.
  EXPECT_EQ(walk.nextKey_data(), (QdKeyPair{13, 9}));
  EXPECT_EQ(walk.nextKey(), std::nullopt);
  EXPECT_EQ(list->dataForKey(5), 9);
}

TEST(KeyList, TheSelfChecksReportToTheLog) {
  std::string log;
  const LogSink previous = setLogSink([&](std::string_view line) { log += line; });
  QdKeyPage::testQdKeyPages();
  QdKeyList::testQdKeyList();
  // Puts the former sink back while log still exists, since the lambda refers to it.
  setLogSink(previous);
  EXPECT_THAT(log, testing::HasSubstr("Insert to full page (Success): Page is now: QdKeyPage<"));
  EXPECT_THAT(log, testing::EndsWith("Iter key: 100  data: 200"));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
