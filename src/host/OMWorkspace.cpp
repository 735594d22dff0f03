/*
 * Gives the plain answers of a workspace: it words the kind of a file, and logs requests without
 * carrying them out.
 */
#include "host/OMWorkspace.h"

#include "platform/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"

namespace ombrel {

std::optional<std::string> OMWorkspace::kindOfFile(std::string_view path) {
  if (!files::exists(path)) return std::nullopt;
  // Tested before the extension, so a folder "Trip.album" is a "Folder", while a file "a.jpg" is a
  // "JPG file".
  if (files::isDirectory(path)) return "Folder";
  const std::string_view extension = paths::extension(path);
  return extension.empty() ? "Document" : strings::uppercased(extension) + " file";
}

void OMWorkspace::launchApplication(std::string_view name) {
  logMessage("Asked to launch " + std::string(name));
}

void OMWorkspace::selectFileInFileViewer(std::string_view path) {
  logMessage("Asked to reveal " + std::string(path));
}

}  // namespace ombrel
