#include "plugin/actions/PhotoDictionary.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "host/OMKeys.h"
#include "host/OMMediaManager.h"
#include "platform/Exception.h"
#include "platform/Log.h"

namespace ombrel::plugin {

Dictionary dictionaryWithPhotos(const OMMediaObjects& objects) {
  std::vector<Dictionary::Entry> entries;
  for (const auto& object : objects) {
    if (object->objectID().empty() || object->sourceProperties().empty()) continue;
    Dictionary properties = object->sourceProperties();
    properties.erase(OMMediaObjectResolutionKey);
    entries.push_back({object->objectID(), std::move(properties)});
  }
  return Dictionary(std::move(entries));
}

OMMediaObjects photosInDictionary(const Value& dictionary) {
  OMMediaObjects objects;
  if (!dictionary.asDictionary()) return objects;
  for (const auto& [id, properties] : *dictionary.asDictionary()) {
    if (!properties.asDictionary()) continue;
    const bool isMovie = properties[OMCorvelMediaTypeKey].asText() == "Movie";
    try {
      objects.push_back(rebuiltMediaObject(isMovie ? OMMediaType::kMovie : OMMediaType::kImage, id,
                                           *properties.asDictionary()));
    } catch (const Exception&) {
      logMessage(fmt::format("Error reading Corvel Library.  Image object caption: {}, image path: {}",
                             properties[OMCorvelCaptionKey].description(),
                             properties[OMCorvelImagePathKey].description()));
    }
  }
  return objects;
}

OMMediaObjectRef rebuiltMediaObject(OMMediaType type, const Text& objectID, const Dictionary& properties) {
  auto object = OMMediaManager::newMediaObjectWithType_name_objectID(
      type, properties[OMCorvelCaptionKey].asSharedText(), objectID);
  object->setMediaSourceType(OMMediaSourceType::kCorvel);
  object->setPath(properties[OMCorvelImagePathKey].asSharedText());
  object->setThumbnailPath(properties[OMCorvelThumbPathKey].asSharedText());
  const auto wholeSeconds = properties[OMCorvelModDateAsTimerIntervalKey].asInteger();
  object->setModificationDate(wholeSeconds ? Date(static_cast<double>(*wholeSeconds)) : Date::distantPast());
  object->setSourceProperties(properties);
  return object;
}

}  // namespace ombrel::plugin
