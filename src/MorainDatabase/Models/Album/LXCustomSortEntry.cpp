#include "MorainDatabase/Models/Album/LXCustomSortEntry.h"

#include <fmt/core.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Tables/Albums/LXCustomSortEntryEntity.h"

namespace ombrel::CV2012 {

LXCustomSortEntry::Ptr LXCustomSortEntry::initWithContainerUuid_purpose_objectUuid_orderNumber_inDatabase(
    std::string_view containerUuid, std::string_view purpose, std::string_view objectUuid,
    std::uint64_t orderNumber, LXDatabase* database) {
  if (containerUuid.empty() || objectUuid.empty()) return nullptr;
  const auto library = LXDatabase::orDefault(database);
  Ptr entry = initWithModelId_inDatabase(0, library.get());
  if (!entry) return nullptr;
  entry->cacheContainerUuid(containerUuid);
  entry->cachePurpose(purpose);
  entry->cacheObjectUuid(std::string(objectUuid));
  entry->cacheOrderNumber(orderNumber);
  entry->persist();
  library->setNeedToNoteMetadataChange();
  return entry;
}

std::string LXCustomSortEntry::description() const {
  return fmt::format("LXCustomSortEntry order: {} for object uuid: {}", _orderNumber, _objectUuid);
}

Set LXCustomSortEntry::containerUuidsForCustomSortsContainingUuidsIn_fromDatabase(const Set& objectUuids,
                                                                                  LXDatabase* database) {
  if (objectUuids.empty()) return {};
  return selectDistinct_fromDatabase_where("containerUuid", database, "objectUuid in (#?)", {objectUuids});
}

void LXCustomSortEntry::createCustomSortEntryForContainerUuid_purpose_objectUuid_orderNumber_forDatabase(
    std::string_view containerUuid, std::string_view purpose, std::string_view objectUuid,
    std::uint64_t orderNumber, LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  if (LXCustomSortEntryEntity* table = library->customSortEntryEntity()) {
    table->createCustomSortEntryForContainerUuid_purpose_objectUuid_orderNumber(containerUuid, purpose,
                                                                                objectUuid, orderNumber);
  }
}

void LXCustomSortEntry::deleteCustomSortEntriesForObjectUuids_fromDatabase(const Set& objectUuids,
                                                                           LXDatabase* database) {
  if (!objectUuids.empty()) deleteModelsFromDatabase_where(database, "objectUuid in (#?)", {objectUuids});
}

void LXCustomSortEntry::deleteAllCustomSortEntriesForContainerUuid_fromDatabase(
    std::string_view containerUuid, LXDatabase* database) {
  if (!containerUuid.empty()) deleteModelsFromDatabase_where(database, "containerUuid=?", {containerUuid});
}

}  // namespace ombrel::CV2012
