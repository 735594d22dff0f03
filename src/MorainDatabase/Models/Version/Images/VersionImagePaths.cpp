/*
 * Works out whether a version's rendered pictures are current, how large they are, and which files
 * they are read from or written to. Reading and writing both begin with the relative path recorded
 * in the image proxy state. Where none is recorded, writing builds a name in the folder made of
 * the import group's path and the version's uuid, while reading gives up or, for the full-size
 * preview, may turn to the master. Recorded and newly built relative paths become absolute in one
 * place, inFolderOf. Two methods also write to the shared state: previewJpegSize keeps a measured
 * size, and absoluteFaceTileWritePath keeps a new base.
 */
#include "MorainDatabase/Models/Version/Images/VersionImagePaths.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Utilities/SafeFileName.h"
#include "platform/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Jpeg.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {
namespace {

using Path = std::optional<std::string>;
using enum ImageStyle;

// A null column and an empty one both come out as no path, so callers need to test only the
// optional.
Path unlessEmpty(const MaybeText& path) { return viewOf(path).empty() ? std::nullopt : Path(path->str()); }

// The tiny style has a size and a rotation but no path, and kAll names no single picture, so both
// are refused here. The operation's name goes into the log to show which call asked.
bool checkHasFile(ImageStyle style, std::string_view operation) {
  const bool hasFile = style == kMini || style == kThumbnail || style == kFullSizeJpeg;
  if (!hasFile) {
    logMessage(fmt::format("{} called with invalid proxyType {}", operation, StringFromImageStyle(style)));
  }
  return hasFile;
}

}  // namespace

// ---- State

bool VersionImagePaths::thumbnailsCurrentForStyle(ImageStyle style) const {
  const auto state = self().imageProxyState();
  if (!state) return false;
  switch (style) {
    case kAll: return state->allThumbnailsCurrent();
    case kTiny: return state->tinyThumbnailsCurrent();
    case kMini: return state->miniThumbnailsCurrent();
    // The full-size style would also land here and get the large thumbnail's answer, which is why
    // proxyCurrentForStyle takes it out first.
    default: return state->thumbnailsCurrent();
  }
}

bool VersionImagePaths::proxyCurrentForStyle(ImageStyle style) const {
  return style == kFullSizeJpeg ? self().fullSizePreviewUpToDate() : thumbnailsCurrentForStyle(style);
}

// Reports what is recorded and opens no file, so a full-size preview can have size zero here until
// previewJpegSize has measured it.
DGSize_st VersionImagePaths::proxySizeForStyle(ImageStyle style) const {
  const auto state = self().imageProxyState();
  if (!state) return DGZeroSize;
  switch (style) {
    case kTiny: return state->tinyThumbnailSize();
    case kMini: return state->miniThumbnailSize();
    case kThumbnail: return state->thumbnailSize();
    case kFullSizeJpeg: return state->previewJpegSize();
    default: return DGZeroSize;
  }
}

DGSize_st VersionImagePaths::thumbnailSizeForStyle(ImageStyle style) const {
  return style == kFullSizeJpeg ? DGZeroSize : proxySizeForStyle(style);
}

std::int64_t VersionImagePaths::proxyRotationForStyle(ImageStyle style) const {
  const auto state = self().imageProxyState();
  switch (style) {
    case kTiny: return state ? state->tinyThumbnailRotation() : 0;
    case kMini: return state ? state->miniThumbnailRotation() : 0;
    case kThumbnail: return state ? state->thumbnailRotation() : 0;
    case kFullSizeJpeg: return state ? state->previewJpegRotation() : 0;
    // This does not depend on the state: kAll gives -1 even when there is none, whereas a style
    // with a recorded rotation then gives 0.
    default: return -1;
  }
}

DGSize_st VersionImagePaths::previewJpegSize() const {
  const auto state = self().imageProxyState();
  if (!state) return DGZeroSize;
  // A file is opened only while no size is recorded. The path may be the master's own file, if
  // that stands in for the preview. When measuring fails nothing is kept, so the size stays zero
  // and the next call tries again.
  if (state->previewJpegSize() == DGZeroSize && state->fullSizePreviewUpToDate()) {
    const Path path = fullSizePreviewAbsolutePath();
    if (const auto measured = path ? jpegDimensions(*path) : std::nullopt) {
      state->cachePreviewJpegSize({measured->width, measured->height});
    }
  }
  return state->previewJpegSize();
}

// ---- Reading

Path VersionImagePaths::storedPath(ImageStyle style) const {
  const auto state = self().imageProxyState();
  if (!state) return std::nullopt;
  if (style == kFullSizeJpeg) return unlessEmpty(state->fullSizePreviewPath());
  // Any style but mini gets the large thumbnail's path, so a style from outside has to pass
  // checkHasFile before it comes here.
  return unlessEmpty(style == kMini ? state->miniThumbnailPath() : state->thumbnailPath());
}

Path VersionImagePaths::inFolderOf(ImageStyle style, const Path& relativePath) const {
  const auto library = self().lxDatabase();
  if (!relativePath || library->isNoDatabase()) return std::nullopt;
  return paths::appendWithin(
      style == kFullSizeJpeg ? library->previewsDirectoryPath() : library->thumbnailsDirectoryPath(),
      *relativePath);
}

Path VersionImagePaths::proxyReadPath(ImageStyle style) const {
  return checkHasFile(style, "proxyReadPath") ? storedPath(style) : std::nullopt;
}

Path VersionImagePaths::absoluteProxyReadPath(ImageStyle style) const {
  // A recorded path settles the matter: if inFolderOf turns it down, the answer is no path, and
  // the master is not tried.
  if (const Path stored = proxyReadPath(style)) return inFolderOf(style, stored);
  const bool isMaster = style == kFullSizeJpeg && self().fullSizePreviewUpToDate() && useMasterAsPreview();
  return isMaster ? self().originalFilePath() : std::nullopt;
}

// Looks at the disk on each call, because a recorded path does not prove that the file is there.
// The file found may be the master's.
bool VersionImagePaths::fullSizePreviewAvailable() const {
  const Path path = fullSizePreviewAbsolutePath();
  return path && files::exists(*path);
}

bool VersionImagePaths::useMasterAsPreview() const {
  return self().rotationAsInteger() == 0 && useMasterAsUnrotatedPreview();
}

// Leaves rotation out, for callers that turn the picture themselves; useMasterAsPreview adds that
// condition.
bool VersionImagePaths::useMasterAsUnrotatedPreview() const {
  const LXVersion& version = self();
  return !version.hasEnabledAdjustments() && version.isImage() &&
         !version.masterSubtypeIs(LXRawFileSubtype) && !version.isFileReference();
}

// ---- Writing

Path VersionImagePaths::relativeProxyDirectoryPath() const {
  return relativeProxyDirectoryPathForImportGroup_andUuid(self().importGroup().get(), self().uuid());
}

Path VersionImagePaths::relativeProxyDirectoryPathForImportGroup_andUuid(const LXImportGroup* group,
                                                                         std::string_view uuid) {
  return group ? Path(paths::append(group->relativePath(), safeFileName(uuid))) : std::nullopt;
}

Path VersionImagePaths::inProxyDirectory(std::string_view fileName) const {
  const Path directory = relativeProxyDirectoryPath();
  return directory ? Path(paths::append(*directory, safeFileName(fileName))) : std::nullopt;
}

// A movie's comes from the stored path, which is known even while the file is offline.
std::string VersionImagePaths::previewExtension() const {
  if (self().isAudio()) return "mp3";
  const bool keepsFormat = self().isMovie() && !self().lxDatabase()->isTavrinLibrary();
  const auto movie = keepsFormat ? self().master() : nullptr;
  // This is a view into the master's path, so the local pointer must outlive it and the result is
  // copied into a string. A master at "a/clip.mov" gives "mov"; without a master or an extension
  // the image extension is used.
  const std::string_view own = movie ? paths::extension(viewOf(movie->imagePath())) : std::string_view();
  return std::string(own.empty() ? IMAGE_PREVIEW_EXTENSION : own);
}

Path VersionImagePaths::proxyWritePath(ImageStyle style) const {
  if (!checkHasFile(style, "proxyWritePath")) return std::nullopt;
  // Reusing the recorded path makes a new rendering replace the old file instead of leaving a
  // second one beside it.
  if (Path stored = storedPath(style)) return stored;
  const std::string name = self().fileSystemSafeName();
  if (style == kFullSizeJpeg) return previewWritePathWithName(name);
  // Both thumbnails share a folder, and only the suffix keeps them apart: for the name "Beach",
  // the mini's ends in "Beach" and the large one's in "Beach_1024", before the extension.
  return inProxyDirectory(fmt::format("{}{}{}.{}", THUMBNAIL_PREVIEW_PREFIX, name,
                                      style == kMini ? "" : "_1024", IMAGE_PREVIEW_EXTENSION));
}

Path VersionImagePaths::absoluteProxyWritePath(ImageStyle style) const {
  return inFolderOf(style, proxyWritePath(style));
}

Path VersionImagePaths::previewWritePathWithName(std::string_view name) const {
  if (Path stored = storedPath(kFullSizeJpeg)) return stored;
  // The file's own extension goes, since previewExtension supplies the new one: "Beach.tif"
  // becomes "Beach".
  if (name.empty()) name = paths::deletingExtension(viewOf(self().fileName()));
  return inProxyDirectory(fmt::format("{}.{}", name, previewExtension()));
}

// Starts from the version's name, whereas proxyWritePath passes fileSystemSafeName, so the two can
// differ for a preview that has no recorded path.
Path VersionImagePaths::fullSizePreviewWriteAbsolutePath() const {
  return inFolderOf(kFullSizeJpeg, previewWritePathWithName(viewOf(self().name())));
}

// Taken from the write path, so it follows a recorded path even where that lies outside the
// version's standard folder.
Path VersionImagePaths::previewsDirectoryPath() const {
  const Path file = fullSizePreviewWriteAbsolutePath();
  return file ? Path(paths::deletingLastComponent(*file)) : std::nullopt;
}

// Needs no version and so consults no recorded path; it gives the standard place only.
Path VersionImagePaths::thumbnailPreviewAbsolutePathForUuid_name_importGroup(std::string_view uuid,
                                                                             std::string_view name,
                                                                             const LXImportGroup* group) {
  const Path folder = group ? group->thumbnailsPath() : std::nullopt;
  if (!folder) return std::nullopt;
  return paths::append(*folder, safeFileName(uuid), LXImageProxyState::thumbnailNameFor(safeFileName(name)));
}

// ---- Face tiles

Path VersionImagePaths::faceTilePath(const Path& base, std::int64_t faceIndex) const {
  // The base has no extension. With base "a/b", index 2 gives "a/b_face2.jpg", while -1 or kNoFace
  // gives "a/b" itself.
  if (!base || faceIndex < 0 || faceIndex == kNoFace) return inFolderOf(kThumbnail, base);
  return inFolderOf(kThumbnail, fmt::format("{}_face{}.jpg", *base, faceIndex));
}

Path VersionImagePaths::absoluteFaceTileReadPath(std::int64_t faceIndex) const {
  const auto state = self().isOriginal() ? nullptr : self().imageProxyState();
  return state ? faceTilePath(unlessEmpty(state->faceTilePath()), faceIndex) : std::nullopt;
}

Path VersionImagePaths::absoluteFaceTileWritePath(std::int64_t faceIndex) const {
  if (self().isOriginal()) return std::nullopt;
  if (Path stored = absoluteFaceTileReadPath(faceIndex)) return stored;

  const Path mini = storedPath(kMini);
  const Path base =
      mini ? Path(paths::deletingExtension(*mini))
           : inProxyDirectory(fmt::format("{}{}", THUMBNAIL_PREVIEW_PREFIX, self().fileSystemSafeName()));
  // The base is kept before the face index is added, so that later calls can add their own index
  // to the same base.
  if (const auto state = self().imageProxyState(); state && base) state->cacheFaceTilePath(Text(*base));
  return faceTilePath(base, faceIndex);
}

}  // namespace ombrel::CV2012
