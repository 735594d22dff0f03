#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/OMMediaManager.h"
#include "plugin/groups/GroupContents.h"

namespace ombrel::plugin {

// What the builders of one tree share. They all run on the loading thread.
struct TreeContext {
  TreeContext(OMMediaManager& mediaManager, const LoadedLibrary& library)
      : host(mediaManager),
        database(*library.database),
        catalogue(library.catalogue),
        perfLogger(*library.perfLogger),
        contents(library) {}

  // With the icon of its type.
  OMMediaGroupRef makeGroup(std::string_view type, std::string_view groupID, std::optional<Text> name,
                            std::optional<std::string> parentID = std::nullopt) const {
    auto group = host.newMediaGroupWithTypeIdentifier_groupID(type, groupID);
    group->setName(std::move(name));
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

  bool isCanceled() const { return host.isCancelLoadRequestPending(); }

  OMMediaManager& host;
  LXDatabase& database;
  const Catalogue& catalogue;
  OMPerfLoggerCorvel2012& perfLogger;
  const GroupContents contents;
};

}  // namespace ombrel::plugin
