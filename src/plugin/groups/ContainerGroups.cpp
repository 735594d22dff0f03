/*
 * Builds the tree of groups by recursion: childGroupsForFolder_parentGroup goes through a folder's
 * children, addChild chooses how each is made, and mediaGroupForContainer_parentID comes back to
 * the first for a child that is a folder. Published albums go one level lower, under a group for
 * their account. The folders seen, the depth, the project groups, the All Photos album and the
 * first unread stream are kept in the object and grow during the walk. So read the accessors for
 * them after the walk, and use a new object for another walk, since this one would take the
 * folders as already seen.
 */
#include "plugin/groups/ContainerGroups.h"

#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "host/OMKeys.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "plugin/Lookups.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/groups/PublishingServices.h"
#include "plugin/groups/TreeReads.h"

namespace ombrel::plugin {
namespace {

// Whoever walks the tree recurses, so a damaged library must not make it deeper than a stack can follow.
constexpr std::size_t kMaxFolderDepth = 256;

// These are turned away before their children are visited, so the walk does not reach what lies
// below them by this way.
constexpr std::string_view kContainersWithoutGroup[] = {
    LXTrashAlbumName,
    LXFolderTrashFolderFixedUuid,
    LXRejectedAlbumName,
    LXRotationAlbumName,
    LXPeopleFilterBarAlbumName,
    LXPlacesFilterBarAlbumName,
    LXAllPlacedPhotosAlbumName,
    LXPeopleAlbumName,
    kTopLevelKeepsakesFolderFixedUuid,
    LXFolderStreamFolderFixedUuid,
};

constexpr std::string_view kPublishedAlbumView = "TVPublishedAlbum";
constexpr std::string_view kStreamRelationshipKey = "TVRPublishSetSharedTideFeedRelationshipStateKey";
constexpr std::string_view kStreamAccountKeys[] = {
    "TVRPublishSetSharedTideFeedFullnameKey", "TVRPublishSetSharedTideFeedEmailKey", kStreamRelationshipKey};
// A relationship that is not listed here, such as 1, gives no account name, and the stream is then
// not shown.
constexpr std::pair<std::int64_t, std::string_view> kStreamAccountNamesByRelationship[] = {{0, "Owned"},
                                                                                           {2, "Subscribed"}};

// Whatever passes has a service name, and the functions that take a published album dereference it
// without asking again. An album of the subscription service does not pass, and is built like an
// ordinary album.
bool isPublishedAlbum(const LXAlbum& album) {
  return album.isPublished() && album.serviceName() && album.serviceName() != kSubscriptionService;
}

// Null for the album of any other service.
Value sharedStreamSettings(const LXAlbum& album) {
  if (album.serviceName() != kSharedTideFeedService) return {};
  return album.valueForKey_forIdentifier("settings", kPublishedAlbumView)[kSharedTideFeedService];
}

Dictionary accountPartOf(const Value& streamSettings) {
  Dictionary account;
  for (const std::string_view key : kStreamAccountKeys) account.setIfPresent(key, streamSettings[key]);
  return account;
}

// Whether the account is switched on; true, with why it is not known, when the accounts cannot be read.
bool isEnabled(const LXAlbum& album, const WebPublishingAccounts& accounts,
               std::optional<std::string>& unread) {
  try {
    return accounts._webAccount_isEnabledForService(album.serviceAccountName(), *album.serviceName());
  } catch (const Exception& failure) {
    // Only a part that could not be read is turned into an answer; another exception goes on to
    // the caller.
    if (failure.name() != kUnreadPartException) throw;
    unread = std::string(failure.reason());
    return true;
  }
}

// The account under which a published album is shown; none when it is not shown. An album whose account
// may or may not be switched on, as the accounts could not be read, is shown, with that reason.
std::optional<std::string> accountNameOf(const LXAlbum& album, const WebPublishingAccounts& accounts,
                                         std::optional<std::string>& unread) {
  const std::string& service = *album.serviceName();
  const bool isSharedStream = service == kSharedTideFeedService;
  // Shared streams skip this question, because their relationship decides below whether they are
  // shown.
  if (!isSharedStream && !isEnabled(album, accounts, unread)) return std::nullopt;

  // The full name is preferred unless it is missing or empty. With no account name to fall back on
  // either, the album is logged and not shown.
  const auto& name =
      album.serviceFullName().value_or("").empty() ? album.serviceAccountName() : album.serviceFullName();
  if (!name) {
    logMessage(fmt::format("WARNING: missing serviceAccountName for service {} album {}", service,
                           album.displayName().value_or("")));
  }
  // From here on a shared stream no longer needs its name, which only had to exist. It is filed
  // under Owned or Subscribed instead, so streams of several accounts can share one group.
  if (!name || !isSharedStream) return name;

  const Value stream = sharedStreamSettings(album);
  const auto relationship =
      lookUp(kStreamAccountNamesByRelationship, stream[kStreamRelationshipKey].integerValue());
  // The null test is needed because 0 is a real relationship: a stream without settings must not
  // pass for an owned one.
  return relationship && !stream.isNull() ? std::optional<std::string>(*relationship) : std::nullopt;
}

}  // namespace

// Keeps the tree context by reference, so the context must outlive this object.
ContainerGroups::ContainerGroups(const TreeContext& tree)
    : _tree(tree),
      _accounts(tree.database.libraryPath()),
      _lastViewedEventUuid(adminText(tree.database, "database.Tavrin", "lastEmptyEventUuid").value_or("")) {}

bool ContainerGroups::_seenThisFolder(const LXFolder& folder) {
  // One insert both asks and marks: its second is false when the uuid was there already. Asking
  // twice about the same folder therefore gives two different answers.
  return !_seenFolderUuids.insert(folder.uuid()).second;
}

OMMediaGroups ContainerGroups::childGroupsForFolder_parentGroup(const LXFolder& folder) {
  if (_seenThisFolder(folder)) return {};
  // Counts the buildSubtree calls under way: the folder where the walk starts has 0, a folder in
  // it has 1. One at 256 still gets its group, but no children.
  if (_depth == kMaxFolderDepth) {
    logLoadEvent(fmt::format("Folder {} is nested too deeply. Ignoring its children.", folder.uuid()));
    return {};
  }
  const Instant start = now();
  Children children = {folder};
  for (const auto& child : folder.arrangedChildren()) {
    // A cancelled walk ends early and returns the groups made so far.
    if (_tree.isCanceled()) break;
    addChild(*child, children);
  }
  // Moving the start forward by the time spent below leaves the folder's own share: of 50 ms with
  // 40 ms in subtrees, 10 ms are recorded. Nested folders record their own, so nothing is counted
  // twice.
  _tree.perfLogger.recordChildGroupsForFolderTime(start + children.timeInSubtrees);
  return std::move(children.groups);
}

// The published test must come before the last branch, which would hang the album directly under
// the folder and not under its account.
void ContainerGroups::addChild(const LXContainer& child, Children& children) {
  const auto album = child.asAlbum();
  if (album && album->uuid() == LXEventFilterBarAlbumName && _lastViewedEventUuid.empty()) {
    logLoadEvent(" removing empty last viewed event " + album->description());
  } else if (album && isPublishedAlbum(*album)) {
    addPublishedAlbum(*album, children);
  } else if (auto group = buildSubtree(child, children.folder.uuid(), children)) {
    children.groups.push_back(std::move(group));
  }
}

bool ContainerGroups::streamSettingsAreRead(const LXAlbum& album) {
  if (album.serviceName() != kSharedTideFeedService) return true;
  const GroupReads reads(_tree.library);
  // Read only to learn whether the read fails; the value is dropped. The first failure is the one
  // kept, and later ones do not replace it.
  sharedStreamSettings(album);
  auto failure = reads.failure(fmt::format("the settings of {}", album.uuid()));
  if (!failure) return true;
  if (!_unreadStream) _unreadStream = std::move(failure);
  return false;
}

void ContainerGroups::addPublishedAlbum(const LXAlbum& album, Children& children) {
  if (!streamSettingsAreRead(album)) return;
  std::optional<std::string> unread;
  const auto accountName = accountNameOf(album, _accounts, unread);
  if (!accountName) return;
  const std::string& serviceName = *album.serviceName();
  const std::string accountID = fmt::format("{}_{}", serviceName, *accountName);
  Value stream = sharedStreamSettings(album);

  // A reference to the place in the map, so that filling it registers the account for the folder's
  // next album with the same service and name. The map belongs to one folder, so the same account
  // in another folder gets a group of its own there.
  OMMediaGroupRef& account = children.accountGroupsByID[accountID];
  if (!account) {
    const PublishingService* service = publishingServiceNamed(serviceName);
    account = _tree.makeGroup(service ? service->accountGroupType : "", accountID, accountName,
                              children.folder.uuid());
    if (!stream.isNull()) stream = accountPartOf(stream);
    account->setAttribute(kSharedTideFeedService, stream);
    // The account takes the place of its first album among the folder's children; later albums
    // only join it.
    children.groups.push_back(account);
  }

  const auto group = buildSubtree(album, accountID, children);
  if (!group) return;
  if (unread) group->setAttribute(kUnreadGroupReasonKey, *unread);
  account->addChildGroup(group);
  if (stream.isNull()) return;
  group->setAttribute(kSharedTideFeedService, stream);
  group->setAttribute(kKeyPhotoUuidKey,
                      album.valueForKey_forIdentifier(kKeyPhotoUuidKey, kPublishedAlbumView));
}

OMMediaGroupRef ContainerGroups::buildSubtree(const LXContainer& container, const std::string& parentID,
                                              Children& children) {
  const Instant start = now();
  ++_depth;
  auto group = mediaGroupForContainer_parentID(container, parentID);
  --_depth;
  // Goes to the Children of the folder above, which subtracts it from its own time.
  children.timeInSubtrees += now() - start;
  return group;
}

OMMediaGroupRef ContainerGroups::mediaGroupForContainer_parentID(const LXContainer& container,
                                                                 const std::string& parentID) {
  const std::string& uuid = container.uuid();
  // This catches a container that is its own parent. Longer loops end at _seenThisFolder, which
  // does not enter a folder twice.
  if (uuid.empty() || uuid == parentID) {
    logLoadEvent(
        fmt::format("Circular reference or nil uuid detected. Parent uuid {}. Ignoring child with uuid {}.",
                    parentID, uuid));
    return nullptr;
  }
  if (isOneOf(uuid, kContainersWithoutGroup)) return nullptr;

  auto group =
      _tree.makeGroup(groupTypeIdentifierForObject(container), uuid, container.displayName(), parentID);
  const auto folder = container.asFolder();
  // The children are set first, so the group that is handed on for the media objects below already
  // has them.
  if (folder) group->setChildGroups(childGroupsForFolder_parentGroup(*folder));
  if (group->typeIdentifier() == OMCorvelAllPhotosTypeIdentifier) _allPhotosAlbum = container.asAlbum();
  // A deferred container gets only what identifies it; none of the steps below is done for it.
  if (shouldDeferMediaObjectsRetrievalForContainer(&container)) {
    GroupContents::_addModelIdToGroup_attributes_container(*group, nullptr, container);
    return group;
  }

  OMMediaObjects objects = _tree.contents.mediaObjectsForAlbumOrFolder_inGroup(container, *group);
  if (folder && folder->isProject() && !isAccountProjectUuid(uuid)) {
    // Returning before noteProject keeps a hidden empty project out of the list of projects as
    // well as out of the tree. The test must also come before fill, which is given the objects by
    // move.
    if (objects.empty() && folder->isHiddenWhenEmpty()) return nullptr;
    noteProject(group);
  }
  _tree.fill(*group, std::move(objects), std::nullopt, &container);
  return group;
}

void ContainerGroups::noteProject(const OMMediaGroupRef& group) {
  // The list shares the group with the tree, so it also shows what fill adds afterwards.
  _allProjectGroups.push_back(group);
  group->setAttribute(OMMediaObjectCommentsKey,
                      valueOrEmpty(_tree.catalogue.commentsByEventUuid, std::string_view(group->groupID())));
}

}  // namespace ombrel::plugin
