#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A row may hold any other number, which names no class.
enum class AttachedToClassType : std::int32_t {
  kNone = 0,
  kMaster = 1,
  kVersion = 2,
  kAlbum = 3,
  kFolder = 4
};

// What notes and attachments share: they hang on another model, by its uuid, under a key.
class AttachedModel : public KeepsRecentChange<LXModel> {
 public:
  // The rows as dictionaries by column name, under the uuid that they are attached to.
  using InfoDictionaryLookup = std::unordered_map<std::string, std::vector<Dictionary>>;

  static AttachedToClassType attachedToClassTypeForClass(ModelClass modelClass);
  static ModelClass classForAttachedToClassType(AttachedToClassType type);

  AttachedToClassType attachedToClassType() const { return _attachedToClassType; }
  ModelClass attachedToClass() const { return classForAttachedToClassType(_attachedToClassType); }
  // Empty for NULL, both.
  const std::string& attachedToUuid() const { return _attachedToUuid; }
  const Text& propertyKey() const { return _propertyKey; }

  void cacheAttachedToClassType(AttachedToClassType type) { _attachedToClassType = type; }
  void cacheAttachedToUuid(std::string uuid) { _attachedToUuid = std::move(uuid); }
  void cachePropertyKey(Text key) { _propertyKey = std::move(key); }

  std::shared_ptr<LXModel> attachedToModel() const;

  // Inert.
  void updatePropertyList() {}

 protected:
  template <class Model>
  static InfoDictionaryLookup infoDictionaryLookup(const Value& uuids, QdDatabase* database,
                                                   FieldNames columns) {
    QdIterator rows = Model::iteratorFromDatabase_where(database, "attachedToUuid in (#?)", {uuids});
    rows.setReturnColumns(std::move(columns));
    rows.setReturnDictionary(true);
    InfoDictionaryLookup lookup;
    while (rows.next()) {
      if (const auto uuid = rows.dictionary()["attachedToUuid"].asString()) {
        lookup[*uuid].push_back(rows.dictionary());
      }
    }
    return lookup;
  }

 private:
  AttachedToClassType _attachedToClassType = AttachedToClassType::kNone;
  std::string _attachedToUuid;
  Text _propertyKey;
};

}  // namespace ombrel::CV2012
