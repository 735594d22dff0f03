/*
 * Stores latitude and longitude boxes in an R-tree table, then asks which of them hold a point or
 * match given bounds, also after the file is reopened read-only.
 */
#include <limits>

#include "SideTableFixture.h"
#include "sqlaccess/index/QdRTreeIndexEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using RTreeTest = SideTableFixture;

QdRidList boxesAround(QdRTreeIndexEntity& tree, double latitude, double longitude) {
  return tree.modelIdListWhere("minLatitude<=? and maxLatitude>=? and minLongitude<=? and maxLongitude>=?",
                               {latitude, latitude, longitude, longitude});
}

TEST_F(RTreeTest, FindsTheBoxesAroundAPointAlsoWhenReadOnly) {
  auto& tree = addTable<QdRTreeIndexEntity>("Boxes");
  // addTable has already created the table, so nothing is left to create.
  EXPECT_FALSE(tree.createTableIfMissing());
  const auto add = [&](auto... box) {
    tree.createRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(box...);
  };
  // Box 2 is a single point and counts because the bounds are inclusive. Box 3 has its minimum
  // latitude above its maximum and box 4 has a NaN; neither is found later, and neither causes an
  // SQL error. Box 5 starts far away and is found because the update moves it over the point (5,
  // 25).
  add(1U, 0, 10, 20, 30);
  add(2U, 5, 5, 25, 25);
  add(3U, 10, 5, 20, 30);
  add(4U, std::numeric_limits<double>::quiet_NaN(), 10, 20, 30);
  add(5U, 50, 60, 50, 60);
  tree.updateRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(5, 4, 6, 24, 26);
  EXPECT_EQ(file->sqlErrorCount(), 0U);

  reopen(Access::kReadOnly);
  auto& stored = addTable<QdRTreeIndexEntity>("Boxes");
  EXPECT_EQ(boxesAround(stored, 5, 25), (QdRidList{1, 2, 5}));
  EXPECT_EQ(boxesAround(stored, 25, 5), QdRidList());
}

TEST_F(RTreeTest, MovingABoxKeepsItsScaleFactor) {
  // Added directly, since the fixture's addTable would create the table before the scale factor
  // fields are declared.
  auto& tree = database->addTable<QdRTreeIndexEntity>("Boxes", file);
  tree.addRTreeMinFieldName_maxFieldName(RTreeMinScaleFactor, RTreeMaxScaleFactor);
  ASSERT_TRUE(tree.createTableIfMissing());
  tree.createRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude_scaleFactor(1, 0, 1, 0, 1,
                                                                                                7);
  tree.updateRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(1, 2, 3, 2, 3);
  EXPECT_EQ(tree.modelIdListWhere("minLatitude=2 and minScaleFactor=7 and maxScaleFactor=7"), QdRidList{1});
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
