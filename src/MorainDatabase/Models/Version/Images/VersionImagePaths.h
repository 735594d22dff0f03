#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/DGSize.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Version/Images/ImageStyle.h"

namespace ombrel::CV2012 {

// A version's rendered pictures, style by style: their state, where they are (read paths), and where new ones
// would go (write paths). A relative path lies below the library's previews folder for the full-size preview,
// and below its thumbnails folder otherwise. A detached version has no absolute paths, and neither has a
// stored path that would lead out of its folder.
class VersionImagePaths : public ModelTopic<LXVersion, VersionImagePaths> {
  using Path = std::optional<std::string>;

 public:
  // ---- State. Only the proxy... forms know of the full-size preview.

  bool thumbnailsCurrentForStyle(ImageStyle style) const;
  bool proxyCurrentForStyle(ImageStyle style) const;
  DGSize_st thumbnailSizeForStyle(ImageStyle style) const;
  DGSize_st proxySizeForStyle(ImageStyle style) const;
  // In degrees; -1 for a style whose rotation is not recorded.
  std::int64_t proxyRotationForStyle(ImageStyle style) const;
  // Measures an up-to-date preview whose size is not recorded, if it is a JPEG file, and keeps the result.
  DGSize_st previewJpegSize() const;

  // ---- Reading. A style without a file is logged, and has no path.

  Path proxyReadPath(ImageStyle style) const;
  // An up-to-date preview that has no file of its own is the master's file, if that can stand in for it.
  Path absoluteProxyReadPath(ImageStyle style) const;
  Path fullSizePreviewAbsolutePath() const { return absoluteProxyReadPath(ImageStyle::kFullSizeJpeg); }
  bool fullSizePreviewAvailable() const;
  bool useMasterAsPreview() const;
  bool useMasterAsUnrotatedPreview() const;

  // ---- Writing: the stored path, or else a new one in the version's folder, which needs an import group

  Path relativeProxyDirectoryPath() const;
  static Path relativeProxyDirectoryPathForImportGroup_andUuid(const LXImportGroup* group,
                                                               std::string_view uuid);
  Path proxyWritePath(ImageStyle style) const;
  Path absoluteProxyWritePath(ImageStyle style) const;
  // The empty name stands for the file's.
  Path previewWritePathWithName(std::string_view name) const;
  Path fullSizePreviewWriteAbsolutePath() const;
  Path previewsDirectoryPath() const;
  static Path thumbnailPreviewAbsolutePathForUuid_name_importGroup(std::string_view uuid,
                                                                   std::string_view name,
                                                                   const LXImportGroup* group);

  // ---- Face tiles, which an original has none of. No face, or a negative index, gives their common base.

  static constexpr std::int64_t kNoFace = std::numeric_limits<std::int64_t>::max();
  Path absoluteFaceTileReadPath(std::int64_t faceIndex) const;
  // Makes up a base if none is stored, and keeps it in memory.
  Path absoluteFaceTileWritePath(std::int64_t faceIndex) const;

  // Inert in a read-only library.
  void generatePreviewPaths() {}

 private:
  Path storedPath(ImageStyle style) const;
  Path inFolderOf(ImageStyle style, const Path& relativePath) const;
  Path inProxyDirectory(std::string_view fileName) const;
  std::string previewExtension() const;
  Path faceTilePath(const Path& base, std::int64_t faceIndex) const;
};

}  // namespace ombrel::CV2012
