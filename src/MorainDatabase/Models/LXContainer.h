#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorainDatabase/ChangeObserver.h"
#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/threads/Lazy.h"

namespace ombrel::CV2012 {

class LXCustomSortOrder;

// What albums and folders have in common: the things that a user sees in the source list. Any thread may use
// one; the cache... setters are for the row loader, before the model is published.
class LXContainer : public KeepsRecentChange<LXOpenableModel>, public ChangeObserver {
 public:
  ~LXContainer() override;

  // This object as what it is, and null as the other.
  std::shared_ptr<LXAlbum> asAlbum() const;
  std::shared_ptr<LXFolder> asFolder() const;

  // An empty name is not the same as none.
  const std::optional<std::string>& name() const { return _name; }
  virtual std::optional<std::string> displayName() const = 0;
  std::optional<std::string> fileSystemSafeName() const;

  // The key photo, which need not be among the contents.
  const std::optional<std::string>& posterVersionUuid() const { return _posterVersionUuid; }
  std::optional<Date> createDate() const override { return _createDate; }
  std::int32_t colorLabelIndex() const { return _colorLabelIndex; }

  bool isFavorite() const { return hasFlag(kFavorite); }
  bool isInTrash() const { return hasFlag(kInTrash); }
  bool isHidden() const { return hasFlag(kHidden); }
  // Whether it is builtin.
  bool isMagic() const { return hasFlag(kMagic); }
  bool needsVersionCountUpdate() const { return hasFlag(kNeedsVersionCountUpdate); }

  // Empty when there is none.
  const Text& sortKeyPath() const { return _sortKeyPath; }
  bool sortAscending() const { return hasFlag(kSortAscending); }

  void cacheName(std::optional<std::string> name) { _name = std::move(name); }
  void cachePosterVersionUuid(std::optional<std::string> uuid) { _posterVersionUuid = std::move(uuid); }
  void cacheCreateDate(std::optional<Date> date) { _createDate = date; }
  void cacheColorLabelIndex(std::int32_t index) { _colorLabelIndex = index; }
  void cacheIsFavorite(bool value) { setFlag(kFavorite, value); }
  void cacheIsInTrash(bool value) { setFlag(kInTrash, value); }
  void cacheIsHidden(bool value) { setFlag(kHidden, value); }
  void cacheIsMagic(bool value) { setFlag(kMagic, value); }
  virtual void cacheSortKeyPath(Text keyPath) { _sortKeyPath = std::move(keyPath); }
  void cacheSortAscending(bool value) { setFlag(kSortAscending, value); }
  // These two are safe at any time.
  virtual void cacheVersionCountAsNumber(std::optional<std::uint64_t> count);
  void cacheVersionCount(std::uint64_t count) { cacheVersionCountAsNumber(count); }

  // A container has no file that could be missing.
  bool isMissing() const { return false; }

 protected:
  // Bits of the container's own flag word. The subclasses use 0x20, 0x40 and 0x2000.
  static constexpr std::uint32_t kFavorite = 0x1;
  static constexpr std::uint32_t kInTrash = 0x2;
  static constexpr std::uint32_t kHidden = 0x4;
  static constexpr std::uint32_t kMagic = 0x8;
  static constexpr std::uint32_t kSortAscending = 0x10;
  static constexpr std::uint32_t kNeedsVersionCountUpdate = 0x1000;

  bool hasFlag(std::uint32_t flag) const { return (_containerFlags & flag) != 0; }
  void setFlag(std::uint32_t flag, bool value) {
    value ? _containerFlags.fetch_or(flag) : _containerFlags.fetch_and(~flag);
  }

  std::optional<std::uint64_t> cachedVersionCount() const;

  // The container's one order, or null before it has been given one.
  std::shared_ptr<LXCustomSortOrder> keptCustomSortOrder() const;
  // Keeps and observes `order` unless another came first, and answers the one that is kept.
  std::shared_ptr<LXCustomSortOrder> keepCustomSortOrder(std::shared_ptr<LXCustomSortOrder> order) const;

  // For the getters that make something lazily and observe it. No model is a const object.
  ChangeObserver* asObserver() const { return const_cast<LXContainer*>(this); }

 private:
  std::optional<std::string> _name;
  std::optional<std::string> _posterVersionUuid;
  std::optional<Date> _createDate;
  Text _sortKeyPath;
  std::int32_t _colorLabelIndex = 0;
  std::atomic<std::uint32_t> _containerFlags{0};
  Lazy<std::shared_ptr<LXCustomSortOrder>> _customSortOrder;
  std::optional<std::uint64_t> _versionCount;  // under the short lock
};

using Containers = std::vector<std::shared_ptr<LXContainer>>;

}  // namespace ombrel::CV2012
