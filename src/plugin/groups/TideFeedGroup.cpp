#include "plugin/groups/TideFeedGroup.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/FolderKinds.h"
#include "host/OMKeys.h"
#include "host/OMPluginManager.h"
#include "platform/Exception.h"
#include "plugin/groups/GroupWalks.h"
#include "plugin/groups/TreeReads.h"

namespace ombrel::plugin {
namespace {

constexpr std::string_view kReadFailedException = "ReadFailedException";

// A library that keeps no uuid is given a new one for the open, which no stream is attached to. Raises when
// the uuid could not be read: whether the stream is this library's cannot be told then, and a library without
// its streams would pass for one that has none.
bool tideFeedAttachedToThisLibrary(const TreeContext& tree) {
  const std::optional<std::string> attachedTo = tree.host.pluginManager().tideFeedLibraryId();
  if (!attachedTo || attachedTo->empty()) return false;
  if (tree.database.uuidIsUnknown()) {
    throw Exception(kReadFailedException,
                    fmt::format("{}: the library's uuid cannot be read, so its streams cannot be told",
                                tree.database.libraryPath()));
  }
  return tree.database.uuid() == attachedTo;
}

bool isSwitchedOffInLibrary(LXDatabase& database) {
  return adminNumber(database, "tidefeed", "explicitlyDisabled").value_or(0) != 0;
}

struct OwnStream {
  GroupContents::KeyPhoto keyPhoto;
  // False when its objects could not be read with the tree: its group then fetches them, and fails alone as
  // any album does.
  bool isRead = true;
};

// Adds the user's own stream, unless it is empty. Which album it is, the tree's reads tell.
OwnStream addOwnStream(const TreeContext& tree, OMMediaGroup& tideFeed) {
  const auto album = tree.contents.ownStreamAlbum();
  if (!album) return {};
  const GroupReads reads(tree.library);
  OMMediaObjects objects = tree.contents.mediaObjectsForAlbum(*album);
  const auto makeStream = [&] {
    return tree.makeGroup(OMCorvelTideFeedAlbumTypeIdentifier, album->uuid(),
                          LXStrings::localizedString("MyTideFeed"));
  };
  if (reads.failure(album->uuid())) {
    tideFeed.addChildGroup(makeStream());
    return {.isRead = false};
  }
  if (objects.empty()) return {};

  const auto& newerEnd =
      objects.front()->displayDate() < objects.back()->displayDate() ? objects.back() : objects.front();
  std::string keyPhoto = album->posterVersionUuid().value_or(newerEnd->objectID().str());
  auto stream = makeStream();
  tree.fill(*stream, std::move(objects), keyPhoto);
  tideFeed.addChildGroup(std::move(stream));
  return {.keyPhoto = keyPhoto};
}

// Those that have objects. One whose objects could not be read stays, and fails the folder's fetch with its
// line: it would otherwise pass for an empty one.
void addSharedStreams(const OMMediaGroup& account, OMMediaGroup& tideFeed) {
  for (auto& stream : account.childGroups()) {
    const FetchedObjects fetched = fetchedObjects(*stream, true);
    if (fetched.failure || !fetched.objects.empty()) tideFeed.addChildGroup(std::move(stream));
  }
}

}  // namespace

OMMediaGroupRef tideFeedGroup(const TreeContext& tree,
                              const std::map<std::string, OMMediaGroupRef>& accountGroupsByID,
                              const std::optional<std::string>& unreadStream) {
  if (isSwitchedOffInLibrary(tree.database) || !tideFeedAttachedToThisLibrary(tree)) return nullptr;
  auto tideFeed = tree.makeGroup(OMCorvelTideFeedAlbumTypeIdentifier, LXFolderStreamFolderFixedUuid,
                                 LXStrings::localizedString(LXFolderStreamFolderFixedUuid));
  const Dictionary services = tree.host.pluginManager().tideFeedEnabledServices();
  const OwnStream own =
      services[kOwnStreamServiceKey].boolValue() ? addOwnStream(tree, *tideFeed) : OwnStream();
  const bool sharesStreams = services[kSharedStreamsServiceKey].boolValue();
  if (sharesStreams) {
    for (const auto& [groupID, account] : accountGroupsByID) addSharedStreams(*account, *tideFeed);
    if (unreadStream) {
      TreeContext::markUnread(*tideFeed, *unreadStream);
      return tideFeed;
    }
  }
  if (!tideFeed->hasChildGroups()) return nullptr;
  // Unread, the own stream leaves the folder to gather its objects when they are asked for.
  if (own.isRead) tree.fillFromChildren(*tideFeed, own.keyPhoto);
  return tideFeed;
}

}  // namespace ombrel::plugin
