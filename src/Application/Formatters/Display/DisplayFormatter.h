#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/StyledText.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// Turns a metadata value into what an inspector or a list column shows. For one thread at a time.
class DisplayFormatter {
 public:
  virtual ~DisplayFormatter() = default;

  // None for a value that the formatter cannot show.
  virtual std::optional<std::string> stringForObjectValue(const Value& value) const = 0;
  // Unless a class says otherwise, that text in one run.
  virtual StyledText attributedStringForObjectValue_withDefaultAttributes(
      const Value& value, const TextAttributes& attributes) const {
    return styled(stringForObjectValue(value).value_or(""), attributes);
  }
  // The value that a typed text stands for; none from a formatter that only writes.
  virtual std::optional<Value> getObjectValue_forString_errorDescription(std::string_view /*text*/) const {
    return std::nullopt;
  }

 protected:
  static StyledText styled(std::string text, TextAttributes attributes) {
    return text.empty() ? StyledText() : StyledText{{std::move(text), std::move(attributes)}};
  }
};

}  // namespace ombrel::CV2012
