#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

class LXStackContent;

// One version's place in its stack.
class LXStackEntry final : public KeepsRecentChange<LXModel>, public QdQueries<LXStackEntry> {
  using Made = std::shared_ptr<LXStackEntry>;

 public:
  // In no particular order.
  static ModelsOf<LXStackEntry> stackEntriesWithStackUuid(std::string_view stackUuid,
                                                          QdDatabase* database = nullptr);
  static ModelsOf<LXStackEntry> stackEntriesWithStackUuidIn(const Value& stackUuids,
                                                            QdDatabase* database = nullptr);

  // In memory only; null without a stack uuid.
  static Made initWithStackUuid_versionUuid_orderNumber_inDatabase(std::string_view stackUuid,
                                                                   MaybeText versionUuid,
                                                                   std::uint64_t orderNumber,
                                                                   QdDatabase* database);
  static Made initWithStackUuid_versionUuid_inDatabase(std::string_view stackUuid, MaybeText versionUuid,
                                                       QdDatabase* database) {
    return initWithStackUuid_versionUuid_orderNumber_inDatabase(stackUuid, std::move(versionUuid), 0,
                                                                database);
  }

  const MaybeText& stackUuid() const { return _stackUuid; }
  void cacheStackUuid(MaybeText uuid) { _stackUuid = std::move(uuid); }
  const MaybeText& versionUuid() const { return _versionUuid; }
  void cacheVersionUuid(MaybeText uuid) { _versionUuid = std::move(uuid); }
  // Lower comes first.
  std::uint64_t orderNumber() const { return _orderNumber; }
  void cacheOrderNumber(std::uint64_t number) { _orderNumber = number; }

  // The content that took the entry up last, or null. For comparing only: it may go away at any time.
  const LXStackContent* stackContent() const { return _stackContent; }
  void setStackContent(const LXStackContent* content) { _stackContent = content; }
  // Unless another content has taken the entry up since.
  void leaveStackContent(const LXStackContent* content) {
    _stackContent.compare_exchange_strong(content, nullptr);
  }

  std::string description() const override;

 private:
  MaybeText _stackUuid;
  MaybeText _versionUuid;
  std::uint64_t _orderNumber = 0;
  std::atomic<const LXStackContent*> _stackContent{nullptr};
};

}  // namespace ombrel::CV2012
