#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/OMMediaGroup.h"
#include "plugin/groups/GroupTypes.h"
#include "plugin/loading/CurrentLibrary.h"

namespace ombrel::plugin {

// Whether the container's objects wait for the first request, and are not read with the tree. False for null.
bool shouldDeferMediaObjectsRetrievalForContainer(const LXContainer* container);

// Which of a library's objects a group shows, in which order, and the attributes that follow from them. It
// only reads the library, which must outlive it, so any number of threads may do so at once.
class GroupContents {
 public:
  using Versions = std::vector<const CataloguedVersion*>;
  using KeyPhoto = std::optional<std::string>;

  explicit GroupContents(const LoadedLibrary& library, const QdKCanceler* canceler = nullptr)
      : _library(library), _catalogue(library.catalogue), _canceler(canceler) {}

  // Null when the library has neither.
  std::shared_ptr<LXContainer> albumOrFolderForGroup(const OMMediaGroup& group) const;

  OMMediaObjects mediaObjectsForAlbumOrFolder_inGroup(const LXContainer& container,
                                                      OMMediaGroup& group) const;
  // Empty for Faces, Places and the last viewed event, which get their objects from the tree.
  OMMediaObjects mediaObjectsForAlbum(const LXAlbum& album) const;
  // A project's own objects, which also give its group a date and, failing a name, a name. For any other
  // folder, what the group's children hold at this moment; throws an UnreadPartException with the line of a
  // child whose fetch did not give it all of its objects.
  OMMediaObjects mediaObjectsForFolder_inGroup(const LXFolder& folder, OMMediaGroup& group) const;
  // Those that the album shows, with its stacks reduced to their picks, in its order. The album may be null.
  OMMediaObjects mediaObjectsForVersionUuids_sortForAlbum(const Versions& versions,
                                                          const LXAlbum* album) const;

  // The stream folder's own album, in that folder; null when the folder names none, or an album of another
  // folder or kind.
  std::shared_ptr<LXAlbum> ownStreamAlbum() const;

  // From ids alone, without a fetch; every member of a stack counts.
  std::uint64_t mediaObjectsCountForGroup_withMediaTypeMask(const OMMediaGroup& group,
                                                            OMMediaTypeMask mask) const;

  // Completes the group's attributes from the objects that it has now. A container's own key photo comes
  // before the one given.
  void addPasteboardAttributesAndKeyPhotoForContainer_toGroup_keyPhotoUuid(
      const LXContainer* container, OMMediaGroup& group, const KeyPhoto& keyPhoto = std::nullopt) const;
  // The same from the objects that it is about to get.
  void setAttributesForObjects(const LXContainer* container, OMMediaGroup& group, const KeyPhoto& keyPhoto,
                               const OMMediaObjects& objects) const;
  // A folder is known by the id of its implicit album.
  static void _addModelIdToGroup_attributes_container(OMMediaGroup& group, Dictionary* attributes,
                                                      const LXContainer& container);

 private:
  // The stream folder's own album.
  bool isOwnStream(const LXAlbum& album) const;
  // Its ids among those given; none for a smart album that selects nothing.
  std::optional<QdRidList> versionIdsOfAlbum(const LXAlbum& album, const QdRidList& restriction) const;
  OMMediaObjects mediaObjectsOfStreams(const OMMediaGroup& group) const;
  Versions versionUuidsForVersionIds(const QdRidList& ids) const;
  Versions versionsOfProject(const LXFolder& project) const;
  Versions versionsOfChildren(const OMMediaGroup& group) const;
  Versions customSortVersionUuids_forAlbum(Versions versions, const LXAlbum* album) const;
  bool standsForItsStack(const CataloguedVersion& version, const LXAlbum& album) const;

  const LoadedLibrary& _library;
  const Catalogue& _catalogue;
  const QdKCanceler* _canceler;
};

}  // namespace ombrel::plugin
