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

// A stream with no objects is left out, so whether one stays is known only once its objects are read: a
// read that failed is tried again first, as a fetch that failed is at the next request, and one that fails
// again keeps the stream, with its line, which the folder's fetch then fails with.
constexpr int kReadsOfAStream = 2;

struct OwnStream {
  GroupContents::KeyPhoto keyPhoto;
  std::optional<std::string> failure;
};

// Adds the user's own stream, unless it is empty. Which album it is, the tree's reads tell.
OwnStream addOwnStream(const TreeContext& tree, OMMediaGroup& tideFeed) {
  const auto album = tree.contents.ownStreamAlbum();
  if (!album) return {};
  OMMediaObjects objects;
  std::optional<std::string> failure;
  for (int reads = 0; reads == 0 || (failure && reads < kReadsOfAStream); ++reads) {
    const GroupReads watch(tree.library);
    objects = tree.contents.mediaObjectsForAlbum(*album);
    failure = watch.failure(album->uuid());
  }
  if (!failure && objects.empty()) return {};
  auto stream = tree.makeGroup(OMCorvelTideFeedAlbumTypeIdentifier, album->uuid(),
                               LXStrings::localizedString("MyTideFeed"));
  if (failure) {
    TreeContext::markUnread(*stream, *failure);
    tideFeed.addChildGroup(std::move(stream));
    return {.failure = std::move(failure)};
  }

  const auto& newerEnd =
      objects.front()->displayDate() < objects.back()->displayDate() ? objects.back() : objects.front();
  std::string keyPhoto = album->posterVersionUuid().value_or(newerEnd->objectID().str());
  tree.fill(*stream, std::move(objects), keyPhoto);
  tideFeed.addChildGroup(std::move(stream));
  return {.keyPhoto = keyPhoto};
}

// Those that have objects; the line of the first whose objects could not be read, which stays.
std::optional<std::string> addSharedStreams(const OMMediaGroup& account, OMMediaGroup& tideFeed) {
  std::optional<std::string> firstFailure;
  for (auto& stream : account.childGroups()) {
    FetchedObjects fetched = fetchedObjects(*stream, true);
    for (int reads = 1; fetched.failure && reads < kReadsOfAStream; ++reads) {
      fetched = fetchedObjects(*stream, true);
    }
    if (fetched.failure && !firstFailure) firstFailure = fetched.failure;
    if (fetched.failure || !fetched.objects.empty()) tideFeed.addChildGroup(std::move(stream));
  }
  return firstFailure;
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
  std::optional<std::string> failure = own.failure;
  if (services[kSharedStreamsServiceKey].boolValue()) {
    for (const auto& [groupID, account] : accountGroupsByID) {
      auto shared = addSharedStreams(*account, *tideFeed);
      if (!failure) failure = std::move(shared);
    }
    if (!failure) failure = unreadStream;
  }
  // Which streams it holds is not known then, and a later fetch of one that passed would not tell it.
  if (failure) {
    TreeContext::markUnread(*tideFeed, *failure);
    return tideFeed;
  }
  if (!tideFeed->hasChildGroups()) return nullptr;
  tree.fillFromChildren(*tideFeed, own.keyPhoto);
  return tideFeed;
}

}  // namespace ombrel::plugin
