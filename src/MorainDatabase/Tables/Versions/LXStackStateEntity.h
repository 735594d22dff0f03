/*
 * Declares the table of per-album stack states, which can list its rows as dictionaries as well as
 * models.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXStackStateEntity final : public LXTable<LXStackState> {
 public:
  LXStackStateEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  std::string infoDictionaryColumns() const override;
  std::vector<Dictionary> loadInfoDictionariesFromResultSet(QdKResultSet& rows) override;
};

}  // namespace ombrel::CV2012
