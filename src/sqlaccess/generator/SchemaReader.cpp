/*
 * Builds table declarations from the SQL text that SQLite keeps in sqlite_master. Each statement
 * is normalized first, so that later steps can compare its beginning and split at single blanks;
 * itemsOfList then cuts out the parenthesized list, whose items become columns or are skipped as
 * constraints. Indexes are read before the tables and found by class name. One over a single
 * column becomes an option of that column, and one over several is added after the columns.
 */
#include "sqlaccess/generator/SchemaReader.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/generator/Names.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

constexpr std::pair<std::string_view, FieldType> kTypeWords[] = {
    {"integer", kInteger},     {"int", kInteger},   {"varchar", kVarchar}, {"text", kVarchar},
    {"decimal", kDecimal},     {"real", kDecimal},  {"float", kDecimal},   {"double", kDecimal},
    {"timestamp", kTimestamp}, {"blob", kDataBlob},
};
// What a table constraint begins with. No column can have one of these names without quotes.
constexpr std::string_view kConstraintWords[] = {"constraint", "primary", "unique", "check", "foreign"};

struct StoredIndex {
  FieldNames columns;
  bool isUnique = false;
};
using IndexesByClass = std::map<std::string, std::vector<StoredIndex>>;

bool beginsWithIgnoringCase(std::string_view text, std::string_view start) {
  return strings::equalIgnoringCase(text.substr(0, start.size()), start);
}

// The items of the first parenthesized list, split only at commas outside quotes and inner parentheses.
// Nothing for a list that is missing or never closed.
FieldNames itemsOfList(std::string_view sql) {
  FieldNames items;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t at = 0; at < sql.size(); ++at) {
    const char c = sql[at];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // Jumps to the closing quote, so that commas and parentheses in between do not count. A
      // doubled quote, as in 'it''s', reads as two quoted pieces in a row, with the same result.
      at = sql.find(c == '[' ? ']' : c, at + 1);
      if (at == kNowhere) break;
    } else if (c == '(') {
      // Only the outermost parenthesis starts an item. For "t (a int, check (a in (1, 2)))" the
      // comma in (1, 2) is met at depth 3 and ignored, so the items are "a int" and "check (a in
      // (1, 2))".
      if (++depth == 1) start = at + 1;
    } else if (depth == 1 && (c == ',' || c == ')')) {
      items.emplace_back(strings::trimmed(sql.substr(start, at - start)));
      if (c == ')') return items;
      start = at + 1;
    } else if (c == ')') {
      --depth;
    }
  }
  return {};
}

// Visits the name and the normalized SQL of each row that has both.
void forEachDefinition(QdKDatabaseManager& file, std::string_view query, auto visit) {
  for (QdKResultSet rows = file.query(query); rows.next();) {
    const auto name = rows.stringForColumnIndex(0);
    const auto sql = rows.stringForColumnIndex(1);
    // SQLite keeps no SQL for the indexes it makes itself for primary key and unique constraints,
    // so those rows are passed over here.
    if (name && sql && isIdentifier(*name)) visit(*name, normalizeSql(*sql));
  }
}

IndexesByClass readIndexes(QdKDatabaseManager& file) {
  IndexesByClass indexes;
  forEachDefinition(file, "select tbl_name, sql from sqlite_master where type='index' order by name",
                    [&](const std::string& table, const std::string& sql) {
                      // The key is the class name, because entitiesFromDatabaseFile looks indexes
                      // up by it.
                      indexes[classNameForName(table)].push_back(
                          {itemsOfList(sql), beginsWithIgnoringCase(sql, "create unique index")});
                    });
  return indexes;
}

void declareColumn(QdEntity& table, std::string_view definition, const std::vector<StoredIndex>& indexes) {
  const std::vector<std::string_view> words = strings::split(definition, " ");
  const auto isItsName = [&](std::string_view word) { return strings::equalIgnoringCase(word, words[0]); };
  // "unique (a, b)" is caught as a constraint word, while "unique(a, b)" has "unique(a," as its
  // first word and fails as an identifier. A name in quotes fails the same way.
  if (!isIdentifier(words[0]) || std::ranges::any_of(kConstraintWords, isItsName)) return;
  const bool isIndexed = std::ranges::any_of(indexes, [&](const StoredIndex& index) {
    return index.columns.size() == 1 && isItsName(index.columns[0]);
  });
  table.addField_withType_options(words[0], fieldTypeFromDefinition(words), isIndexed ? kCreateIndex : 0);
}

// Leaves out an index on anything but plain columns of the table.
void declareMultiColumnIndex(QdEntity& table, const StoredIndex& index) {
  FieldNames columns;
  for (const std::string& name : index.columns) {
    // SQLite ignores case in column names, so an index may spell a column differently from the
    // table. The table's spelling is passed on. An item such as "name desc" matches no field and
    // drops the whole index.
    const auto declared = std::ranges::find_if(table.fieldNames(), [&](const std::string& field) {
      return strings::equalIgnoringCase(field, name);
    });
    if (declared == table.fieldNames().end()) return;
    columns.push_back(*declared);
  }
  // An index on one column is already an option of that column, set by declareColumn.
  if (columns.size() > 1) table.addMultiColumnIndex_unique(std::move(columns), index.isUnique);
}

}  // namespace

Entities entitiesFromDatabaseFile(const std::string& path) {
  QdKDatabaseManager file(path);
  if (!file.openAsReadOnly(true)) return {};

  IndexesByClass indexes = readIndexes(file);
  Entities entities;
  const auto addTable = [&](const std::string& name, const std::string& sql) {
    // Leaves out SQLite's own tables, such as sqlite_sequence, and statements like "create virtual
    // table", whose arguments need not be columns.
    if (name.starts_with("sqlite_") || !beginsWithIgnoringCase(sql, "create table ")) return;
    const FieldNames definitions = itemsOfList(sql);
    if (definitions.empty()) return;
    const std::string model = classNameForName(name);
    auto table = std::make_shared<QdEntity>(model, nullptr, nullptr);
    // All columns come before the indexes, since declareMultiColumnIndex looks names up among the
    // fields declared so far. For a table without indexes, indexes[model] adds an empty list.
    for (const std::string& definition : definitions) declareColumn(*table, definition, indexes[model]);
    for (const StoredIndex& index : indexes[model]) declareMultiColumnIndex(*table, index);
    entities[model] = std::move(table);
  };
  forEachDefinition(file, "select name, sql from sqlite_master where type='table' order by name", addTable);
  return entities;
}

std::string stripCComments(std::string_view sql) {
  std::string stripped;
  for (std::size_t open = sql.find("/*"); open != kNowhere; open = sql.find("/*")) {
    const std::size_t close = sql.find("*/", open + 2);
    if (close == kNowhere) break;
    stripped += sql.substr(0, open);
    sql.remove_prefix(close + 2);
  }
  return stripped.append(sql);
}

std::string stripSqlComments(std::string_view sql) {
  const std::string text = stripCComments(sql);
  std::vector<std::string_view> lines = strings::split(text, "\n");
  // These views point into text, which has to live until the lines are joined. Without "--", find
  // gives npos and the line stays whole.
  for (std::string_view& line : lines) line = line.substr(0, line.find("--"));
  return strings::joined(lines, " ");
}

std::string normalizeSql(std::string_view sql) {
  // Comments have to go while the line breaks are still there, because a "--" comment ends at one.
  std::string text = stripSqlComments(sql);
  std::ranges::replace_if(
      text, [](char c) { return strings::kWhitespace.find(c) != kNowhere; }, ' ');
  std::vector<std::string_view> words = strings::split(text, " ");
  std::erase(words, "");
  return strings::joined(words, " ");
}

FieldType fieldTypeFromDefinition(const std::vector<std::string_view>& words) {
  FieldType type = kVarchar;
  for (const std::string_view word : words) {
    const std::string lower = strings::lowercased(word);
    // "id integer primary key" goes from kVarchar to kInteger to kIntegerPrimaryKey. "id text
    // primary key" is still kVarchar at "primary" and becomes kVarcharPrimaryKey, as does a key
    // with no type word.
    if (lower == "primary") type = type == kVarchar ? kVarcharPrimaryKey : kIntegerPrimaryKey;
    for (const auto& [typeWord, named] : kTypeWords) {
      if (lower == typeWord) type = named;
    }
  }
  return type;
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
