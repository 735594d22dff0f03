/*
 * Loads, edits, compares and describes one stored criterion. Loading writes the stored values
 * straight into the fields, while later edits go through setters that coerce a value to the
 * property's kind and then call didChange. That call reaches the single observer only while the
 * criterion is enabled. The property key steers the coercion, so it has to be in place before the
 * values are set.
 */
#include "queries/stored/LXSingleItemQuery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "Application/Formatters/ValueNameFormatter.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "platform/text/Scanner.h"
#include "platform/text/Strings.h"
#include "queries/criteria/CriterionTypes.h"
#include "queries/select/LXSelect.h"
#include "queries/select/TableNames.h"
#include "queries/stored/QueryKeys.h"
#include "queries/stored/StoredCode.h"

namespace ombrel::CV2012 {
namespace {

// A key that already names its area is left alone: "City" becomes "iptcProperties.City", and
// passing that in again changes nothing.
std::string withArea(std::string_view area, const std::string& key) {
  return key.starts_with(area) ? key : std::string(area) + key;
}

// The face key that a number, or the first member of a collection, stands for.
std::optional<std::uint64_t> firstFaceKey(const Value& value) {
  if (const QdRidList* ids = value.as<QdRidList>()) return ids->firstRidFrom(0);
  Value key = value;
  // The array and set pointers refer to value, not to key, so overwriting key leaves them intact.
  if (const Array* array = value.asArray(); array && !array->empty()) key = array->front();
  if (const Set* set = value.asSet(); set && !set->empty()) key = *set->begin();
  return key.asInteger();
}

}  // namespace

// Written out because the atomic members cannot be copied. The observer is left out and starts as
// null in the copy; a new field must be added here or copies lose it.
LXSingleItemQuery::LXSingleItemQuery(const LXSingleItemQuery& other)
    : LXQuery(other),
      _qualifier(other._qualifier),
      _propertyKey(other._propertyKey),
      _firstValue(other._firstValue),
      _secondValue(other._secondValue),
      _timeValue(other._timeValue),
      _timeUnit(other._timeUnit),
      _valueStack(other._valueStack),
      _isValid(other.isValid()) {}

std::shared_ptr<LXSingleItemQuery> LXSingleItemQuery::initWithInfoDictionary(const Value& dictionary) {
  using namespace queryKeys;
  if (!dictionary.asDictionary()) return nullptr;
  auto query = std::make_shared<LXSingleItemQuery>(storedCode<QueryItemType>(dictionary[kType]),
                                                   dictionary[kIsEnabled].boolValue());
  // The fields are assigned directly, not through the setters, so stored values keep their kind
  // and a criterion loaded as enabled sends no notifications.
  query->_qualifier = storedCode<Qualifier>(dictionary[kQualifier]);
  query->_propertyKey = dictionary[kPropertyKey].asString();
  query->_firstValue = dictionary[kFirstValue];
  query->_secondValue = dictionary[kSecondValue];
  query->_timeValue = dictionary[kTimeValue].integerValue();
  // The stored unit name is turned into the localized word that _timeUnit holds in memory.
  if (const auto unit = dictionary[kTimeUnit].asText()) query->_timeUnit = localizeTimeUnit(*unit);
  if (const Array* stack = dictionary[kValueStack].asArray()) query->setValueStack(*stack);

  if (query->type() == QueryItemType::kIptcProperty && query->_propertyKey) {
    query->_propertyKey = LXPropertyMgr::convertKeyToNewIPTCKey(*query->_propertyKey);
  } else if (query->type() == QueryItemType::kImportGroup) {
    // An import group is identified by its first value alone, so any stored key is dropped. A
    // first value that is not text stays as it was.
    query->_propertyKey.reset();
    if (const auto name = query->_firstValue.asText()) {
      query->_firstValue = LXImportGroup::upgradeImportGroupName(*name);
    }
  }
  return query;
}

std::shared_ptr<LXSingleItemQuery>
LXSingleItemQuery::initWithQueryType_propertyKey_qualifier_firstValue_secondValue(
    QueryItemType type, std::optional<std::string> propertyKey, Qualifier qualifier, const Value& firstValue,
    const Value& secondValue) {
  if (type == QueryItemType::kNone || !propertyKey) return nullptr;
  // Created disabled, which keeps the setters below from notifying anyone.
  auto query = std::make_shared<LXSingleItemQuery>(type);
  // The key goes in before the values, because setFirstValue and setSecondValue look up the
  // property's kind through it.
  query->setPropertyKey(std::move(propertyKey));
  query->setQualifier(qualifier);
  query->setFirstValue(firstValue);
  query->setSecondValue(secondValue);
  return query;
}

void LXSingleItemQuery::setQualifier(Qualifier qualifier) {
  // The exchange stores the new qualifier and returns the old one, so setting the same qualifier
  // again is silent.
  if (std::exchange(_qualifier, qualifier) != qualifier) didChange("qualifier");
}

void LXSingleItemQuery::setPropertyKey(std::optional<std::string> key) {
  // Values already held are not coerced again for the new key, and the observer is told even if
  // the key is the same.
  _propertyKey = std::move(key);
  didChange("propertyKey");
}

std::string LXSingleItemQuery::propertyKeyPath() const {
  std::string key = _propertyKey.value_or("");
  switch (type()) {
    case QueryItemType::kExifProperty: return withArea("exifProperties.", key);
    case QueryItemType::kIptcProperty: return withArea("iptcProperties.", key);
    case QueryItemType::kStatistics: return withArea("statistics.", key);
    // Only a key without a dot gets the prefix: "Client" becomes "customInfo.Client", while
    // "basicProperties.MainRating" already names its area.
    case QueryItemType::kOtherProperty: return key.find('.') == std::string::npos ? "customInfo." + key : key;
    default: return key;
  }
}

void LXSingleItemQuery::setValue(Value& field, const Value& value, std::string_view keyPath) {
  // A value equal to the field returns before coercion, so a loaded text stays text when it is set
  // again unchanged.
  if (value == field) return;
  Value coerced = _coercedValueForValue(value);
  // Catches values that differ only in kind: with 400 in the field of a whole-number property, the
  // text "400" coerces to 400 and causes no notification.
  if (coerced == field) return;
  field = std::move(coerced);
  didChange(keyPath);
}

Value LXSingleItemQuery::_coercedValueForValue(const Value& value) const {
  if (value.isNull() || value.asText() == "") return {};
  // Collections pass through whole; their members are neither decomposed nor converted.
  if (value.asArray() || value.asSet()) return value;
  Value given = value.isText() ? strings::decomposed(*value.asText()) : value;

  using enum PropertyValueType;
  const PropertyValueType wanted = searchValueTypeForKeyPath(propertyKeyPath());
  // Numbers change only for text properties. For a whole-number property 2.5 stays 2.5, whereas a
  // text goes through integerValue below.
  if (given.isNumber()) return wanted == kText ? given.description() : given;
  switch (wanted) {
    case kNumber:
    case kCode: return given.integerValue();
    case kDecimal2:
    case kDecimal3:
    // NaN becomes null, which isQueryComplete then treats as a missing value.
    case kDecimal8: return std::isnan(given.doubleValue()) ? Value() : given.doubleValue();
    // A text is read as yes or no; whatever else gets this far counts as true.
    case kBadges: return !given.isText() || given.boolValue();
    default: return given;
  }
}

PropertyValueType LXSingleItemQuery::searchValueTypeForKeyPath(std::string_view keyPath) {
  if (ValueNameFormatter::forKeyPath(keyPath)) return PropertyValueType::kText;
  return LXPropertyMgr::sharedInstance().valueTypeForKeyPath(keyPath);
}

void LXSingleItemQuery::pushValue(Value value) {
  // Null is kept off the stack because popValue and topValue return null to mean that it is empty.
  if (!value.isNull()) _valueStack.write([&](Array& stack) { stack.push_back(std::move(value)); });
}

Value LXSingleItemQuery::popValue() {
  // The emptiness test and the removal share one write call, so both work on the same state of the
  // stack.
  return _valueStack.write([](Array& stack) {
    if (stack.empty()) return Value();
    Value top = std::move(stack.back());
    stack.pop_back();
    return top;
  });
}

Value LXSingleItemQuery::topValue() const {
  return _valueStack.read([](const Array& stack) { return stack.empty() ? Value() : stack.back(); });
}

std::size_t LXSingleItemQuery::valueStackCount() const {
  return _valueStack.read([](const Array& stack) { return stack.size(); });
}

bool LXSingleItemQuery::isQueryComplete() const {
  // A disabled criterion asks for nothing, so its missing values do not matter.
  if (!isEnabled()) return true;
  const bool hasFirst = !_firstValue.isNull();
  // The criterion's type decides first; the qualifier is consulted only for types that leave the
  // matter to it.
  switch (criterionType(type()).completion) {
    case Completion::kNever: return false;
    case Completion::kFirstValue: return hasFirst;
    case Completion::kByQualifier: break;
  }

  using enum Qualifier;
  // Date qualifiers are folded onto numeric ones, so kDateIs needs a first value as kEqual does,
  // and kDateInRange needs both values.
  switch (numericQualifierFromDateQualifier(_qualifier)) {
    case kNone:
    case kIsSet:
    case kIsNotSet:
    case kIsEmpty:
    case kIsNotEmpty:
    case kHasAny:
    case kHasNone: return true;
    case kEqual:
    case kNotEqual:
    case kGreater:
    case kGreaterOrEqual:
    case kLess:
    case kLessOrEqual:
    case kNoneEqual: return hasFirst;
    case kInRange:
    case kNotInRange: return hasFirst && !_secondValue.isNull();
    case kDateInLast:
    case kDateNotInLast: return _timeValue != 0;
    case kContains:
    case kDoesNotContain:
    case kNoneIs:
    // Needs a text that is not empty; a number or a collection does not count here.
    case kNoneContains: return !_firstValue.asText().value_or("").empty();
    case kIs:
    case kIsNot:
    case kBeginsWith:
    case kEndsWith:
    case kIncludes:
    // Looser than the contains group: numbers and collections pass, and only null and the empty
    // text fail.
    case kDoesNotInclude: return hasFirst && _firstValue.asText() != "";
    default: return false;
  }
}

bool LXSingleItemQuery::affectedByKeyPathChange_previousMainRating_currentMainRating(
    std::string_view keyPath, std::int64_t previousRating, std::int64_t currentRating) const {
  return criterionType(type()).affectedBy({*this, keyPath, previousRating, currentRating});
}

bool LXSingleItemQuery::isDefaultRatingQuery() const {
  // Matches "rating is at least 0". A missing first value is not the same as 0.0 and does not
  // match.
  return type() == QueryItemType::kRating && _qualifier == Qualifier::kGreaterOrEqual &&
         _firstValue.asReal() == 0.0 && _propertyKey == "basicProperties.MainRating";
}

Qualifier LXSingleItemQuery::numericQualifierFromDateQualifier(Qualifier qualifier) {
  using enum Qualifier;
  switch (qualifier) {
    case kDateIs: return kEqual;
    case kDateIsNot: return kNotEqual;
    case kDateAfter: return kGreater;
    case kDateBefore: return kLess;
    case kDateInRange: return kInRange;
    case kDateNotInRange: return kNotInRange;
    default: return qualifier;
  }
}

// This swaps sides and does not negate: 3 < x says the same as x > 3, so kLess gives kGreater and
// not kGreaterOrEqual. Equality reads the same both ways and stays.
Qualifier LXSingleItemQuery::invertRelativeQualifier(Qualifier qualifier) {
  using enum Qualifier;
  switch (qualifier) {
    case kGreater: return kLess;
    case kLess: return kGreater;
    case kGreaterOrEqual: return kLessOrEqual;
    case kLessOrEqual: return kGreaterOrEqual;
    default: return qualifier;
  }
}

std::string LXSingleItemQuery::reformatPixelSize(std::string_view text) {
  const std::string separators = LXStrings::localizedString("pixelSizeSeperators");
  Scanner scanner(text);
  const std::optional<double> width = scanner.scanInteger();
  // Skips whatever stands between the width and the separator. The result is ignored, since there
  // may be nothing to skip.
  scanner.scanUpToCharacters(separators);
  // Without a separator the text is no size, so a plain "640" is returned unchanged and not
  // formatted as a width without a height.
  if (!scanner.scanCharacters(separators)) return std::string(text);
  const std::optional<double> height = scanner.scanInteger();

  if (width && height) return LXStrings::localizedStringWithFormat("pixelSizeFormat", {*width, *height});
  if (width) return LXStrings::localizedStringWithFormat("noHeightPixelSizeFormat", {*width});
  if (height) return LXStrings::localizedStringWithFormat("noWidthPixelSizeFormat", {*height});
  return std::string(text);
}

void LXSingleItemQuery::addChangeObserver(ChangeObserver* observer) {
  // Null is ignored and leaves the current observer in place; removeChangeObserver is the way to
  // clear it.
  if (observer) _observer = observer;
}

void LXSingleItemQuery::observeChangeToObject_forKeyPath(const void* /*object*/,
                                                         std::string_view /*keyPath*/) {
  // The atomic pointer is loaded once, so clearing it between the test and the call cannot lead to
  // a call through null. The observer learns which criterion changed, but gets an empty key path.
  if (ChangeObserver* observer = _observer) observer->observeChangeToObject_forKeyPath(this, {});
}

void LXSingleItemQuery::didChange(std::string_view keyPath) {
  if (isEnabled()) observeChangeToObject_forKeyPath(this, keyPath);
}

bool LXSingleItemQuery::hasEnabledAlbumCriteria() const {
  // Goes by the stored key alone, whatever the type.
  return isEnabled() &&
         (_propertyKey == "basicProperties.AlbumName" || _propertyKey == "basicProperties.AlbumModelId");
}

void LXSingleItemQuery::updateKeywordArchiveStringFrom_to(std::string_view oldString,
                                                          std::string_view newString) {
  // The whole text must match. Going through setFirstValue decomposes the new text and tells the
  // observer; a disabled criterion is updated too, silently.
  if (type() == QueryItemType::kKeyword && _firstValue.asText() == oldString) setFirstValue(newString);
}

void LXSingleItemQuery::remapFaceKeys(const FaceKeyMap& newKeys) {
  if (type() != QueryItemType::kFaceKeys || _firstValue.isNull()) return;
  // The type changes before the lookups, so a criterion whose key is not mapped or has no name
  // also becomes kFaces, but keeps its qualifier and value.
  setType(QueryItemType::kFaces);
  // Key 0 stands for faces without a name, so there is no name to look up.
  if (_firstValue.asInteger() == 0) return setQualifier(Qualifier::kUnnamedFaces);

  // Only the first key of a collection counts: with [7, 9] and a map from 7 to 12, the name of
  // face key 12 replaces the whole list.
  const auto oldKey = firstFaceKey(_firstValue);
  if (!oldKey || !newKeys.contains(*oldKey)) return;
  const Array names =
      LXSelect("name", tables::kFaceName, LXWherePredicate::equal("faceKey", newKeys.at(*oldKey)))
          .matchingObjectsFromDatabase(nullptr);
  if (names.empty()) return;
  setQualifier(Qualifier::kIs);
  setFirstValue(names.front());
}

// The value stack and the observer are not compared. The recorded validity is, so compiling one of
// two equal criteria can make them differ.
bool LXSingleItemQuery::isEqual(const LXQuery& other) const {
  const auto* criterion = dynamic_cast<const LXSingleItemQuery*>(&other);
  return criterion && isValid() == criterion->isValid() && isEnabled() == criterion->isEnabled() &&
         type() == criterion->type() && _qualifier == criterion->_qualifier &&
         _timeValue == criterion->_timeValue && _propertyKey == criterion->_propertyKey &&
         _firstValue == criterion->_firstValue && _secondValue == criterion->_secondValue &&
         _timeUnit == criterion->_timeUnit;
}

std::string LXSingleItemQuery::description() const {
  // The optional texts are wrapped in Value so that a missing one can be printed too.
  return fmt::format(
      "LXSingleItemQuery <{}>:\n"
      "  isEnabled: {}  QueryItemType: {}  qualifier: {}  propertyKey: {}\n"
      "  firstValue: {} secondValue: {}\n"
      "  timeValue: {}  timeUnit: {}\n"
      "  valueStack: {}  --\n",
      fmt::ptr(this), isEnabled() ? "Yes" : "No", static_cast<int>(type()),
      static_cast<std::int64_t>(_qualifier), Value(_propertyKey).description(), _firstValue.description(),
      _secondValue.description(), _timeValue, Value(_timeUnit).description(),
      Value(valueStack()).description());
}

}  // namespace ombrel::CV2012
