/*
 * Declares the table that lists the versions in each stack, with all its behaviour taken from the
 * base table.
 */
#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// The table "LXStackContent".
class LXStackEntryEntity final : public LXTable<LXStackEntry> {
 public:
  LXStackEntryEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
};

}  // namespace ombrel::CV2012
