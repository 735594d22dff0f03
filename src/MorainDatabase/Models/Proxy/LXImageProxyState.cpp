/*
 * Holds the preview size and face tile path of an image under a short lock, and turns stored
 * preview paths into absolute ones. The getters return copies, so callers use them after the lock
 * is released.
 */
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"

#include <mutex>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {
namespace {

std::optional<std::string> absolutePath(std::string_view stored, const LXDatabase& library,
                                        const std::string& folder) {
  // An absolute path is returned unchanged, even without a database. A relative one needs the
  // library's folder, so an empty path or a library without a database gives none.
  if (paths::isAbsolute(stored)) return std::string(stored);
  if (stored.empty() || library.isNoDatabase()) return std::nullopt;
  return paths::appendWithin(folder, stored);
}

}  // namespace

DGSize_st LXImageProxyState::previewJpegSize() const {
  const std::scoped_lock lock(shortLock());
  return _previewSize;
}

void LXImageProxyState::cachePreviewJpegSize(DGSize_st size) {
  const std::scoped_lock lock(shortLock());
  _previewSize = size;
}

MaybeText LXImageProxyState::faceTilePath() const {
  const std::scoped_lock lock(shortLock());
  return _faceTilePath;
}

void LXImageProxyState::cacheFaceTilePath(MaybeText path) {
  const std::scoped_lock lock(shortLock());
  _faceTilePath = std::move(path);
}

std::optional<std::string> LXImageProxyState::fullSizePreviewAbsolutePath() const {
  const auto library = lxDatabase();
  return absolutePath(viewOf(_previewPath), *library, library->previewsDirectoryPath());
}

std::optional<std::string> LXImageProxyState::thumbnailPreviewAbsolutePath() const {
  const auto library = lxDatabase();
  return absolutePath(viewOf(_miniPath), *library, library->thumbnailsDirectoryPath());
}

std::string LXImageProxyState::thumbnailNameFor(std::string_view fileName) {
  return fmt::format("{}{}.{}", THUMBNAIL_PREVIEW_PREFIX, paths::deletingExtension(fileName),
                     IMAGE_PREVIEW_EXTENSION);
}

std::optional<std::string> LXImageProxyState::thumbnailPreviewPathFromFullSizePreviewPath(
    std::string_view path) {
  if (path.empty()) return std::nullopt;
  // Only the last component changes: for "a/b.jpg" the folder "a" stays, and the name becomes the
  // prefix, "b", a dot and the preview extension.
  return paths::append(paths::deletingLastComponent(path), thumbnailNameFor(paths::lastComponent(path)));
}

}  // namespace ombrel::CV2012
