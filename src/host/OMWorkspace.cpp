#include "host/OMWorkspace.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

namespace ombrel {

std::optional<std::string> OMWorkspace::kindOfFile(std::string_view path) {
  if (!files::exists(path)) return std::nullopt;
  if (files::isDirectory(path)) return "Folder";
  const std::string_view extension = paths::extension(path);
  return extension.empty() ? "Document" : strings::uppercased(extension) + " file";
}

}  // namespace ombrel
