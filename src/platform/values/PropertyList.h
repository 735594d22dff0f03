#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel {

// Reads the XML or the binary form. None for malformed data, for entity declarations, and for lists that
// nest or expand beyond reason, so whatever is answered is safe to walk recursively.
std::optional<Value> parsePropertyList(ByteSpan data);
// For settings and the like: none for a file above 16 MiB.
std::optional<Value> readPropertyList(std::string_view path);

// The XML form; dates lose their fraction of a second. None when the value holds what that form cannot:
// null, a set, a boxed object, a control character.
std::optional<std::string> propertyListXml(const Value& value);
bool writePropertyList(const Value& value, std::string_view path, bool atomically = true);

// The binary form. None when the value holds null, a set or a boxed object.
std::optional<Bytes> propertyListBinary(const Value& value);

}  // namespace ombrel
