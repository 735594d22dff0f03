#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/OMImage.h"
#include "platform/time/Date.h"
#include "platform/values/Text.h"
#include "platform/values/Value.h"

namespace ombrel {

enum class OMMediaType : std::uint8_t { kAudio = 1, kImage = 2, kMovie = 3 };

using OMMediaTypeMask = unsigned;
inline constexpr OMMediaTypeMask kAudioMask = 1;
inline constexpr OMMediaTypeMask kImageMask = 2;
inline constexpr OMMediaTypeMask kMovieMask = 4;
inline constexpr OMMediaTypeMask kAllMediaMask = kAudioMask | kImageMask | kMovieMask;

constexpr OMMediaTypeMask mediaTypeMaskForMediaType(OMMediaType type) {
  switch (type) {
    case OMMediaType::kAudio: return kAudioMask;
    case OMMediaType::kImage: return kImageMask;
    case OMMediaType::kMovie: return kMovieMask;
  }
  return 0;
}

enum class OMMediaSourceType : std::uint16_t { kUnknown = 0, kCorvel = 258 };

// A picture, a sound or a movie. It has no lock: its plug-in fills it before handing it out, and from
// then on it is only read, by any thread.
class OMMediaObject {
 public:
  static constexpr std::string_view kBoxedName = "OMMediaObject";

  OMMediaObject(OMMediaType mediaType, std::optional<Text> name, Text objectID)
      : _mediaType(mediaType), _objectID(std::move(objectID)), _name(std::move(name)) {}

  OMMediaType mediaType() const { return _mediaType; }
  OMMediaSourceType mediaSourceType() const { return _mediaSourceType; }
  // Empty when the object has none.
  const Text& objectID() const { return _objectID; }
  const std::optional<Text>& name() const { return _name; }
  const std::optional<Text>& path() const { return _path; }
  const std::optional<Text>& thumbnailPath() const { return _thumbnailPath; }
  // Empty when there is no path.
  std::string aliasResolvedPath() const;
  const OMImageRef& icon() const { return _icon; }
  Date modificationDate() const { return _modificationDate; }
  // When it was taken; failing that, when it was changed.
  Date displayDate() const;

  const Dictionary& sourceProperties() const { return _sourceProperties; }
  const Dictionary& attributes() const { return _attributes; }
  // The attribute, else the source property of that key, else null.
  const Value& attributeForKey(std::string_view key) const;

  void setMediaType(OMMediaType type) { _mediaType = type; }
  void setMediaSourceType(OMMediaSourceType type) { _mediaSourceType = type; }
  void setPath(std::optional<Text> path) { _path = std::move(path); }
  void setThumbnailPath(std::optional<Text> path) { _thumbnailPath = std::move(path); }
  void setIcon(OMImageRef icon) { _icon = std::move(icon); }
  void setModificationDate(Date date) { _modificationDate = date; }
  void setSourceProperties(Dictionary properties) { _sourceProperties = std::move(properties); }
  void setAttributes(Dictionary attributes) { _attributes = std::move(attributes); }
  void setAttribute(Text key, Value value) { _attributes.set(std::move(key), std::move(value)); }

 private:
  OMMediaType _mediaType;
  OMMediaSourceType _mediaSourceType = OMMediaSourceType::kUnknown;
  Text _objectID;
  std::optional<Text> _name;
  Dictionary _sourceProperties;
  Dictionary _attributes;
  std::optional<Text> _path;
  std::optional<Text> _thumbnailPath;
  OMImageRef _icon;
  Date _modificationDate = Date::distantPast();
};

using OMMediaObjectRef = std::shared_ptr<OMMediaObject>;
using OMMediaObjects = std::vector<OMMediaObjectRef>;

}  // namespace ombrel
