#pragma once

#include "Application/Formatters/Display/DisplayFormatter.h"

namespace ombrel::CV2012 {

// "Yes" or "No", for a value of any kind.
class LXBooleanFormatter : public DisplayFormatter {
 public:
  static std::string stringForBool(bool isTrue);
  std::optional<std::string> stringForObjectValue(const Value& value) const override {
    return stringForBool(value.boolValue());
  }
};

class LXStatisticFormatter final : public LXBooleanFormatter {};

// "Flash: 16 Model: X100".
class LXDictionaryFormatter final : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
};

// A file name without its extension.
class LXRemoveExtensionFormatter final : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
};

// For the IPTC fields that hold digits as text, whose leading zeros count.
class LXIPTCNumberFormatter final : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override {
    return value.asString();
  }
  std::optional<Value> getObjectValue_forString_errorDescription(std::string_view text) const override {
    return text;
  }
  // Whether typing may go on from here.
  static bool isPartialStringValid_newEditingString_errorDescription(std::string_view partial);
};

}  // namespace ombrel::CV2012
