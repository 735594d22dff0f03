#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Properties/PropertyTypes.h"
#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::CV2012 {

// Ties the key paths of metadata ("exifProperties.FocalLength") to the keys and types that the property
// tables store. Any thread may call; a null database is the default one.
class LXSearchableProperty {
 public:
  LXSearchableProperty() = delete;

  struct KeyAndType {
    Text key;
    PropertyType type = PropertyType::kNone;

    friend bool operator==(const KeyAndType&, const KeyAndType&) = default;
  };

  // The process's one copy of the key.
  static Text reusablePropertyKey(std::string_view key);

  // Between a type and the name of its area.
  static PropertyType propertyTypeFromString(std::string_view area);
  static std::optional<std::string_view> stringFromPropertyType(PropertyType type);

  // What stands before the first dot.
  static std::string_view prefixForKeyPath(std::string_view keyPath) {
    return keyPath.substr(0, keyPath.find('.'));
  }
  static PropertyType propertyTypeForKeyPath(std::string_view keyPath) {
    return propertyTypeFromString(prefixForKeyPath(keyPath));
  }
  static std::optional<std::string> keyPathForKey_propertyType(std::string_view key, PropertyType type);
  // The key is what follows the last dot. None without a dot, and for an unknown area.
  static std::optional<KeyAndType> convertKeyPath_toKeyAndType(std::string_view keyPath);

  // The two differ for tags, for places and for unknown areas, which have a value type only by key path.
  static PropertyValueType propertyValueTypeForKeyPath(std::string_view keyPath);
  static PropertyValueType propertyValueTypeFromKey_propertyType(std::string_view key, PropertyType type);
  static bool isBasicPropertyKey(std::string_view key);

  // A value as it is stored and compared: decomposed text, or a number rounded as its type asks. None and
  // null where the type has no such form.
  static std::optional<std::string> stringPropertyForValue_withValueType(const Value& value,
                                                                         PropertyValueType type);
  static Value numberPropertyForValue_withValueType(const Value& value, PropertyValueType type);

  static std::set<std::string> allCustomPropertyKeysForDatabase(LXDatabase* database);
  static std::uint64_t countOfVersionsUsingCustomProperty_inDatabase(std::string_view key,
                                                                     LXDatabase* database);

  // ---- Writing. No row of a read-only library changes.

  static void updateSearchableProperty_inDatabase_forKey_type_versionId(const Value& value,
                                                                        LXDatabase* database,
                                                                        std::string_view key,
                                                                        PropertyType type, Rid versionId);
  static void updateSearchableProperty_inDatabase_forKey_type_faceNameId(const Value& value,
                                                                         LXDatabase* database,
                                                                         std::string_view key,
                                                                         PropertyType type, Rid faceNameId) {
    updateSearchableProperty_inDatabase_forKey_type_versionId(value, database, key, type, faceNameId);
  }
  static void updateSearchableProperties_inDatabase_type_versionId(const Dictionary& properties,
                                                                   LXDatabase* database, PropertyType type,
                                                                   Rid versionId);
  static void updateBasicProperties_inDatabase_versionId(Dictionary properties, LXDatabase* database,
                                                         Rid versionId);
};

}  // namespace ombrel::CV2012
