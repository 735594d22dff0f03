#pragma once

#include <optional>
#include <vector>

#include "queries/select/LXSelect.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "sample/StoredQuery.h"
#include "support/OpenLibrary.h"

namespace ombrel::test {

using Ids = std::vector<QORA_CORVEL_2012::Rid>;

// What a stored criterion or group selects. None when it compiles to no select at all.
std::optional<Ids> selected(const auto& library, const Value& stored,
                            const QORA_CORVEL_2012::QdRidList* limit = nullptr) {
  const auto query =
      CV2012::LXMultiItemQuery::initWithInfoDictionary(sample::query(sample::kAll, Array(1, stored)));
  const auto select = CV2012::LXSelect::selectFromFilter(*query, library.get());
  if (!select) return std::nullopt;
  return select->matchingVersionIdsLimitedTo_fromDatabase(limit, library.get()).asVector();
}

}  // namespace ombrel::test
