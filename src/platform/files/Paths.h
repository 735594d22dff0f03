#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Paths as texts. Only the last three functions look at anything but their arguments.
namespace ombrel::paths {

// Joins with exactly one "/" and drops a trailing one. An absolute component is appended like any other.
std::string append(std::string_view base, std::string_view component);
template <class... More>
std::string append(std::string_view base, std::string_view first, std::string_view second,
                   const More&... more) {
  return append(append(base, first), second, more...);
}

// Whether the path's ".." components would lead above the folder that it is appended to. Like append(), this
// takes a leading "/" as no more than a separator.
bool leadsOut(std::string_view relative);
// The path appended to the folder, or none when it would lead out of it. A name or relative path read from a
// library goes into one of the library's folders this way.
std::optional<std::string> appendWithin(std::string_view folder, std::string_view relative);

inline bool isAbsolute(std::string_view path) noexcept { return path.starts_with('/'); }
// "/a//b/" has the components "/", "a" and "b".
std::vector<std::string_view> components(std::string_view path);
std::string_view lastComponent(std::string_view path) noexcept;
// The parent of "/a" is "/", that of "a" is empty.
std::string_view deletingLastComponent(std::string_view path) noexcept;
// Without the dot; ".profile" has none.
std::string_view extension(std::string_view path) noexcept;
std::string_view deletingExtension(std::string_view path) noexcept;
std::string appendingExtension(std::string_view path, std::string_view extension);

// Without empty and "." components, and with ".." taken out against the component before it.
std::string normalized(std::string_view path);
// Whether the path is the folder or lies below it, by whole components: "/mnt/AB" is not within "/mnt/A".
bool isWithin(std::string_view path, std::string_view folder);

// "~" and "~user" at the start become that home folder.
std::string expandingTilde(std::string_view path);
// Normalized after expanding the tilde.
std::string standardized(std::string_view path);
// Against the working directory.
std::string absolute(std::string_view path);

}  // namespace ombrel::paths
