#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

inline ByteSpan bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view charactersOf(ByteSpan bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes copyBytes(ByteSpan bytes) { return {bytes.begin(), bytes.end()}; }

std::string base64Encoded(ByteSpan bytes);
// White space is skipped; any other character outside the alphabet gives none.
std::optional<Bytes> base64Decoded(std::string_view text);

}  // namespace ombrel
