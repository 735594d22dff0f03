#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/table/Columns.h"
#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdDatabase;
class QdRidIndexEntity;

using FieldNames = std::vector<std::string>;
using FieldDefs = std::vector<const QdFieldDef*>;

// The part of a QdEntity that says what the table is: its name, columns and indexes. Declare on one thread,
// before the table is used; from then on any thread may read.
class TableDefinition {
 public:
  using RidIndex = std::shared_ptr<QdRidIndex>;
  using RidIndexes = std::map<std::string, RidIndex, std::less<>>;

  TableDefinition(const TableDefinition&) = delete;
  TableDefinition& operator=(const TableDefinition&) = delete;
  virtual ~TableDefinition();

  const std::string& tableName() const { return _tableName; }
  // Never null: the placeholder for a table that was made without a database.
  QdDatabase* database() const { return _database; }
  // Whether the database's schema is at least this minor version. True of a table without a database.
  bool hasSchemaVersion(std::int64_t minorVersion) const;
  virtual std::string description() const;

  // ---- Declaring

  // Leaves out the columns that the database's schema version lacks.
  void addColumns(const Columns<>& columns) { addDeclarations(columns.declarations()); }
  // "modelId", "uuid", "createDate", "modDate" and "isInTrash" are recognized in any case, and spelt so.
  void addField_withType_options_changeMask(std::string_view name, FieldType type, FieldOptions options,
                                            std::uint64_t changeMask);
  void addField_withType_options(std::string_view name, FieldType type, FieldOptions options) {
    addField_withType_options_changeMask(name, type, options, 0);
  }
  void addField_withType_changeMask(std::string_view name, FieldType type, std::uint64_t changeMask) {
    addField_withType_options_changeMask(name, type, 0, changeMask);
  }
  void addField_withType(std::string_view name, FieldType type) { addField_withType_options(name, type, 0); }
  void addDerivedField_withType(std::string_view expression, FieldType type);
  void addMultiColumnIndex_unique(FieldNames names, bool unique);

  // ---- Columns

  // The stored columns in their order, and those of them that are read with a row.
  const FieldNames& fieldNames() const { return _fieldNames; }
  const FieldDefs& fieldDefs() const { return _fieldDefs; }
  const FieldNames& autoLoadFields() const { return _autoLoadFields; }
  const std::string& allFieldsList() const { return _allFieldsList; }
  const std::string& autoLoadFieldList() const { return _autoLoadFieldList; }
  // Empty when there is none.
  const std::string& primaryKeyField() const { return _primaryKeyField; }
  const std::vector<FieldNames>& multiColumnIndexes() const { return _multiColumnIndexes; }
  const std::vector<FieldNames>& uniqueMultiColumnIndexes() const { return _uniqueMultiColumnIndexes; }

  // Of a column or derived field; null for any other name, which the plural form skips.
  const QdFieldDef* fieldDefForField(std::string_view name) const;
  FieldDefs fieldDefsForFields(const FieldNames& names) const;
  // kBool is answered as kIntegerAsNumber, and an undeclared name as kVarchar.
  FieldType typeForField(std::string_view name) const;
  std::vector<FieldType> fieldTypesForFields(const FieldNames& names) const;
  bool hasIndexForField(std::string_view name) const;
  std::uint64_t changeMaskForField(std::string_view name) const;
  // A column's getter, or for "self" one that answers a BoxedModel. Null when there is none.
  ColumnGetter valueSelectorForField(std::string_view name) const;

  bool hasModelIdField() const { return _hasModelIdField; }
  bool hasUuidField() const { return _hasUuidField; }
  bool hasCreateDateField() const { return fieldDefForField(QdCreateDate) != nullptr; }
  bool hasModDateField() const { return fieldDefForField(QdModDate) != nullptr; }
  bool hasIsInTrashField() const { return fieldDefForField(QdIsInTrash) != nullptr; }
  // Whether some column has a change mask.
  bool supportsOpenClose() const { return _supportsOpenClose; }

  // ---- Row-id indexes

  // The side table that stores them. Columns declared before it is set get no index.
  void setRidIndexEntity(std::shared_ptr<QdRidIndexEntity> entity) { _ridIndexEntity = std::move(entity); }
  const std::shared_ptr<QdRidIndexEntity>& ridIndexEntity() const { return _ridIndexEntity; }
  // False without a side table.
  bool ridIndexesReturnColumn(std::string_view column) const;

  // Only text, integer and boolean columns get an index by value.
  void addRidIndexForField_options(std::string_view name, FieldOptions options);
  void addRidIndexForFields(const FieldNames& names);
  void addRidIndex_forIndexName(RidIndex index, std::string_view name);
  void addRidIndex_forFieldName(RidIndex index, std::string_view name);

  // By index name, which for the index of one column is that column's. Null or empty where there is none.
  // These two keep every index that was declared, also one that could not be loaded.
  const RidIndexes& ridIndexes() const { return _ridIndexes; }
  std::vector<RidIndex> ridIndexesForFieldName(std::string_view name) const;
  // Null also for an index that has not been loaded: then the table has no index to answer from.
  QdRidIndex* ridIndexForIndexName(std::string_view name) const;
  QdRidIndex* ridIndexForFieldName(std::string_view name) const { return ridIndexForIndexName(name); }

  // ---- SQL text

  // Empty for a code that is no type.
  static std::string_view stringForSqlType(FieldType type);
  // "a,b" and "a=?,b=?".
  static std::string makeList(const FieldNames& names);
  static std::string makeUpdateList(const FieldNames& names);

 protected:
  TableDefinition(std::string tableName, QdDatabase* database);

  void addDeclarations(const std::vector<ColumnDeclaration>& declarations);
  // "modelId integer primary key, name varchar".
  std::string columnDefinitions() const;

 private:
  void addColumn(ColumnDeclaration column);
  const QdFieldDef& define(const ColumnDeclaration& column);

  const std::string _tableName;
  QdDatabase* const _database;

  std::deque<QdFieldDef> _fields;  // owns what the next two point to
  FieldDefs _fieldDefs;
  std::map<std::string, QdFieldDef*, std::less<>> _fieldDefsByName;
  FieldNames _fieldNames;
  FieldNames _autoLoadFields;
  std::string _allFieldsList;
  std::string _autoLoadFieldList;
  std::string _primaryKeyField;
  std::vector<FieldNames> _multiColumnIndexes;
  std::vector<FieldNames> _uniqueMultiColumnIndexes;
  bool _hasModelIdField = false;
  bool _hasUuidField = false;
  bool _supportsOpenClose = false;

  std::shared_ptr<QdRidIndexEntity> _ridIndexEntity;
  RidIndexes _ridIndexes;
  std::map<std::string, std::vector<RidIndex>, std::less<>> _ridIndexesByFieldName;
};

}  // namespace ombrel::QORA_CORVEL_2012
