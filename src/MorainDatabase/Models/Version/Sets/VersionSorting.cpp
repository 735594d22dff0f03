/*
 * Turns a metadata key path into sort descriptors and sorts versions by them. orderFor() resolves
 * the path, from the table where it is listed and by a general rule where it is not, into an Order
 * of up to five keys. The descriptor function drops the unused slots and appends the image date,
 * unless it is there already, and the id as tie-breakers. sortVersions_byKeyPath_ascending() then
 * prefetches in two rounds, first the relationship the order names and then what each single key
 * needs, before the values are read through valueForKeyPath().
 */
#include "MorainDatabase/Models/Version/Sets/VersionSorting.h"

#include <algorithm>
#include <array>
#include <optional>

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Version/Metadata/ModelValues.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"

namespace ombrel::CV2012 {
namespace {

// One sort key. An empty name marks an unused slot of an Order, which the descriptor loop skips.
struct Key {
  std::string_view name = {};
  std::optional<CollationOptions> collation = std::nullopt;
  bool nullsLast = false;
};

// The keys that come before the tie-breakers.
struct Order {
  // A view, not a copy: for an unlisted path it points into the caller's string, so an Order must
  // not outlive that string. The descriptors hold their own copies of the key names.
  std::string_view keyPath;
  std::array<Key, 5> keys;
  std::string_view prefetch = {};
};

constexpr std::string_view kImageDateKeyPath = "exifProperties.ImageDate";

constexpr Key kImageDate = {"imageDate"};
constexpr Key kProjectDate = {"projectDate"};
constexpr Key kImportDate = {"master.createDate"};
constexpr Key kRating = {"mainRating"};
constexpr Key kName = {"name", kCaseInsensitiveNumeric};
constexpr Key kKeywordNames = {"keywordNamesAsString", kCaseInsensitive, /*nullsLast=*/true};

// Matched by the whole path, so a combined path with "&" needs an entry of its own. The keys of an
// entry apply from left to right, and allBadges already fills all five slots.
constexpr auto kOrders = std::to_array<Order>({
    {kImageDateKeyPath, {kImageDate, kName}},
    {"basicProperties.MainRating", {kRating}},
    {"basicProperties.FileName", {Key{"fileName", kCaseInsensitiveNumeric}}},
    {"basicProperties.VersionName", {kName}},
    {"basicProperties.ImportGroup", {Key{"master.importGroupName", kCaseInsensitive}}},
    {"basicProperties.CreateDate", {kImportDate}},
    {"basicProperties.projectDate&exifProperties.ImageDate", {kProjectDate, kImageDate, kName}},
    {"basicProperties.projectDate&basicProperties.CreateDate", {kProjectDate, kImportDate}},
    {"basicProperties.projectDate&iptcProperties.Keywords", {kProjectDate, kKeywordNames}, "keywords"},
    {"basicProperties.projectDate&basicProperties.VersionName", {kProjectDate, kName}},
    {"basicProperties.projectDate&basicProperties.MainRating", {kProjectDate, kRating}},
    {"allBadges",
     {Key{"keywords.@count"}, Key{"hasEnabledAdjustments"}, Key{"isExternallyEditable"}, Key{"isMissing"},
      Key{"isNotEditable"}},
     "keywords"},
    {"iptcProperties.Keywords", {kKeywordNames}, "keywords"},
    {"basicProperties.ProcessedPixelSize",
     {Key{.name = "processedWidth", .nullsLast = true}, Key{.name = "processedHeight", .nullsLast = true}}},
    {"basicProperties.MasterLocation", {Key{"basicProperties.MasterLocation", kCaseInsensitiveNumeric}}},
    {"basicProperties.ProjectName", {Key{"basicProperties.ProjectName", kCaseInsensitiveNumeric}}},
    {"basicProperties.ColorLabel", {Key{"basicProperties.ColorLabel"}}},
    {"basicProperties.Flagged", {Key{"isFlagged"}}},
    {"basicProperties.FileSize", {Key{"fileSize"}}},
});

Order orderFor(std::string_view keyPath) {
  const auto listed =
      std::ranges::find(kOrders, keyPath.empty() ? kImageDateKeyPath : keyPath, &Order::keyPath);
  if (listed != kOrders.end()) return *listed;

  Order order = {keyPath, {Key{.name = keyPath, .nullsLast = true}}};
  // Text compares by the numbers inside it, so that "img9" comes before "img10" when ascending.
  if (LXPropertyMgr::sharedInstance().valueTypeForKeyPath(keyPath) == PropertyValueType::kText) {
    order.keys.front().collation = kCaseInsensitiveNumeric;
  }
  if (keyPath.starts_with("exifProperties.") || keyPath.starts_with("iptcProperties.")) {
    order.prefetch = LXSearchableProperty::prefixForKeyPath(keyPath);
  }
  return order;
}

// A version passes the keys that it does not know on to its proxy state.
bool isReadFromProxyState(std::string_view keyPath, const LXVersion& version) {
  // Without a dot find() gives npos, and substr() then keeps the whole path.
  const std::string_view key = keyPath.substr(0, keyPath.find('.'));
  return key == "imageProxyState" || key.starts_with("fullSizePreview") || !valueOfVersion(version, key);
}

// What a key needs that its order does not name, and that would otherwise cost a query for each version.
void prefetchForKey(std::string_view key, const ModelsOf<LXVersion>& versions) {
  if (key.starts_with("master.") || key == "fileSize") return LXVersion::prefetchNow({"master"}, versions);
  switch (LXSearchableProperty::propertyTypeForKeyPath(key)) {
    case PropertyType::kCustom:
    case PropertyType::kAdjustment: return LXVersion::prefetchOtherPropertiesForVersions(versions);
    case PropertyType::kStatistics: return LXVersion::prefetchStatisticPropertiesForVersions(versions);
    case PropertyType::kPlaces: return LXVersion::prefetchNow({"places"}, versions);
    case PropertyType::kNone:
      // Only the first version is probed, and its answer stands for the whole list. The check for
      // an empty list must come first, since front() needs an element.
      if (!versions.empty() && isReadFromProxyState(key, *versions.front())) {
        LXVersion::prefetchNow({"imageProxyState"}, versions);
      }
      return;
    default: return;
  }
}

}  // namespace

std::vector<SortDescriptor> VersionSorting::sortDescriptorsForKeyPath_ascending_prefetchColumns(
    std::string_view keyPath, bool ascending, std::set<std::string>* prefetch) {
  const Order order = orderFor(keyPath);
  if (prefetch && !order.prefetch.empty()) prefetch->emplace(order.prefetch);

  std::vector<SortDescriptor> descriptors;
  for (const auto& [name, collation, nullsLast] : order.keys) {
    if (!name.empty()) descriptors.push_back({std::string(name), ascending, collation, nullsLast});
  }
  // Tests the resolved path, not the argument, so that an empty keyPath counts as the image date
  // too. Both the plain path and the one combined with projectDate end this way and already carry
  // the key. A descending sort by basicProperties.MainRating, by contrast, becomes mainRating,
  // imageDate, modelIdAsNumber, all three descending.
  if (!order.keyPath.ends_with(kImageDateKeyPath)) {
    descriptors.push_back({std::string(kImageDate.name), ascending});
  }
  descriptors.push_back({"modelIdAsNumber", ascending});
  return descriptors;
}

// The keys are read here and now, so a prefetch left to the background queue would come too late.
ModelsOf<LXVersion> VersionSorting::sortVersions_byKeyPath_ascending(Versions versions,
                                                                     std::string_view keyPath,
                                                                     bool ascending) {
  std::set<std::string> relationships;
  const auto descriptors =
      sortDescriptorsForKeyPath_ascending_prefetchColumns(keyPath, ascending, &relationships);
  LXVersion::prefetchNow(relationships, versions);
  for (const SortDescriptor& by : descriptors) prefetchForKey(by.key, versions);
  sortUsingDescriptors(versions, descriptors, [](const auto& version, const SortDescriptor& by) {
    return version->valueForKeyPath(by.key);
  });
  return versions;
}

}  // namespace ombrel::CV2012
