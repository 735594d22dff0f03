#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel {

// "ombrel" under $XDG_CONFIG_HOME, or under ~/.config.
std::string configurationDirectory();

// The user's settings over the defaults that the code registers. Changes last for this process only.
// Safe on any thread.
class UserDefaults {
 public:
  explicit UserDefaults(Dictionary settings = {}) : _settings(std::move(settings)) {}

  // Reads "defaults.plist" of the configuration directory, once.
  static UserDefaults& standard();

  // Null when there is none.
  Value valueForKey(std::string_view key) const;
  // Null removes the setting.
  void setValue(std::string_view key, Value value);
  void registerDefaults(const Dictionary& defaults);
  Dictionary dictionaryRepresentation() const;

 private:
  mutable std::mutex _mutex;
  Dictionary _settings;
  Dictionary _registered;
};

}  // namespace ombrel
