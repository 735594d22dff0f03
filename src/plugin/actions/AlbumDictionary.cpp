#include "plugin/actions/AlbumDictionary.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "host/OMKeys.h"
#include "host/OMMediaBrowserPrivate.h"
#include "platform/Log.h"
#include "platform/values/Saturate.h"
#include "plugin/Lookups.h"
#include "plugin/actions/PhotoDictionary.h"
#include "plugin/groups/GroupTypes.h"
#include "plugin/groups/GroupWalks.h"

namespace ombrel::plugin {
namespace {

// Whoever walks or destroys a tree of groups recurses.
constexpr std::size_t kDeepestNesting = 256;
constexpr std::string_view kKeyPhotoKey = "KeyPhotoKey";

constexpr std::pair<std::string_view, OMMediaType> kMediaTypes[] = {
    {"Image", OMMediaType::kImage},
    {"Movie", OMMediaType::kMovie},
    {"Audio", OMMediaType::kAudio},
};

std::optional<std::string> idIn(const Value& value) {
  if (!value.isText() && !value.isNumber()) return std::nullopt;
  return value.description();
}

template <class Map>
typename Map::mapped_type entryForId(const Map& map, const Value& id) {
  const auto key = idIn(id);
  const auto found = key ? map.find(*key) : map.end();
  return found != map.end() ? found->second : nullptr;
}

// Depth first, parents before their children, and each once.
OMMediaGroups descendantsOf(const OMMediaGroup& group) {
  OMMediaGroups descendants;
  std::unordered_set<OMMediaGroupRef> seen;
  const auto visit = [&](const auto& self, const OMMediaGroup& parent) -> void {
    for (const auto& child : parent.childGroups()) {
      if (!seen.insert(child).second) continue;
      descendants.push_back(child);
      self(self, *child);
    }
  };
  visit(visit, group);
  return descendants;
}

OMMediaObjects picturesOf(const OMMediaGroups& groups) {
  OMMediaObjects pictures;
  for (const auto& group : groups) {
    const OMMediaObjects own = group->mediaObjects();
    pictures.insert(pictures.end(), own.begin(), own.end());
  }
  return pictures;
}

OMMediaObjects childPictures(const OMMediaGroup& group) { return picturesOf(descendantsOf(group)); }

OMMediaObjects childProjectPictures(const OMMediaGroup& group) {
  OMMediaGroups projects = descendantsOf(group);
  std::erase_if(projects, [](const auto& each) {
    return each->typeIdentifier() != OMCorvelProjectAlbumTypeIdentifier;
  });
  return picturesOf(projects);
}

bool isFolder(const OMMediaGroup& group) {
  return group.typeIdentifier() == OMCorvelFolderAlbumTypeIdentifier ||
         group.typeIdentifier() == OMCorvelProjectFolderAlbumTypeIdentifier;
}

void fixBlueFolderInternalDictionary(OMMediaGroup& group) {
  if (!isFolder(group)) return;
  const OMMediaObjects objects = group.mediaObjects();
  OMMediaObjects kept;
  Array ids;
  std::unordered_set<Text> seen;
  for (const auto& object : objects) {
    if (object->objectID().empty() || !seen.insert(object->objectID()).second) continue;
    kept.push_back(object);
    ids.emplace_back(object->objectID());
  }
  group.setAttribute(OMCorvelPhotoCountKey, ids.size());
  group.setAttribute(OMCorvelKeyListKey, std::move(ids));
  if (kept.size() != objects.size()) group.setMediaObjects(std::move(kept));
}

OMMediaGroupRef mediaGroupWithDictionary(OMMediaManager& host, const Value& attributes) {
  const std::string_view type = identifierForMediaGroupType(
      saturatingAdd(attributes[OMCorvelAlbumTypeKey].asInteger().value_or(0), kAlbumTypeOffset));
  auto group =
      host.newMediaGroupWithTypeIdentifier_groupID(type, idIn(attributes[OMCorvelAlbumIDKey]).value_or(""));
  if (const auto name = attributes[OMCorvelAlbumNameKey].asText()) {
    group->setName(OMMediaBrowserPrivate::changeAsterixToStars(*name));
  }
  group->setParentID(idIn(attributes[OMCorvelParentKey]));
  group->setIcon(host.iconForMediaGroupTypeIdentifier(type));
  group->setAttributes(*attributes.asDictionary());
  // A group that is given no objects would fetch those of its ID from the open library.
  group->setMediaObjects({});
  logMessage(fmt::format("Created new media group: {} with dictionary: {}", group->groupID(),
                         attributes.description()));
  return group;
}

// The state of one reading, with its steps in their order.
class AlbumReader {
 public:
  void readObjects(const Value& masterImageList) {
    if (!masterImageList.asDictionary()) return;
    for (const auto& [id, properties] : *masterImageList.asDictionary()) {
      const Value& word = properties[OMMediaTypeKey];
      if (const auto type = lookUp(kMediaTypes, word.asText().value_or(""))) {
        _objectsByID[id.str()] = rebuiltMediaObject(*type, id, *properties.asDictionary());
      } else {
        logMessage(fmt::format("Corvel data includes unknown media type {}.  Skipping.",
                               word.isNull() ? "<none>" : word.description()));
      }
    }
  }

  void readGroups(OMMediaManager& host, const Value& listOfAlbums) {
    for (const Value& attributes : listOfAlbums.elements()) {
      if (!attributes.asDictionary()) continue;
      const auto group = mediaGroupWithDictionary(host, attributes);
      place(group, objectsListedIn(attributes));
      if (!group->groupID().empty()) _groupsByID[group->groupID()] = group;
    }
    for (const auto& group : _listed) adoptChildren(*group, 0);
  }

  void fillFolders(FolderContents contents) const {
    for (const auto& group : _listed) {
      if (contents == FolderContents::kOfAllGroups && isFolder(*group)) {
        group->setMediaObjects(childPictures(*group));
      } else if (group->typeIdentifier() == OMCorvelFolderAlbumTypeIdentifier) {
        group->setMediaObjects(childProjectPictures(*group));
      } else {
        continue;
      }
      fixBlueFolderInternalDictionary(*group);
    }
  }

  void readProjects(const Value& projectList) const {
    if (!_allProjects) return;
    OMMediaGroups projects = _allProjects->childGroups();
    OMMediaObjects keyObjects;
    for (const Value& entry : projectList.elements()) {
      const auto project = entryForId(_groupsByID, entry[OMCorvelProjectAlbumIDKey]);
      if (!project || project == _allProjects) continue;
      if (std::ranges::count(descendantsOf(*project), _allProjects) > 0) continue;
      if (std::ranges::count(projects, project) == 0) projects.push_back(project);

      auto keyObject = entryForId(_objectsByID, entry[OMCorvelProjectKeyPhotoKey]);
      if (const auto own = project->mediaObjects(); !keyObject && !own.empty()) keyObject = own.front();
      if (!keyObject) continue;
      project->setAttribute(kKeyPhotoKey, keyObject->objectID());
      keyObjects.push_back(std::move(keyObject));
    }
    _allProjects->setChildGroups(std::move(projects));
    _allProjects->setMediaObjects(std::move(keyObjects));
  }

  const OMMediaGroups& listedGroups() const { return _listed; }

 private:
  OMMediaObjects objectsListedIn(const Value& attributes) const {
    OMMediaObjects objects;
    for (const Value& id : attributes[OMCorvelKeyListKey].elements()) {
      if (auto object = entryForId(_objectsByID, id)) objects.push_back(std::move(object));
    }
    return objects;
  }

  void place(const OMMediaGroupRef& group, OMMediaObjects objects) {
    const std::string_view type = group->typeIdentifier();
    if (type == OMCorvelMasterLibraryTypeIdentifier) {
      if (_root) _root->setMediaObjects(std::move(objects));
      return;
    }
    if (type == OMCorvelAllProjectsTypeIdentifier) {
      _allProjects = group;
    } else if (type != OMCorvelAllPhotosTypeIdentifier) {
      group->setMediaObjects(std::move(objects));
    } else if (_root) {
      group->setMediaObjects(_root->mediaObjects());
    }
    if (type == OMCorvelRootGroupTypeIdentifier) {
      _listed.insert(_listed.begin(), group);
      _root = group;
      return;
    }
    const bool comesFirst = type == OMCorvelLibraryFolderTypeIdentifier;
    _listed.insert(comesFirst ? _listed.begin() + (_root ? 1 : 0) : _listed.end(), group);
    if (const auto parentID = group->parentID(); parentID && !parentID->empty()) {
      OMMediaGroups& siblings = _childrenByParentID[*parentID];
      siblings.insert(comesFirst ? siblings.begin() : siblings.end(), group);
    }
  }

  // Answers the number of levels below the group. One that is still adopting counts as too high to be
  // adopted itself, which is what breaks circles.
  std::size_t adoptChildren(OMMediaGroup& group, std::size_t depth) {
    if (const auto known = _heights.find(&group); known != _heights.end()) return known->second;
    if (depth > kDeepestNesting) return kDeepestNesting;
    _heights[&group] = kDeepestNesting;
    std::size_t height = 0;
    for (const auto& child : _childrenByParentID[group.groupID()]) {
      const std::size_t below = adoptChildren(*child, depth + 1);
      if (below >= kDeepestNesting) continue;
      group.addChildGroup(child);
      height = std::max(height, below + 1);
    }
    return _heights[&group] = height;
  }

  std::unordered_map<std::string, OMMediaObjectRef> _objectsByID;
  std::unordered_map<std::string, OMMediaGroupRef> _groupsByID;
  std::unordered_map<std::string, OMMediaGroups> _childrenByParentID;
  std::unordered_map<const OMMediaGroup*, std::size_t> _heights;
  OMMediaGroups _listed;
  OMMediaGroupRef _root;
  OMMediaGroupRef _allProjects;
};

}  // namespace

std::optional<Dictionary> dictionaryWithAlbums(const OMMediaGroups& groups) {
  Array albums;
  std::vector<Dictionary::Entry> images;
  for (const auto& group : groups) {
    // The objects first: it is their fetch that puts the key list into the attributes.
    FetchedObjects fetched = fetchedObjects(*group, true);
    if (fetched.failure) return std::nullopt;
    const OMMediaObjects objects = std::move(fetched.objects);
    Dictionary attributes = group->attributes();
    if (attributes.empty()) continue;
    albums.emplace_back(std::move(attributes));
    for (const auto& object : objects) {
      if (object->objectID().empty() || object->sourceProperties().empty()) continue;
      images.push_back({object->objectID(), object->sourceProperties()});
    }
  }
  return Dictionary{{OMCorvelListOfAlbumsKey, std::move(albums)},
                    {OMCorvelMasterImageListKey, Dictionary(std::move(images))}};
}

OMMediaGroups albumsInDictionary(OMMediaManager& host, const Value& dictionary,
                                 FolderContents folderContents) {
  AlbumReader reader;
  reader.readObjects(dictionary[OMCorvelMasterImageListKey]);
  reader.readGroups(host, dictionary[OMCorvelListOfAlbumsKey]);
  reader.fillFolders(folderContents);
  reader.readProjects(dictionary[OMCorvelProjectListKey]);
  return reader.listedGroups();
}

}  // namespace ombrel::plugin
