#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"
#include "queries/stored/QueryCodes.h"

namespace ombrel::CV2012 {

// Names the numbers of an EXIF property that people read as words, and reads typed names back. Formatters
// hold no state and take their words from the string table, so any thread may use them.
class ValueNameFormatter {
 public:
  using Numbers = std::vector<std::int64_t>;

  virtual ~ValueNameFormatter() = default;

  // Lives as long as the process. Null for a property whose numbers have no names.
  static const ValueNameFormatter* forKeyPath(std::string_view keyPath);

  // No value counts as 0.
  virtual std::string stringForObjectValue(const Value& value) const = 0;
  // The numbers, ascending, that satisfy the qualifier for a list of names typed in any case: for "is not",
  // those that were not named. None when the text holds no name that the formatter knows.
  virtual std::optional<Numbers> possibleValuesForString_qualifier(std::string_view text,
                                                                   Qualifier qualifier) const = 0;

 protected:
  // Whether a piece of typed text is that word, apart from case, composition and white space around it.
  static bool spells(std::string_view piece, std::string_view word);
};

}  // namespace ombrel::CV2012
