/*
 * Keeps the settings read from the property list and the defaults registered in code in two
 * dictionaries under one lock, and looks a key up in the settings first.
 */
#include "platform/UserDefaults.h"

#include "platform/files/Paths.h"
#include "platform/internal/Environment.h"
#include "platform/threads/Immortal.h"
#include "platform/values/PropertyList.h"

namespace ombrel {
namespace {

Dictionary storedSettings() {
  // When nothing can be read, or the root is no dictionary, the settings start empty.
  const Value stored =
      readPropertyList(paths::append(configurationDirectory(), "defaults.plist")).value_or(Value());
  return stored.asDictionary() ? *stored.asDictionary() : Dictionary();
}

}  // namespace

std::string configurationDirectory() {
  // An empty variable counts as unset; "/tmp/c" gives "/tmp/c/ombrel".
  const std::string_view home = environmentVariable("XDG_CONFIG_HOME");
  return paths::append(home.empty() ? paths::expandingTilde("~/.config") : paths::absolute(home), "ombrel");
}

UserDefaults& UserDefaults::standard() {
  static Immortal<UserDefaults> defaults(storedSettings());
  return *defaults;
}

Value UserDefaults::valueForKey(std::string_view key) const {
  const std::scoped_lock lock(_mutex);
  const Value* setting = _settings.find(key);
  return setting ? *setting : _registered[key];
}

void UserDefaults::setValue(std::string_view key, Value value) {
  const std::scoped_lock lock(_mutex);
  // Erased first: a null value leaves nothing to store, and the old setting would stay.
  _settings.erase(key);
  _settings.setIfPresent(key, std::move(value));
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  const std::scoped_lock lock(_mutex);
  _registered.merge(defaults);
}

Dictionary UserDefaults::dictionaryRepresentation() const {
  const std::scoped_lock lock(_mutex);
  Dictionary all = _registered;
  // Merged last, so that a setting replaces the default of the same key.
  all.merge(_settings);
  return all;
}

}  // namespace ombrel
