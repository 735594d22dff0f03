#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlaccess/filter/QdFilterTerm.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdEntity;

// A where clause of one table in a form that row-id indexes and cached models can answer: field tests and
// nested filters, all joined by "and" or all by "or". QdModelFilterParser.h has the language.
// It refers to its table, which must outlive it.
class QdModelFilter final : public QdFilterTerm {
 public:
  enum class Conjunction { kAnd = 0, kOr = 1 };
  using Term = std::shared_ptr<const QdFilterTerm>;
  using Terms = std::vector<Term>;

  // Null when the text is outside the language; such a query simply runs as SQL.
  static std::shared_ptr<const QdModelFilter> createFilterForEntity_where(QdEntity& entity,
                                                                          std::string_view where);

  QdModelFilter(QdEntity& entity, Conjunction conjunction, const Terms& predicates = {});

  void addPredicate(const Term& predicate);
  void addPredicates(const Terms& predicates);

  QdEntity& entity() const { return *_entity; }
  void setEntity(QdEntity& entity) { _entity = &entity; }
  Conjunction conjunction() const { return _conjunction; }
  void setConjunction(Conjunction conjunction) { _conjunction = conjunction; }
  bool isEmpty() const { return _predicates.empty(); }
  // The members in text order, and the same members split by whether indexes answer them.
  const Terms& predicates() const { return _predicates; }
  const Terms& ridIndexPredicates() const { return _ridIndexPredicates; }
  const Terms& nonRidIndexPredicates() const { return _nonRidIndexPredicates; }
  bool canUseRidIndex() const override { return _nonRidIndexPredicates.empty(); }
  bool indexesAreLoaded() const override;
  bool canTestModels() const override;

  // The ids of the passing rows, in the column that the table's indexes return. Indexes answer what they
  // can; the rest is decided on cached models when all in question are cached, and otherwise by SQL.
  // Only a filter without members can answer nothing.
  std::optional<QdRidList> idListForArgs_limitedToIds(const Array& args,
                                                      const QdRidList* limit) const override;
  std::optional<QdRidList> idListForArgs(const Array& args) const {
    return idListForArgs_limitedToIds(args, nullptr);
  }
  // What the index members alone let pass; nothing when there are none.
  std::optional<QdRidList> ridIndexIdsForArgs_limitedToIds(const Array& args, const QdRidList* limit) const;

  // The models of the passing rows, loaded where need be. The limit holds model ids.
  Models modelsForArgs_limitedToIds(const Array& args, const QdRidList* limit) const;
  Models modelsForArgs(const Array& args) const { return modelsForArgs_limitedToIds(args, nullptr); }
  // The passing models among those that the table has cached. Runs SQL only for a column that models do not
  // hold in memory, as the two below do.
  Models filterModelsFromEntity_withArgs(const QdEntity& entity, const Array& args) const;

  // Picking from given models, in their order. The set form lists a model once.
  std::shared_ptr<QdModel> anyOfModels_passingFilterWithArgs(const Models& models, const Array& args) const;
  Models arrayOfModels_passingFilterWithArgs(const Models& models, const Array& args) const;
  Models setOfModels_passingFilterWithArgs(const Models& models, const Array& args) const;

  bool model_passesFilterWithArguments(const QdModel& model, const Array& args) const override;
  // The given members, joined by this filter's conjunction. No members pass every model.
  bool model_passesPredicates_withArguments(const QdModel& model, const Terms& predicates,
                                            const Array& args) const;

  std::string sql() const override { return sqlForPredicates(_predicates); }
  std::string nonRidIndexSql() const { return sqlForPredicates(_nonRidIndexPredicates); }
  std::string sqlForPredicates(const Terms& predicates) const;
  void appendArguments_toArgs(const Array& args, Array& out) const override;
  Array nonRidIndexSqlArgsFromArgs(const Array& args) const;

  std::string descriptionWithIndent(int level) const override;
  std::string description() const;

 private:
  bool indexesAnswer(const QdFilterTerm& term) const;
  bool indexesReturnModelIds() const;
  bool indexesNarrowModels() const;
  std::string_view idColumn() const;
  QdRidList idsFromSql(std::string_view column, const std::string& where, const Array& args,
                       const QdRidList* limit) const;
  std::optional<Models> cachedCandidates(const QdRidList* limit) const;
  QdRidList nonRidIndexIds(const Array& args, const QdRidList* limit) const;
  Models modelsPassing(Models models, const Terms& predicates, const Array& args) const;
  Models modelsWithPassingRows(Models models, const Array& args) const;

  QdEntity* _entity;
  Conjunction _conjunction;
  Terms _predicates;
  Terms _ridIndexPredicates;
  Terms _nonRidIndexPredicates;
};

}  // namespace ombrel::QORA_CORVEL_2012
