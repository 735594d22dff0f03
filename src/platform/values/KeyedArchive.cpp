/*
 * Converts between values and the bytes of a keyed archive, a property list with a version entry.
 * Encoding rewrites sets and polygons as dictionaries marked with a class name, adds the version
 * and writes XML. Decoding parses the list, checks the version first, then turns the known classes
 * back into values and removes the version entry. Both directions recurse by passing their own
 * conversion function to the shared helpers for collections.
 */
#include "platform/values/KeyedArchive.h"

#include "platform/Exception.h"
#include "platform/values/Geometry.h"
#include "platform/values/PropertyList.h"

namespace ombrel::archive {
namespace {

constexpr std::string_view kArchiveKey = "$archive";
constexpr std::string_view kClassKey = "$class";
constexpr std::string_view kItemsKey = "$items";
constexpr std::string_view kEntriesKey = "$entries";
constexpr std::string_view kPointsKey = "points";
constexpr std::string_view kSetClass = "Set";
constexpr int kArchiveVersion = 1;

using Conversion = Value (*)(const Value&);

template <class T>
const T& required(const T* field) {
  // Turns a missing field, or one of the wrong type, into an exception instead of a null
  // dereference.
  if (!field) throw Exception(kInvalidArchiveException, "an archived object lacks a field of its class");
  return *field;
}

template <class Values>
Array converted(const Values& values, Conversion convert) {
  Array result;
  result.reserve(values.size());
  for (const Value& value : values) result.push_back(convert(value));
  return result;
}

Dictionary converted(const Dictionary& dictionary, Conversion convert) {
  std::vector<Dictionary::Entry> entries;
  entries.reserve(dictionary.size());
  for (const auto& [key, value] : dictionary) entries.push_back({key, convert(value)});
  return Dictionary(std::move(entries));
}

Polygon decodedPolygon(const Array& pairs) {
  Polygon polygon;
  for (const Value& pair : pairs) {
    const auto numbers = pair.elements();
    // The count is tested first, so that the two indexes are within bounds.
    if (numbers.size() != 2 || !numbers[0].isNumber() || !numbers[1].isNumber()) {
      throw Exception(kInvalidArchiveException, "an archived point is not two numbers");
    }
    polygon.points.push_back({numbers[0].doubleValue(), numbers[1].doubleValue()});
  }
  return polygon;
}

// Classes are tested before plain dictionaries, because an object is itself a dictionary. One of
// an unlisted class reaches the dictionary branch, where its fields are decoded and its "$class"
// entry stays.
Value decoded(const Value& value) {
  const auto className = classNameOf(value);
  if (className == kSetClass || className == "QdLockedSet") {
    const Array items = converted(required(value[kItemsKey].asArray()), decoded);
    return Set(items.begin(), items.end());
  }
  if (className == "QdLockedArray") return converted(required(value[kItemsKey].asArray()), decoded);
  if (className == "QdLockedDictionary") {
    return converted(required(value[kEntriesKey].asDictionary()), decoded);
  }
  if (className == Polygon::kBoxedName) return decodedPolygon(required(value[kPointsKey].asArray()));
  if (const Array* array = value.asArray()) return converted(*array, decoded);
  if (const Dictionary* dictionary = value.asDictionary()) return converted(*dictionary, decoded);
  return value;
}

// Arrays and dictionaries are written bare, so what was read as "QdLockedArray" is written back as
// a plain array. Other values pass through unchanged, and encode throws later if the property list
// cannot hold them.
Value encoded(const Value& value) {
  if (const Array* array = value.asArray()) return converted(*array, encoded);
  if (const Dictionary* dictionary = value.asDictionary()) return converted(*dictionary, encoded);
  if (const Set* set = value.asSet()) return object(kSetClass, {{kItemsKey, converted(*set, encoded)}});
  if (const auto* polygon = value.as<Polygon>()) {
    Array pairs;
    // Each point becomes a pair, so a corner at (4, 3) is stored as the array [4, 3].
    for (const Point& point : polygon->points) pairs.emplace_back(Array{point.x, point.y});
    return object(Polygon::kBoxedName, {{kPointsKey, std::move(pairs)}});
  }
  return value;
}

}  // namespace

Dictionary decode(ByteSpan data) {
  // Data that does not parse becomes a null value, which has no version and so fails the same
  // check below.
  const Value list = parsePropertyList(data).value_or(Value());
  if (const Value& version = list[kArchiveKey];
      version.kind() != Value::Kind::kInteger || version.integerValue() != kArchiveVersion) {
    throw Exception(kInvalidArchiveException, "the data is not an archive");
  }
  // The version was found by key, so the list is a dictionary here.
  Dictionary topLevel = converted(*list.asDictionary(), decoded);
  // Callers get back only the entries that they archived.
  topLevel.erase(kArchiveKey);
  return topLevel;
}

Value decodeRoot(ByteSpan data) { return decode(data)[kRootKey]; }

Bytes encode(const Dictionary& topLevel) {
  Dictionary list = converted(topLevel, encoded);
  // The version goes into the converted copy; the caller's dictionary is left as it was.
  list.set(kArchiveKey, kArchiveVersion);
  const auto xml = propertyListXml(std::move(list));
  if (!xml) throw Exception(kInvalidArgumentException, "a value cannot be archived");
  // The span only views the local text, so the bytes must be copied before returning.
  return copyBytes(bytesOf(*xml));
}

Bytes encodeRoot(const Value& root) { return encode({{kRootKey, root}}); }

Value object(std::string_view className, Dictionary fields) {
  // The class name is stored beside the fields, under the key that classNameOf reads.
  fields.set(kClassKey, className);
  return fields;
}

std::optional<std::string_view> classNameOf(const Value& value) { return value[kClassKey].asText(); }

const Dictionary* fieldsOf(const Value& value, std::string_view className) {
  // A value without a class name compares unequal to every name and so gives null.
  return classNameOf(value) == className ? value.asDictionary() : nullptr;
}

}  // namespace ombrel::archive
