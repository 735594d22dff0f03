#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorainDatabase/Properties/DecimalRounder.h"
#include "MorainDatabase/Properties/PropertyTypes.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

class LXDateFormatter;

// The vocabulary of metadata keys, which is the same for every library. Any thread may call.
class LXPropertyMgr {
 public:
  static const LXPropertyMgr& sharedInstance();

  // A number is rounded up (2.341 gives 2.35 at precision 2). A text's fraction is cut instead ("2.341" gives
  // 2.34), and a text that does not begin with a number gives NaN. None for any other value.
  static std::optional<double> fixedPrecisionNumberForNumber_precision(const Value& value,
                                                                       std::uint64_t precision);
  static DecimalRounder decimalRounderForPrecision(std::uint64_t precision);

  // A key that was never renamed is answered as it is.
  static std::string convertKeyToNewIPTCKey(std::string_view key);

  // Localized and decomposed.
  static const std::string& orientationSquare();
  static const std::string& orientationLandscape();
  static const std::string& orientationPortrait();

  // kNone for a key path that is not known.
  PropertyValueType valueTypeForKeyPath(std::string_view keyPath) const;
  std::vector<std::string> exifDateKeyPaths() const;

  // As "Flash: 16 Model: X100"; none for an empty dictionary.
  std::optional<std::string> stringValueForPropertyDictionary(const Dictionary& properties) const;
  const LXDateFormatter& datePropertyFormatter() const;

 private:
  LXPropertyMgr();

  std::unordered_map<std::string_view, PropertyValueType> _exifValueTypes;
};

}  // namespace ombrel::CV2012
