/*
 * Derives the names that written source uses from the names of tables, columns and files, and
 * tests whether a name can be used at all. The derivations build on each other and change only
 * prefixes, extensions and the first letter. They do not check their results, so callers test
 * those with isIdentifier.
 */
#include "sqlaccess/generator/Names.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

// Each word stands between blanks.
constexpr std::string_view kLanguageWords =
    " alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t"
    " class co_await co_return co_yield compl concept const const_cast consteval constexpr constinit continue"
    " decltype default delete do double dynamic_cast else enum explicit export extern false float for friend"
    " goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private"
    " protected public register reinterpret_cast requires return short signed sizeof static static_assert"
    " static_cast struct switch template this thread_local throw true try typedef typeid typename union"
    " unsigned using virtual void volatile wchar_t while xor xor_eq EOF NULL errno stderr stdin stdout ";
// Each piece must begin with a blank, and the last must end with one. isReservedName looks for a
// name between two blanks and would miss a word that lacks either.
constexpr std::string_view kModelOperations =
    " address close createDate creationDate database databaseEntity deleteModel description flushModel hash"
    " infoDictionary infoDictionaryPath isDeleted isEqual isInCache isOpen isPersisted lastModifiedDate"
    " modDate notifyOfChanges open persist recentChange shortLock skipChangeEntries toClosed uncache ";

// Changes the first byte alone. Text that begins outside ASCII comes back as it was, since one
// byte of a longer UTF-8 character cannot change case by itself.
std::string withFirstCharacter(std::string (*change)(std::string_view), std::string_view text) {
  const std::string_view first = text.substr(0, 1);
  return strings::isAscii(first) ? change(first).append(text.substr(first.size())) : std::string(text);
}

}  // namespace

bool isIdentifier(std::string_view name) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isLetter = [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  return !name.empty() && isLetter(name.front()) &&
         std::ranges::all_of(name, [&](char c) { return isLetter(c) || isDigit(c); });
}

bool isReservedName(std::string_view name) {
  // The blanks prevent matches inside a longer word: "sign" is not reserved, although "signed" is.
  const std::string word = fmt::format(" {} ", name);
  return kLanguageWords.find(word) != std::string_view::npos ||
         kModelOperations.find(word) != std::string_view::npos;
}

std::string capitalizedString(std::string_view text) { return withFirstCharacter(strings::uppercased, text); }

std::string instanceNameForName(std::string_view name) {
  constexpr std::size_t kPrefixLength = 2;
  // Only a longer name loses its prefix. A table called just "TV" keeps both letters and becomes
  // "tV" instead of an empty name.
  if (name.size() > kPrefixLength && std::ranges::count(tablePrefixes, name.substr(0, kPrefixLength)) != 0) {
    name.remove_prefix(kPrefixLength);
  }
  return withFirstCharacter(strings::lowercased, name);
}

bool hasLayerKey(std::string_view field) {
  return field == QdModelId || field == QdUuid || field == QdCreateDate || field == QdModDate;
}

std::string fieldKeyForFieldName(std::string_view table, std::string_view field) {
  return std::string(hasLayerKey(field) ? "Qd" : table) + capitalizedString(field);
}

std::string databaseClassNameForFile(std::string_view fileName) {
  // "LXLibrary.db" and "Library.db" both give "LibraryDatabase". "7.db" gives "7Database", which
  // is no identifier.
  return classNameForName(instanceNameForName(paths::deletingExtension(fileName)) + "Database");
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
