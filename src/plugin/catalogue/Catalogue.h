#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorainDatabase/Models/Stack/StackPicks.h"
#include "host/OMMediaObject.h"
#include "plugin/Plugin.h"
#include "sqlaccess/containers/QdRidList.h"

namespace ombrel::plugin {

template <class Mapped>
using TextMap = std::unordered_map<Text, Mapped, TextHash, std::equal_to<>>;

// What a map holds under the key; an empty value when it holds nothing.
template <class Map, class Key>
const typename Map::mapped_type& valueOrEmpty(const Map& map, const Key& key) {
  static const typename Map::mapped_type kEmpty{};
  const auto found = map.find(key);
  return found != map.end() ? found->second : kEmpty;
}

// A version that may be shown, with what decides where it is shown.
struct CataloguedVersion {
  Rid id = 0;
  Text uuid;
  OMMediaObjectRef object;  // Null without a file to show, and for what is no picture, sound or movie.
  Text stackUuid;           // Empty outside a stack.
  bool showInLibrary = true;
};

// The versions of one load, found by id and by uuid.
class MasterImageList {
 public:
  MasterImageList() = default;
  explicit MasterImageList(std::vector<CataloguedVersion> versions);
  MasterImageList(MasterImageList&&) = default;
  MasterImageList& operator=(MasterImageList&&) = default;

  // Ascending by id.
  std::span<const CataloguedVersion> versions() const { return _versions; }
  std::size_t indexOf(const CataloguedVersion& version) const {
    return static_cast<std::size_t>(&version - _versions.data());
  }
  // Null when there is none.
  const CataloguedVersion* versionForId(Rid id) const;
  // Finds only versions that have an object.
  const CataloguedVersion* versionForUuid(std::string_view uuid) const {
    return valueOrEmpty(_versionsByUuid, uuid);
  }

 private:
  std::vector<CataloguedVersion> _versions;
  std::unordered_map<std::string_view, const CataloguedVersion*> _versionsByUuid;
};

// One media object for each visible version, from which every group's contents are chosen.
struct Catalogue {
  MasterImageList masterImageList;
  QdRidList versionIdList;
  // Of the versions that have an object and show in the library.
  std::map<OMMediaType, QdRidList> versionIdListForMediaType;

  StackPicks stackPickUuidForStackUuid;
  AlbumPicks albumPicksForStackUuidForAlbumUuid;
  TextMap<Value> commentsByEventUuid;  // The projects' notes.
};

}  // namespace ombrel::plugin
