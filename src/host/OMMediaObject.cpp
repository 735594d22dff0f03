#include "host/OMMediaObject.h"

#include "host/OMKeys.h"
#include "host/OMMediaBrowserUtilities.h"

namespace ombrel {

std::string OMMediaObject::aliasResolvedPath() const {
  return _path ? OMMediaBrowserUtilities::aliasResolvedPath(*_path) : std::string();
}

Date OMMediaObject::displayDate() const {
  const auto seconds = _sourceProperties[OMCorvelDateAsTimerIntervalKey].asReal();
  return seconds ? Date(*seconds) : _modificationDate;
}

const Value& OMMediaObject::attributeForKey(std::string_view key) const {
  const Value* attribute = _attributes.find(key);
  return attribute ? *attribute : _sourceProperties[key];
}

}  // namespace ombrel
