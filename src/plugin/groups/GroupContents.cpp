/*
 * Works out which objects a library container's group shows, and writes the group attributes that
 * follow from them. An album starts from version ids, a project from its rows, and other folders
 * from what their child groups hold. Except for the stream folder, which joins its children's
 * lists as they are, the versions then pass through the custom order, the visibility and stack
 * filter and the album sort, in that order. The rows travel as plain pointers into the loaded
 * catalogue. Nothing here waits for a fetch, so child groups must have their objects before a
 * parent is built from them. Counting stops at the ids.
 */
#include "plugin/groups/GroupContents.h"

#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "host/OMKeys.h"
#include "platform/Exception.h"
#include "plugin/Lookups.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/groups/AlbumOrder.h"
#include "plugin/groups/GroupWalks.h"

namespace ombrel::plugin {
namespace {

// The same test decides whether a folder is deferred and whether its objects are built from its
// child groups, so the two answers stay in step.
bool gathersItsChildren(const LXFolder& folder) {
  return folder.folderType() == FolderType::kFolder || folder.isProjectSubfolder();
}

// Without a date on the object the group stays as it was, name included. A name that the group
// already has is kept; only the date is overwritten.
void dateAndNameProjectGroup(OMMediaGroup& group, const OMMediaObject& firstObject) {
  const auto date = firstObject.sourceProperty(kProjectDateKey).asDate();
  if (!date) return;
  group.setAttribute(kProjectDateKey, *date);
  if (group.name().value_or("").empty()) group.setName(LXFolder::localizedNameFromDate(*date));
}

// The ID, the name and the parent, up to the first of them that is missing; and the type.
Dictionary identityOf(const OMMediaGroup& group) {
  // The order of the rows matters, because the loop stops at the first null: a group with an ID
  // and a parent but no name gets only the ID. An empty ID is made null so that it stops the loop
  // too.
  const std::pair<std::string_view, Value> fields[] = {
      {OMCorvelAlbumIDKey, group.groupID().empty() ? Value() : Value(group.groupID())},
      {OMCorvelAlbumNameKey, group.name()},
      {OMCorvelParentKey, group.parentID()},
  };
  Dictionary attributes;
  for (const auto& [key, value] : fields) {
    if (value.isNull()) break;
    attributes.set(key, value);
  }
  // Type 0 leaves the key out. Any other number is stored less the offset of 500, so 512 would
  // become 12.
  if (const auto type = group.mediaGroupType(); type != 0) {
    attributes.set(OMCorvelAlbumTypeKey, type - kAlbumTypeOffset);
  }
  return attributes;
}

// What a child holds, for a group made of its children: one that did not get all of its objects fails the
// group's fetch with its line.
OMMediaObjects objectsOfChild(OMMediaGroup& child) {
  // This does not wait, so a child whose fetch is still running ends in the exception just like
  // one that failed.
  FetchedObjects fetched = fetchedObjects(child, false);
  if (fetched.failure) throw Exception(kUnreadPartException, *fetched.failure);
  return std::move(fetched.objects);
}

}  // namespace

// The default differs by kind: an album waits unless it is in the first list, while a folder waits
// only if it gathers its children or is in the second.
bool shouldDeferMediaObjectsRetrievalForContainer(const LXContainer* container) {
  static constexpr std::string_view kAlbumsReadAtOnce[] = {LXPeopleAlbumName, LXPlacesAlbumName,
                                                           LXAllPlacedPhotosAlbumName};
  static constexpr std::string_view kFoldersFetchedWhole[] = {LXFolderAllProjectsItemFixedUuid,
                                                              LXFolderStreamFolderFixedUuid};
  if (!container) return false;
  const auto folder = container->asFolder();
  if (!folder) return !isOneOf(container->uuid(), kAlbumsReadAtOnce);
  return gathersItsChildren(*folder) || isOneOf(folder->uuid(), kFoldersFetchedWhole);
}

std::shared_ptr<LXContainer> GroupContents::albumOrFolderForGroup(const OMMediaGroup& group) const {
  if (group.groupID().empty()) return nullptr;
  // Albums are asked first, so a uuid that is known as both gives the album.
  if (auto album = LXAlbum::modelForUuid_fromDatabase(group.groupID(), _library.database.get())) return album;
  return LXFolder::modelForUuid_fromDatabase(group.groupID(), _library.database.get());
}

// A container that is not a folder must be an album, since asAlbum() is dereferenced without a
// test.
OMMediaObjects GroupContents::mediaObjectsForAlbumOrFolder_inGroup(const LXContainer& container,
                                                                   OMMediaGroup& group) const {
  const auto folder = container.asFolder();
  return folder ? mediaObjectsForFolder_inGroup(*folder, group) : mediaObjectsForAlbum(*container.asAlbum());
}

OMMediaObjects GroupContents::mediaObjectsForAlbum(const LXAlbum& album) const {
  static constexpr std::string_view kFilledByTheTree[] = {OMCorvelFacesAlbumTypeIdentifier,
                                                          OMCorvelPlacesAlbumTypeIdentifier,
                                                          OMCorvelLastViewedEventAlbumTypeIdentifier};
  const Instant start = now();
  // Leaves before the time is recorded, so these albums do not count in the album timings.
  if (isOneOf(groupTypeIdentifierForObject(album), kFilledByTheTree)) return {};

  // The catalogue's id list is the restriction. A missing result is treated as no versions at all,
  // not as an album without a limit.
  const auto ids = versionIdsOfAlbum(album, _catalogue.versionIdList);
  const Versions versions =
      customSortVersionUuids_forAlbum(ids ? versionUuidsForVersionIds(*ids) : Versions(), &album);
  OMMediaObjects objects = mediaObjectsForVersionUuids_sortForAlbum(versions, &album);
  _library.perfLogger->recordMediaObjectsForAlbumTime(start);
  return objects;
}

OMMediaObjects GroupContents::mediaObjectsForFolder_inGroup(const LXFolder& folder,
                                                            OMMediaGroup& group) const {
  const Instant start = now();
  OMMediaObjects objects;
  // The stream folder is tested first because its list needs neither catalogue rows nor a sort of
  // its own. A folder that fits neither branch keeps the empty list.
  if (folder.uuid() == LXFolderStreamFolderFixedUuid) {
    objects = mediaObjectsOfStreams(group);
  } else if (folder.isProject() || gathersItsChildren(folder)) {
    // The implicit album may be null. Then there is no custom order, and the stacks are not
    // reduced to their picks.
    const auto album = folder.implicitAlbum();
    Versions versions = folder.isProject() ? versionsOfProject(folder) : versionsOfChildren(group);
    objects = mediaObjectsForVersionUuids_sortForAlbum(
        customSortVersionUuids_forAlbum(std::move(versions), album.get()), album.get());
  }
  // Has to follow the sort and the filter, because the first object shown is the one that supplies
  // the date. A project with nothing to show leaves its group untouched.
  if (folder.isProject() && !objects.empty()) dateAndNameProjectGroup(group, *objects.front());
  _library.perfLogger->recordMediaObjectsForFolderTime(start);
  return objects;
}

std::shared_ptr<LXAlbum> GroupContents::ownStreamAlbum() const {
  const auto folder =
      LXFolder::modelForUuid_fromDatabase(LXFolderStreamFolderFixedUuid, _library.database.get());
  auto album = folder ? folder->implicitAlbum() : nullptr;
  // Of any subclass, but in the stream folder: another album that the folder names, such as All Photos, would
  // lose every picture but the stream's.
  return album && album->folderUuid() == LXFolderStreamFolderFixedUuid ? album : nullptr;
}

// The folder test comes first, so the lookups in ownStreamAlbum() run only for albums that lie in
// the stream folder. Uuids are compared, so two model objects for one album still match.
bool GroupContents::isOwnStream(const LXAlbum& album) const {
  if (album.folderUuid() != LXFolderStreamFolderFixedUuid) return false;
  const auto own = ownStreamAlbum();
  return own && own->uuid() == album.uuid();
}

// The own stream's members are those of the version rows, which also take them out of every other album: a
// set that the library stores of them could name any ids.
std::optional<QdRidList> GroupContents::versionIdsOfAlbum(const LXAlbum& album,
                                                          const QdRidList& restriction) const {
  // Only this branch heeds the canceler, and only it can return no value. The own stream below
  // gives a list in any case, though perhaps an empty one.
  if (!isOwnStream(album)) return album.versionIdsViaSqlRestrictedToIds_canceler(&restriction, _canceler);
  // The list starts empty, so the union takes in all stream ids and the intersection then trims
  // them. With stream ids 3, 5 and 9 and a restriction of 5, 9 and 12, the result is 5 and 9.
  QdRidList ids;
  ids.orRids(LXRatingIndex::allStreamVersionIds(_library.database.get()).get());
  ids.andRids(restriction);
  return ids;
}

// The stream folder shows what its streams show, each of which was read with the tree: whether it is shown
// depends on it.
OMMediaObjects GroupContents::mediaObjectsOfStreams(const OMMediaGroup& group) const {
  // Lists are joined in child order and repeats are kept: an object in two streams appears twice.
  // One unread child fails the whole folder through the exception.
  OMMediaObjects objects;
  for (const auto& child : group.childGroups()) {
    OMMediaObjects own = objectsOfChild(*child);
    objects.insert(objects.end(), own.begin(), own.end());
  }
  return objects;
}

GroupContents::Versions GroupContents::versionUuidsForVersionIds(const QdRidList& ids) const {
  Versions versions;
  // The result follows the order of the id list. Ids without a catalogue row drop out silently, so
  // the result can be shorter than the list.
  for (const Rid id : ids) {
    if (const auto* version = _catalogue.masterImageList.rowForId(id)) versions.push_back(version);
  }
  return versions;
}

GroupContents::Versions GroupContents::versionsOfProject(const LXFolder& project) const {
  QdEntity& table = *_library.database->versionEntity();
  // The query below runs only when the index gives no answer. An index that answers with an empty
  // list still counts, and the project is then empty.
  const auto indexed = table.ridIndexListForIndexName_value("projectUuid", project.uuid());
  if (indexed) return versionUuidsForVersionIds(*indexed);
  return versionUuidsForVersionIds(
      table.selectDistinctList_where("modelId", "projectUuid=?", {project.uuid()}));
}

GroupContents::Versions GroupContents::versionsOfChildren(const OMMediaGroup& group) const {
  // Going through ids merges a picture that several children hold into one entry, unlike the
  // stream folder's list. The children's order is lost here, so the order must come from the
  // sorting steps that follow.
  QdRidList ids;
  for (const auto& child : group.childGroups()) {
    for (const auto& object : objectsOfChild(*child)) {
      if (const auto* version = _catalogue.masterImageList.rowForUuid(object->objectID())) {
        ids.setRid(version->id);
      }
    }
  }
  return versionUuidsForVersionIds(ids);
}

GroupContents::Versions GroupContents::customSortVersionUuids_forAlbum(Versions versions,
                                                                       const LXAlbum* album) const {
  if (!album || !album->isCustomSorted()) return versions;
  // The uuids are copied out before the vector is cleared, since the same vector is refilled in
  // the new order.
  std::vector<std::string> uuids;
  uuids.reserve(versions.size());
  for (const auto* version : versions) uuids.push_back(version->uuid.str());

  versions.clear();
  // What the sort order returns is the whole result: a version that it leaves out is gone from the
  // album's list, and a uuid that the catalogue does not know is skipped.
  for (const std::string& uuid : album->customSortOrder()->sortVersionUuids_forAlbum(uuids, *album)) {
    if (const auto* version = _catalogue.masterImageList.rowForUuid(uuid)) versions.push_back(version);
  }
  return versions;
}

OMMediaObjects GroupContents::mediaObjectsForVersionUuids_sortForAlbum(const Versions& versions,
                                                                       const LXAlbum* album) const {
  // This holds for every album in the stream folder, not just the folder's own, and for published
  // albums. Their pictures may be ones that the library itself hides.
  const bool showsWhatTheLibraryDoesNot =
      album && (album->folderUuid() == LXFolderStreamFolderFixedUuid || album->isPublished());
  OMMediaObjects objects;
  objects.reserve(versions.size());
  for (const auto* version : versions) {
    // A row without an object has nothing to show, whatever its flags say, so no null gets into
    // the list.
    if (!version->object || !(version->showInLibrary || showsWhatTheLibraryDoesNot)) continue;
    // Stacks are reduced only for an album. A stack of three visible versions gives three objects
    // when the album is null, but one in an album that has its own pick among them.
    if (!album || version->stackUuid.empty() || standsForItsStack(*version, *album)) {
      objects.push_back(version->object);
    }
  }
  sortForAlbum(objects, album);
  return objects;
}

bool GroupContents::standsForItsStack(const CataloguedVersion& version, const LXAlbum& album) const {
  // An album's own pick overrules the library's pick for the stack: with B picked in the album and
  // A in the library, only B is shown. An album or stack without an entry yields an empty pick and
  // falls through to the library's.
  const auto& albumPicks = valueOrEmpty(_catalogue.albumPicksForStackUuidForAlbumUuid, album.uuid());
  if (const auto& pick = valueOrEmpty(albumPicks, version.stackUuid.view()); !pick.empty()) {
    return version.uuid == pick;
  }
  // Without a pick of its own, a user smart album that is not magic keeps every member of the
  // stack; other albums keep just the library's pick.
  return version.uuid == valueOrEmpty(_catalogue.stackPickUuidForStackUuid, version.stackUuid.view()) ||
         (album.isUserSmartAlbum() && !album.isMagic());
}

std::uint64_t GroupContents::mediaObjectsCountForGroup_withMediaTypeMask(const OMMediaGroup& group,
                                                                         OMMediaTypeMask mask) const {
  const auto container = albumOrFolderForGroup(group);
  if (!container) return 0;
  const auto folder = container->asFolder();
  // A folder is counted through its implicit album, and one without such an album counts as 0.
  const auto album = folder ? folder->implicitAlbum() : container->asAlbum();
  std::uint64_t count = 0;
  for (const auto& [type, idsOfType] : _catalogue.versionIdListForMediaType) {
    if (!album || (mask & mediaTypeMaskForMediaType(type)) == 0) continue;
    // Each type's ids serve as the restriction, so 40 members of one type and 3 of another give 43
    // when the mask covers both. Visibility is not tested, so the count can exceed the number of
    // objects shown.
    if (const auto ids = versionIdsOfAlbum(*album, idsOfType)) count += ids->count();
  }
  return count;
}

void GroupContents::addPasteboardAttributesAndKeyPhotoForContainer_toGroup_keyPhotoUuid(
    const LXContainer* container, OMMediaGroup& group, const KeyPhoto& keyPhoto) const {
  // A group whose fetch has not ended passes an empty list here, and its photo count is written as
  // 0.
  setAttributesForObjects(container, group, keyPhoto, presentMediaObjects(group));
}

void GroupContents::setAttributesForObjects(const LXContainer* container, OMMediaGroup& group,
                                            const KeyPhoto& keyPhoto, const OMMediaObjects& objects) const {
  const Instant start = now();
  // All changes go into this local dictionary, and the group receives them in the single
  // setAttributes() call at the end.
  Dictionary attributes = identityOf(group);
  attributes.merge(group.attributes());
  if (container) _addModelIdToGroup_attributes_container(group, &attributes, *container);

  // The given key photo is used only when there is no container. If the choice is null, the one
  // already among the attributes is tried.
  Value key = container ? container->posterVersionUuid() : keyPhoto;
  if (key.isNull()) key = attributes[kKeyPhotoUuidKey];
  // A key photo must name a catalogued version that has an object. Otherwise the first object
  // takes its place, and with no objects there is no key photo.
  const auto* keyVersion = key.isText() ? _catalogue.masterImageList.rowForUuid(*key.asText()) : nullptr;
  if (!keyVersion || !keyVersion->object) {
    key = objects.empty() ? Value() : Value(objects.front()->objectID());
  }
  // Erased first, so that an earlier key photo does not survive when the new one is null.
  attributes.erase(OMCorvelProjectKeyPhotoKey);
  attributes.setIfPresent(OMCorvelProjectKeyPhotoKey, std::move(key));

  if (group.typeIdentifier() == OMCorvelMasterLibraryTypeIdentifier) attributes.set(OMCorvelMasterKey, 1);
  attributes.set(OMCorvelPhotoCountKey, objects.size());
  // The ids keep the order of the objects. The count above is written even when it is 0, but this
  // list is written only when it has entries.
  if (!objects.empty()) {
    Array ids;
    ids.reserve(objects.size());
    for (const auto& object : objects) ids.emplace_back(object->objectID());
    attributes.set(OMCorvelKeyListKey, std::move(ids));
  }
  group.setAttributes(std::move(attributes));
  _library.perfLogger->recordAddPasteboardAttributesTime(start);
}

void GroupContents::_addModelIdToGroup_attributes_container(OMMediaGroup& group, Dictionary* attributes,
                                                            const LXContainer& container) {
  const auto folder = container.asFolder();
  const auto implicitAlbum = folder ? folder->implicitAlbum() : nullptr;
  // A folder without an implicit album falls back to its own id.
  const Rid id = implicitAlbum ? implicitAlbum->modelId() : container.modelId();
  // Given a dictionary, the id goes there and the group is left alone. A caller that is about to
  // replace all of the group's attributes needs this, or the id would be lost.
  if (attributes) {
    attributes->set(kModelIdKey, id);
  } else {
    group.setAttribute(kModelIdKey, id);
  }
}

}  // namespace ombrel::plugin
