/*
 * Takes paths apart and puts them together as text, without asking whether anything exists at
 * them. Functions that shorten a path hand back views into the caller's text, which must outlive
 * them; those that build one return a new string. Trailing slashes are mostly stripped first, so
 * "/a/b/" and "/a/b" give the same answer. Only expandingTilde(), and standardized() through it,
 * looks up home folders, and only absolute() asks for the working directory.
 */
#include "platform/files/Paths.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

#include "platform/internal/Environment.h"
#include "platform/text/Strings.h"

namespace ombrel::paths {
namespace {

constexpr auto kNotFound = std::string_view::npos;

// The root keeps its one slash.
std::string_view withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Empty for an unknown user. No name means the user who runs the process.
std::string homeOf(const std::string& user) {
  // An empty HOME counts as unset, and a named user's home is looked up in the user database
  // whatever HOME says.
  if (const std::string_view home = environmentVariable("HOME"); user.empty() && !home.empty()) {
    return std::string(home);
  }
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 16'384> buffer{};
  if (user.empty()) {
    ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
  } else {
    ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
  }
  // A failed lookup leaves `found` null. The folder's name lies in the local buffer, so it must be
  // copied before returning.
  return found ? found->pw_dir : "";
}

}  // namespace

std::string append(std::string_view base, std::string_view component) {
  // Without a base the component keeps its leading slash: "" and "/a/" give "/a".
  if (base.empty()) return std::string(withoutTrailingSlashes(component));
  base = withoutTrailingSlashes(base);
  component = strings::trimmed(component, "/");
  std::string path;
  path.reserve(base.size() + 1 + component.size());
  path += base;
  if (!component.empty() && base != "/") path += '/';
  path += component;
  return path;
}

// Follows the depth from left to right, so a later name cannot make up for an early "..":
// "a/../../b" goes 1, 0 and then out.
bool leadsOut(std::string_view relative) {
  std::size_t depth = 0;
  while (!relative.empty()) {
    const std::size_t end = std::min(relative.find('/'), relative.size());
    const std::string_view component = relative.substr(0, end);
    // The last component has no slash after it, so the step is capped at what is left.
    relative.remove_prefix(std::min(end + 1, relative.size()));
    if (component == "..") {
      if (depth == 0) return true;
      --depth;
    } else if (!component.empty() && component != ".") {
      ++depth;
    }
  }
  return false;
}

std::optional<std::string> appendWithin(std::string_view folder, std::string_view relative) {
  if (leadsOut(relative)) return std::nullopt;
  return append(folder, relative);
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> pieces = strings::split(path, "/");
  // A leading slash makes the first piece empty; renamed to "/", it survives the erasure below.
  if (isAbsolute(path)) pieces.front() = "/";
  std::erase(pieces, "");
  return pieces;
}

std::string_view lastComponent(std::string_view path) noexcept {
  path = withoutTrailingSlashes(path);
  // Without a slash, rfind() gives npos, and adding 1 wraps to 0, which keeps the whole text.
  return path == "/" ? path : path.substr(path.rfind('/') + 1);
}

std::string_view deletingLastComponent(std::string_view path) noexcept {
  path = withoutTrailingSlashes(path);
  return withoutTrailingSlashes(path.substr(0, path.rfind('/') + 1));
}

std::string_view extension(std::string_view path) noexcept {
  const std::string_view name = lastComponent(path);
  const std::size_t dot = name.rfind('.');
  return dot == kNotFound || dot == 0 ? "" : name.substr(dot + 1);
}

std::string_view deletingExtension(std::string_view path) noexcept {
  path = withoutTrailingSlashes(path);
  const std::string_view suffix = extension(path);
  // The extra 1 is the dot. A name such as "a." has an empty extension and keeps its dot.
  return suffix.empty() ? path : path.substr(0, path.size() - suffix.size() - 1);
}

std::string appendingExtension(std::string_view path, std::string_view extension) {
  return std::string(withoutTrailingSlashes(path)).append(".").append(extension);
}

std::string normalized(std::string_view path) {
  std::vector<std::string_view> kept;
  for (const std::string_view component : strings::split(path, "/")) {
    if (component.empty() || component == ".") continue;
    // A ".." with nothing left to cancel stays in a relative path and vanishes at the root:
    // "a/../../b" becomes "../b", but "/../b" becomes "/b".
    if (component == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (component != ".." || !isAbsolute(path)) {
      kept.push_back(component);
    }
  }
  if (isAbsolute(path)) return "/" + strings::joined(kept, "/");
  return kept.empty() && !path.empty() ? "." : strings::joined(kept, "/");
}

bool isWithin(std::string_view path, std::string_view folder) {
  const auto outer = components(folder);
  return !outer.empty() && std::ranges::mismatch(outer, components(path)).in1 == outer.end();
}

std::string expandingTilde(std::string_view path) {
  if (!path.starts_with('~')) return std::string(path);
  const std::size_t end = std::min(path.find('/'), path.size());
  const std::string home = homeOf(std::string(path.substr(1, end - 1)));
  // For "~ann/x" the name is "ann" and the rest "/x". An unknown user leaves the path as it was.
  return home.empty() ? std::string(path) : append(home, path.substr(end));
}

std::string standardized(std::string_view path) { return normalized(expandingTilde(path)); }

std::string absolute(std::string_view path) {
  std::error_code ignored;
  return isAbsolute(path) ? std::string(path) : append(std::filesystem::current_path(ignored).native(), path);
}

}  // namespace ombrel::paths
