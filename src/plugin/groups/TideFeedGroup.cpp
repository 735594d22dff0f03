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
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"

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
  return database.adminDataEntity()
             ->numberPropertyForArea_propertyName("tidefeed", "explicitlyDisabled")
             .value_or(0) != 0;
}

struct OwnStream {
  GroupContents::KeyPhoto keyPhoto;
  // False when its objects could not be read with the tree: its group then fetches them, and fails alone as
  // any album does.
  bool isRead = true;
};

// Adds the user's own stream, unless it is empty. A read that met a lock is left to end the load as after any
// lock.
OwnStream addOwnStream(const TreeContext& tree, OMMediaGroup& tideFeed) {
  const ReadWatch reads;
  const auto album = tree.contents.ownStreamAlbum();
  if (!album) return {};
  OMMediaObjects objects = tree.contents.mediaObjectsForAlbum(*album);
  const auto makeStream = [&] {
    return tree.makeGroup(OMCorvelTideFeedAlbumTypeIdentifier, album->uuid(),
                          LXStrings::localizedString("MyTideFeed"));
  };
  if (!reads.complete() && !tree.library.fileLockedSince()) {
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

void addSharedStreams(const OMMediaGroup& account, OMMediaGroup& tideFeed) {
  for (auto& stream : account.childGroups()) {
    if (!stream->mediaObjects().empty()) tideFeed.addChildGroup(std::move(stream));
  }
}

}  // namespace

OMMediaGroupRef tideFeedGroup(const TreeContext& tree,
                              const std::map<std::string, OMMediaGroupRef>& accountGroupsByID) {
  if (isSwitchedOffInLibrary(tree.database) || !tideFeedAttachedToThisLibrary(tree)) return nullptr;
  auto tideFeed = tree.makeGroup(OMCorvelTideFeedAlbumTypeIdentifier, LXFolderStreamFolderFixedUuid,
                                 LXStrings::localizedString(LXFolderStreamFolderFixedUuid));
  const Dictionary services = tree.host.pluginManager().tideFeedEnabledServices();
  const OwnStream own =
      services[kOwnStreamServiceKey].boolValue() ? addOwnStream(tree, *tideFeed) : OwnStream();
  if (services[kSharedStreamsServiceKey].boolValue()) {
    for (const auto& [groupID, account] : accountGroupsByID) addSharedStreams(*account, *tideFeed);
  }
  if (!tideFeed->hasChildGroups()) return nullptr;
  // Unread, the own stream leaves the folder to gather its objects when they are asked for.
  if (own.isRead) tree.fill(*tideFeed, mediaObjectsOfChildren(*tideFeed), own.keyPhoto);
  return tideFeed;
}

}  // namespace ombrel::plugin
