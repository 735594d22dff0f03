#pragma once

#include <string>
#include <vector>

// Read from the environment at each call; "C" and "POSIX" count as "en_US".
namespace ombrel::locale {

// From LC_ALL, else LANG, else LANGUAGE, without encoding or modifier: "de_CH".
std::string currentIdentifier();
// Those of LANGUAGE and then the current locale's, best first and never none: "pt-BR", "en".
std::vector<std::string> preferredLanguages();
std::string decimalSeparator();

}  // namespace ombrel::locale
