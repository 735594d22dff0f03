#pragma once

#include <string>
#include <string_view>

#include "platform/text/Strings.h"
#include "sample/Library.h"
#include "sample/internal/Store.h"

// Turns each family of records into rows.
namespace ombrel::sample {

inline constexpr Date kCreationDate(347'155'200);  // 2012-01-02

// A reference to another record: NULL where it names none.
inline Value reference(const std::string& uuid) { return uuid.empty() ? Value() : Value(uuid); }
inline Value reference(Id id) { return id == 0 ? Value() : Value(id); }

// Names and texts are stored decomposed; one that is not UTF-8 as it is, as a writer that does not check it
// would store it.
inline std::string storedText(std::string_view text) {
  return strings::isValidUtf8(text) ? strings::decomposed(text) : std::string(text);
}

void writeContainers(const Library& library, Store& store);
void writeVersions(const Library& library, Store& store);
void writeProperties(const Library& library, Store& store);
void writeKeywords(const Library& library, Store& store);
void writePlaces(const Library& library, Store& store);
void writeFaces(const Library& library, Store& store);

}  // namespace ombrel::sample
