#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdEntity;
}

namespace ombrel::QORA_CORVEL_2012::generator {

// One column, as the generated model class spells it.
struct ModelColumn {
  const QdFieldDef* field = nullptr;
  std::string key;
  // The column's name, followed by "Column" where the class cannot have that.
  std::string getter;
  // "createDate" and "modDate", as timestamps, take the place of QdModel's.
  bool overridesBase = false;

  const std::string& name() const { return field->fieldName(); }
  FieldType type() const { return field->fieldType(); }
  std::string cacher() const;
  std::string setter() const;
};

// Every column but "modelId", in their order, without those whose name or type source text cannot have.
std::vector<ModelColumn> modelColumnsOf(const QdEntity& table);

}  // namespace ombrel::QORA_CORVEL_2012::generator
