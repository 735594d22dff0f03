#include "MorainDatabase/Tables/Masters/LXVaultEntity.h"

#include <utility>

#include "MorainDatabase/Models/Vault/LXVault.h"

namespace ombrel::CV2012 {

LXVaultEntity::LXVaultEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                             QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXVault::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXVault::cacheName>("name", kVarchar),
      column<&LXVault::cacheVaultVersion>("vaultVersion", kIntegerAsNumber),
      column<&LXVault::cacheVaultStatus>("vaultStatus", kVarchar),
      column<&LXVault::cacheVolumePath>("volumePath", kVarchar),
      column<&LXVault::cacheVolumeRelativePath>("volumeRelativePath", kVarchar),
      column<&LXVault::cacheSavePreviews>("savePreviews", kBool),
      column<&LXVault::cacheSaveReferencedFiles>("saveReferencedFiles", kBool),
      column<&LXVault::cacheCreateDate>("createDate", kTimestamp),
      column<&LXVault::cacheLastUpdate>("lastUpdate", kTimestamp),
      column<&LXVault::cacheVaultSize>("vaultSize", kIntegerAsNumber),
      column<&LXVault::cacheCapacity>("capacity", kIntegerAsNumber),
      column<&LXVault::cacheAvailableSpace>("availableSpace", kIntegerAsNumber),
      column<&LXVault::cacheIsExpanded>("isExpanded", kBool),
  });
  setHasInfoDictionary(true);
}

}  // namespace ombrel::CV2012
