/*
 * Names the tables as they are written into SQL and used to look up their entities, grouped by the
 * database file that holds them. SelectRunner takes a table name to find the file to read, so a
 * name must match the table's exactly.
 */
#pragma once

#include <string_view>

// The tables that selects read, by database file.
namespace ombrel::CV2012::tables {

// Library.cvdb
inline constexpr std::string_view kAlbum = "LXAlbum";
inline constexpr std::string_view kAlbumVersion = "LXAlbumVersion";
inline constexpr std::string_view kAttachment = "LXAttachment";
inline constexpr std::string_view kFolder = "LXFolder";
inline constexpr std::string_view kImageAdjustment = "LXImageAdjustment";
inline constexpr std::string_view kImportGroup = "LXImportGroup";
inline constexpr std::string_view kKeyword = "LXKeyword";
inline constexpr std::string_view kKeywordForVersion = "LXKeywordForVersion";
inline constexpr std::string_view kMaster = "LXMaster";
inline constexpr std::string_view kNote = "LXNote";
inline constexpr std::string_view kPlaceForVersion = "LXPlaceForVersion";
// SelectRunner falls back to this table's entity for a name it cannot find, and takes the lack of
// this one as the sign of a closed library.
inline constexpr std::string_view kVersion = "LXVersion";
inline constexpr std::string_view kVersionFaceContent = "LXVersionFaceContent";
inline constexpr std::string_view kVolume = "LXVolume";

// Properties.cvdb
inline constexpr std::string_view kExifNumberProperty = "LXExifNumberProperty";
inline constexpr std::string_view kExifStringProperty = "LXExifStringProperty";
inline constexpr std::string_view kFaceProperty = "LXFaceProperty";
inline constexpr std::string_view kIptcProperty = "LXIptcProperty";
inline constexpr std::string_view kOtherProperty = "LXOtherProperty";
inline constexpr std::string_view kPlace = "LXPlace";
inline constexpr std::string_view kPlaceName = "LXPlaceName";
inline constexpr std::string_view kStatistic = "LXStatistic";
inline constexpr std::string_view kUniqueString = "LXUniqueString";

// Faces.db, which a library need not have
inline constexpr std::string_view kDetectedFace = "LXDetectedFace";
// Like kDetectedFace, this name is exempt from that fallback: without its file, a read gives no
// rows.
inline constexpr std::string_view kFaceName = "LXFaceName";

}  // namespace ombrel::CV2012::tables
