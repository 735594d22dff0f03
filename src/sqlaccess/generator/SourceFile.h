#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace ombrel::QORA_CORVEL_2012::generator {

// Expands a leading "~". True when anything is at the path afterwards, even if that is no folder.
bool ensureDirectoryExists(std::string_view path);

// The text of one generated file, which begins with a comment that names it.
class SourceFile {
 public:
  explicit SourceFile(std::string name);

  std::size_t indentLevel() const { return _indentLevel; }
  void incrIndentLevel() { ++_indentLevel; }
  void decrIndentLevel() { _indentLevel -= _indentLevel > 0 ? 1 : 0; }

  void writeString(std::string_view text) { _text += text; }
  // After a tab for each level.
  void writeIndentedString(std::string_view text) { _text.append(_indentLevel, '\t').append(text); }

  void blankLine() { writeString("\n"); }
  template <class... Args>
  void line(fmt::format_string<Args...> format, Args&&... args) {
    writeIndentedString(fmt::format(format, std::forward<Args>(args)...) + '\n');
  }
  // A line that ends in an opening brace, and the one that closes it.
  template <class... Args>
  void open(fmt::format_string<Args...> format, Args&&... args) {
    line("{} {{", fmt::format(format, std::forward<Args>(args)...));
    incrIndentLevel();
  }
  void close(std::string_view closing = "}");
  // "public:" and its like, one level out.
  void label(std::string_view access);
  void section(std::string_view title);

  // A group of includes each: the standard library's, and the project's.
  void includeStandard(std::initializer_list<std::string_view> headers);
  void include(std::initializer_list<std::string_view> headers);
  void openNamespace();
  void closeNamespace();

  const std::string& text() const { return _text; }
  // Makes the folder if it is missing, and replaces whatever has the file's name in it. Since the folder may
  // be in a place where anyone can write, neither it nor the file is reached through a link.
  bool saveIn(std::string_view folder) const;

 private:
  std::string _name;
  std::string _text;
  std::size_t _indentLevel = 0;
};

}  // namespace ombrel::QORA_CORVEL_2012::generator
