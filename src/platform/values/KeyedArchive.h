#pragma once

#include <optional>
#include <string_view>

#include "platform/values/Value.h"

// A keyed archive is a property list of named top-level values, in which a dictionary with a "$class" entry
// is an object. Collections and outlines are decoded here. An object of any other class stays a dictionary
// of its fields, for that class's initWithCoder.
namespace ombrel::archive {

inline constexpr std::string_view kRootKey = "root";

// The top-level entries, with "Set" and "QdLockedSet" as Set, "QdLockedArray" as Array, "QdLockedDictionary"
// as Dictionary and "Path" as a boxed Polygon. Throws Exception when the data is not a sound archive.
Dictionary decode(ByteSpan data);
// The entry "root", or null. Throws as decode does.
Value decodeRoot(ByteSpan data);

// Throws Exception for what a property list cannot hold, sets and polygons aside.
Bytes encode(const Dictionary& topLevel);
Bytes encodeRoot(const Value& root);

Value object(std::string_view className, Dictionary fields);
// None for a value that is no object.
std::optional<std::string_view> classNameOf(const Value& value);
// Null unless the value is an object of that class.
const Dictionary* fieldsOf(const Value& value, std::string_view className);

}  // namespace ombrel::archive
