#pragma once

#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Properties/PropertyTypes.h"

namespace ombrel::CV2012 {

// A version's values by name, for sorting and for views. What is missing or unknown is the null value.
class VersionValues : public ModelTopic<LXVersion, VersionValues> {
 public:
  // Metadata ("exifProperties.FocalLength"), one of the version's readers ("name"), or a path through what a
  // reader answers ("master.createDate", "keywords.name", "keywords.@count"). A model comes as a BoxedModel,
  // and a date without its zone: imageCalendarDate() has that of the image date.
  Value valueForKeyPath(std::string_view keyPath) const;
  Value valueForKey_type(std::string_view key, PropertyType type) const;
  // A reader's value, or else valueForUndefinedKey().
  Value valueForKey(std::string_view key) const;
  // What the version's proxy state has under the key.
  Value valueForUndefinedKey(std::string_view key) const;

  // Only the flags that no column holds can be set. Throws Exception for any other key.
  void setValue_forKey(const Value& value, std::string_view key) const;

 private:
  Value exifValueForKey(std::string_view key) const;
};

}  // namespace ombrel::CV2012
