#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "queries/select/LXSelect.h"

namespace ombrel::CV2012 {

// Combines its members as id sets, so they may read different files. Without members it selects the whole
// limit. Null members are ignored.
class LXSelectGroup : public LXSelect {
 public:
  // Keeps the members in the order given.
  explicit LXSelectGroup(Combine combine, std::vector<LXSelectPtr> members = {});

  static std::shared_ptr<LXSelectGroup> groupWithCombine_subQueries(Combine combine,
                                                                    std::vector<LXSelectPtr> members = {});
  // These four add the members as addSubQuery does.
  static std::shared_ptr<LXSelectGroup> intersectWithSubQueries(const std::vector<LXSelectPtr>& members);
  static std::shared_ptr<LXSelectGroup> unionWithSubQueries(const std::vector<LXSelectPtr>& members);
  static LXSelectPtr intersectSelects(std::initializer_list<LXSelectPtr> members) {
    return intersectWithSubQueries(members);
  }
  static LXSelectPtr unionSelects(std::initializer_list<LXSelectPtr> members) {
    return unionWithSubQueries(members);
  }

  // A rating select goes first: it costs no SQL, and narrows what the others have to read.
  void addSubQuery(LXSelectPtr member);
  const std::vector<LXSelectPtr>& subQueries() const { return _subQueries; }
  bool isEmpty() const { return _subQueries.empty(); }
  Combine combine() const { return _combine; }
  void setCombine(Combine combine) { _combine = combine; }

  void setCanceler(const std::shared_ptr<QdKCanceler>& canceler) override;
  // One compound select of the members that have an SQL form; it runs only if they all read one file.
  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 protected:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;

 private:
  Combine _combine;
  std::vector<LXSelectPtr> _subQueries;
};

}  // namespace ombrel::CV2012
