#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/LazyBlob.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/values/Geometry.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// One of the steps that turn a master into a version. Its settings are never decoded here.
class LXImageAdjustment final : public KeepsRecentChange<LXModel>, public QdQueries<LXImageAdjustment> {
  using Key = std::string_view;
  using Made = std::shared_ptr<LXImageAdjustment>;
  using MaybeString = std::optional<std::string>;

 public:
  // In no fixed order. The first trusts the version's hasAdjustments().
  static ModelsOf<LXImageAdjustment> adjustmentsForVersion(const LXVersion& version);
  static ModelsOf<LXImageAdjustment> adjustmentsForVersionUuids_fromDatabase(const Set& uuids,
                                                                             QdDatabase* database);

  std::shared_ptr<LXVersion> version() const;
  std::string description() const override;

  // ---- The row

  // The kind of adjustment.
  const MaybeText& name() const { return _name; }
  void cacheName(MaybeText name) { _name = std::move(name); }
  const MaybeText& versionUuid() const { return _versionUuid; }
  void cacheVersionUuid(MaybeText uuid) { _versionUuid = std::move(uuid); }
  const MaybeText& maskUuid() const { return _maskUuid; }
  void cacheMaskUuid(MaybeText uuid) { _maskUuid = std::move(uuid); }
  // Its place among the version's adjustments.
  std::optional<std::int64_t> adjIndex() const { return _adjIndex; }
  std::optional<std::int64_t> indexAsNumber() const { return _adjIndex; }
  std::uint64_t index() const { return static_cast<std::uint64_t>(_adjIndex.value_or(0)); }
  void cacheAdjIndex(std::optional<std::int64_t> index) { _adjIndex = index; }
  void cacheIndex(std::optional<std::int64_t> index) { cacheAdjIndex(index); }
  bool isEnabled() const { return modelFlagForFlag(kIsEnabled); }
  void cacheIsEnabled(bool enabled) { setModelFlagTo_forFlag(enabled, kIsEnabled); }
  // The settings, read on first use; null when there are none.
  std::shared_ptr<const Bytes> adjustmentData() const { return _data.get(*this, "data"); }
  std::shared_ptr<const Bytes> data() const { return adjustmentData(); }
  void cacheAdjustmentData(std::optional<Bytes> data) { _data.set(std::move(data)); }
  void cacheData(std::optional<Bytes> data) { cacheAdjustmentData(std::move(data)); }

  // ---- Masks. That of "AbCd" is "a/ab/AbCd.tiff" in the library's masks folder; the empty uuid has none.

  bool hasMask() const { return _maskUuid.has_value(); }
  MaybeString maskPath() const { return maskPathForMaskUuid(viewOf(_maskUuid)); }
  MaybeString maskPathForMaskUuid(std::string_view uuid) const {
    return maskPathForMaskUuid_fromDatabase(uuid, database().get());
  }
  static MaybeString maskPathForMaskUuid_fromDatabase(std::string_view uuid, QdDatabase* database);
  // No row of a read-only library changes.
  void registerMaskUuid(std::string_view uuid) const;

  // ---- For an editor

  enum class Change { kSetting = 1, kInsertion = 2, kRemoval = 3, kReplacement = 4 };
  static constexpr Key kEnabledKey = "enabled";
  // The second tells the observers in reverse order.
  void _willChangeValuesForKeys(const std::vector<std::string>& keys) const;
  void _didChangeValuesForKeys(const std::vector<std::string>& keys) const;
  // Throws Exception for an unknown kind of change.
  MaybeString _localizedUndoActionNameForKey_changeType(Key key, Change change) const;

  // Inert: no kind of adjustment is known here...
  static std::vector<std::string> adjustmentIdentifiersSortedByDefaultIndex() { return {}; }
  static std::uint64_t defaultIndexForAdjustmentIdentifier_renderPipelineVersion(Key /*identifier*/,
                                                                                 std::int64_t /*version*/) {
    return 0;
  }
  static Value decodeAdjustmentData(ByteSpan /*data*/) { return {}; }
  MaybeString identifier() const { return std::nullopt; }
  MaybeString displayName() const { return std::nullopt; }
  MaybeString longDisplayName() const { return std::nullopt; }
  MaybeString summary() const { return std::nullopt; }
  MaybeString localizedStringFor(Key /*key*/) const { return std::nullopt; }
  Value attributes() const { return {}; }
  Value inputKeys() const { return {}; }
  Value outputKeys() const { return {}; }
  Value settingsInfoDictionary() const { return {}; }
  Value settingsDictionary() const { return {}; }
  Value archiveDictionary() const { return {}; }
  Value defaultValueForInputKey(Key /*key*/) const { return {}; }
  Value identityValueForInputKey(Key /*key*/) const { return {}; }
  Value valueForUndefinedKey(Key /*key*/) const { return {}; }
  bool isAvailable() const { return true; }
  bool isUnsupported() const { return !isAvailable(); }
  bool isDefault() const { return false; }
  bool isMaskable() const { return false; }

  // ...none is made...
  static Made imageAdjustmentWithIdentifier(Key /*identifier*/) { return nullptr; }
  static Made imageAdjustmentWithAdjustmentSettings(const Value& /*settings*/) { return nullptr; }
  static Made initWithInfoDictionary_version(const Dictionary& /*info*/, const LXVersion& /*version*/) {
    return nullptr;
  }
  static Made initWithUuid_infoDictionary_version(Key /*uuid*/, const Dictionary& /*info*/,
                                                  const LXVersion& /*version*/) {
    return nullptr;
  }
  static Made initWithUuid_infoDictionary_version_upgrade(Key /*uuid*/, const Dictionary& /*info*/,
                                                          const LXVersion& /*version*/, bool /*upgrade*/) {
    return nullptr;
  }

  // ...and none is edited.
  bool startInteractiveChange() { return false; }
  bool isInteractive() const { return false; }
  void endInteractiveChange() {}
  void setDefaults() {}
  void setIdentity() {}
  void _turnOffShowMaster() {}
  void applyArchiveDictionary(const Dictionary& /*archive*/) {}
  void applySettingsDictionary(const Dictionary& /*settings*/) {}
  void setValue_forKey(const Value& /*value*/, Key /*key*/) {}
  void setValue_forUndefinedKey(const Value& /*value*/, Key /*key*/) {}
  void observeValueForKeyPath_ofObject_change_context(Key /*keyPath*/, const void* /*object*/,
                                                      const Dictionary& /*change*/, void* /*context*/) {}
  void persistAdjustmentForVersion(const LXVersion& /*version*/) {}
  void delayedPersistAdjustmentForVersion(const LXVersion& /*version*/) {}
  void masterRectChangedForVersion_oldMasterRect_newMasterRect(const LXVersion& /*version*/,
                                                               const Rect& /*old*/, const Rect& /*rect*/) {}

 private:
  static constexpr std::uint32_t kIsEnabled = 0x1000;

  MaybeText _name;
  MaybeText _versionUuid;
  MaybeText _maskUuid;
  std::optional<std::int64_t> _adjIndex;
  LazyBlob _data;
};

}  // namespace ombrel::CV2012
