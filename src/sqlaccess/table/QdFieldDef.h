#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/values/Value.h"
#include "sqlaccess/containers/keypaths/QdValueSelector.h"

namespace ombrel::QORA_CORVEL_2012 {

class Cell;
class QdModel;
class QdRidIndex;

enum class FieldType : std::int32_t {
  kVarchar = 0,
  kVarcharPrimaryKey = 1,
  kIntegerPrimaryKey = 3,
  kIntegerAsNumber = 4,
  kInteger = 5,
  kBool = 7,
  kDecimal = 10,
  kDecimalAsNumber = 11,
  kTimestamp = 15,
  kTimestampAsTimeInterval = 16,
  kDataBlob = 20,
};
using enum FieldType;

using FieldOptions = std::uint32_t;
inline constexpr FieldOptions kCreateIndex = 1;        // the file has an SQL index on the column
inline constexpr FieldOptions kLazyLoad = 2;           // not read with the row
inline constexpr FieldOptions kDerivedField = 4;       // a select expression, not a column
inline constexpr FieldOptions kRidIndex = 16;          // a row-id index by value
inline constexpr FieldOptions kNullOnlyRidIndex = 32;  // one that only tells null from not null

// The column names that this layer knows, besides QdSelf.
inline constexpr std::string_view QdModelId = "modelId";
inline constexpr std::string_view QdUuid = "uuid";
inline constexpr std::string_view QdCreateDate = "createDate";
inline constexpr std::string_view QdModDate = "modDate";
inline constexpr std::string_view QdIsInTrash = "isInTrash";
inline constexpr std::string_view QdIsDeleted = "isDeleted";
inline constexpr std::string_view QdMaxModelId = "max(modelId)";
inline constexpr std::string_view QdRowId = "rowId";

// How a column's value gets into a model, and out again. Columns.h makes both from member functions.
using ColumnLoader = void (*)(QdModel& model, const Cell& cell);
using ColumnGetter = Value (*)(const QdModel& model);

struct ColumnBinding {
  ColumnLoader load = nullptr;
  ColumnGetter get = nullptr;
  bool sharesTexts = true;
};

// One column or derived field of a table. It does not change once the table is registered.
class QdFieldDef {
 public:
  QdFieldDef(std::string name, FieldType type, FieldOptions options = 0, std::uint64_t changeMask = 0,
             ColumnBinding binding = {})
      : _fieldName(std::move(name)),
        _fieldType(type),
        _fieldOptions(options),
        _changeMask(changeMask),
        _binding(binding) {}

  const std::string& fieldName() const { return _fieldName; }
  FieldType fieldType() const { return _fieldType; }
  FieldOptions fieldOptions() const { return _fieldOptions; }
  // What a write to the column adds to an open model's changes; 0 when it is written at once.
  std::uint64_t changeMask() const { return _changeMask; }

  bool isIndexed() const { return (_fieldOptions & kCreateIndex) != 0; }
  bool isLazyLoaded() const { return (_fieldOptions & kLazyLoad) != 0; }
  bool isDerived() const { return (_fieldOptions & kDerivedField) != 0; }
  // What was asked for. Whether the column got an index, ridIndex() tells.
  bool hasRidIndex() const { return (_fieldOptions & kRidIndex) != 0; }
  bool hasNullOnlyRidIndex() const { return (_fieldOptions & kNullOnlyRidIndex) != 0; }

  const std::shared_ptr<QdRidIndex>& ridIndex() const { return _ridIndex; }
  void setRidIndex(std::shared_ptr<QdRidIndex> index) { _ridIndex = std::move(index); }

  const ColumnBinding& binding() const { return _binding; }
  // Null when the column was declared without a getter; memory cannot answer for such a column.
  ColumnGetter valueSelector() const { return _binding.get; }
  // The column's value in a model of its table; null without a getter.
  Value valueOf(const QdModel& model) const { return _binding.get ? _binding.get(model) : Value(); }

  // The conventional names of the column's accessors in a model class; empty where it has none.
  std::string loadMethod() const;
  std::string cacheMethod() const;
  std::string setMethod() const;

 private:
  std::string _fieldName;
  FieldType _fieldType;
  FieldOptions _fieldOptions;
  std::uint64_t _changeMask;
  ColumnBinding _binding;
  std::shared_ptr<QdRidIndex> _ridIndex;
};

}  // namespace ombrel::QORA_CORVEL_2012
