/*
 * Sorts media objects as an album's sort key path asks. A table gives each known path up to three
 * keys, of which the first decides and the later ones break ties. sortForAlbum looks up the path,
 * drops the unused places and sorts by the rest in the album's direction.
 */
#include "plugin/groups/AlbumOrder.h"

#include <array>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "host/OMKeys.h"
#include "platform/Log.h"
#include "plugin/Lookups.h"
#include "plugin/groups/GroupWalks.h"

namespace ombrel::plugin {
namespace {

struct SortKey {
  std::string_view key;  // Empty for none.
  std::optional<CollationOptions> collation;
  bool nullsLast = false;

  SortDescriptor descriptor(bool ascending) const {
    return {std::string(key), ascending, collation, nullsLast};
  }
};

constexpr SortKey kImageDate = {OMCorvelDateAsTimerIntervalKey};
constexpr SortKey kProjectDate = {kProjectDateKey};
constexpr SortKey kRating = {OMCorvelRatingKey};
constexpr SortKey kName = {kNameSortKey, kCaseInsensitiveNumeric};
constexpr SortKey kFileName = {kFileNameKey, kCaseInsensitiveNumeric};
// The one key with nullsLast, so that pictures without keywords come after those that have some.
constexpr SortKey kKeywords = {.key = kKeywordTextKey, .collation = kCaseInsensitive, .nullsLast = true};

// Each entry has room for three keys. A path that needs two leaves the last one value-initialised,
// with an empty key, which sortForAlbum skips.
constexpr std::pair<std::string_view, std::array<SortKey, 3>> kSortKeysByKeyPath[] = {
    {"exifProperties.ImageDate", {kImageDate, kName}},
    {"basicProperties.VersionName", {kName, kImageDate}},
    {"basicProperties.FileName", {kFileName, kImageDate}},
    {"basicProperties.MainRating", {kRating, kImageDate}},
    {"iptcProperties.Keywords", {kKeywords, kImageDate}},
    {"basicProperties.projectDate&exifProperties.ImageDate", {kProjectDate, kImageDate, kName}},
    {"basicProperties.projectDate&basicProperties.VersionName", {kProjectDate, kName, kImageDate}},
    {"basicProperties.projectDate&basicProperties.MainRating", {kProjectDate, kRating, kImageDate}},
    {"basicProperties.projectDate&iptcProperties.Keywords", {kProjectDate, kKeywords, kImageDate}},
};

}  // namespace

void sortForAlbum(OMMediaObjects& objects, const LXAlbum* album) {
  if (!album) return sortMediaObjects(objects, std::array{kName.descriptor(true)});
  if (album->isCustomSorted() || album->uuid() == LXAllProjectsAlbumName) return;

  const auto keys = lookUp(kSortKeysByKeyPath, album->sortKeyPath());
  if (!keys) {
    return logMessage(fmt::format("unhandled sortKeyPath: {} for album: {}", album->sortKeyPath().view(),
                                  album->description()));
  }
  std::vector<SortDescriptor> descriptors;
  for (const SortKey& key : *keys) {
    // One direction goes for all the keys: in a descending album sorted by rating, pictures of
    // equal rating also run from the latest date to the earliest.
    if (!key.key.empty()) descriptors.push_back(key.descriptor(album->sortAscending()));
  }
  sortMediaObjects(objects, descriptors);
}

}  // namespace ombrel::plugin
