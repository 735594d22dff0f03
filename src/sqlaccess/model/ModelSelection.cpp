/*
 * Filters a list of models in memory and groups or collects the result by column values. Selector
 * turns the where text into a filter through the first model's table and applies it to the list.
 * The keyed functions then walk the selected models with forEachKeyedModel(), which reads the key
 * through the table's getter and skips null keys.
 */
#include "sqlaccess/model/ModelSelection.h"

#include <unordered_set>
#include <utility>

#include "sqlaccess/filter/QdModelFilter.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012::selection {
namespace {

// A query over given models, with what their table contributes to it.
class Selector {
 public:
  // Holds the models by reference, so a Selector must not outlive the list it was given; the
  // functions below use it within one expression.
  Selector(const Models& models, const QdQuery& query)
      : _models(models), _args(query.args().value_or(Array())) {
    // The first model speaks for all of them. With an empty list or a detached first model there
    // is no table, hence no filter, and the whole list is selected.
    if (!models.empty()) _table = models.front()->databaseEntity();
    if (_table) _filter = _table->inMemoryFilterForWhere(query.where());
  }

  std::shared_ptr<QdModel> any() const {
    return _filter ? _filter->anyOfModels_passingFilterWithArgs(_models, _args) : QdModel::anyModel(_models);
  }
  Models all() const {
    return _filter ? _filter->arrayOfModels_passingFilterWithArgs(_models, _args) : _models;
  }

 private:
  const Models& _models;
  Array _args;
  std::shared_ptr<QdEntity> _table;  // keeps the filter's table alive
  QdEntity::Filter _filter;
};

// That of the first attached model's table; one that answers null if there is none.
ColumnGetter getterFor(std::string_view column, const Models& models) {
  // Detached models are passed over, but the search ends at the first table found, even if that
  // table has no getter for the column.
  for (const auto& model : models) {
    const auto table = model->databaseEntity();
    if (const ColumnGetter getter = table ? table->valueSelectorForField(column) : nullptr) return getter;
    if (table) break;
  }
  // As a key this getter leaves out every model; as a value it leads to the default or to no
  // entry.
  return [](const QdModel&) { return Value(); };
}

template <class Visit>
void forEachKeyedModel(std::string_view key, const Models& models, Visit visit) {
  const ColumnGetter keyOf = getterFor(key, models);
  for (const auto& model : models) {
    if (const Value found = keyOf(*model); !found.isNull()) visit(found, model);
  }
}

}  // namespace

std::shared_ptr<QdModel> any(const Models& models, const QdQuery& query) {
  return Selector(models, query).any();
}

Models array(const Models& models, const QdQuery& query) { return Selector(models, query).all(); }

Models set(const Models& models, const QdQuery& query) {
  Models selected = array(models, query);
  std::unordered_set<const QdModel*> seen;
  // Compares pointers, not isEqual(), and keeps the first occurrence in its place: a, b, a becomes
  // a, b.
  std::erase_if(selected, [&](const auto& model) { return !seen.insert(model.get()).second; });
  return selected;
}

Set distinct(std::string_view column, const Models& models, const QdQuery& query) {
  Set values;
  forEachKeyedModel(column, array(models, query),
                    [&](const Value& value, const auto&) { values.insert(value); });
  return values;
}

ValueMap<Value> valueByKey(std::string_view key, std::string_view value, const Models& models,
                           const QdQuery& query) {
  const ColumnGetter valueOf = getterFor(value, models);
  ValueMap<Value> values;
  forEachKeyedModel(key, array(models, query), [&](const Value& found, const auto& model) {
    // The last model with a value wins, and a null does not erase an earlier one: values 5, null,
    // 6 under one key leave 6.
    if (Value held = valueOf(*model); !held.isNull()) values.insert_or_assign(found, std::move(held));
  });
  return values;
}

ValueMap<Set> valuesByKey(std::string_view key, std::string_view value, const Value& defaultValue,
                          const Models& models, const QdQuery& query) {
  const ColumnGetter valueOf = getterFor(value, models);
  ValueMap<Set> sets;
  forEachKeyedModel(key, set(models, query), [&](const Value& found, const auto& model) {
    // Creates the set before the value is known, which is how a key without values still gets an
    // empty one.
    Set& values = sets[found];
    const Value held = valueOf(*model);
    if (const Value& member = held.isNull() ? defaultValue : held; !member.isNull()) values.insert(member);
  });
  return sets;
}

ValueMap<Models> modelsByKey(std::string_view key, const Models& models, const QdQuery& query) {
  ValueMap<Models> groups;
  // Goes through set() rather than array(), or a model listed twice would appear twice in its
  // group.
  forEachKeyedModel(key, set(models, query),
                    [&](const Value& found, const auto& model) { groups[found].push_back(model); });
  return groups;
}

}  // namespace ombrel::QORA_CORVEL_2012::selection
