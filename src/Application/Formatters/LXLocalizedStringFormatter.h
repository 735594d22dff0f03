#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Formatters/ValueNameFormatter.h"
#include "platform/threads/Lazy.h"

namespace ombrel::CV2012 {

// A formatter over a plain table of numbers and their names. Commas or semicolons separate typed names.
class LXLocalizedStringFormatter : public ValueNameFormatter {
 public:
  struct Name {
    std::int64_t number;
    std::string_view key;  // of the string table
  };

  // Made on first use, and kept for the formatter's life.
  const std::map<std::int64_t, std::string>& localizedStringsByNumber() const;
  // The name of every number that the table lacks.
  std::string defaultLocalizedString() const;

  std::string stringForObjectValue(const Value& value) const override;
  std::optional<Numbers> possibleValuesForString_qualifier(std::string_view text,
                                                           Qualifier qualifier) const override;

  // The pieces of all the texts, empty ones included.
  static std::vector<std::string_view> splitUpArray_viaString(const std::vector<std::string_view>& texts,
                                                              std::string_view separator);

 protected:
  // Both must outlive the formatter.
  LXLocalizedStringFormatter(std::span<const Name> names, std::string_view defaultKey)
      : _names(names), _defaultKey(defaultKey) {}

 private:
  std::span<const Name> _names;
  std::string_view _defaultKey;
  Lazy<std::map<std::int64_t, std::string>> _localizedNames;
};

}  // namespace ombrel::CV2012
