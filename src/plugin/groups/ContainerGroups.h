#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "plugin/groups/TreeContext.h"
#include "plugin/groups/WebPublishingAccounts.h"

namespace ombrel::plugin {

// Turns the library's folders and albums into groups, as the folders arrange them, and notes on the way what
// the top level needs to know.
class ContainerGroups {
 public:
  explicit ContainerGroups(const TreeContext& tree);

  // With everything below them. A folder is entered once: the second time it has no children.
  OMMediaGroups childGroupsForFolder_parentGroup(const LXFolder& folder);

  // In the order in which they were built.
  const OMMediaGroups& allProjectGroups() const { return _allProjectGroups; }
  // Null when none was met.
  const LXAlbum* allPhotosAlbum() const { return _allPhotosAlbum.get(); }
  // The uuid of the project that the user looked at last; empty without one.
  const std::string& lastViewedEventUuid() const { return _lastViewedEventUuid; }
  // Why the settings of a shared stream that was met could not be read; none when all were.
  const std::optional<std::string>& unreadStream() const { return _unreadStream; }

 private:
  // The children of one folder, while they are made.
  struct Children {
    const LXFolder& folder;
    OMMediaGroups groups;
    std::map<std::string, OMMediaGroupRef> accountGroupsByID;
    Instant::duration timeInSubtrees{};
  };

  bool _seenThisFolder(const LXFolder& folder);
  void addChild(const LXContainer& child, Children& children);
  // False, with the line noted, for a shared stream whose settings could not be read: which account and
  // stream it belongs to is then not known.
  bool streamSettingsAreRead(const LXAlbum& album);
  void addPublishedAlbum(const LXAlbum& album, Children& children);
  OMMediaGroupRef buildSubtree(const LXContainer& container, const std::string& parentID, Children& children);
  // Null for a container that is not shown.
  OMMediaGroupRef mediaGroupForContainer_parentID(const LXContainer& container, const std::string& parentID);
  void noteProject(const OMMediaGroupRef& group);

  const TreeContext& _tree;
  const WebPublishingAccounts _accounts;
  const std::string _lastViewedEventUuid;
  std::unordered_set<std::string> _seenFolderUuids;
  std::size_t _depth = 0;
  OMMediaGroups _allProjectGroups;
  std::shared_ptr<LXAlbum> _allPhotosAlbum;
  std::optional<std::string> _unreadStream;
};

}  // namespace ombrel::plugin
