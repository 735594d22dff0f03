#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "MorainDatabase/DGSize.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {

// A stored width or height, which can be any number.
inline std::uint64_t pixelsOf(double length) { return saturatingCast<std::uint64_t>(length); }

// The columns common to both applications' proxy states: whose state it is, and that version's thumbnail.
template <class Base>
class ThumbnailState : public KeepsRecentChange<Base> {
 public:
  // The one column that is set again after loading: when the state is attached to its version.
  std::optional<Rid> versionId() const {
    const std::scoped_lock lock(this->shortLock());
    return _versionId;
  }
  void cacheVersionId(std::optional<Rid> id) {
    const std::scoped_lock lock(this->shortLock());
    _versionId = id;
  }
  // Empty for none.
  const std::string& versionUuid() const { return _versionUuid; }
  void cacheVersionUuid(std::string uuid) { _versionUuid = std::move(uuid); }

  bool thumbnailsCurrent() const { return this->modelFlagForFlag(kThumbnailsCurrent); }
  void cacheThumbnailsCurrent(bool current) { this->setModelFlagTo_forFlag(current, kThumbnailsCurrent); }
  std::int64_t thumbnailCacheIndex() const { return _cacheIndex; }
  void cacheThumbnailCacheIndex(std::int64_t index) { _cacheIndex = index; }
  std::int32_t thumbnailRendered() const { return _rendered; }
  void cacheThumbnailRendered(std::int32_t state) { _rendered = state; }

  // Relative to the library's thumbnails folder.
  const MaybeText& thumbnailPath() const { return _path; }
  void cacheThumbnailPath(MaybeText path) { _path = std::move(path); }
  std::optional<std::int64_t> thumbnailFilesize() const { return _filesize; }
  void cacheThumbnailFilesize(std::optional<std::int64_t> bytes) { _filesize = bytes; }
  std::int64_t thumbnailRotation() const { return _rotation; }
  void cacheThumbnailRotation(std::int64_t degrees) { _rotation = degrees; }

  DGSize_st thumbnailSize() const { return _size; }
  void cacheThumbnailSize(DGSize_st size) { _size = size; }
  std::uint64_t thumbnailWidth() const { return _size.width; }
  void cacheThumbnailWidth(double width) { _size.width = pixelsOf(width); }
  std::uint64_t thumbnailHeight() const { return _size.height; }
  void cacheThumbnailHeight(double height) { _size.height = pixelsOf(height); }

 private:
  static constexpr std::uint32_t kThumbnailsCurrent = 0x1000;

  std::optional<Rid> _versionId;
  std::string _versionUuid;
  MaybeText _path;
  std::optional<std::int64_t> _filesize;
  DGSize_st _size;
  std::int64_t _cacheIndex = 0;
  std::int64_t _rotation = 0;
  std::int32_t _rendered = 0;
};

}  // namespace ombrel::CV2012
