#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/Album/AlbumKinds.h"

namespace ombrel::CV2012 {

// Names an album by the names of the folders that lead to it, and then its own. For one thread at a time.
class LXAlbumPath {
 public:
  using Components = std::vector<std::string>;

  explicit LXAlbumPath(Components components) : _pathComponents(std::move(components)) {}
  // Takes the components and the type, but not what was found or collected for them.
  LXAlbumPath(const LXAlbumPath& other)
      : _pathComponents(other._pathComponents), _albumType(other._albumType) {}
  LXAlbumPath& operator=(const LXAlbumPath&) = delete;

  // Usable as one component of a file's path: without "/", and not hidden.
  static std::string fileSafeNameForString(std::string_view name);

  // Any change of the components forgets the album's uuid.
  const Components& pathComponents() const { return _pathComponents; }
  void setPathComponents(const Components& components);
  void addPathComponent(std::string component);
  void removeFirstComponent();
  std::optional<std::string> lastPathComponent() const;
  // Joined with "/"; none without components.
  std::optional<std::string> path() const;

  const std::optional<std::string>& albumUuid() const { return _albumUuid; }
  void setAlbumUuid(std::optional<std::string> uuid) { _albumUuid = std::move(uuid); }
  AlbumType albumType() const { return _albumType; }
  void setAlbumType(AlbumType type) { _albumType = type; }
  const std::set<std::shared_ptr<LXVersion>>& versions() const { return _versions; }
  void addVersion(std::shared_ptr<LXVersion> version) { _versions.insert(std::move(version)); }

  bool isEqualToPathComponents(const Components& components) const { return _pathComponents == components; }
  bool isEqual(const LXAlbumPath& other) const { return isEqualToPathComponents(other._pathComponents); }
  std::size_t hash() const { return std::hash<std::optional<std::string>>()(path()); }
  std::string description() const;

 private:
  void pathComponentsChanged() { _albumUuid.reset(); }

  Components _pathComponents;
  AlbumType _albumType = AlbumType::kAlbum;
  std::optional<std::string> _albumUuid;
  std::set<std::shared_ptr<LXVersion>> _versions;
};

// Hands out one path object for each list of components. Safe on any thread.
class LXAlbumPathStore {
 public:
  using Path = std::shared_ptr<LXAlbumPath>;

  // Ignores a path without components.
  void addAlbumPath(Path path);
  // Null for no components.
  Path albumPathForPathComponents(const LXAlbumPath::Components& components);
  std::vector<Path> allAlbumPaths() const;

 private:
  mutable std::mutex _mutex;
  // A name may hold "/", so different components can join to one text.
  std::multimap<std::string, Path> _pathsByText;
};

}  // namespace ombrel::CV2012
