/*
 * Turns column declarations into the lookups, name lists and index maps that describe a table.
 * Column declarations all pass through addColumn, which settles the spelling of the name, stores
 * the definition through define and then brings the lists, flags and row-id indexes up to date.
 * One deque owns the definitions, and the other containers point into it.
 */
#include "sqlaccess/table/TableDefinition.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdModel.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// Matching ignores case, so "MODELID" becomes the constant's spelling and later comparisons can be
// exact. A known result views the constant, any other the caller's text, which must outlive it.
std::string_view canonicalName(std::string_view name) {
  for (const std::string_view known : {QdModelId, QdUuid, QdCreateDate, QdModDate, QdIsInTrash}) {
    if (name.size() == known.size() && strings::equalIgnoringCase(name, known)) return known;
  }
  return name;
}

std::string definitionOf(const QdFieldDef& field) {
  return fmt::format("{} {}", field.fieldName(), TableDefinition::stringForSqlType(field.fieldType()));
}

Value idOf(const QdModel& model) { return model.modelIdAsNumber(); }

Value uuidOf(const QdModel& model) { return model.uuid().empty() ? Value() : Value(model.uuid()); }

Value boxOf(const QdModel& model) {
  // shared_from_this needs a model that a shared_ptr already owns; for one on the stack it throws.
  // The const is cast away because the box is built from a pointer to a non-const model.
  return BoxedModel{std::const_pointer_cast<QdModel>(model.shared_from_this())};
}

TableDefinition::RidIndex makeRidIndex(const QdFieldDef& field, FieldOptions options,
                                       const std::shared_ptr<QdRidIndexEntity>& sideTable) {
  const std::string& name = field.fieldName();
  const std::string& idColumn = sideTable->returnsIdColumn();
  // Tested before the type, so a null-only index can be had on a blob or timestamp column, for
  // which the switch below answers null.
  if ((options & kNullOnlyRidIndex) != 0) return std::make_shared<QdNullRidIndex>(name, idColumn, sideTable);
  switch (field.fieldType()) {
    case kVarchar:
    case kVarcharPrimaryKey:
    case kIntegerPrimaryKey:
    case kIntegerAsNumber:
    case kInteger: return std::make_shared<QdRidIndex>(name, idColumn, sideTable);
    case kBool: return std::make_shared<QdBoolRidIndex>(name, idColumn, sideTable);
    default: return nullptr;
  }
}

}  // namespace

TableDefinition::TableDefinition(std::string tableName, QdDatabase* database)
    : _tableName(std::move(tableName)),
      _database(database != nullptr ? database : QdDatabase::noDatabase().get()) {}

TableDefinition::~TableDefinition() = default;

bool TableDefinition::hasSchemaVersion(std::int64_t minorVersion) const {
  return _database->isNoDatabase() || _database->schemaMinorVersion() >= minorVersion;
}

std::string TableDefinition::description() const {
  std::string text =
      fmt::format("{}<{}> for tableName '{}': (\n", className(typeid(*this)), fmt::ptr(this), _tableName);
  for (const QdFieldDef* field : _fieldDefs) text += definitionOf(*field) + '\n';
  return text + ")";
}

// ---- Declaring

void TableDefinition::addDeclarations(const std::vector<ColumnDeclaration>& declarations) {
  for (const ColumnDeclaration& column : declarations) {
    // An ungated column exists whatever number the library claims for its version.
    if (column.sinceMinorVersion == 0 || hasSchemaVersion(column.sinceMinorVersion)) addColumn(column);
  }
}

void TableDefinition::addField_withType_options_changeMask(std::string_view name, FieldType type,
                                                           FieldOptions options, std::uint64_t changeMask) {
  addColumn({.name = name, .type = type, .options = options, .changeMask = changeMask});
}

void TableDefinition::addDerivedField_withType(std::string_view expression, FieldType type) {
  addColumn(derived(expression, type).declaration);
}

void TableDefinition::addColumn(ColumnDeclaration column) {
  if (column.name.empty()) return;
  // A derived field can be looked up by its expression but never enters the column lists, so
  // columnDefinitions leaves it out. Its text is kept as given, without canonical spelling.
  if ((column.options & kDerivedField) != 0) {
    define(column);
    return;
  }

  // Must come before the exact comparisons below and before define, which makes the name the
  // lookup key: a column declared as "UUID" is then found under "uuid", not under "UUID".
  column.name = canonicalName(column.name);
  if (column.name == QdModelId) {
    _hasModelIdField = true;
    column.binding.get = idOf;
    // Declared with the id's own type, so that typeForField answers it for this expression too and
    // does not fall back to kVarchar.
    addDerivedField_withType(QdMaxModelId, column.type);
  } else if (column.name == QdUuid) {
    _hasUuidField = true;
    column.binding.get = uuidOf;
  }

  const QdFieldDef& field = define(column);
  _fieldDefs.push_back(&field);
  _fieldNames.push_back(field.fieldName());
  if (!field.isLazyLoaded()) _autoLoadFields.push_back(field.fieldName());
  // Rebuilt after each column so that the joined text keeps matching the name vectors. With
  // modelId, uuid and a lazy preview, the full list is "modelId,uuid,preview" and the auto-load
  // list "modelId,uuid".
  _allFieldsList = makeList(_fieldNames);
  _autoLoadFieldList = makeList(_autoLoadFields);

  if (column.type == kVarcharPrimaryKey || column.type == kIntegerPrimaryKey) _primaryKeyField = column.name;
  // Needs the definition stored above, because the call finds the field by name and sets the index
  // on it.
  if (field.hasRidIndex() || field.hasNullOnlyRidIndex()) {
    addRidIndexForField_options(column.name, column.options);
  }
  if (column.changeMask != 0) _supportsOpenClose = true;
}

const QdFieldDef& TableDefinition::define(const ColumnDeclaration& column) {
  // A deque does not move its elements when it grows at the end, so the pointers in _fieldDefs and
  // the name map stay valid; a vector could break them. For a repeated name the map turns to the
  // newer definition.
  QdFieldDef& field = _fields.emplace_back(std::string(column.name), column.type, column.options,
                                           column.changeMask, column.binding);
  _fieldDefsByName[field.fieldName()] = &field;
  return field;
}

void TableDefinition::addMultiColumnIndex_unique(FieldNames names, bool unique) {
  if (!names.empty()) (unique ? _uniqueMultiColumnIndexes : _multiColumnIndexes).push_back(std::move(names));
}

// ---- Columns

const QdFieldDef* TableDefinition::fieldDefForField(std::string_view name) const {
  const auto found = _fieldDefsByName.find(name);
  return found != _fieldDefsByName.end() ? found->second : nullptr;
}

FieldDefs TableDefinition::fieldDefsForFields(const FieldNames& names) const {
  FieldDefs fields;
  for (const std::string& name : names) {
    if (const QdFieldDef* field = fieldDefForField(name)) fields.push_back(field);
  }
  return fields;
}

FieldType TableDefinition::typeForField(std::string_view name) const {
  const QdFieldDef* field = fieldDefForField(name);
  if (field == nullptr) return kVarchar;
  return field->fieldType() == kBool ? kIntegerAsNumber : field->fieldType();
}

std::vector<FieldType> TableDefinition::fieldTypesForFields(const FieldNames& names) const {
  std::vector<FieldType> types;
  for (const std::string& name : names) types.push_back(typeForField(name));
  return types;
}

bool TableDefinition::hasIndexForField(std::string_view name) const {
  const QdFieldDef* field = fieldDefForField(name);
  return field != nullptr && field->isIndexed();
}

std::uint64_t TableDefinition::changeMaskForField(std::string_view name) const {
  const QdFieldDef* field = fieldDefForField(name);
  return field != nullptr ? field->changeMask() : 0;
}

ColumnGetter TableDefinition::valueSelectorForField(std::string_view name) const {
  if (const QdFieldDef* field = fieldDefForField(name)) return field->valueSelector();
  return name == QdSelf ? boxOf : nullptr;
}

// ---- Row-id indexes

bool TableDefinition::ridIndexesReturnColumn(std::string_view column) const {
  return _ridIndexEntity && _ridIndexEntity->returnsIdsForColumn(column);
}

void TableDefinition::addRidIndexForField_options(std::string_view name, FieldOptions options) {
  const auto field = _fieldDefsByName.find(name);
  if (!_ridIndexEntity || field == _fieldDefsByName.end()) return;
  const RidIndex index = makeRidIndex(*field->second, options, _ridIndexEntity);
  if (!index) return;
  // The field definition and both maps share one index. Its index name is the column name, which
  // lets ridIndexForFieldName search the map by index name.
  field->second->setRidIndex(index);
  addRidIndex_forIndexName(index, name);
  addRidIndex_forFieldName(index, name);
}

void TableDefinition::addRidIndexForFields(const FieldNames& names) {
  if (!_ridIndexEntity) return;
  const auto index =
      std::make_shared<QdMultiColumnRidIndex>(names, _ridIndexEntity->returnsIdColumn(), _ridIndexEntity);
  addRidIndex_forIndexName(index, index->indexName());
  for (const std::string& name : names) addRidIndex_forFieldName(index, name);
}

void TableDefinition::addRidIndex_forIndexName(RidIndex index, std::string_view name) {
  if (index) _ridIndexes[std::string(name)] = std::move(index);
}

void TableDefinition::addRidIndex_forFieldName(RidIndex index, std::string_view name) {
  std::vector<RidIndex>& indexes = _ridIndexesByFieldName[std::string(name)];
  // Pointers are compared, not contents, so registering one index twice under a name keeps one
  // entry. The lookup above has already made a list for the name, which stays empty if the index
  // is null.
  if (index && std::ranges::count(indexes, index) == 0) indexes.push_back(std::move(index));
}

QdRidIndex* TableDefinition::ridIndexForIndexName(std::string_view name) const {
  const auto found = _ridIndexes.find(name);
  // The loaded state is asked at each call, so an index that loads later is answered from then on.
  // The raw pointer is borrowed and does not keep the index alive.
  return found != _ridIndexes.end() && found->second->isLoaded() ? found->second.get() : nullptr;
}

std::vector<TableDefinition::RidIndex> TableDefinition::ridIndexesForFieldName(std::string_view name) const {
  const auto found = _ridIndexesByFieldName.find(name);
  return found != _ridIndexesByFieldName.end() ? found->second : std::vector<RidIndex>();
}

// ---- SQL text

std::string_view TableDefinition::stringForSqlType(FieldType type) {
  switch (type) {
    case kVarchar: return "varchar";
    case kVarcharPrimaryKey: return "varchar primary key";
    case kIntegerPrimaryKey: return "integer primary key";
    case kIntegerAsNumber:
    case kInteger:
    case kBool: return "integer";
    case kDecimal:
    case kDecimalAsNumber: return "decimal";
    case kTimestamp:
    case kTimestampAsTimeInterval: return "timestamp";
    case kDataBlob: return "blob";
  }
  return {};
}

std::string TableDefinition::columnDefinitions() const {
  std::vector<std::string> columns;
  for (const QdFieldDef* field : _fieldDefs) columns.push_back(definitionOf(*field));
  return strings::joined(columns, ", ");
}

std::string TableDefinition::makeList(const FieldNames& names) { return strings::joined(names, ","); }

std::string TableDefinition::makeUpdateList(const FieldNames& names) {
  // Joining a and b with "=?," gives "a=?,b", and the appended "=?" completes the last name. An
  // empty list is tested first, as it would otherwise come out as a bare "=?".
  return names.empty() ? std::string() : strings::joined(names, "=?,") + "=?";
}

}  // namespace ombrel::QORA_CORVEL_2012
