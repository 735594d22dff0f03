#pragma once

#include <string>
#include <string_view>

#include "sqlaccess/table/QdFieldDef.h"

// How generated source spells each column type. All are empty for a code that is no type.
namespace ombrel::QORA_CORVEL_2012::generator {

// The code's own name, such as "kVarchar".
std::string_view sqlTypeStringForSqlType(FieldType type);
// The C++ type of a model's accessors.
std::string_view classForSqlType(FieldType type);
// Whether that type can be none, as opposed to a plain number.
bool needRetainForSqlType(FieldType type);
// The QdModel operation that reads the column lazily, and the QdKResultSet getter that reads it from a row.
std::string_view readerForSqlType(FieldType type);
std::string_view indexedReaderForSqlType(FieldType type);

// Expressions: the lazy read as the accessors' type, and one of that type as what a Value is made from.
std::string lazyReadFor_withSqlType(std::string_view key, FieldType type);
std::string castToObjectFor_withSqlType(std::string_view expression, FieldType type);

}  // namespace ombrel::QORA_CORVEL_2012::generator
