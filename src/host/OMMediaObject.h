#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/OMImage.h"
#include "platform/threads/Lazy.h"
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

// A picture, a sound or a movie. It has no lock: whoever makes it fills it before handing it out, and from
// then on it is only read, by any thread.
//
// A plug-in may derive its own kind, which keeps its fields in a form of its own and answers the paths, the
// icon and the source properties from them (the recorded... functions). What a setter gives overrides what
// those answer, so every object behaves the same to its readers.
class OMMediaObject {
 public:
  static constexpr std::string_view kBoxedName = "OMMediaObject";

  OMMediaObject(OMMediaType mediaType, std::optional<Text> name, Text objectID)
      : _objectID(std::move(objectID)), _name(std::move(name)), _mediaType(mediaType) {}
  // A copy is a plain object that answers what the original answers, whatever its kind.
  OMMediaObject(const OMMediaObject& other);
  OMMediaObject& operator=(const OMMediaObject& other);
  virtual ~OMMediaObject();

  OMMediaType mediaType() const { return _mediaType; }
  OMMediaSourceType mediaSourceType() const { return _mediaSourceType; }
  // Empty when the object has none.
  const Text& objectID() const { return _objectID; }
  const std::optional<Text>& name() const { return _name; }
  // Absolute paths. An object that keeps them in parts joins them on every call.
  std::optional<Text> path() const;
  std::optional<Text> thumbnailPath() const;
  // Empty when there is no path.
  std::string aliasResolvedPath() const;
  OMImageRef icon() const;
  Date modificationDate() const { return _modificationDate; }
  // When it was taken; failing that, when it was changed.
  Date displayDate() const;

  // An object that keeps its fields in a form of its own makes this dictionary on the first call, and every
  // caller, on any thread, gets that one.
  const Dictionary& sourceProperties() const;
  // The entry of sourceProperties() under the key, null without one; it makes no dictionary, so it is the
  // one to ask of many objects, as a sort does.
  Value sourceProperty(std::string_view key) const;
  const Dictionary& attributes() const { return _attributes; }
  // The attribute, else the source property of that key, else null.
  Value attributeForKey(std::string_view key) const;

  void setMediaType(OMMediaType type) { _mediaType = type; }
  void setMediaSourceType(OMMediaSourceType type) { _mediaSourceType = type; }
  void setPath(std::optional<Text> path) { assigned().path = std::move(path); }
  void setThumbnailPath(std::optional<Text> path) { assigned().thumbnailPath = std::move(path); }
  void setIcon(OMImageRef icon) { assigned().icon = std::move(icon); }
  void setModificationDate(Date date) { _modificationDate = date; }
  void setSourceProperties(Dictionary properties) { assigned().sourceProperties = std::move(properties); }
  void setAttributes(Dictionary attributes) { _attributes = std::move(attributes); }
  void setAttribute(Text key, Value value) { _attributes.set(std::move(key), std::move(value)); }

 protected:
  // What an object of a derived kind answers where no setter has spoken. None, null and empty here.
  virtual std::optional<Text> recordedPath() const;
  virtual std::optional<Text> recordedThumbnailPath() const;
  virtual OMImageRef recordedIcon() const;
  virtual Dictionary recordedSourceProperties() const;
  // Must be the entry of recordedSourceProperties() under the key, without making the dictionary.
  virtual Value recordedSourceProperty(std::string_view key) const;

 private:
  // What the setters gave; made by the first of them.
  struct Assigned {
    std::optional<std::optional<Text>> path;
    std::optional<std::optional<Text>> thumbnailPath;
    std::optional<OMImageRef> icon;
    std::optional<Dictionary> sourceProperties;
  };

  Assigned& assigned() {
    if (!_assigned) _assigned = std::make_unique<Assigned>();
    return *_assigned;
  }

  Text _objectID;
  std::optional<Text> _name;
  Dictionary _attributes;
  std::unique_ptr<Assigned> _assigned;
  Lazy<Dictionary> _recordedSourceProperties;
  Date _modificationDate = Date::distantPast();
  OMMediaType _mediaType;
  OMMediaSourceType _mediaSourceType = OMMediaSourceType::kUnknown;
};

using OMMediaObjectRef = std::shared_ptr<OMMediaObject>;
using OMMediaObjects = std::vector<OMMediaObjectRef>;

}  // namespace ombrel
