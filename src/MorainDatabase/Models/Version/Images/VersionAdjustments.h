#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// The steps that turn the master into a version, and what else decides how it is rendered.
class VersionAdjustments : public ModelTopic<LXVersion, VersionAdjustments> {
  using Adjustment = std::shared_ptr<LXImageAdjustment>;
  using Adjustments = ModelsOf<LXImageAdjustment>;

 public:
  // In their order, those without a place first. Read on first use and kept.
  Adjustments imageAdjustments() const;
  std::size_t imageAdjustmentCount() const { return imageAdjustments().size(); }
  Adjustments enabledImageAdjustments() const;
  std::size_t enabledImageAdjustmentCount() const { return enabledImageAdjustments().size(); }
  bool async_hasEnabledAdjustments() const;

  // By name, and without loading the others. Null when there is none.
  Adjustment adjustmentWithIdentifier(std::string_view name) const;
  // These go by LXImageAdjustment::identifier(). The first looks only among those that are loaded.
  Adjustment firstImageAdjustmentWithIdentifier(std::string_view identifier) const;
  Adjustment lastImageAdjustmentWithIdentifier(std::string_view identifier) const;
  Adjustments imageAdjustmentsWithIdentifier(std::string_view identifier) const;

  // ---- The kept list

  bool hasCachedImageAdjustments() const { return keptAdjustments() != nullptr; }
  // Given in any order.
  void cacheImageAdjustments(Adjustments adjustments) const;
  // Unless it is pinned.
  void clearImageAdjustmentsCache() const;
  bool imageAdjustmentsCachePinned() const;
  void setImageAdjustmentsCachePinned(bool pinned) const;

  // ---- Rendering

  // For a row that names none: 1 in the sibling application's libraries, and else the user's default.
  std::int64_t renderVersion() const;
  std::int64_t adjSeqNum() const;
  bool isAdjustable() const;
  bool isUnsupported() const { return false; }
  // Recursive. It is released when the answer is destroyed, which must be before the version is.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> imagingLock() const {
    return std::unique_lock(_state->imaging);
  }

  // Inert in a read-only library.
  void imageAdjustmentsChanged() {}

 private:
  struct State {
    Cached<Adjustments> adjustments;
    mutable std::recursive_mutex imaging;
  };

  std::shared_ptr<const Adjustments> keptAdjustments() const;

  TopicState<State> _state;
};

}  // namespace ombrel::CV2012
