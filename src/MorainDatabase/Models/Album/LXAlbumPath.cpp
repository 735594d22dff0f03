/*
 * Edits and joins the folder and album names that make up an album's path, and keeps a locked
 * store of such paths. Each edit goes through one hook that drops the album uuid found for the old
 * names. The store files paths by joined text, then compares components to tell apart those that
 * share it.
 */
#include "MorainDatabase/Models/Album/LXAlbumPath.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/text/Strings.h"

namespace ombrel::CV2012 {

std::string LXAlbumPath::fileSafeNameForString(std::string_view name) {
  // For example, ".a/b" becomes "_a:b".
  std::string safe = strings::replacing(name, "/", ":");
  if (safe.starts_with('.')) safe.front() = '_';
  return safe;
}

void LXAlbumPath::setPathComponents(const Components& components) {
  // Setting a path's own components changes nothing, so the uuid found for them survives.
  if (&components == &_pathComponents) return;
  _pathComponents = components;
  pathComponentsChanged();
}

void LXAlbumPath::addPathComponent(std::string component) {
  _pathComponents.push_back(std::move(component));
  pathComponentsChanged();
}

void LXAlbumPath::removeFirstComponent() {
  if (!_pathComponents.empty()) _pathComponents.erase(_pathComponents.begin());
  pathComponentsChanged();
}

std::optional<std::string> LXAlbumPath::lastPathComponent() const {
  return _pathComponents.empty() ? std::nullopt : std::optional(_pathComponents.back());
}

std::optional<std::string> LXAlbumPath::path() const {
  return _pathComponents.empty() ? std::nullopt : std::optional(strings::joined(_pathComponents, "/"));
}

std::string LXAlbumPath::description() const {
  return fmt::format("LXAlbumPath<{}>: {}", fmt::ptr(this), path().value_or(""));
}

void LXAlbumPathStore::addAlbumPath(Path path) {
  auto text = path ? path->path() : std::nullopt;
  const std::scoped_lock lock(_mutex);
  if (text) _pathsByText.emplace(std::move(*text), std::move(path));
}

LXAlbumPathStore::Path LXAlbumPathStore::albumPathForPathComponents(
    const LXAlbumPath::Components& components) {
  auto wanted = std::make_shared<LXAlbumPath>(components);
  const auto text = wanted->path();
  if (!text) return nullptr;
  const std::scoped_lock lock(_mutex);
  const auto [first, last] = _pathsByText.equal_range(*text);
  // Equal text is not enough: {"a/b"} and {"a", "b"} both join to "a/b".
  const auto known =
      std::find_if(first, last, [&](const auto& stored) { return stored.second->isEqual(*wanted); });
  // Search and insertion happen under one lock, so two threads asking for the same new path get
  // the same object.
  return (known != last ? known : _pathsByText.emplace(*text, std::move(wanted)))->second;
}

std::vector<LXAlbumPathStore::Path> LXAlbumPathStore::allAlbumPaths() const {
  const std::scoped_lock lock(_mutex);
  std::vector<Path> all;
  for (const auto& [text, path] : _pathsByText) all.push_back(path);
  return all;
}

}  // namespace ombrel::CV2012
