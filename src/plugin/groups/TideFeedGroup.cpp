#include "plugin/groups/TideFeedGroup.h"

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "host/OMKeys.h"
#include "host/OMPluginManager.h"
#include "platform/Exception.h"
#include "plugin/groups/GroupWalks.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::plugin {
namespace {

constexpr std::string_view kReadFailedException = "ReadFailedException";

bool tideFeedAttachedToThisLibrary(const TreeContext& tree) {
  const std::string uuid = tree.database.uuid();
  return !uuid.empty() && tree.host.pluginManager().tideFeedLibraryId() == uuid;
}

bool isSwitchedOffInLibrary(LXDatabase& database) {
  return database.adminDataEntity()
             ->numberPropertyForArea_propertyName("tidefeed", "explicitlyDisabled")
             .value_or(0) != 0;
}

// Answers the stream's key photo; none when there is no stream. Raises when the stream could not be read,
// which is not to say that there is none; a read that met a lock is left to end the load as after any lock.
GroupContents::KeyPhoto addOwnStream(const TreeContext& tree, OMMediaGroup& tideFeed) {
  const ReadWatch reads;
  const auto folder = LXFolder::modelForUuid_fromDatabase(LXFolderStreamFolderFixedUuid, &tree.database);
  const auto album = folder ? folder->implicitAlbum() : nullptr;
  OMMediaObjects objects = album ? tree.contents.mediaObjectsForAlbum(*album) : OMMediaObjects();
  if (!reads.complete() && !tree.library.fileLockedSince()) {
    throw Exception(kReadFailedException,
                    fmt::format("{}: the objects of {} could not be read", tree.database.libraryPath(),
                                album ? album->uuid() : LXFolderStreamFolderFixedUuid));
  }
  if (objects.empty()) return std::nullopt;

  const auto& newerEnd =
      objects.front()->displayDate() < objects.back()->displayDate() ? objects.back() : objects.front();
  std::string keyPhoto = album->posterVersionUuid().value_or(newerEnd->objectID().str());
  auto stream = tree.makeGroup(OMCorvelTideFeedAlbumTypeIdentifier, album->uuid(),
                               LXStrings::localizedString("MyTideFeed"));
  tree.fill(*stream, std::move(objects), keyPhoto);
  tideFeed.addChildGroup(std::move(stream));
  return keyPhoto;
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
  const auto keyPhoto =
      services[kOwnStreamServiceKey].boolValue() ? addOwnStream(tree, *tideFeed) : std::nullopt;
  if (services[kSharedStreamsServiceKey].boolValue()) {
    for (const auto& [groupID, account] : accountGroupsByID) addSharedStreams(*account, *tideFeed);
  }
  if (!tideFeed->hasChildGroups()) return nullptr;
  tree.fill(*tideFeed, mediaObjectsOfChildren(*tideFeed), keyPhoto);
  return tideFeed;
}

}  // namespace ombrel::plugin
