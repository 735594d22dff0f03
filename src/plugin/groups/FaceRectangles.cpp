#include "plugin/groups/FaceRectangles.h"

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "host/OMHostSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {
namespace {

// Without the file there are no rectangles, and so with one that the system refuses for good (its open or a
// look at it), which is logged. One that could not be read for what may pass fails the load, which is tried
// again: every face would pass for one without a rectangle.
Bytes readLibraryData(const std::string& libraryPath) {
  const std::string path = paths::append(libraryPath, kLibraryDataFileName);
  const files::Status status = files::status(path);
  if (status.isAbsent()) return {};
  errno = status.systemError;
  auto bytes = status.isUnknown() ? std::nullopt : files::read(path);
  if (bytes) return std::move(*bytes);
  const int error = errno;
  const std::string line = fmt::format("{}: the file cannot be read{}", path,
                                       error == 0 ? "" : ": " + std::generic_category().message(error));
  if (files::mayPass(error)) throw Exception(LXDatabase::kPassingReadFailure, line);
  logMessage(line + "; its faces have no rectangles");
  return {};
}

Dictionary _loadFaceDataFromXML(const std::string& libraryPath) {
  std::vector<Dictionary::Entry> facesByVersionUuid;
  const Bytes bytes = readLibraryData(libraryPath);
  try {
    // It describes every picture, so it can be far larger than readPropertyList allows.
    const Value file = parsePropertyList(bytes).value_or(Value());
    if (const Dictionary* images = file["Master Image List"].asDictionary()) {
      for (const auto& [uuid, image] : *images) {
        if (const Value& faces = image["Faces"]; !faces.isNull()) facesByVersionUuid.push_back({uuid, faces});
      }
    }
  } catch (const std::exception& error) {
    logMessage(std::string("_loadFaceDataFromXML Exception: ") + error.what());
  }
  return Dictionary(std::move(facesByVersionUuid));
}

}  // namespace

void FaceRectangles::startReading(std::string libraryPath) {
  _faceInfoByVersionUuid = std::async(std::launch::async, _loadFaceDataFromXML, std::move(libraryPath));
}

std::string FaceRectangles::rectangleFor(std::string_view versionUuid, std::string_view faceKey,
                                         std::uint64_t faceIndex) const {
  if (!_faceInfoByVersionUuid.valid()) return {};
  for (const Value& face : _faceInfoByVersionUuid.get()[versionUuid].elements()) {
    if (face["face key"].asText() == faceKey &&
        static_cast<std::uint64_t>(face["face index"].integerValue()) == faceIndex) {
      return face["rectangle"].asString().value_or("");
    }
  }
  return {};
}

}  // namespace ombrel::plugin
