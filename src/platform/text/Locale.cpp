/*
 * Derives the locale name, the language list and the decimal separator from environment variables,
 * all by way of the same clean-up of a setting.
 */
#include "platform/text/Locale.h"

#include <algorithm>

#include <unicode/dcfmtsym.h>

#include "platform/internal/Environment.h"
#include "platform/internal/Icu.h"
#include "platform/text/Strings.h"

namespace ombrel::locale {
namespace {

std::string identifierIn(std::string_view setting) {
  // "de_CH.UTF-8" gives "de_CH". The colon ends the first entry when the setting is a whole
  // LANGUAGE list.
  const std::string_view name = setting.substr(0, setting.find_first_of(".@:"));
  return std::string(name.empty() || name == "C" || name == "POSIX" ? "en_US" : name);
}

}  // namespace

std::string currentIdentifier() {
  for (const char* name : {"LC_ALL", "LANG", "LANGUAGE"}) {
    // A variable that is set but empty is passed over like one that is missing.
    if (const std::string_view setting = environmentVariable(name); !setting.empty()) {
      return identifierIn(setting);
    }
  }
  return identifierIn("");
}

std::vector<std::string> preferredLanguages() {
  std::vector<std::string> languages;
  const auto add = [&languages](std::string identifier) {
    // Done before the duplicate check, so "pt_BR" and "pt-BR" count as one language, which keeps
    // its first place.
    std::ranges::replace(identifier, '_', '-');
    if (std::ranges::count(languages, identifier) == 0) languages.push_back(std::move(identifier));
  };
  for (const std::string_view setting : strings::split(environmentVariable("LANGUAGE"), ":")) {
    if (!setting.empty()) add(identifierIn(setting));
  }
  // Added last and without a condition, so the list is never empty.
  add(currentIdentifier());
  return languages;
}

std::string decimalSeparator() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(icu::Locale(currentIdentifier().c_str()), status);
  return U_SUCCESS(status) ? fromIcu(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol))
                           : ".";
}

}  // namespace ombrel::locale
