#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// One of the steps that turn a master into a version.
class LXImageAdjustment final : public KeepsRecentChange<LXModel>, public QdQueries<LXImageAdjustment> {
 public:
  // The kind of adjustment.
  const MaybeText& name() const { return _name; }
  void cacheName(MaybeText name) { _name = std::move(name); }
  const MaybeText& versionUuid() const { return _versionUuid; }
  void cacheVersionUuid(MaybeText uuid) { _versionUuid = std::move(uuid); }
  const MaybeText& maskUuid() const { return _maskUuid; }
  void cacheMaskUuid(MaybeText uuid) { _maskUuid = std::move(uuid); }
  // Its place among the version's adjustments.
  std::optional<std::int64_t> adjIndex() const { return _adjIndex; }
  void cacheAdjIndex(std::optional<std::int64_t> index) { _adjIndex = index; }
  void cacheIndex(std::optional<std::int64_t> index) { cacheAdjIndex(index); }
  bool isEnabled() const { return modelFlagForFlag(kIsEnabled); }
  void cacheIsEnabled(bool enabled) { setModelFlagTo_forFlag(enabled, kIsEnabled); }

 private:
  static constexpr std::uint32_t kIsEnabled = 0x1000;

  MaybeText _name;
  MaybeText _versionUuid;
  MaybeText _maskUuid;
  std::optional<std::int64_t> _adjIndex;
};

}  // namespace ombrel::CV2012
