/*
 * Builds a select of version ids around an inner select of uuids, which the inherited evaluate
 * then runs. Subclasses change only the version column that is compared.
 */
#include "queries/select/LXVersionUuidSelect.h"

#include <fmt/format.h>

namespace ombrel::CV2012 {

std::optional<std::string>
LXVersionUuidSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  const auto where = whereClause().queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      values, variables, nullptr, database);
  // The range bounds the outer modelId, since the inner select yields uuids and not version ids.
  const auto range = rangeCondition("v.modelId", limit);
  return fmt::format("select distinct v.modelId from LXVersion v where v.{} in ({}){}\n", versionColumn(),
                     sqlWhere({where}), range ? " and " + *range : "");
}

std::string LXVersionUuidSelect::descriptionWithIndent(std::int64_t level) const {
  return fmt::format("{}versions by {}: {}", LXWherePredicate::indentForLevel(level), versionColumn(),
                     LXSelect::descriptionWithIndent(0));
}

}  // namespace ombrel::CV2012
