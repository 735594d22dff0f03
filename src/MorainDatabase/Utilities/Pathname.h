#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A path under "/Volumes/<name>" names its volume even while the file is missing; any other path must exist.

namespace ombrel::CV2012::FileManager_Search {

struct VolumeLocation {
  std::string name;
  std::string rootDirectory;
};

std::optional<VolumeLocation> volumeNameForPath_rootDirectory(std::string_view path);
std::optional<std::string> volumeNameForPath(std::string_view path);
std::optional<std::string> volumePathForPath(std::string_view path);

}  // namespace ombrel::CV2012::FileManager_Search

namespace ombrel::CV2012::Pathname {

// A volume's name as old file systems record it.
struct HFSUniStr255 {
  std::uint16_t length = 0;
  std::array<char16_t, 255> unicode{};
};

std::string stringWithHFSUniStr255(const HFSUniStr255& record);

// What follows the first place where `base` stands in `path` as whole components; empty when there is none.
std::string pathRelativeToPath(std::string_view path, std::string_view base);

std::optional<std::string> volumeName(std::string_view path);
std::optional<std::string> volumePath(std::string_view path);
// None for a relative path and for one whose volume is unknown.
std::optional<std::string> volumeRelativePath(std::string_view path);

// "b" for "/a/b/c".
std::string parentPathComponent(std::string_view path);

}  // namespace ombrel::CV2012::Pathname
