#include "plugin/groups/FaceRectangles.h"

#include <exception>
#include <utility>
#include <vector>

#include "host/OMHostSettings.h"
#include "platform/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"

namespace ombrel::plugin {
namespace {

Dictionary _loadFaceDataFromXML(const std::string& libraryPath) {
  std::vector<Dictionary::Entry> facesByVersionUuid;
  try {
    // It describes every picture, so it can be far larger than readPropertyList allows.
    const Value file =
        parsePropertyList(files::read(paths::append(libraryPath, kLibraryDataFileName)).value_or(Bytes()))
            .value_or(Value());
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
