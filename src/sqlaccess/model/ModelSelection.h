#pragma once

#include <memory>
#include <string_view>

#include "sqlaccess/model/Models.h"
#include "sqlaccess/table/QdQuery.h"

// Queries over given models of one table, without SQL; QdQueries has their typed forms. Only the query's
// where text and arguments count. A text that is empty or outside the filter language selects every model,
// and so does any text when the first model is detached. Columns are read through their declared getters.
namespace ombrel::QORA_CORVEL_2012::selection {

std::shared_ptr<QdModel> any(const Models& models, const QdQuery& query);
Models array(const Models& models, const QdQuery& query);
// Lists each model once.
Models set(const Models& models, const QdQuery& query);

// Without the nulls.
Set distinct(std::string_view column, const Models& models, const QdQuery& query);

// Models whose key is null are left out. The value column "self" yields a BoxedModel.
ValueMap<Value> valueByKey(std::string_view key, std::string_view value, const Models& models,
                           const QdQuery& query);
// A null value takes the default; a key whose models have neither has an empty set.
ValueMap<Set> valuesByKey(std::string_view key, std::string_view value, const Value& defaultValue,
                          const Models& models, const QdQuery& query);
ValueMap<Models> modelsByKey(std::string_view key, const Models& models, const QdQuery& query);

}  // namespace ombrel::QORA_CORVEL_2012::selection
