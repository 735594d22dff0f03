#pragma once

#include "host/OMMediaObject.h"

// Media objects on the pasteboard: their source properties by ID. What is read is outside input, and a value
// of the wrong kind counts as absent.
namespace ombrel::plugin {

Dictionary dictionaryWithPhotos(const OMMediaObjects& objects);

// In the order of their IDs. Whatever is not a movie comes back as a picture, sounds too.
OMMediaObjects photosInDictionary(const Value& dictionary);

OMMediaObjectRef rebuiltMediaObject(OMMediaType type, const Text& objectID, const Dictionary& properties);

}  // namespace ombrel::plugin
