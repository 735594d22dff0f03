#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/Properties/PropertyTypes.h"
#include "platform/values/Value.h"
#include "queries/stored/LXQuery.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {

// One criterion. Its values are kept as they were stored, whatever their kind (null for none): the compiler
// decides whether it can use them. Setters tell the observer only while the criterion is enabled.
class LXSingleItemQuery final : public LXQuery {
 public:
  // Null for anything but a dictionary. Entries that are missing or of the wrong kind read as their defaults.
  static std::shared_ptr<LXSingleItemQuery> initWithInfoDictionary(const Value& dictionary);
  // A disabled criterion, its values coerced as the setters do. Null without a type or a key.
  static std::shared_ptr<LXSingleItemQuery> initWithQueryType_propertyKey_qualifier_firstValue_secondValue(
      QueryItemType type, std::optional<std::string> propertyKey, Qualifier qualifier,
      const Value& firstValue, const Value& secondValue);
  explicit LXSingleItemQuery(QueryItemType type, bool isEnabled = false) : LXQuery(type, isEnabled) {}
  LXSingleItemQuery(const LXSingleItemQuery& other);

  Qualifier qualifier() const { return _qualifier; }
  void setQualifier(Qualifier qualifier);
  const std::optional<std::string>& propertyKey() const { return _propertyKey; }
  void setPropertyKey(std::optional<std::string> key);
  // The key with the area that the criterion's type implies, where it names none itself.
  std::string propertyKeyPath() const;

  // The setters decompose a text, take the empty text for none, and make anything else but a collection
  // into the kind of value that the property holds.
  const Value& firstValue() const { return _firstValue; }
  void setFirstValue(const Value& value) { setValue(_firstValue, value, "firstValue"); }
  const Value& secondValue() const { return _secondValue; }
  void setSecondValue(const Value& value) { setValue(_secondValue, value, "secondValue"); }

  // "In the last 3 weeks". The unit is a localized word, and days when none is stored.
  std::int64_t timeValue() const { return _timeValue; }
  void setTimeValue(std::int64_t count);
  std::string timeUnit() const;
  void setTimeUnit(std::optional<std::string> unit);
  // The start of today, local time, moved back by that much. None for a unit that is not known.
  std::optional<Date> dateFromDateOffset() const;
  static std::vector<std::string> allTimeUnits();
  static std::string localizeTimeUnit(std::string_view name);
  static std::optional<std::string_view> unlocalizeTimeUnit(std::string_view word);

  // The compiler's verdict on a typed date, which it records while other threads may be reading.
  bool isValid() const { return _isValid; }
  void setIsValid(bool isValid) const { _isValid = isValid; }
  void disableWithNoNotification() { setIsEnabledSilently(false); }

  // Earlier values, the latest last. Popping or reading an empty stack gives null.
  Array valueStack() const { return _valueStack.copy(); }
  void setValueStack(Array values) { _valueStack.replace(std::move(values)); }
  void clearValueStack() { setValueStack({}); }
  void pushValue(Value value);
  Value popValue();
  Value topValue() const;
  std::size_t valueStackCount() const;

  // Whether it has the values that its qualifier needs.
  bool isQueryComplete() const;
  bool isDefaultRatingQuery() const;

  // "Is after" becomes "greater than", and so on; other qualifiers stay.
  static Qualifier numericQualifierFromDateQualifier(Qualifier qualifier);
  // The same comparison with its sides swapped.
  static Qualifier invertRelativeQualifier(Qualifier qualifier);
  // "640X480" as sizes are stored: "640 x 480". A text that is no size stays as it is.
  static std::string reformatPixelSize(std::string_view text);
  // Text for the EXIF numbers that users search by name; otherwise the kind that the property holds.
  static PropertyValueType searchValueTypeForKeyPath(std::string_view keyPath);

  std::shared_ptr<LXQuery> copy() const override { return std::make_shared<LXSingleItemQuery>(*this); }
  bool isEqual(const LXQuery& other) const override;
  std::string description() const override;
  // A criterion has one observer: adding replaces it, and removing any clears it.
  void addChangeObserver(ChangeObserver* observer) override;
  void removeChangeObserver(ChangeObserver*) override { _observer = nullptr; }
  void observeChangeToObject_forKeyPath(const void* object, std::string_view keyPath) override;
  bool affectedByKeyPathChange_previousMainRating_currentMainRating(
      std::string_view keyPath, std::int64_t previousRating, std::int64_t currentRating) const override;
  bool hasEnabledAlbumCriteria() const override;
  void updateKeywordArchiveStringFrom_to(std::string_view oldString, std::string_view newString) override;
  void remapFaceKeys(const FaceKeyMap& newKeys) override;
  // Model ids stay as they are stored.
  void remapModelIds(const ModelIdMap&) override {}

 private:
  void didChange(std::string_view keyPath) override;
  void setValue(Value& field, const Value& value, std::string_view keyPath);
  Value _coercedValueForValue(const Value& value) const;

  Qualifier _qualifier = Qualifier::kNone;
  std::optional<std::string> _propertyKey;
  Value _firstValue;
  Value _secondValue;
  std::int64_t _timeValue = 1;
  std::optional<std::string> _timeUnit;
  Guarded<Array> _valueStack;
  mutable std::atomic<bool> _isValid = true;
  std::atomic<ChangeObserver*> _observer = nullptr;
};

}  // namespace ombrel::CV2012
