#pragma once

#include <utility>

#include "queries/select/LXSelect.h"

namespace ombrel::CV2012 {

// The limit without what the inner select yields; the whole limit when there is none. It has no SQL form.
class LXInvertSelect final : public LXSelect {
 public:
  explicit LXInvertSelect(LXSelectPtr select) : _select(std::move(select)) {}

  static LXSelectPtr invertSelect(LXSelectPtr select) {
    return std::make_shared<LXInvertSelect>(std::move(select));
  }

  void setCanceler(const std::shared_ptr<QdKCanceler>& canceler) override;
  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array&, LXBindingVariables&, const QdRidList*, LXDatabase*) const override {
    return std::nullopt;
  }
  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;

  LXSelectPtr _select;
};

// Null stays null: a criterion that cannot be used does not turn into one that selects everything.
inline LXSelectPtr invertedIf(bool invert, LXSelectPtr select) {
  return invert && select ? LXInvertSelect::invertSelect(std::move(select)) : select;
}

// The same for "is not", "does not contain" and the other negative qualifiers.
inline LXSelectPtr invertedIfNegative(Qualifier qualifier, LXSelectPtr select) {
  return invertedIf(LXWherePredicate::isNegativeQualifier(qualifier), std::move(select));
}

// Selects no version, without SQL: the inversion of the inversion of nothing.
inline LXSelectPtr selectNothing() {
  return LXInvertSelect::invertSelect(LXInvertSelect::invertSelect(nullptr));
}

}  // namespace ombrel::CV2012
