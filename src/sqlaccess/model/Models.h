#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdModel;

template <class Model>
using ModelsOf = std::vector<std::shared_ptr<Model>>;
using Models = ModelsOf<QdModel>;

// Keyed by a column's values.
template <class T>
using ValueMap = std::unordered_map<Value, T>;

// Stands for a model class at run time. Compared and hashed as a pointer; null is no class.
using ModelClass = const std::type_info*;

template <class Model>
ModelClass modelClassOf() {
  return &typeid(Model);
}

// The name of a class without its namespaces.
std::string className(const std::type_info& type);

// Any range of shared models as plain ones.
template <class Range>
Models asModels(const Range& models) {
  return Models(models.begin(), models.end());
}

// The reverse, unchecked: for what a table of `Model` has answered.
template <class Model>
std::shared_ptr<Model> downcast(std::shared_ptr<QdModel> model) {
  return std::static_pointer_cast<Model>(std::move(model));
}

template <class Model>
ModelsOf<Model> downcast(Models models) {
  ModelsOf<Model> typed;
  typed.reserve(models.size());
  for (auto& model : models) typed.push_back(downcast<Model>(std::move(model)));
  return typed;
}

template <class Model>
ValueMap<ModelsOf<Model>> downcast(const ValueMap<Models>& modelsByKey) {
  ValueMap<ModelsOf<Model>> typed;
  for (const auto& [key, models] : modelsByKey) typed.emplace(key, downcast<Model>(models));
  return typed;
}

// A model inside a Value, which is what the column name "self" yields.
struct BoxedModel {
  static constexpr std::string_view kBoxedName = "QdModel";

  std::shared_ptr<QdModel> model;

  bool operator==(const BoxedModel&) const = default;
};

}  // namespace ombrel::QORA_CORVEL_2012
