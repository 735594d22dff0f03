/*
 * Maps a folder or an album of the library to the host's group type. Folders are told apart by
 * uuid and folder type, albums first by subclass and then by uuid, album type or service. The
 * order of the tests matters, since one container can satisfy several of them. What fits no rule
 * gets either the general type of its branch or the unknown type.
 */
#include "plugin/groups/GroupTypes.h"

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "plugin/Lookups.h"
#include "plugin/groups/PublishingServices.h"

namespace ombrel::plugin {
namespace {

// An album type without a row here is shown as a plain user album; services are handled apart from
// this table.
constexpr std::pair<AlbumType, std::string_view> kManualAlbumTypes[] = {
    {AlbumType::kBook, OMCorvelBookTypeIdentifier},
    {AlbumType::kWebGallery, OMCorvelWebGalleryTypeIdentifier},
    {AlbumType::kWebJournal, OMCorvelWebJournalTypeIdentifier},
    {AlbumType::kLightTable, OMCorvelLightTableTypeIdentifier},
    {AlbumType::kImport, OMCorvelImportTypeIdentifier},
    {AlbumType::kSlideshow, OMCorvelSlideShowTypeIdentifier},
};

// The keys are compared with the album's uuid, even where the constant is called a name. A match
// here wins over every other test for smart albums.
constexpr TextPair kSmartAlbumTypesByUuid[] = {
    {LXAllPhotosAlbumName, OMCorvelAllPhotosTypeIdentifier},
    {LXPeopleAlbumName, OMCorvelFacesAlbumTypeIdentifier},
    {LXAllPlacedPhotosAlbumName, OMCorvelPlacesAlbumTypeIdentifier},
    {"audioAlbum", OMCorvelAudioAlbumTypeIdentifier},
    {LXLastNMonthsAlbumName, OMCorvelMonthAlbumTypeIdentifier},
    {LXEventFilterBarAlbumName, OMCorvelLastViewedEventAlbumTypeIdentifier},
    {LXFlaggedAlbumName, OMCorvelFlaggedTypeIdentifier},
};

std::string_view typeOfFolder(const LXFolder& folder) {
  // Comes before the switch, so this folder keeps its own type whatever its folder type is.
  if (folder.uuid() == LXFolderLibraryFolderFixedUuid) return OMCorvelLibraryFolderTypeIdentifier;
  switch (folder.folderType()) {
    case FolderType::kProjectSubfolder: return OMCorvelProjectFolderAlbumTypeIdentifier;
    case FolderType::kProject: return OMCorvelProjectAlbumTypeIdentifier;
    case FolderType::kFolder:
      if (folder.isBuiltinSmartAlbumFolder()) return OMCorvelLibraryAlbumsTypeIdentifier;
      return folder.uuid() == LXFolderAllProjectsItemFixedUuid ? OMCorvelAllProjectsTypeIdentifier
                                                               : OMCorvelFolderAlbumTypeIdentifier;
    default: return OMUnknownGroupTypeIdentifier;
  }
}

std::string_view typeOfManualAlbum(const LXAlbum& album) {
  // The last import flag counts only for the plain album type. An album of type kImport takes its
  // type from the table, even with the flag set.
  if (album.albumType() == AlbumType::kAlbum && album.isLastImportAlbum()) {
    return OMCorvelLastImportAlbumTypeIdentifier;
  }
  if (album.albumType() != AlbumType::kService) {
    return lookUp(kManualAlbumTypes, album.albumType()).value_or(OMCorvelUserAlbumTypeIdentifier);
  }
  // Subscriptions are settled before the publishing services are searched. A service that is not
  // found there gives the unknown type, not the user album type.
  if (album.serviceName() == kSubscriptionService) return OMTavrinSubscribedAlbumTypeIdentifier;
  const PublishingService* service = publishingServiceNamed(album.serviceName().value_or(""));
  return service ? service->albumGroupType : OMUnknownGroupTypeIdentifier;
}

std::string_view typeOfSmartAlbum(const LXAlbum& album) {
  if (const auto type = lookUp(kSmartAlbumTypesByUuid, album.uuid())) return *type;
  // Tested before the album type, so a built-in album of type kWebGallery is still a system smart
  // album.
  if (album.isBuiltinSmartAlbum()) return OMCorvelSystemSmartAlbumTypeIdentifier;
  return album.albumType() == AlbumType::kWebGallery ? OMCorvelSmartWebGalleryTypeIdentifier
                                                     : OMCorvelUserSmartAlbumTypeIdentifier;
}

}  // namespace

std::string_view groupTypeIdentifierForObject(const LXContainer& container) {
  if (const auto folder = container.asFolder()) return typeOfFolder(*folder);
  const auto album = container.asAlbum();
  // A container that is neither folder nor album is given kNone, so the switch reaches the unknown
  // type without touching the null album.
  switch (album ? album->albumSubclass() : AlbumSubclass::kNone) {
    case AlbumSubclass::kManual: return typeOfManualAlbum(*album);
    case AlbumSubclass::kSmart: return typeOfSmartAlbum(*album);
    // An implicit album gets the same type as a project folder.
    case AlbumSubclass::kImplicit: return OMCorvelProjectAlbumTypeIdentifier;
    default: return OMUnknownGroupTypeIdentifier;
  }
}

}  // namespace ombrel::plugin
