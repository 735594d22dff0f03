#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/OMMediaManager.h"
#include "plugin/Plugin.h"
#include "plugin/groups/GroupContents.h"
#include "plugin/groups/GroupWalks.h"

namespace ombrel::plugin {

// Attributes that a builder works out for the catalogue's objects while others read them. They are written
// when every builder has finished, in the order in which they were set.
class PendingAttributes {
 public:
  void set(OMMediaObject& object, Text key, Value value) {
    _entries.push_back({&object, std::move(key), std::move(value)});
  }
  void write() && {
    for (auto& [object, key, value] : _entries) object->setAttribute(std::move(key), std::move(value));
    _entries.clear();
  }

 private:
  struct Entry {
    OMMediaObject* object;
    Text key;
    Value value;
  };
  std::vector<Entry> _entries;
};

// What the builders of one tree share. Some run beside the others, so what they use of it is safe to share.
struct TreeContext {
  TreeContext(OMMediaManager& mediaManager, const LoadedLibrary& library)
      : host(mediaManager),
        library(library),
        database(*library.database),
        catalogue(library.catalogue),
        perfLogger(*library.perfLogger),
        contents(library) {}

  // With the icon of its type.
  OMMediaGroupRef makeGroup(std::string_view type, std::string_view groupID, std::optional<Text> name,
                            std::optional<std::string> parentID = std::nullopt) const {
    auto group = host.newMediaGroupWithTypeIdentifier_groupID(type, groupID);
    group->setName(name ? std::optional(shownText(*name)) : std::nullopt);
    group->setParentID(std::move(parentID));
    group->setIcon(host.iconForMediaGroupTypeIdentifier(type));
    return group;
  }

  // Gives the group its objects, and the attributes that follow from them.
  void fill(OMMediaGroup& group, OMMediaObjects objects,
            const GroupContents::KeyPhoto& keyPhoto = std::nullopt,
            const LXContainer* container = nullptr) const {
    contents.setAttributesForObjects(container, group, keyPhoto, objects);
    group.setMediaObjects(std::move(objects));
  }

  // Gives the group what its children hold; when a child's objects could not be read, it gives the group that
  // child's line instead, and its fetch fails with it.
  void fillFromChildren(OMMediaGroup& group, const GroupContents::KeyPhoto& keyPhoto = std::nullopt) const {
    FetchedObjects children = mediaObjectsOfChildren(group);
    if (children.failure) return markUnread(group, *children.failure);
    fill(group, std::move(children.objects), keyPhoto);
  }
  static void markUnread(OMMediaGroup& group, const std::string& reason) {
    group.setAttribute(kUnreadGroupReasonKey, reason);
  }

  bool isCanceled() const { return host.isCancelLoadRequestPending(); }

  OMMediaManager& host;
  const LoadedLibrary& library;
  LXDatabase& database;
  const Catalogue& catalogue;
  OMPerfLoggerCorvel2012& perfLogger;
  const GroupContents contents;
};

}  // namespace ombrel::plugin
