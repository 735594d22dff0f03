/*
 * Gives views one fixed object to bind to while the version behind it changes. A read goes from
 * valueForKeyPath() to the cached badges, to a proxy for one metadata area, or to the version
 * itself. setVersion() and _updateBadges() both drop the badge cache before didChange() tells the
 * observers, so that what they read in reply is computed anew.
 */
#include "MorainDatabase/Models/Version/Metadata/LXVersionBindingAdapter.h"

#include <algorithm>
#include <array>
#include <set>

#include "MorainDatabase/ChangeObserver.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "platform/threads/Immortal.h"
#include "platform/threads/KeyValueObserving.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kAllBadges = "allBadges";
constexpr auto kPictureKeys = std::to_array<std::string_view>(
    {"PixelWidth", "PixelHeight", "AspectRatio", "Orientation", "ProfileName"});

}  // namespace

Value LXVersionBindingAdapterPropertyProxy::valueForKey(std::string_view key) const {
  if (!_version) return {};
  // The area plays no part in this test: a sound answers null for "Orientation" in kCustom as in
  // kExif.
  if (std::ranges::find(kPictureKeys, key) != kPictureKeys.end() && _version->isAudio()) return {};
  return _version->valueForKey_type(key, _type);
}

LXVersionBindingAdapter& LXVersionBindingAdapter::defaultAdapter() {
  static Immortal<LXVersionBindingAdapter> adapter;
  return *adapter;
}

void LXVersionBindingAdapter::setVersion(std::shared_ptr<const LXVersion> version) {
  if (version == _version) return;
  // Must come before the update, since observers read the new value through _version while they
  // are being told.
  _version = std::move(version);
  _updateObservedKeyPaths();
}

LXVersionBindingAdapterPropertyProxy& LXVersionBindingAdapter::proxyFor(PropertyType type) {
  // std::map leaves its nodes in place, so a reference handed out earlier survives the addition of
  // other areas.
  Proxy& proxy = _proxies.try_emplace(type, type, _version).first->second;
  proxy.setVersion(_version);
  return proxy;
}

Value LXVersionBindingAdapter::valueForKeyPath(std::string_view keyPath) {
  if (keyPath == kAllBadges) return Value::arrayOf(allBadges());
  if (const auto property = LXSearchableProperty::convertKeyPath_toKeyAndType(keyPath)) {
    return proxyFor(property->type).valueForKey(property->key);
  }
  return _version ? _version->valueForKeyPath(keyPath) : Value();
}

Value LXVersionBindingAdapter::valueForUndefinedKey(std::string_view key) const {
  return _version ? _version->valueForKey(key) : Value();
}

void LXVersionBindingAdapter::setValue_forKey(const Value& value, std::string_view key) {
  if (_version && !_readOnly) _version->setValue_forKey(value, key);
}

std::vector<std::string_view> LXVersionBindingAdapter::allBadges() {
  // An engaged but empty list means that there are no badges, so the answer for no version is
  // cached too.
  if (!_badges) _badges = _version ? _version->allBadges() : LXVersion::Badges();
  return *_badges;
}

void LXVersionBindingAdapter::_updateBadges() {
  kvo::willChangeValueForKey(this, kAllBadges);
  _badges.reset();
  didChange(kAllBadges);
}

void LXVersionBindingAdapter::addObserver_forKeyPath_options_context(ChangeObserver& observer,
                                                                     std::string keyPath) {
  _observers.emplace(std::move(keyPath), &observer);
}

void LXVersionBindingAdapter::removeObserver_forKeyPath(const ChangeObserver& observer,
                                                        std::string_view keyPath) {
  if (const auto found = findObserver(&observer, keyPath); found != _observers.end()) _observers.erase(found);
}

LXVersionBindingAdapter::Observers::iterator LXVersionBindingAdapter::findObserver(
    const ChangeObserver* observer, std::string_view keyPath) {
  return std::ranges::find_if(
      _observers, [&](const auto& entry) { return entry.second == observer && entry.first == keyPath; });
}

void LXVersionBindingAdapter::_updateObservedKeyPaths() {
  _badges.reset();
  // Collected first because an observer may add or remove entries of _observers in its reply. The
  // set also gives two observers of one key path a single round.
  std::set<std::string> keyPaths;
  for (const auto& entry : _observers) keyPaths.insert(entry.first);
  for (const std::string& keyPath : keyPaths) {
    kvo::willChangeValueForKey(this, keyPath);
    didChange(keyPath);
  }
}

// An observer may remove others while it is being told.
void LXVersionBindingAdapter::didChange(std::string_view keyPath) {
  kvo::didChangeValueForKey(this, keyPath);
  const auto [first, last] = _observers.equal_range(keyPath);
  // The copy leaves out observers added during the round. Each pointer is looked up again before
  // use, as an observer removed meanwhile may be gone. keyPath must not view a key inside
  // _observers, whose entry could be erased before the round ends.
  for (const auto& entry : Observers(first, last)) {
    if (findObserver(entry.second, keyPath) != _observers.end()) {
      entry.second->observeChangeToObject_forKeyPath(this, keyPath);
    }
  }
}

}  // namespace ombrel::CV2012
