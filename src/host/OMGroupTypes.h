/*
 * Gives each kind of media group a string constant, and declares the two conversions between these
 * identifiers and numbers. An identifier is compared whole and with its case, so a misspelt one
 * has no number; use the constants. Most types can be had back from their number. The others are
 * called one-way below: they have a number, but it reads as the unknown type. The constants are
 * views of literals, which live as long as the program.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The kinds of media group that the host knows.
namespace ombrel {

// Of any source.
inline constexpr std::string_view OMUnknownGroupTypeIdentifier = "OMUnknownGroupTypeIdentifier";
// Written as 1, but both 1 and 2 read as this type.
inline constexpr std::string_view OMFolderGroupTypeIdentifier = "OMFolderGroupTypeIdentifier";
inline constexpr std::string_view OMSmartFolderGroupTypeIdentifier = "OMSmartFolderGroupTypeIdentifier";
// Not the same type as OMCorvelRootGroupTypeIdentifier: this one is 4 and that one 598, and
// neither stands in for the other.
inline constexpr std::string_view OMFolderRootGroupTypeIdentifier = "OMFolderRootGroupTypeIdentifier";

// Of a photo library.
inline constexpr std::string_view OMCorvelAlbumFacebookTypeIdentifier = "OMCorvelAlbumFacebookTypeIdentifier";
inline constexpr std::string_view OMCorvelAlbumFlickrTypeIdentifier = "OMCorvelAlbumFlickrTypeIdentifier";
// One-way, as 528, while the Facebook, Flickr and Wavecrest albums around it can be had back from
// their numbers.
inline constexpr std::string_view OMCorvelAlbumSmugMugTypeIdentifier = "OMCorvelAlbumSmugMugTypeIdentifier";
inline constexpr std::string_view OMCorvelAlbumWavecrestWebGalleryTypeIdentifier =
    "OMCorvelAlbumWavecrestWebGalleryTypeIdentifier";
inline constexpr std::string_view OMCorvelAllPhotosTypeIdentifier = "OMCorvelAllPhotosTypeIdentifier";
inline constexpr std::string_view OMCorvelAllProjectsTypeIdentifier = "OMCorvelAllProjectsTypeIdentifier";
// One-way, as 529.
inline constexpr std::string_view OMCorvelAudioAlbumTypeIdentifier = "OMCorvelAudioAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelBookTypeIdentifier = "OMCorvelBookTypeIdentifier";
inline constexpr std::string_view OMCorvelFacesAlbumTypeIdentifier = "OMCorvelFacesAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelFlaggedTypeIdentifier = "OMCorvelFlaggedTypeIdentifier";
inline constexpr std::string_view OMCorvelFolderAlbumTypeIdentifier = "OMCorvelFolderAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelGenericAlbumTypeIdentifier = "OMCorvelGenericAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelImportTypeIdentifier = "OMCorvelImportTypeIdentifier";
// One-way, as 524, unlike OMCorvelImportTypeIdentifier, whose 512 reads back.
inline constexpr std::string_view OMCorvelLastImportAlbumTypeIdentifier =
    "OMCorvelLastImportAlbumTypeIdentifier";
// One-way, as 525.
inline constexpr std::string_view OMCorvelLastViewedEventAlbumTypeIdentifier =
    "OMCorvelLastViewedEventAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelLibraryAlbumsTypeIdentifier = "OMCorvelLibraryAlbumsTypeIdentifier";
// This is 505, and so distinct from the general folder type, which is 1, and from the folder
// album, which is 506.
inline constexpr std::string_view OMCorvelLibraryFolderTypeIdentifier = "OMCorvelLibraryFolderTypeIdentifier";
inline constexpr std::string_view OMCorvelLightTableTypeIdentifier = "OMCorvelLightTableTypeIdentifier";
inline constexpr std::string_view OMCorvelMasterLibraryTypeIdentifier = "OMCorvelMasterLibraryTypeIdentifier";
// One-way, as 523, the lowest of the one-way numbers.
inline constexpr std::string_view OMCorvelMonthAlbumTypeIdentifier = "OMCorvelMonthAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelPlacesAlbumTypeIdentifier = "OMCorvelPlacesAlbumTypeIdentifier";
// The four narrower places types, from here to the province, have the numbers 530 to 533 and are
// one-way. Only OMCorvelPlacesAlbumTypeIdentifier, 522, reads back, so a city that passes through
// its number returns as the unknown type and not as a places album.
inline constexpr std::string_view OMCorvelPlacesCityAlbumTypeIdentifier =
    "OMCorvelPlacesCityAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelPlacesCountryAlbumTypeIdentifier =
    "OMCorvelPlacesCountryAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelPlacesPointOfInterestAlbumTypeIdentifier =
    "OMCorvelPlacesPointOfInterestAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelPlacesProvinceAlbumTypeIdentifier =
    "OMCorvelPlacesProvinceAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelProjectAlbumTypeIdentifier = "OMCorvelProjectAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelProjectFacebookTypeIdentifier =
    "OMCorvelProjectFacebookTypeIdentifier";
inline constexpr std::string_view OMCorvelProjectFlickrTypeIdentifier = "OMCorvelProjectFlickrTypeIdentifier";
inline constexpr std::string_view OMCorvelProjectFolderAlbumTypeIdentifier =
    "OMCorvelProjectFolderAlbumTypeIdentifier";
// One-way, as 527, while the Facebook, Flickr and Wavecrest projects read back.
inline constexpr std::string_view OMCorvelProjectSmugMugTypeIdentifier =
    "OMCorvelProjectSmugMugTypeIdentifier";
inline constexpr std::string_view OMCorvelProjectWavecrestWebGalleryTypeIdentifier =
    "OMCorvelProjectWavecrestWebGalleryTypeIdentifier";
inline constexpr std::string_view OMCorvelProjectsAndAlbumsTypeIdentifier =
    "OMCorvelProjectsAndAlbumsTypeIdentifier";
inline constexpr std::string_view OMCorvelRootGroupTypeIdentifier = "OMCorvelRootGroupTypeIdentifier";
inline constexpr std::string_view OMCorvelSlideShowTypeIdentifier = "OMCorvelSlideShowTypeIdentifier";
// This is 513, a type apart from the plain web gallery, which is 509.
inline constexpr std::string_view OMCorvelSmartWebGalleryTypeIdentifier =
    "OMCorvelSmartWebGalleryTypeIdentifier";
// This is 503, and the user's smart album is 502; both read back.
inline constexpr std::string_view OMCorvelSystemSmartAlbumTypeIdentifier =
    "OMCorvelSystemSmartAlbumTypeIdentifier";
// One-way, as 526: code that must recognise this album again has to keep the identifier, not the
// number.
inline constexpr std::string_view OMCorvelTideFeedAlbumTypeIdentifier = "OMCorvelTideFeedAlbumTypeIdentifier";
// The first of the numbers 592 to 599, which all read back. Those from 535 to 591 belong to no
// type.
inline constexpr std::string_view OMCorvelTopLevelLibraryAlbumTypeIdentifier =
    "OMCorvelTopLevelLibraryAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelUserAlbumTypeIdentifier = "OMCorvelUserAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelUserSmartAlbumTypeIdentifier =
    "OMCorvelUserSmartAlbumTypeIdentifier";
inline constexpr std::string_view OMCorvelWebGalleryTypeIdentifier = "OMCorvelWebGalleryTypeIdentifier";
inline constexpr std::string_view OMCorvelWebJournalTypeIdentifier = "OMCorvelWebJournalTypeIdentifier";
// One-way, as 534, the highest of the one-way numbers.
inline constexpr std::string_view OMTavrinSubscribedAlbumTypeIdentifier =
    "OMTavrinSubscribedAlbumTypeIdentifier";

// The number that stands for a type in attribute dictionaries and on the pasteboard; 0 when it has none.
std::int64_t mediaGroupTypeForIdentifier(std::string_view typeIdentifier);

// The way back. Only the numbers that other programs write too are recognised: any other is the unknown type.
std::string_view identifierForSharedMediaGroupType(std::int64_t number);

}  // namespace ombrel
