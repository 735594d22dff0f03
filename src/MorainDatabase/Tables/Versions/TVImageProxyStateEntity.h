#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// The sibling application's thumbnail states, in libraries of schema 97 to 162. Its row-id indexes hold
// version ids.
class TVImageProxyStateEntity final : public LXTable<TVImageProxyState> {
 public:
  TVImageProxyStateEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                          QdDatabase* database);

  // Closes the rows, and hands each state to its version if that is cached.
  Models loadModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit) override;

 private:
  void setupFilters();
};

}  // namespace ombrel::CV2012
