#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::CV2012 {

// The part of the library that an album draws on, as projects and albums. It serves the album's places, and
// differs on purpose from the area that the album's contents come from: a top-level albums folder stands for
// the whole library here, and trashed versions stay in. Not for use by two threads at once.
class LXQuerySearchArea {
 public:
  // Determines the area, which is empty for a null album.
  explicit LXQuerySearchArea(std::shared_ptr<LXAlbum> album);

  // Works the area out again, and answers whether it has changed.
  bool determineSearchArea();

  QdRidList versionIdsInSearchArea() const;
  // Smart albums are not evaluated: they add only what they hold as members, through albumIds().
  std::optional<QdRidList> versionIdsInSmartAlbums() const { return std::nullopt; }
  bool searchAreaContainsVersion(const LXVersion* version) const;

  const std::shared_ptr<LXAlbum>& album() const { return _album; }
  void setAlbum(std::shared_ptr<LXAlbum> album) { _album = std::move(album); }
  bool searchEntireLibrary() const { return _searchEntireLibrary; }
  void setSearchEntireLibrary(bool searches) { _searchEntireLibrary = searches; }
  // Whether the album searches by a query.
  bool isSmartAlbum() const { return _isSmartAlbum; }
  void setIsSmartAlbum(bool isSmart) { _isSmartAlbum = isSmart; }

  // Each set is none until something is added to it. The smart albums are among the albums too.
  const std::optional<Set>& projectUuids() const { return _projectUuids; }
  const std::optional<QdRidList>& albumIds() const { return _albumIds; }
  const std::optional<QdRidList>& smartAlbumIds() const { return _smartAlbumIds; }

  void addProjectUuid(std::string_view uuid) { addProjectUuids({uuid}); }
  void addProjectUuids(Set uuids);
  void removeProjectUuid(std::string_view uuid);
  void addAlbumId(Rid id);
  void addSmartAlbumId(Rid id);
  void removeAlbumId(Rid id);

  std::string description() const;

 private:
  void addAreaOfAlbum();
  std::shared_ptr<LXDatabase> library() const;

  std::shared_ptr<LXAlbum> _album;
  bool _searchEntireLibrary = false;
  bool _isSmartAlbum = false;
  std::optional<Set> _projectUuids;
  std::optional<QdRidList> _albumIds;
  std::optional<QdRidList> _smartAlbumIds;
};

}  // namespace ombrel::CV2012
