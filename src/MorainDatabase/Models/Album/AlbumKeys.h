/*
 * Gives one spelling to the strings that address an album's data: its columns, its other key
 * paths, its info files and its notifications. The groups are not interchangeable, as only the
 * first names columns that a row can be read or written by. The constants are inline, so all files
 * that include this header share one definition, and their views point at literals, which live as
 * long as the program.
 */
#pragma once

#include <string_view>

namespace ombrel::CV2012 {

// Columns of the album table.
inline constexpr std::string_view LXAlbumAlbumTypeKey = "albumType";
// Like albumType, holds a number that AlbumKinds.h gives meaning to, or one that it does not list.
inline constexpr std::string_view LXAlbumAlbumSubclassKey = "albumSubclass";
inline constexpr std::string_view LXAlbumName = "name";
inline constexpr std::string_view LXAlbumFolderUuid = "folderUuid";
// The folder that an album's search covers; a separate column from folderUuid.
inline constexpr std::string_view LXAlbumQueryFolderUuid = "queryFolderUuid";
inline constexpr std::string_view LXAlbumQueryData = "queryData";
inline constexpr std::string_view LXAlbumFilterData = "filterData";
inline constexpr std::string_view LXAlbumViewData = "viewData";
// May hold a custom order such as "custom.default", whose parts are in AlbumKinds.h.
inline constexpr std::string_view LXAlbumSortKeyPath = "sortKeyPath";
inline constexpr std::string_view LXAlbumSortAscending = "sortAscending";
inline constexpr std::string_view LXAlbumCustomSortAvailable = "customSortAvailable";
inline constexpr std::string_view LXAlbumFaceSortKeyPath = "faceSortKeyPath";
// Serves twice: storeVersionCount() writes the column by this name, and the property change
// notices carry it to observers.
inline constexpr std::string_view LXAlbumVersionCount = "versionCount";
inline constexpr std::string_view LXAlbumPosterVersionUuid = "posterVersionUuid";
inline constexpr std::string_view LXAlbumIsFavorite = "isFavorite";
inline constexpr std::string_view LXAlbumIsHidden = "isHidden";
inline constexpr std::string_view LXAlbumIsMagic = "isMagic";
inline constexpr std::string_view LXAlbumPublishSyncNeeded = "publishSyncNeeded";
inline constexpr std::string_view LXAlbumColorLabelIndex = "colorLabelIndex";
inline constexpr std::string_view LXAlbumServiceName = "serviceName";
inline constexpr std::string_view LXAlbumServiceAccountName = "serviceAccountName";
inline constexpr std::string_view LXAlbumServiceFullName = "serviceFullName";
inline constexpr std::string_view LXAlbumSelectedVersionIds = "selectedVersionIds";
inline constexpr std::string_view LXAlbumSelectedTrackPathUuid = "selectedTrackPathUuid";
inline constexpr std::string_view LXAlbumRecentUserChangeDate = "recentUserChangeDate";

// Key paths of an album that are not columns.
inline constexpr std::string_view LXAlbumFolder = "folder";
// Names the folder itself, where the column queryFolderUuid holds its uuid.
inline constexpr std::string_view LXAlbumQueryFolder = "queryFolder";
inline constexpr std::string_view LXAlbumFilter = "filter";
inline constexpr std::string_view LXAlbumUserQuery = "userQuery";
// No column lies behind it: LXAlbum::versionUuids() works the set out from the members at each
// call.
inline constexpr std::string_view LXAlbumVersionUuids = "versionUuids";

// Keys and extensions of the info files that the photo application keeps beside the database.
inline constexpr std::string_view LXAlbumFilterInfoKey = "FilterInfo";
// Spelled differently from the key path "userQuery", so neither can stand in for the other.
inline constexpr std::string_view LXAlbumUserQueryInfoKey = "UserQueryInfo";
inline constexpr std::string_view LXAlbumInfoDictionaryKey = "InfoDictionary";
// The extensions carry no leading dot; code that builds a file name has to add it.
inline constexpr std::string_view LXAlbumExtensionKey = "cvalbum";
inline constexpr std::string_view LXSmartAlbumExtensionKey = "cvsmartalbum";
inline constexpr std::string_view LXSyncAlbumExtensionKey = "syncAlbum";
inline constexpr std::string_view LXImplicitAlbumExtensionKey = "implicitAlbum";

// The notification names repeat the names of their constants, which keeps them apart from the
// column names above.
inline constexpr std::string_view LXAlbumContentsChangedNotification = "LXAlbumContentsChangedNotification";
inline constexpr std::string_view LXAlbumViewDictionarySaveNotification =
    "LXAlbumViewDictionarySaveNotification";

}  // namespace ombrel::CV2012
