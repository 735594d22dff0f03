#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/Proxy/ThumbnailState.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

inline constexpr std::string_view THUMBNAIL_PREVIEW_PREFIX = "thumb_";
inline constexpr std::string_view IMAGE_PREVIEW_EXTENSION = "jpg";

// The pictures that the photo application has rendered of one version. A column that the library's schema
// lacks reads as zero or none.
class LXImageProxyState final : public ThumbnailState<LXOpenableModel>, public QdQueries<LXImageProxyState> {
  using Filesize = std::optional<std::int64_t>;
  using Made = std::shared_ptr<LXImageProxyState>;

 public:
  // The row has no uuid of its own.
  const std::string& uuid() const override { return versionUuid(); }
  bool allThumbnailsCurrent() const {
    return thumbnailsCurrent() && miniThumbnailsCurrent() && tinyThumbnailsCurrent();
  }

  // ---- The full-size preview, whose path is relative to the library's previews folder

  bool fullSizePreviewUpToDate() const { return modelFlagForFlag(kFullSizePreviewUpToDate); }
  void cacheFullSizePreviewUpToDate(bool current) {
    setModelFlagTo_forFlag(current, kFullSizePreviewUpToDate);
  }
  std::int32_t previewRendered() const { return _previewRendered; }
  void cachePreviewRendered(std::int32_t state) { _previewRendered = state; }
  const MaybeText& fullSizePreviewPath() const { return _previewPath; }
  void cacheFullSizePreviewPath(MaybeText path) { _previewPath = std::move(path); }
  std::optional<Date> fullSizePreviewChangeDate() const { return _previewChangeDate; }
  void cacheFullSizePreviewChangeDate(std::optional<Date> date) { _previewChangeDate = date; }
  Filesize previewFilesize() const { return _previewFilesize; }
  void cachePreviewFilesize(Filesize bytes) { _previewFilesize = bytes; }
  std::int64_t previewJpegRotation() const { return _previewJpegRotation; }
  void cachePreviewJpegRotation(std::int64_t degrees) { _previewJpegRotation = degrees; }
  std::int64_t previewToMasterRotation() const { return _previewToMasterRotation; }
  void cachePreviewToMasterRotation(std::int64_t degrees) { _previewToMasterRotation = degrees; }

  // A size that the row lacks may be measured later, so this pair is safe on any thread.
  DGSize_st previewJpegSize() const;
  void cachePreviewJpegSize(DGSize_st size);
  DGSize_st rawPreviewJpegSize() const { return previewJpegSize(); }
  std::uint64_t previewJpegWidth() const { return previewJpegSize().width; }
  void cachePreviewJpegWidth(double width) { _previewSize.width = pixelsOf(width); }
  std::uint64_t previewJpegHeight() const { return previewJpegSize().height; }
  void cachePreviewJpegHeight(double height) { _previewSize.height = pixelsOf(height); }

  // ---- The mini thumbnail, whose path is relative to the library's thumbnails folder

  bool miniThumbnailsCurrent() const { return modelFlagForFlag(kMiniThumbnailsCurrent); }
  void cacheMiniThumbnailsCurrent(bool current) { setModelFlagTo_forFlag(current, kMiniThumbnailsCurrent); }
  const MaybeText& miniThumbnailPath() const { return _miniPath; }
  const MaybeText& thumbnailPreviewPath() const { return _miniPath; }
  void cacheMiniThumbnailPath(MaybeText path) { _miniPath = std::move(path); }
  Filesize miniThumbnailFilesize() const { return _miniFilesize; }
  void cacheMiniThumbnailFilesize(Filesize bytes) { _miniFilesize = bytes; }
  std::int64_t miniThumbnailRotation() const { return _miniRotation; }
  void cacheMiniThumbnailRotation(std::int64_t degrees) { _miniRotation = degrees; }

  DGSize_st miniThumbnailSize() const { return _miniSize; }
  void cacheMiniThumbnailSize(DGSize_st size) { _miniSize = size; }
  std::uint64_t miniThumbnailWidth() const { return _miniSize.width; }
  void cacheMiniThumbnailWidth(double width) { _miniSize.width = pixelsOf(width); }
  std::uint64_t miniThumbnailHeight() const { return _miniSize.height; }
  void cacheMiniThumbnailHeight(double height) { _miniSize.height = pixelsOf(height); }

  // ---- The smaller ones, which have no files of their own

  bool tinyThumbnailsCurrent() const { return modelFlagForFlag(kTinyThumbnailsCurrent); }
  void cacheTinyThumbnailsCurrent(bool current) { setModelFlagTo_forFlag(current, kTinyThumbnailsCurrent); }
  std::int64_t tinyThumbnailRotation() const { return _tinyRotation; }
  void cacheTinyThumbnailRotation(std::int64_t degrees) { _tinyRotation = degrees; }
  std::int64_t microThumbnailRotation() const { return _microRotation; }
  void cacheMicroThumbnailRotation(std::int64_t degrees) { _microRotation = degrees; }

  DGSize_st tinyThumbnailSize() const { return _tinySize; }
  void cacheTinyThumbnailSize(DGSize_st size) { _tinySize = size; }
  std::uint64_t tinyThumbnailWidth() const { return _tinySize.width; }
  void cacheTinyThumbnailWidth(double width) { _tinySize.width = pixelsOf(width); }
  std::uint64_t tinyThumbnailHeight() const { return _tinySize.height; }
  void cacheTinyThumbnailHeight(double height) { _tinySize.height = pixelsOf(height); }

  // What the paths of the version's face tiles begin with, below the thumbnails folder. It may be made up
  // later, so this pair is safe on any thread.
  MaybeText faceTilePath() const;
  void cacheFaceTilePath(MaybeText path);

  // ---- Whole paths. One that is stored as an absolute path is answered as it is, and a relative one that
  // would lead out of its folder gives none.

  std::optional<std::string> fullSizePreviewAbsolutePath() const;
  // Of the mini thumbnail.
  std::optional<std::string> thumbnailPreviewAbsolutePath() const;
  // "a/IMG_1.jpeg" gives "a/thumb_IMG_1.jpg"; the second takes and answers a bare name.
  static std::optional<std::string> thumbnailPreviewPathFromFullSizePreviewPath(std::string_view path);
  static std::string thumbnailNameFor(std::string_view fileName);

  // Inert in a read-only library: the only proxy states are loaded rows.
  static Made initForVersion(const LXVersion* /*version*/) { return nullptr; }
  static Made initForVersionId_versionUuid_persist_inDatabase(Rid /*id*/, std::string_view /*uuid*/,
                                                              bool /*persist*/, LXDatabase* /*database*/) {
    return nullptr;
  }
  static Made initForVersion_withInfoDictionary_ipInfoDictionary(const LXVersion* /*version*/,
                                                                 const Dictionary& /*info*/,
                                                                 const Dictionary& /*proxyInfo*/) {
    return nullptr;
  }
  void setAllThumbnailsCurrent(bool /*current*/) {}

 private:
  static constexpr std::uint32_t kFullSizePreviewUpToDate = 0x2000;
  static constexpr std::uint32_t kMiniThumbnailsCurrent = 0x4000;
  static constexpr std::uint32_t kTinyThumbnailsCurrent = 0x8000;

  MaybeText _previewPath;
  MaybeText _miniPath;
  MaybeText _faceTilePath;
  std::optional<Date> _previewChangeDate;
  Filesize _previewFilesize;
  Filesize _miniFilesize;
  DGSize_st _previewSize;
  DGSize_st _miniSize;
  DGSize_st _tinySize;
  std::int64_t _previewJpegRotation = 0;
  std::int64_t _previewToMasterRotation = 0;
  std::int64_t _miniRotation = 0;
  std::int64_t _tinyRotation = 0;
  std::int64_t _microRotation = 0;
  std::int32_t _previewRendered = 0;
};

}  // namespace ombrel::CV2012
