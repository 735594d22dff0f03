/*
 * Small formatters that pass a value through one conversion, with a missing result where the value
 * is of the wrong kind for a dictionary or a file name.
 */
#include "Application/Formatters/Display/PlainFormatters.h"

#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {

std::string LXBooleanFormatter::stringForBool(bool isTrue) {
  return LXStrings::localizedString(isTrue ? "yes" : "no");
}

std::optional<std::string> LXDictionaryFormatter::stringForObjectValue(const Value& value) const {
  const Dictionary* properties = value.asDictionary();
  return properties ? LXPropertyMgr::sharedInstance().stringValueForPropertyDictionary(*properties)
                    : std::nullopt;
}

std::optional<std::string> LXRemoveExtensionFormatter::stringForObjectValue(const Value& value) const {
  const auto name = value.asText();
  return name ? std::optional<std::string>(paths::deletingExtension(*name)) : std::nullopt;
}

// The check belongs here because getObjectValue_forString_errorDescription keeps the text exactly
// as typed, which is how "007" retains its zeros.
bool LXIPTCNumberFormatter::isPartialStringValid_newEditingString_errorDescription(std::string_view partial) {
  return strings::hasOnlyDecimalDigits(partial);
}

}  // namespace ombrel::CV2012
