#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Properties/PropertyTypes.h"
#include "platform/values/Value.h"

namespace ombrel {
struct Notification;
}

namespace ombrel::CV2012 {

class ChangeObserver;

// One metadata area of a version, or of none. For a sound it hides the keys that describe a picture.
class LXVersionBindingAdapterPropertyProxy {
 public:
  LXVersionBindingAdapterPropertyProxy(PropertyType type, std::shared_ptr<const LXVersion> version)
      : _type(type), _version(std::move(version)) {}

  void setVersion(std::shared_ptr<const LXVersion> version) { _version = std::move(version); }
  Value valueForKey(std::string_view key) const;

  // Inert in a read-only library.
  void setValue_forKey(const Value& /*value*/, std::string_view /*key*/) {}

 private:
  PropertyType _type;
  std::shared_ptr<const LXVersion> _version;
};

// What a view binds to, so that it follows whichever version is being shown. For the main thread only.
class LXVersionBindingAdapter {
  using Proxy = LXVersionBindingAdapterPropertyProxy;

 public:
  static LXVersionBindingAdapter& defaultAdapter();

  // Null for none. A new version counts as a change of every observed key path.
  const std::shared_ptr<const LXVersion>& version() const { return _version; }
  void setVersion(std::shared_ptr<const LXVersion> version);
  void selectionChanged(const Notification& /*notification*/) { setVersion(_selectedVersion()); }

  // ---- Values. A proxy lives as long as the adapter, and catches up with its version at each request.

  Value valueForKeyPath(std::string_view keyPath);
  Value valueForUndefinedKey(std::string_view key) const;

  Proxy& basicProperties() { return proxyFor(PropertyType::kBasic); }
  Proxy& iptcProperties() { return proxyFor(PropertyType::kIptc); }
  Proxy& exifProperties() { return proxyFor(PropertyType::kExif); }
  Proxy& statistics() { return proxyFor(PropertyType::kStatistics); }
  Proxy& placesProperties() { return proxyFor(PropertyType::kPlaces); }
  Proxy& customProperties() { return proxyFor(PropertyType::kCustom); }
  Proxy& customInfo() { return customProperties(); }

  // Kept until _updateBadges() or the next version.
  std::vector<std::string_view> allBadges();
  void _updateBadges();

  // Unless the adapter is read-only, as the version's own setValue_forKey().
  void setValue_forKey(const Value& value, std::string_view key);
  bool readOnly() const { return _readOnly; }
  void setReadOnly(bool readOnly) { _readOnly = readOnly; }

  // ---- Observers, which are not owned. Each addition takes one removal.

  // An observer reads the new value itself and keeps its own state, so it passes no options and no context.
  void addObserver_forKeyPath_options_context(ChangeObserver& observer, std::string keyPath);
  void removeObserver_forKeyPath(const ChangeObserver& observer, std::string_view keyPath);
  bool hasObservers() const { return !_observers.empty(); }

  // Inert in a read-only library.
  void setValue_forKeyPath(const Value& /*value*/, std::string_view /*keyPath*/) {}

 private:
  using Observers = std::multimap<std::string, ChangeObserver*, std::less<>>;

  // No host has a selection to follow.
  static std::shared_ptr<const LXVersion> _selectedVersion() { return nullptr; }

  Proxy& proxyFor(PropertyType type);
  Observers::iterator findObserver(const ChangeObserver* observer, std::string_view keyPath);
  void _updateObservedKeyPaths();
  void didChange(std::string_view keyPath);

  std::shared_ptr<const LXVersion> _version;
  Observers _observers;
  std::map<PropertyType, Proxy> _proxies;
  std::optional<std::vector<std::string_view>> _badges;
  bool _readOnly = false;
};

}  // namespace ombrel::CV2012
