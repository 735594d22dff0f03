/*
 * Finds the volume that a path lies on and expresses paths relative to a folder or to that volume.
 * The name and root lookups share one function, which asks the mounted volumes first and falls
 * back to the path's own text. volumeRelativePath takes the opposite order, so a path under the
 * volumes folder needs no lookup at all.
 */
#include "MorainDatabase/Utilities/Pathname.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/files/Paths.h"
#include "platform/files/VolumeSource.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kVolumesFolder = "Volumes";
constexpr std::size_t kVolumeRootComponents = 3;  // "/", "Volumes" and the name.

// "/Volumes/Card" qualifies, but "/Volumes" alone has just two components and does not.
bool isUnderVolumesFolder(std::span<const std::string_view> components) {
  return components.size() >= kVolumeRootComponents && components[0] == "/" &&
         components[1] == kVolumesFolder;
}

// In "/a/bc", position 3 is a boundary and position 4 is not. The tests for the two ends come
// first because they keep both subscripts within the path.
bool isComponentBoundary(std::string_view path, std::size_t position) {
  return position == 0 || position == path.size() || path[position] == '/' || path[position - 1] == '/';
}

}  // namespace

namespace FileManager_Search {

std::optional<VolumeLocation> volumeNameForPath_rootDirectory(std::string_view path) {
  if (auto mount = VolumeSource::current()->mountHolding(path)) {
    // A mount without a name ends the search; the rule for the volumes folder is not tried.
    if (mount->name.empty()) return std::nullopt;
    return VolumeLocation{std::move(mount->name), std::move(mount->path)};
  }
  const auto components = paths::components(path);
  if (!isUnderVolumesFolder(components)) return std::nullopt;
  const std::string_view name = components[kVolumeRootComponents - 1];
  return VolumeLocation{std::string(name), paths::append("/", kVolumesFolder, name)};
}

std::optional<std::string> volumeNameForPath(std::string_view path) {
  const auto volume = volumeNameForPath_rootDirectory(path);
  return volume ? std::optional(volume->name) : std::nullopt;
}

std::optional<std::string> volumePathForPath(std::string_view path) {
  const auto volume = volumeNameForPath_rootDirectory(path);
  return volume ? std::optional(volume->rootDirectory) : std::nullopt;
}

}  // namespace FileManager_Search

namespace Pathname {

std::string stringWithHFSUniStr255(const HFSUniStr255& record) {
  // The recorded length can exceed the 255 units that the array holds, so it is capped.
  return strings::fromUtf16(
      {record.unicode.data(), std::min<std::size_t>(record.length, record.unicode.size())});
}

std::string pathRelativeToPath(std::string_view path, std::string_view base) {
  if (base.empty()) return {};
  // Matches inside a component are passed over. For "a" in "/ba/a/x", the one at position 2 is
  // refused, the one at 4 is accepted, and the result is "x".
  for (auto start = path.find(base); start != std::string_view::npos; start = path.find(base, start + 1)) {
    const std::size_t end = start + base.size();
    if (!isComponentBoundary(path, start) || !isComponentBoundary(path, end)) continue;
    const std::string_view rest = path.substr(end);
    return std::string(rest.starts_with('/') ? rest.substr(1) : rest);
  }
  return {};
}

std::optional<std::string> volumeName(std::string_view path) {
  return FileManager_Search::volumeNameForPath(path);
}

std::optional<std::string> volumePath(std::string_view path) {
  return FileManager_Search::volumePathForPath(path);
}

std::optional<std::string> volumeRelativePath(std::string_view path) {
  if (!paths::isAbsolute(path)) return std::nullopt;
  if (const auto components = paths::components(path); isUnderVolumesFolder(components)) {
    const auto belowRoot = std::span(components).subspan(kVolumeRootComponents);
    // The volume's root itself gives ".", whereas the lookup below gives an empty text for a root.
    return belowRoot.empty() ? "." : strings::joined(belowRoot, "/");
  }
  const auto root = volumePath(path);
  return root ? std::optional(pathRelativeToPath(path, *root)) : std::nullopt;
}

std::string parentPathComponent(std::string_view path) {
  return std::string(paths::lastComponent(paths::deletingLastComponent(path)));
}

}  // namespace Pathname
}  // namespace ombrel::CV2012
