/*
 * Converts between the identifiers of group types and the numbers that stand for them, by a linear
 * search through two constant tables. An identifier is looked up in both tables, but a number only
 * in the first, so the types of the second can be written as numbers and are not read back from
 * them.
 */
#include "host/OMGroupTypes.h"

#include <algorithm>
#include <span>

namespace ombrel {
namespace {

struct NumberedType {
  std::int64_t number;
  std::string_view identifier;
};

// The order counts where an identifier stands twice: the folder type is written as 1, the first
// match, while 1 and 2 both read as a folder.
constexpr NumberedType kSharedNumbers[] = {
    {1, OMFolderGroupTypeIdentifier},
    {2, OMFolderGroupTypeIdentifier},
    {3, OMSmartFolderGroupTypeIdentifier},
    {4, OMFolderRootGroupTypeIdentifier},
    {500, OMCorvelGenericAlbumTypeIdentifier},
    {501, OMCorvelUserAlbumTypeIdentifier},
    {502, OMCorvelUserSmartAlbumTypeIdentifier},
    {503, OMCorvelSystemSmartAlbumTypeIdentifier},
    {504, OMCorvelProjectAlbumTypeIdentifier},
    {505, OMCorvelLibraryFolderTypeIdentifier},
    {506, OMCorvelFolderAlbumTypeIdentifier},
    {507, OMCorvelProjectFolderAlbumTypeIdentifier},
    {508, OMCorvelBookTypeIdentifier},
    {509, OMCorvelWebGalleryTypeIdentifier},
    {510, OMCorvelWebJournalTypeIdentifier},
    {511, OMCorvelLightTableTypeIdentifier},
    {512, OMCorvelImportTypeIdentifier},
    {513, OMCorvelSmartWebGalleryTypeIdentifier},
    {514, OMCorvelProjectWavecrestWebGalleryTypeIdentifier},
    {515, OMCorvelAlbumWavecrestWebGalleryTypeIdentifier},
    {516, OMCorvelProjectFlickrTypeIdentifier},
    {517, OMCorvelAlbumFlickrTypeIdentifier},
    {518, OMCorvelProjectFacebookTypeIdentifier},
    {519, OMCorvelSlideShowTypeIdentifier},
    {520, OMCorvelAlbumFacebookTypeIdentifier},
    {521, OMCorvelFacesAlbumTypeIdentifier},
    {522, OMCorvelPlacesAlbumTypeIdentifier},
    {592, OMCorvelTopLevelLibraryAlbumTypeIdentifier},
    {593, OMCorvelProjectsAndAlbumsTypeIdentifier},
    {594, OMCorvelAllPhotosTypeIdentifier},
    {595, OMCorvelFlaggedTypeIdentifier},
    {596, OMCorvelLibraryAlbumsTypeIdentifier},
    {597, OMCorvelAllProjectsTypeIdentifier},
    {598, OMCorvelRootGroupTypeIdentifier},
    {599, OMCorvelMasterLibraryTypeIdentifier},
};

// A row moved from here to kSharedNumbers would make its number readable. As it stands, the month
// album gives 523, but 523 gives the unknown type.
constexpr NumberedType kPrivateNumbers[] = {
    {523, OMCorvelMonthAlbumTypeIdentifier},
    {524, OMCorvelLastImportAlbumTypeIdentifier},
    {525, OMCorvelLastViewedEventAlbumTypeIdentifier},
    {526, OMCorvelTideFeedAlbumTypeIdentifier},
    {527, OMCorvelProjectSmugMugTypeIdentifier},
    {528, OMCorvelAlbumSmugMugTypeIdentifier},
    {529, OMCorvelAudioAlbumTypeIdentifier},
    {530, OMCorvelPlacesCountryAlbumTypeIdentifier},
    {531, OMCorvelPlacesProvinceAlbumTypeIdentifier},
    {532, OMCorvelPlacesCityAlbumTypeIdentifier},
    {533, OMCorvelPlacesPointOfInterestAlbumTypeIdentifier},
    {534, OMTavrinSubscribedAlbumTypeIdentifier},
};

}  // namespace

std::int64_t mediaGroupTypeForIdentifier(std::string_view typeIdentifier) {
  using Table = std::span<const NumberedType>;
  // No identifier stands in both tables, so the order of the two does not change the result.
  for (const Table table : {Table(kSharedNumbers), Table(kPrivateNumbers)}) {
    const auto found = std::ranges::find(table, typeIdentifier, &NumberedType::identifier);
    if (found != table.end()) return found->number;
  }
  // The unknown type is in neither table and so gives 0, and 0 gives the unknown type again.
  return 0;
}

std::string_view identifierForSharedMediaGroupType(std::int64_t number) {
  const auto* found = std::ranges::find(kSharedNumbers, number, &NumberedType::number);
  return found != std::end(kSharedNumbers) ? found->identifier : OMUnknownGroupTypeIdentifier;
}

}  // namespace ombrel
