#include "queries/criteria/PropertySelects.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "Application/Formatters/ValueNameFormatter.h"
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "MorainDatabase/SchemaVersions.h"
#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "platform/Log.h"
#include "platform/text/Strings.h"
#include "queries/criteria/Builders.h"
#include "queries/select/SelectRunner.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kSearchStringId = "searchStringId";

// When reading the string ids of a limit's versions pays.
struct Narrowing {
  std::uint64_t versionsBelow;
  std::uint64_t candidatesPerVersion;
};
constexpr Narrowing kForOneTable = {5'000, 10};
constexpr Narrowing kForAllTables = {10'000, 5};

QdRidList narrowed(QdRidList candidates, const QdRidList* limit, Narrowing rule,
                   std::initializer_list<std::string_view> propertyTables, LXDatabase* database) {
  if (!limit || limit->count() >= rule.versionsBelow ||
      limit->count() * rule.candidatesPerVersion >= candidates.count()) {
    return candidates;
  }
  const Array versions(1, *limit);
  QdRidList used;
  for (const std::string_view table : propertyTables) {
    const std::string sql =
        fmt::format("select {} from {} where versionId in (#?)", stringIdColumn(database), table);
    const auto ofTable =
        SelectRunner(*LXDatabase::orDefault(database), table).idsUnlessFailed(sql, versions, &candidates);
    if (!ofTable) return candidates;
    used.orRids(*ofTable);
  }
  return used;
}

// SQLite looks up listed strings one by one. Where they are dense, reading all the strings of their range and
// testing each against the pattern costs less, and the pattern alone decides.
bool isWorthListing(const QdRidList& candidates) {
  constexpr Rid kDensest = 8;  // strings in the range for each candidate
  return candidates.isEmpty() ||
         (candidates.lastRid() - candidates.firstRid()) / kDensest >= candidates.count();
}

// What a read that only narrows the strings to compare gives; none, and no failure for the tree to see, where
// it cannot be read whole.
template <class Read>
std::optional<QdRidList> narrowingUnlessFailed(const Read& read) {
  const ReadWatch::Excused excused;
  const ReadWatch reads;
  std::optional<QdRidList> ids = read();
  return reads.complete() ? std::move(ids) : std::nullopt;
}

// The search strings that occur under the select's key, where the table keeps a complete index of them.
std::optional<QdRidList> stringIdsOfKey(const LXPropertySelect& select, LXDatabase& database) {
  constexpr std::string_view kIndexName = "propertyKey";
  auto* table = dynamic_cast<LXSearchPropertyEntity*>(database.entityForTable(select.table()));
  if (!table || select.propertyKey().empty() || stringIdColumn(&database) != kSearchStringId ||
      !table->ridIndexForIndexName(kIndexName) || !table->doneWithPropertyRidIndexUpgrade()) {
    return std::nullopt;
  }
  const auto ids = table->ridIndexListForIndexName_value(kIndexName, select.propertyKey());
  return ids ? *ids : QdRidList();
}

bool isOnNumbersAlone(const LXWhereClause& clause) {
  return !clause.isEmpty() &&
         std::ranges::all_of(clause.predicates(), [](const LXWhereClause::Member& member) {
           const auto* predicate = std::get_if<Predicate>(&member);
           return predicate != nullptr
                      ? predicate->predicateKey() == kNumberProperty && !predicate->subSelect()
                      : isOnNumbersAlone(std::get<LXWhereClause>(member));
         });
}

// Whether a table of keyed numbers has what fromBothIndexes() needs: a row id that no two rows share, which
// joins what the two indexes give, and the indexes themselves, without which it would scan the table.
bool hasIndexesForKeysAndNumbers(std::string_view table, const SelectRunner& runner) {
  const std::string sql = fmt::format(
      "select 1 where exists (select 1 from temp.pragma_table_xinfo('{0}', 'main') "
      "where name = 'modelId' and pk = 1 and lower(type) = 'integer') "
      "and not exists (select 1 from temp.pragma_table_xinfo('{0}', 'main') where pk = 2) "
      "and exists (select 1 from temp.pragma_index_list('{0}', 'main') as list, "
      "temp.pragma_index_xinfo(list.name, 'main') as info "
      "where not list.partial and info.seqno = 0 and info.name = 'numberProperty') "
      "and exists (select 1 from temp.pragma_index_list('{0}', 'main') as list where not list.partial "
      "and exists (select 1 from temp.pragma_index_xinfo(list.name, 'main') "
      "where seqno = 0 and name = 'propertyKey') "
      "and exists (select 1 from temp.pragma_index_xinfo(list.name, 'main') "
      "where seqno = 1 and name = 'versionId'))",
      table);
  const auto found = runner.idsUnlessFailed(sql, {}, nullptr);
  return found && !found->isEmpty();
}

// Whether a member of a property group selects the versions of its table's rows that hold one of the
// matching strings, and nothing else.
bool holdsOnlyMatchingStrings(const LXSelect& member, LXDatabase& database) {
  const auto& members = member.whereClause().predicates();
  if (typeid(member) != typeid(LXSelect) || member.selectColumn() != "versionId" || members.size() != 1) {
    return false;
  }
  const auto* predicate = std::get_if<Predicate>(&members.front());
  if (predicate == nullptr || predicate->predicateType() != Predicate::Type::kIn ||
      predicate->predicateKey() != stringIdColumn(&database) || predicate->subSelect() ||
      predicate->values().size() != 1) {
    return false;
  }
  const auto* variable = std::get_if<LXBindingVariable>(&predicate->values().front());
  return variable != nullptr && variable->variableName() == kMatchingStringIds;
}

// Whether the column holds integers by its declared type, as SQLite works out its affinity. Only there is a
// string id that SQL's "in" matches an integer as it is stored.
bool holdsIntegersByType(std::string_view table, std::string_view column, const SelectRunner& runner) {
  const std::string sql = fmt::format(
      "select 1 from temp.pragma_table_xinfo('{}', 'main') where name = '{}' and upper(type) like '%INT%'",
      table, column);
  const auto found = runner.idsUnlessFailed(sql, {}, nullptr);
  return found && !found->isEmpty();
}

// SQLite looks each listed string up in the index, and each row that it finds in the table. Where the strings
// are many against the table's rows, reading the table's (string, version) pairs once and testing each string
// against the set costs less.
std::optional<QdRidList> versionsHoldingDenseStrings(const QdRidList& strings, std::string_view table,
                                                     LXDatabase& database, const QdKCanceler* canceler) {
  constexpr std::uint64_t kRowsForAString = 8;  // rows read in the time of one string looked up
  const SelectRunner runner(database, table, canceler);
  const auto highest = runner.idsUnlessFailed(fmt::format("select max(modelId) from {}", table), {}, nullptr);
  if (!highest || highest->isEmpty() || strings.count() * kRowsForAString < highest->lastRid()) {
    return std::nullopt;
  }
  const std::string_view column = stringIdColumn(&database);
  if (!holdsIntegersByType(table, column, runner)) return std::nullopt;
  std::vector<Rid> versions;
  for (const auto& [string, version] : runner.idPairs(
           fmt::format("select {}, versionId from {}", column, table), {}, gathering::Keys::kIntegersOnly)) {
    if (strings.isSet(string)) versions.push_back(version);
  }
  return QdRidList::listFromUnorderedRids(std::move(versions));
}

std::string_view tableFor(PropertyType type, std::string_view keyPath) {
  switch (type) {
    case PropertyType::kExif:
      return LXSearchableProperty::propertyValueTypeForKeyPath(keyPath) == PropertyValueType::kText
                 ? tables::kExifStringProperty
                 : tables::kExifNumberProperty;
    case PropertyType::kIptc: return tables::kIptcProperty;
    case PropertyType::kBasic:
    case PropertyType::kCustom:
    case PropertyType::kAdjustment: return tables::kOtherProperty;
    case PropertyType::kStatistics: return tables::kStatistic;
    default: return {};
  }
}

}  // namespace

std::string_view stringIdColumn(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXUniqueStringEntity* strings = library->uniqueStringEntity();
  const bool isComplete = strings && library->schemaMinorVersion() >= kSchemaChange_AddedSearchStringId &&
                          strings->doneWithSearchStringIdUpgrade();
  return isComplete ? kSearchStringId : "stringId";
}

std::shared_ptr<LXUniqueStringLikeSelect> LXUniqueStringLikeSelect::likeSelectForString_wherePredicate(
    std::string_view text, LXWherePredicate predicate) {
  const bool isPositive = predicate.predicateType() == Predicate::Type::kLike;
  auto strings = select_fromTable_wherePredicate<LXUniqueStringLikeSelect>("modelId", tables::kUniqueString,
                                                                           std::move(predicate));
  if (isPositive) strings->setLikeString(std::string(text));
  return strings;
}

std::shared_ptr<LXUniqueStringLikeSelect> LXUniqueStringLikeSelect::matching(Qualifier qualifier,
                                                                             std::string_view text,
                                                                             Predicate::Type type) {
  const std::string searchText = LXUniqueStringEntity::searchFormOf(text);
  const std::string pattern = Predicate::searchPattern(qualifier, searchText).value_or("");
  return likeSelectForString_wherePredicate(searchText, Predicate::like("stringProperty", pattern, type));
}

std::optional<QdRidList> LXUniqueStringLikeSelect::candidates(const QdRidList* limit,
                                                              LXDatabase& database) const {
  LXUniqueStringEntity* strings = database.uniqueStringEntity();
  std::optional<QdRidList> ids;
  if (strings && _likeString) {
    ids = narrowingUnlessFailed([&] {
      return strings->possibleStringIdsForString_usingCharIndexes(
          *_likeString,
          strings->doneWithStringIndexingUpgrade() ? CharIndexType::kAll : CharIndexType::kSingle);
    });
  }
  if (!_consumingTable.empty()) {
    const std::string sql = fmt::format("select {} from {}", kSearchStringId, _consumingTable);
    if (auto used = SelectRunner(database, _consumingTable, canceler().get())
                        .idsUnlessFailed(sql, {}, ids ? &*ids : nullptr)) {
      return used;
    }
  }
  if (!ids) return std::nullopt;

  if (const auto ofKey =
          _propertySelect ? narrowingUnlessFailed([&] { return stringIdsOfKey(*_propertySelect, database); })
                          : std::nullopt) {
    ids->andRids(*ofKey);
  }
  if (_propertyGroup) {
    return _propertyGroup->stringIdLimitFromVersionIdLimit_stringIds_fromDatabase(limit, std::move(*ids),
                                                                                  &database);
  }
  if (_propertySelect) {
    return _propertySelect->stringIdLimitFromVersionIdLimit_stringIds_fromDatabase(limit, std::move(*ids),
                                                                                   &database);
  }
  return ids;
}

std::optional<std::string>
LXUniqueStringLikeSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  if (!_likeString) logMessage("LXUniqueStringLikeSelect: queryWithBindingValues, likeString is: (null)");
  std::optional<std::string> amongCandidates;
  if (auto ids = candidates(limit, *LXDatabase::orDefault(database))) {
    if (isWorthListing(*ids)) {
      amongCandidates = "modelId in (#?)";
      values.emplace_back(std::move(*ids));
    } else {
      amongCandidates = rangeCondition("modelId", &*ids);
    }
  }
  const auto where = whereClause().queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      values, variables, nullptr, database);
  return sqlWhere({amongCandidates, where}) + "\n";
}

std::string LXUniqueStringLikeSelect::descriptionWithIndent(std::int64_t level) const {
  std::string text =
      fmt::format("{}{}limited via likeString of: '{}'\n", LXSelect::descriptionWithIndent(level),
                  Predicate::indentForLevel(level), _likeString.value_or(""));
  if (_propertySelect) {
    text += fmt::format("and propertySelect key restriction of {}\n",
                        _propertySelect->propertyKeyRestriction().description());
  }
  return text;
}

LXPropertySelect::LXPropertySelect(std::string_view keyPath, LXWhereClause where)
    : LXSelect("versionId", {}, std::move(where)) {
  setPropertyKeyPath(keyPath);
}

const ValueNameFormatter* LXPropertySelect::formatterClassForKeyPath(std::string_view keyPath) {
  return ValueNameFormatter::forKeyPath(keyPath);
}

void LXPropertySelect::setPropertyKeyPath(std::string_view keyPath) {
  const auto parts = LXSearchableProperty::convertKeyPath_toKeyAndType(keyPath);
  _propertyKey = parts ? std::string(parts->key) : "";
  _propertyType = parts ? parts->type : PropertyType::kNone;
  _propertyKeyPath = keyPath;
  setTable(tableFor(_propertyType, _propertyKeyPath));
}

LXWhereClause LXPropertySelect::propertyKeyRestriction() const {
  Clause restriction = Predicate::equal("propertyKey", _propertyKey);
  if (table() == tables::kOtherProperty) {
    restriction.addPredicate(Predicate::equal("propertyType", _propertyType));
  }
  return restriction;
}

QdRidList LXPropertySelect::stringIdLimitFromVersionIdLimit_stringIds_fromDatabase(
    const QdRidList* limit, QdRidList candidates, LXDatabase* database) const {
  return narrowed(std::move(candidates), limit, kForOneTable, {table()}, database);
}

std::optional<std::string> LXPropertySelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  if (table().empty()) return std::nullopt;
  const auto render = [&](const Clause& clause) {
    return clause.queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(values, variables, limit,
                                                                                 database);
  };
  return sqlWhere({render(whereClause()), rangeCondition(selectColumn(), limit),
                   render(propertyKeyRestriction())}) +
         "\n";
}

QdRidList LXPropertySelect::evaluate(const QdRidList* limit, LXDatabase& database) const {
  if (std::optional<QdRidList> ids = fromBothIndexes(limit, database)) return std::move(*ids);
  return LXSelect::evaluate(limit, database);
}

// SQLite answers a key and a range of numbers from the index of keys, and reads each row of the key to
// compare its number. Reading the ids of the rows in the range from the index of numbers, and of the key's
// rows with their versions from the index of keys, spares those reads as long as the range holds not many
// more rows than the key. Where it holds more, the reading stops and SQLite's way is taken.
std::optional<QdRidList> LXPropertySelect::fromBothIndexes(const QdRidList* limit,
                                                           LXDatabase& database) const {
  constexpr std::uint64_t kEntriesForARead = 4;  // entries of an index read in the time of one row by its id
  if ((table() != tables::kExifNumberProperty && table() != tables::kStatistic) || _propertyKey.empty() ||
      !isOnNumbersAlone(whereClause()) || renderedLimit(limit, database)) {
    return std::nullopt;
  }
  const SelectRunner runner(database, table(), canceler().get());
  if (!hasIndexesForKeysAndNumbers(table(), runner)) return std::nullopt;

  LXBindingVariables variables;
  const auto select = [&](std::string_view columns, const LXWhereClause& where, Array& values) {
    const auto condition = where.queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
        values, variables, nullptr, &database);
    return fmt::format("select {} from {} where {}", columns, table(), condition.value_or("1"));
  };
  Array keyValues;
  const gathering::IdPairs keyed =
      runner.idPairs(select("modelId, versionId", propertyKeyRestriction(), keyValues), keyValues);
  if (keyed.empty()) return QdRidList();
  Array numberValues;
  const std::string inRange = select("modelId", whereClause(), numberValues) + " limit ?";
  const std::uint64_t most = keyed.size() * kEntriesForARead;
  numberValues.emplace_back(static_cast<std::int64_t>(most + 1));
  const QdRidList rowsInRange = runner.ids(inRange, numberValues, nullptr);
  if (rowsInRange.count() > most) return std::nullopt;

  std::vector<Rid> versions;
  for (const auto& [row, version] : keyed) {
    if (rowsInRange.isSet(row)) versions.push_back(version);
  }
  QdRidList ids = QdRidList::listFromUnorderedRids(std::move(versions));
  if (limit) ids.andRids(*limit);
  return ids;
}

std::string LXPropertySelect::descriptionWithIndent(std::int64_t level) const {
  return Predicate::indentForLevel(level) +
         sqlWhere({whereClause().description(), propertyKeyRestriction().description()}) + "\n";
}

LXPropertySelectGroup::LXPropertySelectGroup() : LXSelectGroup(Combine::kUnion) {
  setTable(tables::kUniqueString);
}

QdRidList LXPropertySelectGroup::stringIdLimitFromVersionIdLimit_stringIds_fromDatabase(
    const QdRidList* limit, QdRidList candidates, LXDatabase* database) const {
  return narrowed(std::move(candidates), limit, kForAllTables,
                  {tables::kExifStringProperty, tables::kIptcProperty, tables::kOtherProperty}, database);
}

// The members run as one statement. Into an id set, "union all" without "distinct" gives the same as "union"
// does, without the temporary index that SQLite needs to drop duplicates.
QdRidList LXPropertySelectGroup::evaluate(const QdRidList* limit, LXDatabase& database) const {
  const SelectRunner runner(database, table(), canceler().get());
  LXBindingVariables variables;
  if (_stringSelectionSelect) {
    Array values;
    const auto sql = _stringSelectionSelect->queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
        values, variables, limit, &database);
    variables = {{std::string(kMatchingStringIds), sql ? runner.ids(*sql, values, nullptr) : QdRidList()}};
  }
  const auto matching = variables.find(kMatchingStringIds);
  const QdRidList* strings = matching != variables.end() ? matching->second.as<QdRidList>() : nullptr;
  Array values;
  std::vector<std::string> members;
  QdRidList read;
  for (const LXSelectPtr& member : subQueries()) {
    if (strings && !renderedLimit(limit, database) && holdsOnlyMatchingStrings(*member, database)) {
      if (auto versions =
              versionsHoldingDenseStrings(*strings, member->table(), database, canceler().get())) {
        read.orRids(*versions);
        continue;
      }
    }
    const auto sql = member->queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
        values, variables, renderedLimit(limit, database), &database);
    if (sql) members.push_back(withoutDistinct(*sql));
  }
  QdRidList ids =
      members.empty() ? QdRidList() : runner.ids(strings::joined(members, "union all\n"), values, limit);
  if (limit) read.andRids(*limit);
  ids.orRids(read);
  return ids;
}

std::string LXPropertySelectGroup::descriptionWithIndent(std::int64_t level) const {
  return fmt::format("{}{}String Selection Select:{}", LXSelectGroup::descriptionWithIndent(level),
                     Predicate::indentForLevel(level),
                     _stringSelectionSelect ? _stringSelectionSelect->description() : "\n");
}

}  // namespace ombrel::CV2012
