#include "host/OMMediaObject.h"

#include "host/OMKeys.h"
#include "host/OMMediaBrowserUtilities.h"

namespace ombrel {

OMMediaObject::OMMediaObject(const OMMediaObject& other)
    : _objectID(other._objectID),
      _name(other._name),
      _attributes(other._attributes),
      _modificationDate(other._modificationDate),
      _mediaType(other._mediaType),
      _mediaSourceType(other._mediaSourceType) {
  _assigned = std::make_unique<Assigned>(
      Assigned{other.path(), other.thumbnailPath(), other.icon(), other.sourceProperties()});
}

OMMediaObject& OMMediaObject::operator=(const OMMediaObject& other) {
  if (this == &other) return *this;
  auto assigned = std::make_unique<Assigned>(
      Assigned{other.path(), other.thumbnailPath(), other.icon(), other.sourceProperties()});
  _objectID = other._objectID;
  _name = other._name;
  _attributes = other._attributes;
  _modificationDate = other._modificationDate;
  _mediaType = other._mediaType;
  _mediaSourceType = other._mediaSourceType;
  _assigned = std::move(assigned);
  return *this;
}

OMMediaObject::~OMMediaObject() = default;

std::optional<Text> OMMediaObject::path() const {
  return _assigned && _assigned->path ? *_assigned->path : recordedPath();
}

std::optional<Text> OMMediaObject::thumbnailPath() const {
  return _assigned && _assigned->thumbnailPath ? *_assigned->thumbnailPath : recordedThumbnailPath();
}

std::string OMMediaObject::aliasResolvedPath() const {
  const auto file = path();
  return file ? OMMediaBrowserUtilities::aliasResolvedPath(*file) : std::string();
}

OMImageRef OMMediaObject::icon() const {
  return _assigned && _assigned->icon ? *_assigned->icon : recordedIcon();
}

Date OMMediaObject::displayDate() const {
  const auto seconds = sourceProperty(OMCorvelDateAsTimerIntervalKey).asReal();
  return seconds ? Date(*seconds) : _modificationDate;
}

const Dictionary& OMMediaObject::sourceProperties() const {
  if (_assigned && _assigned->sourceProperties) return *_assigned->sourceProperties;
  return _recordedSourceProperties.get([this] { return recordedSourceProperties(); });
}

Value OMMediaObject::sourceProperty(std::string_view key) const {
  if (_assigned && _assigned->sourceProperties) return (*_assigned->sourceProperties)[key];
  if (const Dictionary* made = _recordedSourceProperties.peek()) return (*made)[key];
  return recordedSourceProperty(key);
}

Value OMMediaObject::attributeForKey(std::string_view key) const {
  const Value* attribute = _attributes.find(key);
  return attribute ? *attribute : sourceProperty(key);
}

std::optional<Text> OMMediaObject::recordedPath() const { return std::nullopt; }

std::optional<Text> OMMediaObject::recordedThumbnailPath() const { return std::nullopt; }

OMImageRef OMMediaObject::recordedIcon() const { return nullptr; }

Dictionary OMMediaObject::recordedSourceProperties() const { return {}; }

Value OMMediaObject::recordedSourceProperty(std::string_view key) const {
  return recordedSourceProperties()[key];
}

}  // namespace ombrel
