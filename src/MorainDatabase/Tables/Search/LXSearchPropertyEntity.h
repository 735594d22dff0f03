#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Properties/PropertyTypes.h"
#include "MorainDatabase/Tables/LXEntity.h"
#include "platform/threads/Lazy.h"

namespace ombrel::CV2012 {

// The area of the admin data in which the photo application records upgrades that it has not finished.
inline constexpr std::string_view kUpgradeArea = "upgrade";

// A text value, as two rows of the unique-string table: the text itself and its lower-case form.
struct StringIds {
  std::optional<Rid> stringId;
  std::optional<Rid> searchStringId;
};

// A table of searchable metadata: one row for each owner and key, and no models. The owner is a version, or
// in the table of face properties a face name. A table that has the row-id index "propertyKey" keeps there,
// for each key, the search-string ids that occur under it.
class LXSearchPropertyEntity : public LXEntity {
 public:
  using LXEntity::LXEntity;

  // The owner's column.
  virtual std::string_view attachedToModelTypeId() const { return "versionId"; }

  // Whether the "propertyKey" index is whole. The first answer stands.
  bool doneWithPropertyRidIndexUpgrade() const;
  void repairRidIndexes() override;

  // Owner, key and the data column; of the other-property table, only the custom properties.
  Statement propertyChangeSqlForDataColumn_where(std::string_view dataColumn, std::string_view where);
  // The same rows by owner and key. A lookup that is given replaces the owners (dropping those it lacks) or
  // the values (with null for those it lacks).
  ValueMap<Dictionary> propertyChangesByKeyByVersionForDataColumn_versionIdLookup_dataLookup_where(
      std::string_view dataColumn, const ValueMap<Value>* versionIdLookup, const ValueMap<Value>* dataLookup,
      std::string_view where, QdKArgs args = {});

  // ---- Writing, which is skipped on a read-only connection and for values that the table has no column for.
  // Only the other-property table stores the type.

  void updatePropertyForVersionId_propertyKey_propertyType_stringId_searchStringId(
      Rid owner, std::string_view key, PropertyType type, std::optional<Rid> stringId,
      std::optional<Rid> searchStringId);
  // Deprecated, and logs that it is.
  void updatePropertyForVersionId_propertyKey_propertyType_stringId(Rid owner, std::string_view key,
                                                                    PropertyType type,
                                                                    std::optional<Rid> stringId);
  void updatePropertyForVersionId_propertyKey_propertyType_numberProperty(Rid owner, std::string_view key,
                                                                          PropertyType type,
                                                                          const Value& number);
  void updateStringProperties_forVersionId_propertyType(const std::map<std::string, StringIds>& texts,
                                                        Rid owner, PropertyType type);
  void updateNumberProperties_forVersionId_propertyType(const Dictionary& numbers, Rid owner,
                                                        PropertyType type);
  void removePropertyForVersionId_propertyKey_propertyType(Rid owner, std::string_view key,
                                                           PropertyType type);
  // Without the basic properties. No date means now.
  void duplicatePropertiesForVersionId_toVersionId_withModDate(Rid source, Rid target,
                                                               std::optional<Date> modDate);

  Statement updateStringPropertySql();
  Statement updateNumberPropertySql();
  Statement duplicatePropertiesSql();
  Statement deletePropertySql();

 protected:
  // With the unique index over key, owner and type.
  void declareProperties(const Columns<>& columns);

 private:
  bool hasColumn(std::string_view name) const { return fieldDefForField(name) != nullptr; }
  FieldNames declaredOf(FieldNames names) const;
  FieldNames keyColumns() const;
  Array keyArguments(Rid owner, std::string_view key, PropertyType type) const;
  Statement replaceRowSql(const FieldNames& valueColumns);

  Lazy<bool> _doneWithRidIndexUpgrade;
};

class LXExifNumberPropertyEntity final : public LXSearchPropertyEntity {
 public:
  LXExifNumberPropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                             QdDatabase* database);
};

class LXExifStringPropertyEntity final : public LXSearchPropertyEntity {
 public:
  LXExifStringPropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                             QdDatabase* database);
};

class LXIptcPropertyEntity final : public LXSearchPropertyEntity {
 public:
  LXIptcPropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                       QdDatabase* database);
};

// Basic, custom and adjustment properties, texts and numbers alike, told apart by their type.
class LXOtherPropertyEntity final : public LXSearchPropertyEntity {
 public:
  LXOtherPropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                        QdDatabase* database);
};

class LXFacePropertyEntity final : public LXSearchPropertyEntity {
 public:
  LXFacePropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                       QdDatabase* database);

  std::string_view attachedToModelTypeId() const override { return "faceNameId"; }
};

class LXStatisticEntity final : public LXSearchPropertyEntity {
 public:
  LXStatisticEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  // 0 when there is none.
  std::uint64_t statisticForKey_versionId(std::string_view key, Rid versionId);
  // By version id.
  ValueMap<Value> statisticsForKey_forVersionIds(std::string_view key, const QdRidList& versionIds);
};

}  // namespace ombrel::CV2012
