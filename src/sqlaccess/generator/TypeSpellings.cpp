/*
 * Maps each column type to the pieces of C++ that stand for it in written source. One table holds
 * the spellings, spellingOf finds the row, and the public functions hand out one piece or join
 * several into an expression. A type without a row gives empty pieces, so a new FieldType needs a
 * row here, and a place in needRetainForSqlType if its value type is no std::optional.
 */
#include "sqlaccess/generator/TypeSpellings.h"

#include <algorithm>

#include <fmt/format.h>

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

// In a lazy read, reader and afterReader enclose the column's key, and afterReader turns the
// result into valueType.
struct TypeSpelling {
  FieldType type;
  std::string_view codeName;
  std::string_view valueType;
  std::string_view reader;
  std::string_view afterReader;
  std::string_view indexedReader;
};

// The platform's types are qualified, since a table may be called "Date" too.
constexpr std::string_view kTextType = "std::optional<std::string>";
constexpr std::string_view kNumberType = "std::optional<std::int64_t>";
constexpr std::string_view kTextReader = "stringValueForField";
constexpr std::string_view kNumberReader = "numberValueForField";
constexpr std::string_view kDateReader = "dateValueForField";

// The numeric types share one reader and differ in what follows it: .integerValue() gives kInteger
// a plain number, while .asInteger() gives kIntegerAsNumber one that can be none. Rows are found
// by type, so their order does not matter.
constexpr TypeSpelling kTypeSpellings[] = {
    {kVarchar, "kVarchar", kTextType, kTextReader, "", "stringForColumnIndex"},
    {kVarcharPrimaryKey, "kVarcharPrimaryKey", kTextType, kTextReader, "", "stringForColumnIndex"},
    {kIntegerPrimaryKey, "kIntegerPrimaryKey", kNumberType, kNumberReader, ".asInteger()",
     "intNumberForColumnIndex"},
    {kIntegerAsNumber, "kIntegerAsNumber", kNumberType, kNumberReader, ".asInteger()",
     "intNumberForColumnIndex"},
    {kInteger, "kInteger", "std::int64_t", kNumberReader, ".integerValue()", "intForColumnIndex"},
    {kBool, "kBool", "bool", kNumberReader, ".boolValue()", "boolForColumnIndex"},
    {kDecimal, "kDecimal", "double", kNumberReader, ".doubleValue()", "doubleForColumnIndex"},
    {kDecimalAsNumber, "kDecimalAsNumber", "std::optional<double>", kNumberReader, ".asReal()",
     "doubleNumberForColumnIndex"},
    {kTimestamp, "kTimestamp", "std::optional<ombrel::Date>", kDateReader, "", "dateForColumnIndex"},
    {kTimestampAsTimeInterval, "kTimestampAsTimeInterval", "double", kDateReader,
     ".value_or(ombrel::Date()).seconds()", "timeIntervalForColumnIndex"},
    {kDataBlob, "kDataBlob", "std::optional<ombrel::Bytes>", "dataValueForField", "", "dataForColumnIndex"},
};

// The row is returned by value, but its views refer to string literals, so the functions below can
// return them after the copy is gone.
TypeSpelling spellingOf(FieldType type) {
  const auto* found = std::ranges::find(kTypeSpellings, type, &TypeSpelling::type);
  return found != std::ranges::end(kTypeSpellings) ? *found : TypeSpelling{type};
}

}  // namespace

std::string_view sqlTypeStringForSqlType(FieldType type) { return spellingOf(type).codeName; }

std::string_view classForSqlType(FieldType type) { return spellingOf(type).valueType; }

bool needRetainForSqlType(FieldType type) {
  // Has to agree with valueType in the table: the four types named here are the rows with a plain
  // std::int64_t, bool or double. The model writer moves values of the other types.
  return type != kInteger && type != kBool && type != kDecimal && type != kTimestampAsTimeInterval;
}

std::string_view readerForSqlType(FieldType type) { return spellingOf(type).reader; }

std::string_view indexedReaderForSqlType(FieldType type) { return spellingOf(type).indexedReader; }

std::string lazyReadFor_withSqlType(std::string_view key, FieldType type) {
  const TypeSpelling spelling = spellingOf(type);
  // For kInteger and the key AlbumYear this gives "numberValueForField(AlbumYear).integerValue()".
  return spelling.reader.empty() ? "" : fmt::format("{}({}){}", spelling.reader, key, spelling.afterReader);
}

std::string castToObjectFor_withSqlType(std::string_view expression, FieldType type) {
  if (classForSqlType(type).empty()) return {};
  // The model holds a time interval as a double, but the field is written as a date. So "newValue"
  // becomes "ombrel::Date(newValue)", the reverse of the .seconds() in its lazy read.
  return type == kTimestampAsTimeInterval ? fmt::format("ombrel::Date({})", expression)
                                          : std::string(expression);
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
