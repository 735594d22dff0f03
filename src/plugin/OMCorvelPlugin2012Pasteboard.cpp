/*
 * Puts albums and photos on the pasteboard as property lists and turns them back into media groups
 * and objects. Writing lets the host's base class go first and then adds the plug-in's dictionary
 * under two types. Reading looks at the plug-in's own type alone, so data that another application
 * supplies under just the shared type is not picked up.
 */
#include "plugin/OMCorvelPlugin2012.h"
#include "plugin/actions/AlbumDictionary.h"
#include "plugin/actions/PhotoDictionary.h"

namespace ombrel::plugin {
namespace {

// Each dictionary is written under a type that other applications read, and under the one that is read back.
struct TypePair {
  std::string_view shared;
  std::string_view own;
};
constexpr TypePair kAlbumTypes = {"AlbumDataListPboardType", "CorvelFolderDataPboardType"};
constexpr TypePair kPhotoTypes = {"ImageDataListPboardType", "CorvelImageDataPboardType"};

// The types are declared with their owner before data is set for them, and both receive the same
// dictionary.
void write(const Value& dictionary, TypePair types, OMPasteboard& pasteboard, const OMMediaActions* owner) {
  pasteboard.addTypes_owner({types.shared, types.own}, owner);
  pasteboard.setPropertyList_forType(dictionary, types.own);
  pasteboard.setPropertyList_forType(dictionary, types.shared);
}

}  // namespace

Array OMCorvelPlugin2012::supportedPasteboardTypes() const {
  // The outer array has one element, which is itself the list of four types.
  return Array(1, Array{kAlbumTypes.shared, kPhotoTypes.shared, kPhotoTypes.own, kAlbumTypes.own});
}

bool OMCorvelPlugin2012::writeMediaGroups_toPasteboard(const OMMediaGroups& groups,
                                                       OMPasteboard& pasteboard) {
  const bool hostWrote = OMMediaManager::writeMediaGroups_toPasteboard(groups, pasteboard);
  if (groups.empty()) return hostWrote;
  auto dictionary = dictionaryWithAlbums(groups);
  // Without an album dictionary, the host's own result stands.
  if (!dictionary) return hostWrote;
  write(std::move(*dictionary), kAlbumTypes, pasteboard, this);
  return true;
}

bool OMCorvelPlugin2012::writeMediaObjects_toPasteboard(const OMMediaObjects& objects,
                                                        OMPasteboard& pasteboard) {
  const bool hostWrote = OMMediaManager::writeMediaObjects_toPasteboard(objects, pasteboard);
  if (objects.empty()) return hostWrote;
  // Unlike albums, a photo dictionary is always produced, so a non-empty list ends in true even if
  // the host wrote nothing.
  write(dictionaryWithPhotos(objects), kPhotoTypes, pasteboard, this);
  return true;
}

std::optional<OMMediaGroups> OMCorvelPlugin2012::mediaGroupsFromPasteboard(const OMPasteboard& pasteboard) {
  const auto dictionary = pasteboard.propertyListForType(kAlbumTypes.own);
  if (!dictionary) return std::nullopt;
  // Until the library gate is passed, folder contents are limited to those of projects.
  return albumsInDictionary(*this, *dictionary,
                            libraryGatePassed() ? FolderContents::kOfAllGroups : FolderContents::kOfProjects);
}

std::optional<OMMediaObjects> OMCorvelPlugin2012::mediaObjectsFromPasteboard(const OMPasteboard& pasteboard) {
  const auto dictionary = pasteboard.propertyListForType(kPhotoTypes.own);
  if (!dictionary) return std::nullopt;
  return photosInDictionary(*dictionary);
}

}  // namespace ombrel::plugin
