/*
 * Reads a file's path out of an archived object and answers it only while the file exists.
 */
#include "MorainDatabase/Utilities/FileAlias.h"

#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/values/KeyedArchive.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kClassName = "FileAlias";
constexpr std::string_view kRecordKey = "FileAlias";

}  // namespace

std::optional<FileAlias> FileAlias::initWithCoder(const Value& archived) {
  const Dictionary* fields = archive::fieldsOf(archived, kClassName);
  const Bytes* record = fields ? (*fields)[kRecordKey].asBytes() : nullptr;
  if (!record) return std::nullopt;
  const std::string_view target = charactersOf(*record);
  // A relative path would depend on the working directory, so it counts as no record.
  if (!paths::isAbsolute(target) || !strings::isValidUtf8(target)) return std::nullopt;
  return FileAlias(std::string(target));
}

// Without a record, the object written here reads back as none.
Value FileAlias::encodeWithCoder() const { return archive::object(kClassName, {}); }

std::optional<std::string> FileAlias::resolvePath() const {
  // Checked anew at each call, so the answer can change during the alias's life.
  return files::exists(_target) ? std::optional(_target) : std::nullopt;
}

}  // namespace ombrel::CV2012
