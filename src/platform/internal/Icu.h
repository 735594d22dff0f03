/*
 * Bridges UTF-8 strings, dates and time zones to ICU's own types.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/time/Calendar.h"
#include "platform/values/Saturate.h"

namespace ombrel {

struct TimeZone::Rules {
  std::string name;
  std::unique_ptr<icu::TimeZone> zone;
};

inline icu::StringPiece pieceOf(std::string_view text) {
  // ICU counts in 32 bits, so a text longer than 2^31-1 bytes is cut there instead of wrapping to
  // a negative length. The piece only borrows the bytes.
  return {text.data(), saturatingCast<std::int32_t>(text.size())};
}

inline icu::UnicodeString toIcu(std::string_view text) { return icu::UnicodeString::fromUTF8(pieceOf(text)); }

inline std::string fromIcu(const icu::UnicodeString& text) {
  std::string utf8;
  return text.toUTF8String(utf8);
}

// Within the range that ICU's calendars can work in.
UDate toIcu(Date date);

}  // namespace ombrel
