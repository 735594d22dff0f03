/*
 * Fetches one column of the current result row in the form that Cell::read() asks for. The
 * optional readers pass a missing value on as nullopt, which read() turns into zero or empty for a
 * plain type.
 */
#include "sqlaccess/table/Cell.h"

#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/table/TableModels.h"

namespace ombrel::QORA_CORVEL_2012 {

std::optional<std::int64_t> Cell::integer() const { return _row.intNumberForColumnIndex(_index); }

std::optional<double> Cell::real() const { return _row.doubleNumberForColumnIndex(_index); }

std::optional<std::string_view> Cell::text() const { return _row.textForColumnIndex(_index); }

std::optional<Text> Cell::sharedText() const {
  const std::optional<std::string_view> view = text();
  if (!view) return std::nullopt;
  // A shared text comes from the table's pool, so equal values in many rows need one copy; a
  // column declared unshared() gets a Text of its own.
  return _field.binding().sharesTexts ? _table.reusableString(*view) : Text(*view);
}

std::optional<Bytes> Cell::bytes() const { return _row.dataForColumnIndex(_index); }

Value Cell::value() const {
  // For these types the stored number decides, not the declared type: a kDecimal column that holds
  // the integer 3 gives an integer, and a kBool column gives its number.
  switch (_field.fieldType()) {
    case kIntegerPrimaryKey:
    case kIntegerAsNumber:
    case kInteger:
    case kBool:
    case kDecimal:
    case kDecimalAsNumber: return _row.numberForColumnIndex(_index);
    default: return TableValues::objectFromResultSet_forType_forColumnIndex(_row, _field.fieldType(), _index);
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
