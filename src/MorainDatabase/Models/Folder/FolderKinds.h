#pragma once

#include <cstdint>
#include <string_view>

namespace ombrel::CV2012 {

// A row may hold any other number; such a folder is of no known kind.
enum class FolderType : std::int32_t {
  kNone = 0,
  kFolder = 1,
  kProject = 2,  // owns masters and their versions
  kProjectSubfolder = 3,
};

// The uuids of the builtin folders.
inline constexpr std::string_view LXFolderLibraryFolderFixedUuid = "LibraryFolder";
inline constexpr std::string_view LXFolderBuiltinSmartAlbumFolderFixedUuid = "BuiltinSmartAlbums";
inline constexpr std::string_view LXFolderTrashFolderFixedUuid = "TrashFolder";
inline constexpr std::string_view LXFolderVaultsFolderFixedUuid = "Vaults";
inline constexpr std::string_view LXFolderAllProjectsItemFixedUuid = "AllProjectsItem";
inline constexpr std::string_view LXFolderPublishedProjectsFolderFixedUuid = "PublishedProjects";
inline constexpr std::string_view LXFolderStreamFolderFixedUuid = "LXTidefeedFolder";

// The folders that hold albums by type.
inline constexpr std::string_view kTopLevelFolderFixedUuidPrefix = "TopLevel";
inline constexpr std::string_view kTopLevelAlbumsFolderFixedUuid = "TopLevelAlbums";
inline constexpr std::string_view kTopLevelBooksFolderFixedUuid = "TopLevelBooks";
inline constexpr std::string_view kTopLevelKeepsakesFolderFixedUuid = "TopLevelKeepsakes";
inline constexpr std::string_view kTopLevelLightTablesFolderFixedUuid = "TopLevelLightTables";
inline constexpr std::string_view kTopLevelSlideshowsFolderFixedUuid = "TopLevelSlideshows";
inline constexpr std::string_view kTopLevelWebProjectsFolderFixedUuid = "TopLevelWebProjects";

}  // namespace ombrel::CV2012
