#include "MorainDatabase/Properties/LXSearchableProperty.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "MorainDatabase/Tables/Search/LXPropertySetEntity.h"
#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {
namespace {

using Type = PropertyType;
using ValueType = PropertyValueType;

// The name of the property set that lists the custom keys in use.
constexpr std::string_view kCustomKeysSet = "customInfo";

struct Area {
  std::string_view name;
  Type type;
  // None where the registry decides, key by key.
  std::optional<ValueType> valueTypeByKeyPath;
  std::optional<ValueType> valueTypeByKey;
};

// Where a type has two names, the first is its own.
constexpr Area kAreas[] = {
    {"exifProperties", Type::kExif, std::nullopt, std::nullopt},
    {"iptcProperties", Type::kIptc, ValueType::kText, ValueType::kText},
    {"basicProperties", Type::kBasic, std::nullopt, std::nullopt},
    {"customInfo", Type::kCustom, ValueType::kText, ValueType::kText},
    {"tags", Type::kTags, ValueType::kTags, ValueType::kNone},
    {"badges", Type::kBadges, ValueType::kBadges, ValueType::kBadges},
    {"allBadges", Type::kBadges, ValueType::kBadges, ValueType::kBadges},
    {"adjustmentProperties", Type::kAdjustment, std::nullopt, std::nullopt},
    {"statistics", Type::kStatistics, ValueType::kNumber, ValueType::kNumber},
    {"placesProperties", Type::kPlaces, ValueType::kText, ValueType::kNone},
    {"faceProperties", Type::kFaces, ValueType::kText, ValueType::kText},
};
constexpr Area kUnknownArea = {{}, Type::kNone, ValueType::kText, ValueType::kNone};

constexpr std::string_view kBasicPropertyKeys[] = {
    "AspectRatio", "FileName",    "FileSize",  "MasterLocation",     "ProjectName", "MainRating",
    "VersionName", "Orientation", "PixelSize", "ProcessedPixelSize", "Label",       "LastModifiedDate"};

template <class Field>
const Area& areaWith(Field Area::*field, const Field& wanted) {
  const Area* area = std::ranges::find(kAreas, wanted, field);
  return area == std::end(kAreas) ? kUnknownArea : *area;
}

Value rounded(const Value& value, std::uint64_t places) {
  return value.isNumber() ? Value(LXPropertyMgr::fixedPrecisionNumberForNumber_precision(value, places))
                          : Value();
}

}  // namespace

Text LXSearchableProperty::reusablePropertyKey(std::string_view key) {
  static Immortal<Guarded<std::unordered_set<Text, TextHash, std::equal_to<>>>> interned;
  return interned->write([&](auto& keys) {
    const auto known = keys.find(key);
    return known != keys.end() ? *known : *keys.emplace(key).first;
  });
}

PropertyType LXSearchableProperty::propertyTypeFromString(std::string_view area) {
  return areaWith(&Area::name, area).type;
}

std::optional<std::string_view> LXSearchableProperty::stringFromPropertyType(PropertyType type) {
  const Area& area = areaWith(&Area::type, type);
  return area.type == Type::kNone ? std::nullopt : std::optional(area.name);
}

std::optional<std::string> LXSearchableProperty::keyPathForKey_propertyType(std::string_view key,
                                                                            PropertyType type) {
  const auto area = stringFromPropertyType(type);
  return area && !key.empty() ? std::optional(fmt::format("{}.{}", *area, key)) : std::nullopt;
}

std::optional<LXSearchableProperty::KeyAndType> LXSearchableProperty::convertKeyPath_toKeyAndType(
    std::string_view keyPath) {
  const std::size_t lastDot = keyPath.rfind('.');
  const Type type = propertyTypeForKeyPath(keyPath);
  if (lastDot == std::string_view::npos || type == Type::kNone) return std::nullopt;
  return KeyAndType{reusablePropertyKey(keyPath.substr(lastDot + 1)), type};
}

PropertyValueType LXSearchableProperty::propertyValueTypeForKeyPath(std::string_view keyPath) {
  const auto& fixed = areaWith(&Area::name, prefixForKeyPath(keyPath)).valueTypeByKeyPath;
  return fixed ? *fixed : LXPropertyMgr::sharedInstance().valueTypeForKeyPath(keyPath);
}

PropertyValueType LXSearchableProperty::propertyValueTypeFromKey_propertyType(std::string_view key,
                                                                              PropertyType type) {
  const auto& fixed = areaWith(&Area::type, type).valueTypeByKey;
  return fixed ? *fixed
               : LXPropertyMgr::sharedInstance().valueTypeForKeyPath(
                     keyPathForKey_propertyType(key, type).value_or(""));
}

bool LXSearchableProperty::isBasicPropertyKey(std::string_view key) {
  return std::ranges::find(kBasicPropertyKeys, key) != std::end(kBasicPropertyKeys);
}

std::optional<std::string> LXSearchableProperty::stringPropertyForValue_withValueType(
    const Value& value, PropertyValueType type) {
  if (type != ValueType::kText || value.isNull()) return std::nullopt;
  return strings::decomposed(value.description());
}

Value LXSearchableProperty::numberPropertyForValue_withValueType(const Value& value, PropertyValueType type) {
  if (value.isNull()) return {};
  switch (type) {
    case ValueType::kNumber:
    case ValueType::kCode:
    case ValueType::kBadges: return value.isNumber() ? value : Value();
    case ValueType::kDecimal2: return rounded(value, 2);
    case ValueType::kDecimal3: return rounded(value, 3);
    case ValueType::kDecimal8: return rounded(value, 8);
    case ValueType::kDate: return 0;
    default: return {};
  }
}

std::set<std::string> LXSearchableProperty::allCustomPropertyKeysForDatabase(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXPropertySetEntity* sets = library->propertySetEntity();
  return sets ? sets->setOfPropertiesForPropertyArea_propertyName({}, kCustomKeysSet)
              : std::set<std::string>();
}

std::uint64_t LXSearchableProperty::countOfVersionsUsingCustomProperty_inDatabase(std::string_view key,
                                                                                  LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXOtherPropertyEntity* table = library->otherPropertyEntity();
  return table ? table->countOfModelsWhere("propertyKey=? and propertyType=? and stringId is not null",
                                           {key, Type::kCustom})
               : 0;
}

// ---- Writing

namespace {

// Adds the texts and their search forms to the library. The empty text gets no ids.
std::map<std::string, StringIds> _convertStringPropertiesToStringIds_forDatabase(
    const std::map<std::string, std::string>& texts, const LXDatabase& library) {
  LXUniqueStringEntity* strings = library.uniqueStringEntity();
  // A read-only table would hand out ids that no row has, and searches would find them.
  if (!strings || library.readOnly()) return {};
  std::map<std::string, StringIds> ids;
  for (const auto& [key, text] : texts) {
    ids[key] = {strings->addStringProperty(text),
                strings->addStringProperty(LXUniqueStringEntity::searchFormOf(text))};
  }
  return ids;
}

// Gathers one owner's properties of one type in their stored forms, and writes them in batches.
class PropertyWriter {
 public:
  // A value without a stored form either clears the row's value, or leaves the row alone.
  enum class Formless { kClears, kIsSkipped };

  PropertyWriter(LXDatabase* database, Type type, Formless formless)
      : _library(LXDatabase::orDefault(database)), _type(type), _formless(formless) {}

  void add(const Text& key, const Value& value) {
    LXPropertySetEntity* sets = _library->propertySetEntity();
    if (sets && _type == Type::kCustom && !value.isNull()) {
      sets->insertProperty_propertyArea_propertyName(key, {}, kCustomKeysSet);
    }

    const ValueType valueType = LXSearchableProperty::propertyValueTypeFromKey_propertyType(key, _type);
    const bool keepsFormless = _formless == Formless::kClears;
    if (valueType == ValueType::kText) {
      std::string text =
          LXSearchableProperty::stringPropertyForValue_withValueType(value, valueType).value_or("");
      if (!text.empty() || keepsFormless) _texts.emplace(key, std::move(text));
    } else {
      Value number = LXSearchableProperty::numberPropertyForValue_withValueType(value, valueType);
      if (!number.isNull() || keepsFormless) _numbers.set(key, std::move(number));
    }
  }

  void writeFor(Rid owner) const {
    if (auto* table = textTable()) {
      const auto ids = _convertStringPropertiesToStringIds_forDatabase(_texts, *_library);
      table->updateStringProperties_forVersionId_propertyType(ids, owner, _type);
    }
    if (auto* table = numberTable()) {
      table->updateNumberProperties_forVersionId_propertyType(_numbers, owner, _type);
    }
  }

 private:
  LXSearchPropertyEntity* textTable() const {
    switch (_type) {
      case Type::kExif: return _library->exifStringPropertyEntity();
      case Type::kIptc: return _library->iptcPropertyEntity();
      case Type::kFaces: return _library->facePropertyEntity();
      default: return _library->otherPropertyEntity();
    }
  }

  LXSearchPropertyEntity* numberTable() const {
    switch (_type) {
      case Type::kExif: return _library->exifNumberPropertyEntity();
      case Type::kStatistics: return _library->statisticEntity();
      default: return _library->otherPropertyEntity();
    }
  }

  std::shared_ptr<LXDatabase> _library;
  Type _type;
  Formless _formless;
  std::map<std::string, std::string> _texts;
  Dictionary _numbers;
};

}  // namespace

void LXSearchableProperty::updateSearchableProperty_inDatabase_forKey_type_versionId(
    const Value& value, LXDatabase* database, std::string_view key, PropertyType type, Rid versionId) {
  if (key.empty()) return;
  PropertyWriter writer(database, type, PropertyWriter::Formless::kClears);
  writer.add(reusablePropertyKey(key), value);
  writer.writeFor(versionId);
}

void LXSearchableProperty::updateSearchableProperties_inDatabase_type_versionId(const Dictionary& properties,
                                                                                LXDatabase* database,
                                                                                PropertyType type,
                                                                                Rid versionId) {
  using enum PropertyWriter::Formless;
  PropertyWriter writer(database, type, type == Type::kStatistics ? kClears : kIsSkipped);
  for (const auto& [key, value] : properties) writer.add(key, value);
  writer.writeFor(versionId);
}

void LXSearchableProperty::updateBasicProperties_inDatabase_versionId(Dictionary properties,
                                                                      LXDatabase* database, Rid versionId) {
  properties.erase("ImportGroup");
  updateSearchableProperties_inDatabase_type_versionId(properties, database, Type::kBasic, versionId);
}

}  // namespace ombrel::CV2012
