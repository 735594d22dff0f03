#pragma once

#include <cstdint>

namespace ombrel::CV2012 {

// The schema that a database object assumes until it is told the library's own.
inline constexpr std::int64_t kCurrentSchemaMajorVersion = 110;
inline constexpr std::int64_t kCurrentSchemaMinorVersion = 182;

// A library has a feature exactly when its schema minor version is at least the feature's number.
inline constexpr std::int64_t kSchemaChange_LXKeywordShortcut = 90;
inline constexpr std::int64_t kSchemaChange_LXVersionMasterId = 90;
inline constexpr std::int64_t kSchemaChange_LXMasterOriginalVersionUuid = 90;
inline constexpr std::int64_t kSchemaChange_LXVersionRidIndexes = 90;
inline constexpr std::int64_t kSchemaChange_LXMasterRidIndexes = 90;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateThumbnailRotation = 90;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateRidIndexes = 92;
inline constexpr std::int64_t kSchemaChange_TVImageProxyStateTable = 97;
inline constexpr std::int64_t kSchemaChange_LXMasterHasFocusPoints = 99;
inline constexpr std::int64_t kSchemaChange_LXAlbumVxDataStorage = 103;
inline constexpr std::int64_t kSchemaChange_LXFolderMinMaxImageDate = 105;
inline constexpr std::int64_t kSchemaChange_TavrinColumns = 106;
inline constexpr std::int64_t kSchemaChange_LXAlbumFaceSortKeyPath = 107;
inline constexpr std::int64_t kSchemaChange_LXAlbumRecentUserChangeDate = 109;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateMiniAndTinyRotation = 113;
inline constexpr std::int64_t kSchemaChange_AddedCvdbDatabaseDirectory = 120;
inline constexpr std::int64_t kSchemaChange_TavrinRotationUnification = 161;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateMiniPathAndFilesize = 163;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateThumbnailsCurrentTinyAndMini = 164;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateThumbnailFilesize = 165;
inline constexpr std::int64_t kSchemaChange_TavrinKeywordsToTopLevel = 166;
inline constexpr std::int64_t kSchemaChange_LXFolderIsHiddenWhenEmpty = 170;
inline constexpr std::int64_t kSchemaChange_AddedLXFacePropertyTable = 176;
inline constexpr std::int64_t kSchemaChange_AddedSearchStringId = 176;
inline constexpr std::int64_t kSchemaChange_AddedKeywordSearchName = 178;
inline constexpr std::int64_t kSchemaChange_LXFolderRidIndexes = 180;
inline constexpr std::int64_t kSchemaChange_LXAlbumRidIndexes = 180;
inline constexpr std::int64_t kSchemaChange_LXIptcRidIndexes = 180;
inline constexpr std::int64_t kSchemaChange_LXExifRidIndexes = 180;
inline constexpr std::int64_t kSchemaChange_LXOtherRidIndexes = 180;
inline constexpr std::int64_t kSchemaChange_LXImageProxyStateFaceTilePath = 181;
inline constexpr std::int64_t kSchemaChange_LXFolderMinMaxTimeZoneNames = 182;
inline constexpr std::int64_t kSchemaChange_LXVersionFaceContentFaceRect = 221;

}  // namespace ombrel::CV2012
