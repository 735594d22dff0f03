/*
 * Holds an album's own columns in memory and derives its kind from them. The cache methods fill in
 * the fields, the getters hand them out, and the predicates are worked out from type, subclass,
 * uuid or sort path at each call, so they follow a change of column at once. Two yes-or-no columns
 * live as bits in the flags of the base class instead of in fields.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "MorainDatabase/Models/LXContainer.h"

namespace ombrel::CV2012 {

// The columns of an album that folders lack, and what follows from them alone. An empty folder uuid is none.
class LXAlbumRow : public LXContainer {
 public:
  AlbumType albumType() const { return _albumType; }
  AlbumSubclass albumSubclass() const { return _albumSubclass; }
  // This and the other getters that return references point into the row itself; a caller that
  // needs the value beyond the next cache call must copy it.
  const std::optional<std::string>& serviceName() const { return _serviceName; }
  const std::optional<std::string>& serviceAccountName() const { return _serviceAccountName; }
  const std::optional<std::string>& serviceFullName() const { return _serviceFullName; }
  // Tested with empty(), not for null: the folder uuids are plain strings, unlike the service
  // columns, where none and an empty name differ.
  const std::string& folderUuid() const { return _folderUuid; }
  const std::string& queryFolderUuid() const { return _queryFolderUuid; }
  const std::optional<std::string>& selectedTrackPathUuid() const { return _selectedTrackPathUuid; }
  bool customSortAvailable() const { return hasFlag(kCustomSortAvailable); }
  bool publishSyncNeeded() const { return hasFlag(kPublishSyncNeeded); }
  const Text& faceSortKeyPath() const { return _faceSortKeyPath; }
  std::optional<Date> recentUserChangeDate() const { return _recentUserChangeDate; }

  bool isImplicitSmartAlbum() const { return _albumSubclass == AlbumSubclass::kImplicit; }
  bool isUserSmartAlbum() const { return _albumSubclass == AlbumSubclass::kSmart; }
  // Not the opposite of isManualAlbum: with the subclass kNone both are false.
  bool isSmartAlbum() const { return isImplicitSmartAlbum() || isUserSmartAlbum(); }
  bool isManualAlbum() const { return _albumSubclass == AlbumSubclass::kManual; }
  // Goes by the type alone, so it says nothing of whether a sync is still needed.
  bool isPublished() const { return _albumType == AlbumType::kService; }
  bool isSlideshow() const { return _albumType == AlbumType::kSlideshow; }
  bool isStreamAlbum() const;
  bool isLastImportAlbum() const { return uuid() == LXLastImportAlbumName; }
  // Compares the path as cached, that is, after cacheSortKeyPath has normalized it.
  bool isCustomSorted() const { return sortKeyPath() == kCustomOrderDefault; }
  bool shouldShowTrash() const;

  // Only the album of all projects sorts by project date first; for the others the path loses that part.
  static Text normalizeSortKeyPath(const Text& keyPath);

  void cacheAlbumType(AlbumType type) { _albumType = type; }
  void cacheAlbumSubclass(AlbumSubclass subclass) { _albumSubclass = subclass; }
  void cacheServiceName(std::optional<std::string> name) { _serviceName = std::move(name); }
  void cacheServiceAccountName(std::optional<std::string> name) { _serviceAccountName = std::move(name); }
  void cacheServiceFullName(std::optional<std::string> name) { _serviceFullName = std::move(name); }
  void cacheFolderUuid(std::string uuid) { _folderUuid = std::move(uuid); }
  void cacheQueryFolderUuid(std::string uuid) { _queryFolderUuid = std::move(uuid); }
  void cacheSelectedTrackPathUuid(std::optional<std::string> uuid) {
    _selectedTrackPathUuid = std::move(uuid);
  }
  // After the uuid.
  void cacheSortKeyPath(Text keyPath) override;
  void cacheCustomSortAvailable(bool value) { setFlag(kCustomSortAvailable, value); }
  void cachePublishSyncNeeded(bool value) { setFlag(kPublishSyncNeeded, value); }
  // Stored as given; only the main sort key path is normalized.
  void cacheFaceSortKeyPath(Text keyPath) { _faceSortKeyPath = std::move(keyPath); }
  void cacheRecentUserChangeDate(std::optional<Date> date) { _recentUserChangeDate = date; }

 private:
  // These bits share one set of flags with LXContainer, so a new one must not overlap with these
  // or with those that the base class uses.
  static constexpr std::uint32_t kCustomSortAvailable = 0x20;
  static constexpr std::uint32_t kPublishSyncNeeded = 0x40;

  // Until the columns are cached, an album has no type and no subclass, and so is neither manual,
  // smart, published nor a slideshow.
  AlbumType _albumType = AlbumType::kNone;
  AlbumSubclass _albumSubclass = AlbumSubclass::kNone;
  std::optional<std::string> _serviceName;
  std::optional<std::string> _serviceAccountName;
  std::optional<std::string> _serviceFullName;
  std::string _folderUuid;
  std::string _queryFolderUuid;
  std::optional<std::string> _selectedTrackPathUuid;
  Text _faceSortKeyPath;
  std::optional<Date> _recentUserChangeDate;
};

}  // namespace ombrel::CV2012
