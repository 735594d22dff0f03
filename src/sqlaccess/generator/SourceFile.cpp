/*
 * Collects the text of one file in memory, and touches the disk only in saveIn. Lines are indented
 * by the current level, which open and close move up and down, so the two must be paired. The
 * namespace lines are written as plain text and leave the level alone, so a class inside starts at
 * the margin.
 */
#include "sqlaccess/generator/SourceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"

namespace ombrel::QORA_CORVEL_2012::generator {

bool ensureDirectoryExists(std::string_view path) {
  const std::string expanded = paths::expandingTilde(path);
  return files::exists(expanded) || files::createDirectories(expanded);
}

SourceFile::SourceFile(std::string name) : _name(std::move(name)) {
  line("// {}", _name);
  line("// Generated from the schema of an SQLite file.");
  blankLine();
  if (paths::extension(_name) == "h") writeString("#pragma once\n\n");
}

void SourceFile::close(std::string_view closing) {
  decrIndentLevel();
  line("{}", closing);
}

void SourceFile::label(std::string_view access) {
  // Inside a class body at level 1, the label lands at level 0 and the members after it at level 1
  // again.
  decrIndentLevel();
  line("{}:", access);
  incrIndentLevel();
}

void SourceFile::section(std::string_view title) {
  constexpr std::size_t kRuleLength = 110;
  line("// {}", std::string(kRuleLength, '-'));
  line("// {}", title);
}

void SourceFile::includeStandard(std::initializer_list<std::string_view> headers) {
  for (const std::string_view header : headers) line("#include <{}>", header);
  blankLine();
}

void SourceFile::include(std::initializer_list<std::string_view> headers) {
  for (const std::string_view header : headers) line("#include \"{}\"", header);
  blankLine();
}

void SourceFile::openNamespace() {
  writeString("namespace ombrel::generated {\n\nusing namespace QORA_CORVEL_2012;\n\n");
}

void SourceFile::closeNamespace() { writeString("\n}  // namespace ombrel::generated\n"); }

bool SourceFile::saveIn(std::string_view folder) const {
  constexpr mode_t kReadableByAll = 0644;
  if (!ensureDirectoryExists(folder)) return false;
  // ensureDirectoryExists accepts anything at the path. O_DIRECTORY refuses what is no folder, and
  // O_NOFOLLOW a path whose last part is a symbolic link.
  const FileDescriptor directory(
      ::open(paths::expandingTilde(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!directory) return false;
  // A new file each time: emptying the old one would reach through a hard link too.
  ::unlinkat(directory.get(), _name.c_str(), 0);
  // O_EXCL makes this fail if the name is still taken, as by a folder, which unlinkat with no
  // flags does not remove. Both calls work relative to the open descriptor, so they act in the
  // same folder even if its path changes in between.
  const FileDescriptor file(
      ::openat(directory.get(), _name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kReadableByAll));
  return file && file.writeAll(bytesOf(_text));
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
