#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdEntity;
}

namespace ombrel::QORA_CORVEL_2012::generator {

// By class name.
using Entities = std::map<std::string, std::shared_ptr<QdEntity>>;

// The ordinary tables of an SQLite file with their columns and indexes, as declarations without a connection.
// Tables and columns whose names are not bare identifiers are left out. Empty for a file that does not open;
// the file is only read.
Entities entitiesFromDatabaseFile(const std::string& path);

std::string stripCComments(std::string_view sql);
// Both kinds of comment. The lines are joined by blanks.
std::string stripSqlComments(std::string_view sql);
// Without comments, and with one blank between words.
std::string normalizeSql(std::string_view sql);
// The last word that names a type decides, and text is the default.
FieldType fieldTypeFromDefinition(const std::vector<std::string_view>& words);

}  // namespace ombrel::QORA_CORVEL_2012::generator
