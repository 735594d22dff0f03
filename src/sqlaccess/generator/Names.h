#pragma once

#include <array>
#include <string>
#include <string_view>

// The names that generated source gives to things.
namespace ombrel::QORA_CORVEL_2012::generator {

inline constexpr std::array<std::string_view, 3> tablePrefixes = {"LX", "TV", "OM"};

// ASCII letters, digits and "_", with no digit first. No other name may reach a path or the source text.
bool isIdentifier(std::string_view name);
// Whether a model class cannot have an accessor of this name: a word of C++, or an operation of its bases.
bool isReservedName(std::string_view name);

std::string capitalizedString(std::string_view text);
inline std::string classNameForName(std::string_view name) { return capitalizedString(name); }
// "version" for "LXVersion".
std::string instanceNameForName(std::string_view name);
// "LXVersionName" for "name" in "LXVersion", and the layer's own constant for a column that has one.
std::string fieldKeyForFieldName(std::string_view table, std::string_view field);
bool hasLayerKey(std::string_view field);
// "LibraryDatabase" for "Library.db".
std::string databaseClassNameForFile(std::string_view fileName);

}  // namespace ombrel::QORA_CORVEL_2012::generator
