/*
 * Declares the readers and the writer for property lists, with the constants they need.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::plist {

// In the XML form, the 257th array or dictionary open at once fails the parse.
inline constexpr std::size_t kMaxDepth = 256;
inline constexpr std::string_view kBinarySignature = "bplist00";
inline constexpr std::string_view kXmlDateFormat = "%Y-%m-%dT%H:%M:%SZ";

std::optional<Value> parseBinary(ByteSpan data);
std::optional<Value> parseXml(ByteSpan data);
std::optional<Bytes> writeBinary(const Value& value);

}  // namespace ombrel::plist
