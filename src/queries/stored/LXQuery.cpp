/*
 * Switching a criterion off must still reach its observer, so setIsEnabled bypasses didChange,
 * which disabled criteria ignore.
 */
#include "queries/stored/LXQuery.h"

namespace ombrel::CV2012 {

void LXQuery::setIsEnabled(bool isEnabled) {
  if (isEnabled == _isEnabled) return;
  _isEnabled = isEnabled;
  observeChangeToObject_forKeyPath(this, "isEnabled");
}

void LXQuery::setType(QueryItemType type) {
  _type = type;
  didChange("type");
}

}  // namespace ombrel::CV2012
