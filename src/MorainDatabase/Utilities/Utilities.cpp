/*
 * Strips prefixes from paths and texts, resolves links in paths that may exist only in part, and
 * parses points and rectangles from text.
 */
#include "MorainDatabase/Utilities/Utilities.h"

#include <algorithm>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012::Utilities {
namespace {

constexpr std::string_view kBracketsAndBlank = "{}()[] ";

double singlePrecisionValue(std::string_view text) {
  return singlePrecision(strings::doubleValue(strings::trimmed(text, kBracketsAndBlank)));
}

}  // namespace

std::string stringByRemovingPathPrefix(std::string_view path, std::string_view prefix) {
  if (prefix.empty() || !path.starts_with(prefix)) return std::string(path);
  const std::string_view rest = path.substr(prefix.size());
  if (rest.starts_with('/')) return std::string(rest.substr(1));
  // The rest does not start with a slash here. It is accepted when nothing remains or when the
  // prefix brought its own slash, as "/Lib/" does; otherwise the prefix ended inside a component.
  return std::string(rest.empty() || prefix.ends_with('/') ? rest : path);
}

std::string stringByRemovingPrefix(std::string_view text, std::string_view prefix) {
  return std::string(text.starts_with(prefix) ? text.substr(prefix.size()) : text);
}

std::string stringByResolvingSymlinksAndAliasesInPath(std::string_view path) {
  if (files::exists(path)) return files::resolvingSymlinks(path);
  std::string resolved;
  for (const std::string_view component : paths::components(path)) {
    // Each link is replaced before the next component is appended, so later components are looked
    // up in the folder that the link leads to.
    resolved = files::resolvingSymlinks(resolved.empty() ? std::string(component)
                                                         : paths::append(resolved, component));
  }
  return resolved;
}

Point precisePointFromString(std::string_view text) {
  const auto numbers = strings::split(strings::trimmed(text, kBracketsAndBlank), ",");
  if (numbers.size() != 2) return {};
  return {strings::doubleValue(numbers[0]), strings::doubleValue(numbers[1])};
}

Rect preciseRectFromString(std::string_view text) {
  // Split before trimming, since inner brackets stand beside the commas: "{{1, 2}, {3, 4}}" gives
  // "{{1", " 2}", " {3" and " 4}}", and each piece is then trimmed by itself.
  const auto numbers = strings::split(text, ",");
  if (numbers.size() != 4) return {};
  return {singlePrecisionValue(numbers[0]), singlePrecisionValue(numbers[1]),
          singlePrecisionValue(numbers[2]), singlePrecisionValue(numbers[3])};
}

}  // namespace ombrel::CV2012::Utilities
