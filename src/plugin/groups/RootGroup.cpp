/*
 * Builds the root group and arranges what lies directly under it. Faces and places are built on
 * threads of their own while this thread walks the library folder and sorts its child groups into
 * those shown as they are, those replaced by their children, those kept for later and those
 * dropped. The projects, the shared All Photos objects and the last viewed event are then settled,
 * in that order, before the threads' results are claimed and their attributes written. Only then
 * is the final order made, with the groups that were set aside put in at fixed spots. A pending
 * cancellation ends the build early with no children for the root.
 */
#include "plugin/groups/RootGroup.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "host/OMKeys.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/threads/ThreadSet.h"
#include "plugin/Lookups.h"
#include "plugin/groups/ContainerGroups.h"
#include "plugin/groups/FacesGroup.h"
#include "plugin/groups/GroupWalks.h"
#include "plugin/groups/PlacesGroup.h"
#include "plugin/groups/PublishingServices.h"
#include "plugin/groups/TideFeedGroup.h"
#include "plugin/groups/TreeReads.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::plugin {
namespace {

// These lead the top level; the other groups follow as they came.
constexpr std::string_view kTopLevelContainerOrder[] = {
    OMCorvelAllProjectsTypeIdentifier,          OMCorvelAllPhotosTypeIdentifier,
    OMCorvelFacesAlbumTypeIdentifier,           OMCorvelPlacesAlbumTypeIdentifier,
    OMCorvelLastViewedEventAlbumTypeIdentifier, OMCorvelMonthAlbumTypeIdentifier,
    OMCorvelLastImportAlbumTypeIdentifier,      OMCorvelFlaggedTypeIdentifier,
    OMCorvelTideFeedAlbumTypeIdentifier,
};

// The folders that hold albums by type are never shown. The children of the first kind close the top level.
constexpr std::string_view kFoldersWithLiftedChildren[] = {
    kTopLevelAlbumsFolderFixedUuid, kTopLevelSlideshowsFolderFixedUuid, kTopLevelLightTablesFolderFixedUuid};
constexpr std::string_view kFoldersWithDroppedChildren[] = {kTopLevelBooksFolderFixedUuid,
                                                            kTopLevelWebProjectsFolderFixedUuid};

void append(OMMediaGroups& groups, const OMMediaGroups& more) {
  groups.insert(groups.end(), more.begin(), more.end());
}

// False when the anchor is not among the groups.
bool insertAfter(const OMMediaGroupRef& anchor, OMMediaGroups& groups, const OMMediaGroups& more) {
  // A null anchor is simply not found, so callers can pass the result of a search that may have
  // failed.
  const auto found = std::ranges::find(groups, anchor);
  if (found == groups.end()) return false;
  groups.insert(found + 1, more.begin(), more.end());
  return true;
}

// Orders the projects as the user has set it for the All Projects folder. Without such a folder or
// album, or with a key path that is not handled here, they keep the order in which they came.
OMMediaGroups inAllProjectsOrder(OMMediaGroups projects, LXDatabase& database) {
  const auto folder = LXFolder::allProjectsFolderForDatabase(&database);
  const auto album = folder ? folder->implicitAlbum() : nullptr;
  if (album && album->isCustomSorted()) {
    // The custom order is kept by uuid, which for a project's group is its group id.
    return album->customSortOrder()->sortItems_ascending_uuidSelector(projects, album->sortAscending(),
                                                                      &OMMediaGroup::groupID);
  }
  // Left empty when there is no album. The branches that use the album compare with non-empty key
  // paths, so they are not reached without one.
  const std::string keyPath = album ? album->sortKeyPath().str() : std::string();
  const std::string name(kNameSortKey);
  if (keyPath == "basicProperties.ProjectName") {
    sortGroups(projects, std::array{SortDescriptor{name, album->sortAscending()}});
  } else if (keyPath == "basicProperties.projectDate&exifProperties.ImageDate") {
    // Projects of the same date are ordered by name, always ascending even when the dates run
    // downwards.
    sortGroups(projects, std::array{SortDescriptor{std::string(kProjectDateKey), album->sortAscending()},
                                    SortDescriptor{name, true, kCaseInsensitiveNumeric}});
  } else if (keyPath != "custom.library") {
    // "custom.library" is the one other path that is known: it keeps the given order without a log
    // line.
    logMessage("unhandled sort key path " + keyPath);
  }
  return projects;
}

// Makes the root's children out of those of the library folder.
class TopLevelBuilder {
 public:
  TopLevelBuilder(const TreeContext& tree, OMMediaGroup& root)
      : _tree(tree), _root(root), _containers(tree) {}

  OMMediaGroups build(const FaceRectangles* faceRectangles) {
    // Faces and places leave the objects as they are until all three are done, so they are built beside the
    // folders and albums. The futures wait for their work when they are left unclaimed.
    PendingAttributes faceAttributes;
    // Both sets are declared before the futures and so are destroyed after them. On an early
    // return or an exception the threads can still write to them until the futures have finished
    // waiting.
    PendingAttributes placeAttributes;
    // Their reads are those of other threads, so each is watched on its own.
    auto faces = asyncInSet([&] {
      return watched("the faces", [&] { return facesGroup(_tree, faceRectangles, faceAttributes); });
    });
    auto places = asyncInSet(
        [&] { return watched("the places", [&] { return placesGroup(_tree, placeAttributes); }); });

    if (const auto libraryFolder = _tree.database.libraryFolder()) {
      // This walk fills the lists of stream accounts, service accounts, subscribed albums and
      // lifted children, which the later steps draw on.
      for (const auto& group : _containers.childGroupsForFolder_parentGroup(*libraryFolder)) place(group);
    }
    if (_tree.isCanceled()) return {};
    const auto allProjects = firstGroupOfType(_groups, OMCorvelAllProjectsTypeIdentifier);
    // Comes before the two steps below: the last viewed event is looked up among the children that
    // All Projects is given here.
    if (allProjects) liftProjectsOutOf(*allProjects);
    shareAllPhotosWith(allProjects.get());
    resolveLastViewedEvent(allProjects ? allProjects->childGroups() : OMMediaGroups());

    if (_tree.isCanceled()) return {};
    // Claiming a future also raises here whatever its thread raised, so neither set of attributes
    // is written unless both builders succeeded.
    adopt(faces.get());
    adopt(places.get());
    std::move(faceAttributes).write();
    std::move(placeAttributes).write();
    // Needs the stream accounts from the folder walk, and runs only after the attributes are
    // written. It is null when there is no stream to show.
    const auto tideFeed = tideFeedGroup(_tree, _streamAccounts, _containers.unreadStream());
    if (tideFeed) adopt(tideFeed);

    // A type that is not in the table gets the table's length, 9, as its position and so sorts
    // behind the listed ones; the sort is stable, so such groups keep their order. Faces and
    // places, though added late, move up to positions 2 and 3.
    std::ranges::stable_sort(_groups, {}, [](const OMMediaGroupRef& group) {
      return positionOf(group->typeIdentifier(), kTopLevelContainerOrder);
    });
    // Done after the sort, which would otherwise carry these albums to the end, as their type is
    // not in the table.
    insertAfter(firstGroupOfType(_groups, OMCorvelFlaggedTypeIdentifier), _groups, _subscribedAlbums);
    _addTopLevelChildrenFrom_to_inOrder();
    completeServiceAccounts();
    // The accounts stand right behind the stream group, or at the very end when there is none.
    // They must have been sorted by then, since the list is copied in.
    if (!insertAfter(tideFeed, _groups, _serviceAccounts)) append(_groups, _serviceAccounts);
    return std::move(_groups);
  }

 private:
  template <class Build>
  OMMediaGroupRef watched(std::string_view what, const Build& build) const {
    const TreeReads reads(_tree.library);
    OMMediaGroupRef group = build();
    reads.check(what);
    return group;
  }

  void place(const OMMediaGroupRef& group) {
    // The order matters: a folder that holds albums by type is dealt with whole, and its children
    // are not searched for service groups.
    if (_addChildrenOfGroup_toAppropriateContainer(*group) || takeServiceGroupsFrom(*group)) return;
    // A uuid such as "TVRPublishServiceFlickr" with anything after it marks an account's project,
    // which is not shown by itself.
    if (isAccountProjectUuid(group->groupID()) ||
        group->groupID() == LXFolderPublishedProjectsFolderFixedUuid) {
      return;
    }
    _groups.push_back(group);
  }

  // True when the group is dealt with and must not be shown itself, whether its children were kept
  // or dropped. The children are stored by the folder's place in the table, so those of the
  // slideshows folder land in slot 1 whenever that folder comes up.
  bool _addChildrenOfGroup_toAppropriateContainer(const OMMediaGroup& group) {
    const std::size_t position = positionOf(group.groupID(), kFoldersWithLiftedChildren);
    if (position == _liftedChildren.size()) return isOneOf(group.groupID(), kFoldersWithDroppedChildren);
    append(_liftedChildren[position], group.childGroups());
    return true;
  }

  void _addTopLevelChildrenFrom_to_inOrder() {
    for (const OMMediaGroups& children : _liftedChildren) append(_groups, children);
  }

  // Whether there were any, in which case the group itself is not shown.
  bool takeServiceGroupsFrom(const OMMediaGroup& group) {
    bool tookAny = false;
    for (const auto& child : group.childGroups()) {
      const std::string& type = child->typeIdentifier();
      // Has to be tested before the account types: the table of publishing services lists this
      // type as an account type too, and the stream accounts would end up among the service
      // accounts.
      if (type == OMCorvelTideFeedAlbumTypeIdentifier) {
        // Keyed by group id, so the accounts are later visited in the order of their ids and not
        // in that of the folder.
        _streamAccounts[child->groupID()] = child;
      } else if (isAccountGroupType(type)) {
        _serviceAccounts.push_back(child);
      } else if (type == OMTavrinSubscribedAlbumTypeIdentifier) {
        _subscribedAlbums.push_back(child);
      } else {
        continue;
      }
      tookAny = true;
    }
    return tookAny;
  }

  void adopt(OMMediaGroupRef group) {
    group->setParentID(_root.groupID());
    _groups.push_back(std::move(group));
  }

  void liftProjectsOutOf(OMMediaGroup& allProjects) {
    // These children go straight to the top level without passing through `place`. All Projects
    // then gets the full list of projects in their stead.
    for (auto& child : allProjects.childGroups()) adopt(std::move(child));
    allProjects.setChildGroups(inAllProjectsOrder(_containers.allProjectGroups(), _tree.database));
  }

  // The root and All Projects show what All Photos does. Raises when it cannot be read: the root would pass
  // for an empty library. A read that met a lock is left to end the load as after any lock.
  void shareAllPhotosWith(OMMediaGroup* allProjects) {
    // Without that album neither group is given any objects here.
    const LXAlbum* album = _containers.allPhotosAlbum();
    if (!album) return;
    // Must be made before the read below, whose completeness it reports.
    const ReadWatch reads;
    OMMediaObjects objects = _tree.contents.mediaObjectsForAlbum(*album);
    if (!reads.complete() && !_tree.library.fileLockedSince()) {
      throw Exception(
          "ReadFailedException",
          reads.failureLine(_tree.database.libraryPath(), fmt::format("the objects of {}", album->uuid())));
    }
    if (allProjects) {
      const auto folder = LXFolder::modelForUuid_fromDatabase(allProjects->groupID(), &_tree.database);
      // Takes a copy of the list, because the root takes over the list itself afterwards.
      _tree.fill(*allProjects, objects, std::nullopt, folder.get());
    }
    _tree.fill(_root, std::move(objects), album->posterVersionUuid());
  }

  // The group poses as the project that was viewed last, or goes.
  void resolveLastViewedEvent(const OMMediaGroups& projects) {
    const auto event = firstGroupOfType(_groups, OMCorvelLastViewedEventAlbumTypeIdentifier);
    if (!event) return;
    const auto project =
        std::ranges::find(projects, _containers.lastViewedEventUuid(), &OMMediaGroup::groupID);
    // This also covers a library without All Projects, for which the list is empty.
    if (project == projects.end()) {
      std::erase(_groups, event);
      return;
    }
    // The event keeps its own id and type, and takes over only the name, attributes and objects of
    // the project.
    FetchedObjects objects = fetchedObjects(**project, false);
    event->setName((*project)->name());
    event->setAttributes((*project)->attributes());
    // The mark is itself an attribute, so it is set after the project's attributes have been given
    // to the event.
    if (objects.failure) return TreeContext::markUnread(*event, *objects.failure);
    event->setMediaObjects(std::move(objects.objects));
  }

  void completeServiceAccounts() {
    for (const auto& account : _serviceAccounts) {
      if (_tree.isCanceled()) return;
      FetchedObjects children = mediaObjectsOfChildren(*account);
      // One account that cannot be read is marked with its failure and does not keep the others
      // from being filled.
      if (children.failure) {
        TreeContext::markUnread(*account, *children.failure);
      } else {
        account->setMediaObjects(std::move(children.objects));
      }
    }
    // By type first, so that the accounts of one service stand together, and by name within a
    // service.
    sortGroups(_serviceAccounts, std::array{SortDescriptor{std::string(kTypeSortKey)},
                                            SortDescriptor{std::string(kNameSortKey)}});
  }

  const TreeContext& _tree;
  OMMediaGroup& _root;
  ContainerGroups _containers;
  OMMediaGroups _groups;
  OMMediaGroups _serviceAccounts;
  OMMediaGroups _subscribedAlbums;
  std::map<std::string, OMMediaGroupRef> _streamAccounts;
  std::array<OMMediaGroups, std::size(kFoldersWithLiftedChildren)> _liftedChildren;
};

}  // namespace

OMMediaGroupRef rootGroup(const TreeContext& tree, const LibraryLocation& location, SchemaVersion schema,
                          const FaceRectangles* faceRectangles) {
  const std::string title = tree.host.rootMediaGroupTitle();
  // The host's title serves as the group's id as well as its name, and the attributes below repeat
  // it.
  auto root = tree.makeGroup(OMCorvelRootGroupTypeIdentifier, title, title);
  root->setURL(fileUrlForPath(location.libraryPath()));
  root->setModificationDate(files::modificationDate(location.ombrelSharedPath()));
  // Set before the builder runs, since filling the root with the objects of All Photos sets
  // further attributes on it.
  root->setAttributes({
      {OMCorvelAlbumTypeKey, root->mediaGroupType()},
      {OMCorvelAlbumIDKey, title},
      {OMCorvelAlbumNameKey, title},
      {OMCorvelParentKey, title},
      {kDatabaseVersionKey, schema.major},
      {kDatabaseMinorVersionKey, schema.minor},
  });
  // A read that fails here for one group alone says so to that group's fetch; any other would leave the tree
  // short of what it did not read.
  const TreeReads reads(tree.library);
  root->setChildGroups(TopLevelBuilder(tree, *root).build(faceRectangles));
  reads.check("the group tree");
  return root;
}

}  // namespace ombrel::plugin
