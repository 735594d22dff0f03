/*
 * Checks the values that name a model outside its database: the text form of uuids, the mappers
 * that translate uuids and ids, and the address that pairs a database uuid with a model id. None
 * of it needs a database file.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/values/KeyedArchive.h"
#include "sqlaccess/model/QdAddressConveniences.h"
#include "sqlaccess/model/QdModelIdMapper.h"
#include "sqlaccess/model/QdUuidCreator.h"
#include "sqlaccess/model/QdUuidMapper.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::Pair;

TEST(UuidTest, IsUnpaddedBase64WithAPercentSign) {
  EXPECT_EQ(QdUuidCreator::stringForBytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
            "AAECAwQFBgcICQoLDA0ODw");
  QdUuidCreator::Bytes ones;
  ones.fill(0xFF);
  // 16 bytes are 128 bits: 21 characters carry 126 of them and the last carries two, padded with
  // zeros. All ones thus end in 110000, which is 48 or w, and a last character can only be A, Q, g
  // or w.
  const std::string current = std::string(21, '%') + "w";
  const std::string old = std::string(21, '/') + "w";
  EXPECT_EQ(QdUuidCreator::stringForBytes(ones), current);
  EXPECT_THAT(QdUuidCreator::convertNewUniversallyUniqueStringsToOld({current}), ElementsAre(old));
  EXPECT_THAT(QdUuidCreator::convertOldUniversallyUniqueStringsToNew({old}), ElementsAre(current));

  const std::string fresh = QdUuidCreator::universallyUniqueString();
  EXPECT_THAT(fresh, MatchesRegex("[A-Za-z0-9+%]{21}[AQgw]"));
  EXPECT_NE(fresh, QdUuidCreator::universallyUniqueString());
}

TEST(MapperTest, AForcedUuidIsKeptAndIdsAreMappedPerClass) {
  QdUuidMapper uuids;
  uuids.addMappingForUuid_toUuid("a%b", "new");
  // One call also registers the older spelling, with a slash for the percent sign.
  EXPECT_THAT(uuids.uuidMapIncludingOldUuids(), ElementsAre(Pair("a%b", "new"), Pair("a/b", "new")));
  EXPECT_THAT(uuids.convertUuids({"a%b", "x"}), ElementsAre("new", "x"));
  // Until now an unknown uuid came back unchanged; from here it gets a new one, which is
  // remembered for the next call.
  uuids.setForceUuidMapping(true);
  const std::string forced = uuids.convertUuid("x");
  EXPECT_EQ(forced.size(), 22U);
  EXPECT_EQ(uuids.convertUuid("x"), forced);

  QdModelIdMapper ids;
  ids.addMappingForModelId_toModelId_forClass(1, 2, typeid(int));
  EXPECT_EQ(ids.convertModelId_forClass(1, typeid(int)), 2U);
  // Unlike an unknown uuid, an unmapped id gives no value instead of itself.
  EXPECT_EQ(ids.convertModelId_forClass(1, typeid(long)), std::nullopt);
}

TEST(AddressTest, SurvivesAnArchiveAndThePreferences) {
  const QdAddress address("db", Rid{1} << 40);
  const Value archived = archive::decodeRoot(archive::encodeRoot(address.encodeWithCoder()));
  EXPECT_EQ(archived["databaseUuid"], Value("db"));
  EXPECT_EQ(QdAddress::initWithCoder(archived), address);
  EXPECT_EQ(QdAddress::initWithCoder(archive::object("QdAddress", {{"modelId", 1}})), std::nullopt);

  UserDefaults defaults;
  const std::vector<QdAddress> addresses = {address, {"other", 2}};
  QdAddressConveniences::setQdAddresses_forKey(defaults, addresses, "all");
  // The preferences spell these keys differently from the archive above (databaseUuid, modelId),
  // so the two forms are not interchangeable.
  EXPECT_EQ(defaults.valueForKey("all").elements()[1],
            Value(Dictionary{{"databaseUUID", "other"}, {"modelID", 2}}));
  EXPECT_EQ(QdAddressConveniences::QdAddressesForKey(defaults, "all"), addresses);
  EXPECT_EQ(QdAddressConveniences::QdAddressForKey(defaults, "none"), std::nullopt);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
