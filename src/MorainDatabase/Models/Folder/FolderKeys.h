/*
 * Names the tables, columns, info files and builtin folders that the folder code refers to, as
 * compile-time string views with no logic of their own. The column strings have to match the
 * database schema exactly, since they end up in SQL.
 */
#pragma once

#include <string_view>

namespace ombrel::CV2012 {

inline constexpr std::string_view LXFolderTableName = "LXFolder";
inline constexpr std::string_view LXFolder_RidIndexesTableName = "LXFolder_RidIndexes";

// Columns of the folder table.
inline constexpr std::string_view LXFolderFolderTypeKey = "folderType";
// Several queries spell column names out in their SQL text, among them folderType, isMagic and
// versionCount, so changing a constant here does not change those queries.
inline constexpr std::string_view LXFolderAutoGeneratePreviews = "automaticallyGenerateFullSizePreviews";
inline constexpr std::string_view LXFolderName = "name";
inline constexpr std::string_view LXFolderImplicitAlbumUuid = "implicitAlbumUuid";
inline constexpr std::string_view LXFolderPosterVersionUuid = "posterVersionUuid";
// Holds the uuid of the parent, not its model id; both the walk upwards and the query for children
// go by it.
inline constexpr std::string_view LXFolderParentFolderUuid = "parentFolderUuid";
inline constexpr std::string_view LXFolderIsExpanded = "isExpanded";
inline constexpr std::string_view LXFolderIsHidden = "isHidden";
inline constexpr std::string_view LXFolderIsHiddenWhenEmpty = "isHiddenWhenEmpty";
inline constexpr std::string_view LXFolderIsFavorite = "isFavorite";
inline constexpr std::string_view LXFolderIsMagic = "isMagic";
// Model ids separated by slashes, which masterLocation splits and looks up one by one.
inline constexpr std::string_view LXFolderFolderPath = "folderPath";
inline constexpr std::string_view LXFolderSortKeyPath = "sortKeyPath";
inline constexpr std::string_view LXFolderSortAscending = "sortAscending";
inline constexpr std::string_view LXFolderColorLabelIndex = "colorLabelIndex";
// May be null in a row, and the filter for empty projects treats null like 0.
inline constexpr std::string_view LXFolderVersionCount = "versionCount";
inline constexpr std::string_view LXFolderMinImageDate = "minImageDate";
inline constexpr std::string_view LXFolderMaxImageDate = "maxImageDate";
inline constexpr std::string_view LXFolderMinImageTimeZoneName = "minImageTimeZoneName";
inline constexpr std::string_view LXFolderMaxImageTimeZoneName = "maxImageTimeZoneName";

// Keys and names of the info files that the photo application keeps beside the database.
inline constexpr std::string_view LXFolderFolderSubTypeKey = "folderSubtype";
inline constexpr std::string_view LXFolderHotFolders = "hotFolders";
inline constexpr std::string_view LXFolderImplicitAlbumName = ".implicitAlbum";
inline constexpr std::string_view LXProjectImplicitAlbumName = "Album.implicitAlbum";
// Without the leading dot, unlike the implicit album name above, where the dot is part of the
// name.
inline constexpr std::string_view LXFolderInfoPathExtension = "cvfolder";
inline constexpr std::string_view LXFolderInvisibleInfoFileName = ".Info.cvfolder";
inline constexpr std::string_view LXFolderInfoFileName = "Info.cvfolder";

// The names that builtin folders are created with.
inline constexpr std::string_view LXLibraryFolderName;
// These are names, not uuids: the trash folder is named "Trash" but is looked up by the uuid
// "TrashFolder".
inline constexpr std::string_view kTopLevelProjectsName = "Projects";
inline constexpr std::string_view kTrashFolderName = "Trash";
inline constexpr std::string_view kVaultsFolderName = "Vaults";
inline constexpr std::string_view kPublishedProjectsFolderName = "PublishedProjects";

inline constexpr std::string_view LXFolderOrAlbumWillBeDeletedNotification =
    "LXFolderOrAlbumWillBeDeletedNotification";

}  // namespace ombrel::CV2012
