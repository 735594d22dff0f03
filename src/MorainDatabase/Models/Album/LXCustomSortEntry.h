#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

class LXCustomSortOrder;

// The place of one version, stack, album or folder in one order of a container. An empty text is none.
class LXCustomSortEntry final : public LXModel, public QdQueries<LXCustomSortEntry> {
 public:
  using Ptr = std::shared_ptr<LXCustomSortEntry>;

  // An entry that is not stored. Null without a container, an object or an open database.
  static Ptr initWithContainerUuid_purpose_objectUuid_orderNumber_inDatabase(std::string_view containerUuid,
                                                                             std::string_view purpose,
                                                                             std::string_view objectUuid,
                                                                             std::uint64_t orderNumber,
                                                                             LXDatabase* database);

  const Text& containerUuid() const { return _containerUuid; }
  const Text& purpose() const { return _purpose; }
  const std::string& objectUuid() const { return _objectUuid; }
  // Smaller comes first.
  std::uint64_t orderNumber() const { return _orderNumber; }
  std::string description() const override;

  // The order that indexes this entry, which is not owned.
  const LXCustomSortOrder* customSortOrder() const { return _customSortOrder; }
  void setCustomSortOrder(const LXCustomSortOrder* order) { _customSortOrder = order; }

  void cacheContainerUuid(Text uuid) { _containerUuid = std::move(uuid); }
  void cachePurpose(Text purpose) { _purpose = std::move(purpose); }
  void cacheObjectUuid(std::string uuid) { _objectUuid = std::move(uuid); }
  void cacheOrderNumber(std::uint64_t number) { _orderNumber = number; }

  static Set containerUuidsForCustomSortsContainingUuidsIn_fromDatabase(const Set& objectUuids,
                                                                        LXDatabase* database);

  // No row of a read-only library changes.
  static void createCustomSortEntryForContainerUuid_purpose_objectUuid_orderNumber_forDatabase(
      std::string_view containerUuid, std::string_view purpose, std::string_view objectUuid,
      std::uint64_t orderNumber, LXDatabase* database);
  void deleteCustomSortEntry() { deleteModel(); }
  static void deleteCustomSortEntries(const ModelsOf<LXCustomSortEntry>& entries) { deleteModels(entries); }
  static void deleteCustomSortEntriesForObjectUuids_fromDatabase(const Set& objectUuids,
                                                                 LXDatabase* database);
  static void deleteAllCustomSortEntriesForContainerUuid_fromDatabase(std::string_view containerUuid,
                                                                      LXDatabase* database);

 private:
  Text _containerUuid;
  Text _purpose;
  std::string _objectUuid;
  std::uint64_t _orderNumber = 0;
  std::atomic<const LXCustomSortOrder*> _customSortOrder{nullptr};
};

}  // namespace ombrel::CV2012
