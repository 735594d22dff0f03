/*
 * Derives facts about a folder from its stored columns: its kind from uuid or name, its depth, its
 * sort purpose and its dates in a zone.
 */
#include "MorainDatabase/Models/Folder/LXFolderRow.h"

#include <algorithm>

#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "sqlaccess/containers/keypaths/QdKeyPathSplitter.h"

namespace ombrel::CV2012 {

bool LXFolderRow::isTopLevelAlbumsFolder() const {
  return uuid().starts_with(kTopLevelFolderFixedUuidPrefix) ||
         uuid() == LXFolderPublishedProjectsFolderFixedUuid;
}

bool LXFolderRow::isPublishedAccountProject() const {
  return name() && name()->starts_with("TVRPublishService");
}

// Counts slashes, so "a/b/c/" is at level 3 and an empty path at 0.
std::int64_t LXFolderRow::hierarchyLevel() const { return std::ranges::count(_folderPath, '/'); }

std::string LXFolderRow::purposeFromSortKeyPath() const {
  // Only a key path that starts with the custom prefix names a purpose, in its last component.
  const bool isCustom = QdKeyPathSplitter::firstComponentForKeyPath(sortKeyPath()) == kCustomPrefix;
  const auto purpose = isCustom ? QdKeyPathSplitter::lastComponentForKeyPath(sortKeyPath()) : std::nullopt;
  return std::string(purpose.value_or(kDefaultPurpose));
}

std::optional<CalendarDate> LXFolderRow::dateInZone(std::optional<Date> date, std::string_view zoneName) {
  if (!date) return std::nullopt;
  const std::optional<TimeZone> zone = LXVersion::timeZoneForName(zoneName);
  // An unknown zone name falls back on the local zone; only a missing date gives none.
  return CalendarDate{*date, zone ? *zone : TimeZone::local()};
}

}  // namespace ombrel::CV2012
