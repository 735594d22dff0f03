#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/values/Value.h"

// Tests run in en_US and UTC, with an empty configuration directory and the plug-in's bundle as the main one.
namespace ombrel::test {

// A path below the project's root, and one below the build folder ("bin/ombrel").
std::string sourcePath(std::string_view relativePath);
std::string buildPath(std::string_view relativePath);

// Every file below the folder with its contents: equal before and after means that no byte was harmed.
std::map<std::string, std::string> contentsOfTree(const std::string& folder);

// Sets an environment variable, or with none unsets it, until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable();

 private:
  std::string _name;
  std::optional<std::string> _previous;
};

// Sets a user default of this process until the end of the scope.
class ScopedDefault {
 public:
  ScopedDefault(std::string key, Value value)
      : _key(std::move(key)), _previous(UserDefaults::standard().valueForKey(_key)) {
    UserDefaults::standard().setValue(_key, std::move(value));
  }
  ScopedDefault(const ScopedDefault&) = delete;
  ScopedDefault& operator=(const ScopedDefault&) = delete;
  ~ScopedDefault() { UserDefaults::standard().setValue(_key, _previous); }

 private:
  std::string _key;
  Value _previous;
};

// Collects the platform log until the end of the scope. Read it when the threads that log have ended.
class CapturedLog {
 public:
  CapturedLog() : _previous(setLogSink([this](std::string_view line) { _lines.emplace_back(line); })) {}
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  ~CapturedLog() { setLogSink(std::move(_previous)); }

  const std::vector<std::string>& lines() const { return _lines; }

 private:
  std::vector<std::string> _lines;
  LogSink _previous;
};

}  // namespace ombrel::test

namespace ombrel {

inline void PrintTo(const Value& value, std::ostream* out) { *out << value.description(); }
inline void PrintTo(const Text& text, std::ostream* out) { *out << text.view(); }
inline void PrintTo(const Date& date, std::ostream* out) { *out << date.description(); }

}  // namespace ombrel
