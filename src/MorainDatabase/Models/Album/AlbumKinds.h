/*
 * Fixes the numbers and strings by which albums are told apart: subclass and type as rows store
 * them, the uuids of builtin albums, and the sort key paths of custom orders. Since libraries hold
 * these values, changing one cuts the code off from rows already written. Code compares them
 * whole, as suppliesVersionCount() does with an album's uuid.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace ombrel::CV2012 {

// A row may hold any other number in either column; such an album is of no known kind.
enum class AlbumSubclass : std::int32_t {
  // Also the value that a lookup passes to leave the subclass open, so it cannot be used to find
  // rows that hold 0.
  kNone = 0,      // in a lookup: every subclass
  kImplicit = 1,  // the hidden smart album of a folder or project
  kSmart = 2,
  kManual = 3,
};

// The fixed underlying type lets any 32-bit number from a row be cast without undefined behaviour:
// 42 becomes a value equal to no enumerator. A switch over it therefore needs a path for unlisted
// values.
enum class AlbumType : std::int32_t {
  kNone = 0,
  kAlbum = 1,
  kBook = 2,
  // Along with kAlbum, the type whose search area takes in whole projects; see
  // projectUuidsInAlbumSearchArea().
  kWebGallery = 3,
  kWebJournal = 4,
  kLightTable = 5,
  kImport = 6,
  kService = 7,  // published to, or subscribed from, a web service
  kSlideshow = 8,
  kKeepsake = 9,
  kStream = 10,
};

// The uuids of the builtin albums.
inline constexpr std::string_view LXAllProjectsAlbumName = "allProjectsAlbum";
// This album, the flagged one and the trash are the builtin albums whose versions are counted from
// id sets. The counting code picks the rule by comparing uuids.
inline constexpr std::string_view LXAllPhotosAlbumName = "allPhotosAlbum";
inline constexpr std::string_view LXAllPlacedPhotosAlbumName = "allPlacedPhotosAlbum";
inline constexpr std::string_view LXFlaggedAlbumName = "flaggedAlbum";
inline constexpr std::string_view LXTrashAlbumName = "trashAlbum";
// For the builtin albums from here on no set is worked out; unless such an album is manual,
// versionCountAsNumber() answers with whatever count is cached.
inline constexpr std::string_view LXLibraryAlbumsName = "libraryAlbums";
inline constexpr std::string_view LXMyTopRatedAlbumName = "myTopRatedAlbum";
inline constexpr std::string_view LXMostRecentAlbumName = "mostRecentAlbum";
inline constexpr std::string_view LXFiveStarAlbumName = "fiveStarAlbum";
inline constexpr std::string_view LXOneStarAlbumName = "oneStarAlbum";
inline constexpr std::string_view LXRejectedAlbumName = "rejectedAlbum";
inline constexpr std::string_view LXInTheLastWeekAlbumName = "inTheLastWeekAlbum";
inline constexpr std::string_view LXInTheLastMonthAlbumName = "inTheLastMonthAlbum";
inline constexpr std::string_view LXVideosOnlyAlbumName = "videosOnlyAlbum";
inline constexpr std::string_view LXRotationAlbumName = "rotationAlbum";
inline constexpr std::string_view LXImportAlbumName = "importAlbum";
inline constexpr std::string_view LXFilterBarAlbumName = "filterBarAlbum";
inline constexpr std::string_view LXEventFilterBarAlbumName = "eventFilterBarAlbum";
inline constexpr std::string_view LXPeopleFilterBarAlbumName = "peopleFilterBarAlbum";
inline constexpr std::string_view LXPlacesFilterBarAlbumName = "placesFilterBarAlbum";
inline constexpr std::string_view LXAlbumFilterBarAlbumName = "albumFilterBarAlbum";
inline constexpr std::string_view LXRecoveredPhotosAlbumName = "recoveredPhotosAlbum";
inline constexpr std::string_view LXLastNMonthsAlbumName = "lastNMonthsAlbum";
inline constexpr std::string_view LXLastImportAlbumName = "lastImportAlbum";
inline constexpr std::string_view LXEmptyEventAlbumName = "emptyEventAlbum";
inline constexpr std::string_view LXPeopleAlbumName = "peopleAlbum";
inline constexpr std::string_view LXSearchAlbumName = "searchAlbum";
inline constexpr std::string_view LXKeywordFilterAlbumName = "keywordFilterAlbum";
inline constexpr std::string_view LXCalendarFilterAlbumName = "calendarFilterAlbum";
// Shares its beginning with "lastNMonthsAlbum", so a test by prefix would mix the two up.
inline constexpr std::string_view LXLastNMonthsFilterBarAlbumName = "lastNMonthsFilterBarAlbum";
inline constexpr std::string_view LXLastNRollsFilterBarAlbumName = "lastNRollsFilterBarAlbum";
inline constexpr std::string_view LXPrintAlbumName = "printAlbum";
inline constexpr std::string_view LXPlacesAlbumName = "placesAlbum";

// The uuids of the implicit albums of builtin folders.
inline constexpr std::string_view LXAlbumLibraryFolderAlbumFixedUuid = "libraryFolderImplicitAlbum";
// The text has "Albums" where the constant's name has "Album", so it cannot be derived from the
// name.
inline constexpr std::string_view LXAlbumBuiltinSmartAlbumFolderAlbumFixedUuid =
    "builtinSmartAlbumsFolderImplicitAlbum";
// The uuids of this group end in "ImplicitAlbum", which keeps them apart from the builtin albums
// above.
inline constexpr std::string_view LXAlbumNimbaraAlbumFixedUuid = "nimbaraImplicitAlbum";
inline constexpr std::string_view LXAlbumFlickrAlbumFixedUuid = "flickrImplicitAlbum";
inline constexpr std::string_view LXAlbumFacebookAlbumFixedUuid = "facebookImplicitAlbum";

// A custom order's sort key path is the prefix, a dot and the order's purpose.
inline constexpr std::string_view kCustomPrefix = "custom";
inline constexpr std::string_view kDefaultPurpose = "default";
// Equals kCustomPrefix, a dot and kDefaultPurpose, but is written out as a literal of its own, so
// a change to either part must be made here too.
inline constexpr std::string_view kCustomOrderDefault = "custom.default";
// Has the same form with the purpose "kind", so a test for the prefix and the dot matches it as
// well.
inline constexpr std::string_view kSourceListSortKind = "custom.kind";

}  // namespace ombrel::CV2012
