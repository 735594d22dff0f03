#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

#include "MorainDatabase/Models/Stack/StackPicks.h"
#include "host/OMMediaObject.h"
#include "plugin/catalogue/IdTable.h"
#include "sqlaccess/containers/ids/QdRidList.h"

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

// One media object for each visible version, from which every group's contents are chosen.
struct Catalogue {
  UuidTable<CataloguedVersion> masterImageList;
  QdRidList versionIdList;
  // Of the versions that have an object and show in the library.
  std::map<OMMediaType, QdRidList> versionIdListForMediaType;

  StackPicks stackPickUuidForStackUuid;
  AlbumPicks albumPicksForStackUuidForAlbumUuid;
  TextMap<Value> commentsByEventUuid;  // The projects' notes.
};

}  // namespace ombrel::plugin
