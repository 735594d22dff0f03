/*
 * Declares the table of adjustment steps, which saves its lazy data along with the other fields
 * and can also give rows as dictionaries.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXImageAdjustmentEntity final : public LXTable<LXImageAdjustment> {
 public:
  LXImageAdjustmentEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                          QdDatabase* database);

  // With the data, which a row is loaded without.
  FieldNames persistFields() const override { return fieldNames(); }

  // Change this together with the loader below, which reads these columns by name.
  std::string infoDictionaryColumns() const override;
  std::vector<Dictionary> loadInfoDictionariesFromResultSet(QdKResultSet& rows) override;
};

}  // namespace ombrel::CV2012
