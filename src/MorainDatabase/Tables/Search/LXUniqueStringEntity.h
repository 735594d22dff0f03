#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/index/QdUniqueStringEntity.h"
#include "sqlaccess/utilities/QdTriValueFlags.h"

namespace ombrel::CV2012 {

// Every text of the property tables, stored once, and again in lower case for searching. Safe on any thread.
class LXUniqueStringEntity final : public QdUniqueStringEntity {
 public:
  LXUniqueStringEntity(std::string name, const std::shared_ptr<QdKDatabaseManager>& connection,
                       QdDatabase* database);

  // The search form of a text, for callers that have no table at hand.
  static std::string searchFormOf(std::string_view text);
  std::optional<std::string> searchStringForString(std::string_view text) const override {
    return searchFormOf(text);
  }

  // ---- Two upgrades that the photo application may have left unfinished. The admin data is asked once.

  // Until it is done, some rows' searchStringId still names the text as it was written.
  bool doneWithSearchStringIdUpgrade();
  // Until it is done, only the indexes of single characters are whole.
  bool doneWithStringIndexingUpgrade();

  // Each does one batch, and answers whether there is more for it to do. On a read-only connection there is
  // not, and the upgrade stays unfinished.
  bool processSomeSearchStringIdUpgrades();
  bool processSomeStringIndexingUpgrades();

 private:
  struct Upgrade {
    std::string_view adminDataName;
    bool isKnown = false;
    std::optional<QdRidList> pendingIds = std::nullopt;  // none once it is done
  };

  // These need the upgrade lock.
  bool readOnce(Upgrade& upgrade);
  bool storeProgress(Upgrade& upgrade);
  void pointRowsAtSearchForm(Rid stringId);
  void checkNextPropertyTable(const QdRidList& pendingIds);
  void indexSearchStringIds(std::string_view tableName);

  std::recursive_mutex _upgradeLock;  // taken before the connection's
  Upgrade _searchStringIdUpgrade{"searchStringId"};
  Upgrade _stringIndexingUpgrade{"_CharIndex"};
  QdTriValueFlags _tablesWithPendingRows;
};

}  // namespace ombrel::CV2012
