#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "MorainDatabase/Models/ModelParts.h"
#include "platform/threads/Lazy.h"

namespace ombrel::CV2012 {

// What the library knows of a version's preview and thumbnails. A version keeps the first state of each kind
// that it finds or is given.
class VersionProxies : public ModelTopic<LXVersion, VersionProxies> {
 public:
  // Null when the version has no such row, which is then looked for again at every call.
  std::shared_ptr<LXImageProxyState> imageProxyState() const;
  void setImageProxyState(const std::shared_ptr<LXImageProxyState>& state) const;
  // While it is set, the next imageProxyState() does not look for a row.
  bool ipsNotYetCreated() const;
  void setIpsNotYetCreated(bool notYet) const;

  // Zero, false or none without a proxy state.
  bool fullSizePreviewUpToDate() const;
  std::optional<Date> fullSizePreviewChangeDate() const;
  MaybeText fullSizePreviewPath() const;
  std::optional<std::int64_t> previewFilesize() const;
  std::int64_t previewJpegRotation() const;
  std::int64_t previewToMasterRotation() const;
  std::int32_t previewRendered() const;
  std::int32_t thumbnailRendered() const;
  std::int64_t thumbnailCacheIndex() const;

  // The sibling application's state: its row, else a new one. Null in a library without that table.
  std::shared_ptr<TVImageProxyState> tvImageProxyState() const;
  void setTVImageProxyState(const std::shared_ptr<TVImageProxyState>& state) const;
  void initTVImageProxyState() const;

  // The same object for all versions of the group; null for a version in none.
  std::shared_ptr<const LXThumbnailGroup> thumbnailGroupObject() const;

 private:
  Lazy<std::shared_ptr<LXImageProxyState>> _imageProxyState;
  Lazy<std::shared_ptr<TVImageProxyState>> _tvImageProxyState;
};

}  // namespace ombrel::CV2012
