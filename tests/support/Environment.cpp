/*
 * Finds paths in the source and build trees, takes a folder's contents and changes environment
 * variables for a scope. ScopedVariable puts the earlier value back, so nested scopes on one name
 * must end in reverse order.
 */
#include "support/Environment.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"

namespace ombrel::test {
namespace {

void assign(const std::string& name, const std::optional<std::string>& value) {
  value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
}

}  // namespace

std::string sourcePath(std::string_view relativePath) {
  return paths::append(OMBREL_SOURCE_DIR, relativePath);
}

// A program at /b/bin/tests gives /b/bin/tests/../.., which is /b, so the working directory plays
// no part.
std::string buildPath(std::string_view relativePath) {
  const std::string program = files::resolvingSymlinks("/proc/self/exe");
  return paths::normalized(paths::append(program, "../..", relativePath));
}

std::map<std::string, std::string> contentsOfTree(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // An entry that yields no bytes is kept with empty contents, so its path still counts in a
    // comparison.
    contents[entry.path()] = charactersOf(files::read(entry.path().native()).value_or(Bytes()));
  }
  return contents;
}

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : _name(std::move(name)) {
  // Copied before assign(), since setenv may invalidate the pointer that getenv gave.
  if (const char* previous = std::getenv(_name.c_str())) _previous = previous;
  assign(_name, value);
}

ScopedVariable::~ScopedVariable() { assign(_name, _previous); }

}  // namespace ombrel::test
