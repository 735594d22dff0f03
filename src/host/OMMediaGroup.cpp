#include "host/OMMediaGroup.h"

#include "host/OMMediaManager.h"

namespace ombrel {

Value OMMediaGroup::attributeForKey(std::string_view key) const {
  const std::scoped_lock lock(_mutex);
  return _attributes[key];
}

void OMMediaGroup::setAttribute(std::string_view key, Value value) {
  const std::scoped_lock lock(_mutex);
  _attributes.setIfPresent(key, std::move(value));
}

bool OMMediaGroup::hasChildGroups() const {
  const std::scoped_lock lock(_mutex);
  return !_childGroups.empty();
}

void OMMediaGroup::addChildGroup(OMMediaGroupRef group) {
  const std::scoped_lock lock(_mutex);
  _childGroups.push_back(std::move(group));
}

void OMMediaGroup::setMediaObjects(OMMediaObjects objects) {
  std::unique_lock lock(_mutex);
  if (const auto provider = _provider) {
    _mediaObjects = objects;
    lock.unlock();
    provider->setMediaObjectsArray(std::move(objects));
  } else {
    _mediaObjects = std::move(objects);
  }
  setLoaded(true);
}

OMMediaObjects OMMediaGroup::mediaObjects() {
  if (auto objects = read(_mediaObjects)) return std::move(*objects);
  const auto provider = mediaObjectsProvider();
  return provider ? provider->mediaObjects() : OMMediaObjects();
}

std::optional<OMMediaObjects> OMMediaGroup::mediaObjectsAsync() {
  if (auto objects = read(_mediaObjects)) return objects;
  const auto provider = mediaObjectsProvider();
  return provider ? provider->mediaObjectsAsync() : std::nullopt;
}

std::shared_ptr<OMMediaObjectsProvider> OMMediaGroup::mediaObjectsProvider() {
  if (auto provider = read(_provider)) return provider;
  const auto manager = _manager.lock();
  if (!manager) return nullptr;

  // The plug-in is called without the lock, since it calls back; of two threads that race, one wins.
  auto provider = manager->mediaObjectsProviderForGroup(shared_from_this());
  std::unique_lock lock(_mutex);
  // Objects that are set meanwhile cannot reach the provider themselves, since the group does not have it
  // yet.
  for (std::optional<OMMediaObjects> handedOver; provider && !_provider && handedOver != _mediaObjects;) {
    handedOver = _mediaObjects;
    lock.unlock();
    provider->setMediaObjectsArray(*handedOver);
    lock.lock();
  }
  if (!_provider) _provider = std::move(provider);
  return _provider;
}

}  // namespace ombrel
