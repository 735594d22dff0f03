/*
 * Gives albums and folders their casts, a file name made from the displayed name, a version count
 * under the short lock, and the custom sort order that they observe. The container registers with
 * the order by its address, and its destructor ends that.
 */
#include "MorainDatabase/Models/LXContainer.h"

#include <mutex>

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumPath.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"

namespace ombrel::CV2012 {

LXContainer::~LXContainer() {
  // The order is shared and can outlive the container, so it must not keep this address. Only an
  // order that already exists is looked up here.
  if (const auto order = keptCustomSortOrder()) order->removeChangeObserver(this);
}

std::shared_ptr<LXAlbum> LXContainer::asAlbum() const {
  return std::dynamic_pointer_cast<LXAlbum>(std::const_pointer_cast<QdModel>(shared_from_this()));
}

std::shared_ptr<LXFolder> LXContainer::asFolder() const {
  return std::dynamic_pointer_cast<LXFolder>(std::const_pointer_cast<QdModel>(shared_from_this()));
}

std::optional<std::string> LXContainer::fileSystemSafeName() const {
  const auto shown = displayName();
  return shown ? std::optional(LXAlbumPath::fileSafeNameForString(*shown)) : std::nullopt;
}

std::optional<std::uint64_t> LXContainer::cachedVersionCount() const {
  const std::scoped_lock lock(shortLock());
  return _versionCount;
}

void LXContainer::cacheVersionCountAsNumber(std::optional<std::uint64_t> count) {
  const std::scoped_lock lock(shortLock());
  _versionCount = count;
}

std::shared_ptr<LXCustomSortOrder> LXContainer::keptCustomSortOrder() const {
  const auto* kept = _customSortOrder.peek();
  return kept ? *kept : nullptr;
}

std::shared_ptr<LXCustomSortOrder> LXContainer::keepCustomSortOrder(
    std::shared_ptr<LXCustomSortOrder> order) const {
  // Observed before it is offered, so no other thread can get the kept order while its changes go
  // unnoticed.
  order->addChangeObserver(asObserver());
  return _customSortOrder.offer(std::move(order));
}

}  // namespace ombrel::CV2012
