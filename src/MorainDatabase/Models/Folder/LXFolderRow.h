#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "MorainDatabase/Models/Folder/FolderKinds.h"
#include "MorainDatabase/Models/LXContainer.h"
#include "platform/time/Calendar.h"

namespace ombrel::CV2012 {

// The columns of a folder that albums lack, and what follows from them alone. An empty text is none.
class LXFolderRow : public LXContainer {
 public:
  FolderType folderType() const { return _folderType; }
  const Text& parentFolderUuid() const { return _parentFolderUuid; }
  const std::string& implicitAlbumUuid() const { return _implicitAlbumUuid; }
  // The model ids from the root down to this folder, each followed by "/".
  const std::string& folderPath() const { return _folderPath; }
  bool isExpanded() const { return hasFlag(kExpanded); }
  bool isHiddenWhenEmpty() const { return hasFlag(kHiddenWhenEmpty); }
  bool automaticallyGenerateFullSizePreviews() const { return hasFlag(kGeneratesPreviews); }

  // As stored, each in its stored zone or else the local one.
  const std::optional<CalendarDate>& minImageDate() const { return _minImageDate; }
  const std::optional<CalendarDate>& maxImageDate() const { return _maxImageDate; }
  const Text& minImageTimeZoneName() const { return _minImageTimeZoneName; }
  const Text& maxImageTimeZoneName() const { return _maxImageTimeZoneName; }
  bool hasImageDateRangeForProject() const { return _minImageDate && _maxImageDate; }

  bool isProject() const { return _folderType == FolderType::kProject; }
  bool isProjectSubfolder() const { return _folderType == FolderType::kProjectSubfolder; }
  // The type of a folder made inside this one.
  FolderType subfolderType() const {
    return isProject() || isProjectSubfolder() ? FolderType::kProjectSubfolder : FolderType::kFolder;
  }
  bool isTopLevelAlbumsFolder() const;
  bool isBuiltinSmartAlbumFolder() const { return uuid() == LXFolderBuiltinSmartAlbumFolderFixedUuid; }
  bool isPublishedAccountProject() const;
  // 1 for the root.
  std::int64_t hierarchyLevel() const;
  // Which of the folder's custom orders its sort key path chooses.
  std::string purposeFromSortKeyPath() const;

  void cacheFolderType(FolderType type) { _folderType = type; }
  void cacheParentFolderUuid(Text uuid) { _parentFolderUuid = std::move(uuid); }
  void cacheImplicitAlbumUuid(std::string uuid) { _implicitAlbumUuid = std::move(uuid); }
  void cacheFolderPath(std::string path) { _folderPath = std::move(path); }
  void cacheIsExpanded(bool value) { setFlag(kExpanded, value); }
  void cacheIsHiddenWhenEmpty(bool value) { setFlag(kHiddenWhenEmpty, value); }
  void cacheAutomaticallyGenerateFullSizePreviews(bool value) { setFlag(kGeneratesPreviews, value); }
  void cacheMinImageTimeZoneName(Text name) { _minImageTimeZoneName = std::move(name); }
  void cacheMaxImageTimeZoneName(Text name) { _maxImageTimeZoneName = std::move(name); }
  // Each after its zone's name.
  void cacheMinImageDate(std::optional<Date> date) {
    _minImageDate = dateInZone(date, _minImageTimeZoneName);
  }
  void cacheMaxImageDate(std::optional<Date> date) {
    _maxImageDate = dateInZone(date, _maxImageTimeZoneName);
  }

 protected:
  // In the local zone when the name is of no known one.
  static std::optional<CalendarDate> dateInZone(std::optional<Date> date, std::string_view zoneName);

 private:
  static constexpr std::uint32_t kExpanded = 0x20;
  static constexpr std::uint32_t kGeneratesPreviews = 0x40;
  static constexpr std::uint32_t kHiddenWhenEmpty = 0x2000;

  FolderType _folderType = FolderType::kNone;
  Text _parentFolderUuid;
  std::string _implicitAlbumUuid;
  std::string _folderPath;
  Text _minImageTimeZoneName;
  Text _maxImageTimeZoneName;
  std::optional<CalendarDate> _minImageDate;
  std::optional<CalendarDate> _maxImageDate;
};

// The earliest and the latest image date of a project, each in the zone where it was taken.
struct ProjectDateRange {
  CalendarDate minImageDate;
  CalendarDate maxImageDate;

  bool operator==(const ProjectDateRange&) const = default;
};

}  // namespace ombrel::CV2012
