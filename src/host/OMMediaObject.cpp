#include "host/OMMediaObject.h"

#include "host/OMKeys.h"
#include "host/OMMediaBrowserUtilities.h"

namespace ombrel {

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
