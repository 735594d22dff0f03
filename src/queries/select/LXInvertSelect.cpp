/*
 * Takes the inner select's ids away from the limit, or from all versions when the limit is null.
 */
#include "queries/select/LXInvertSelect.h"

namespace ombrel::CV2012 {

void LXInvertSelect::setCanceler(const std::shared_ptr<QdKCanceler>& canceler) {
  LXSelect::setCanceler(canceler);
  if (_select) _select->setCanceler(canceler);
}

QdRidList LXInvertSelect::evaluate(const QdRidList* limit, LXDatabase& database) const {
  QdRidList ids = limitOrAllVersions(limit, database);
  // From the limit {1, 2, 3}, an inner result of {2} leaves {1, 3}.
  if (_select) ids.diffRids(evaluateMember(*_select, limit, database));
  return ids;
}

std::string LXInvertSelect::descriptionWithIndent(std::int64_t level) const {
  return LXWherePredicate::indentForLevel(level) + "INVERT: " + (_select ? _select->description() : "\n");
}

}  // namespace ombrel::CV2012
