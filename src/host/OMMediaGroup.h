#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/OMGroupTypes.h"
#include "host/OMImage.h"
#include "host/OMMediaObject.h"
#include "host/OMMediaObjectsProvider.h"

namespace ombrel {

class OMMediaGroup;
class OMMediaManager;
using OMMediaGroupRef = std::shared_ptr<OMMediaGroup>;
using OMMediaGroups = std::vector<OMMediaGroupRef>;

// A node of the tree that a plug-in presents: a project, an album, a place. It owns its children and its
// provider, and does not keep its plug-in alive. Safe on any thread.
class OMMediaGroup : public std::enable_shared_from_this<OMMediaGroup> {
 public:
  static constexpr std::string_view kBoxedName = "OMMediaGroup";

  OMMediaGroup(std::weak_ptr<OMMediaManager> manager, std::string_view typeIdentifier,
               std::string_view groupID)
      : _manager(std::move(manager)), _typeIdentifier(typeIdentifier), _groupID(groupID) {}

  // Both are empty when the group has none.
  const std::string& typeIdentifier() const { return _typeIdentifier; }
  const std::string& groupID() const { return _groupID; }
  std::int64_t mediaGroupType() const { return mediaGroupTypeForIdentifier(_typeIdentifier); }

  std::optional<Text> name() const { return read(_name); }
  std::optional<std::string> parentID() const { return read(_parentID); }
  std::optional<std::string> url() const { return read(_url); }
  std::optional<Date> modificationDate() const { return read(_modificationDate); }
  OMImageRef icon() const { return read(_icon); }
  Dictionary attributes() const { return read(_attributes); }
  Value attributeForKey(std::string_view key) const;
  OMMediaGroups childGroups() const { return read(_childGroups); }
  bool hasChildGroups() const;

  void setName(std::optional<Text> name) { write(_name, std::move(name)); }
  void setParentID(std::optional<std::string> parentID) { write(_parentID, std::move(parentID)); }
  void setURL(std::optional<std::string> url) { write(_url, std::move(url)); }
  void setModificationDate(std::optional<Date> date) { write(_modificationDate, date); }
  void setIcon(OMImageRef icon) { write(_icon, std::move(icon)); }
  void setAttributes(Dictionary attributes) { write(_attributes, std::move(attributes)); }
  // Does nothing for the null value.
  void setAttribute(std::string_view key, Value value);
  void setChildGroups(OMMediaGroups groups) { write(_childGroups, std::move(groups)); }
  void addChildGroup(OMMediaGroupRef group);

  // Objects that are set here are what the group and its provider answer; otherwise the provider fetches.
  void setMediaObjects(OMMediaObjects objects);
  // As the provider answers them (OMMediaObjectsProvider), or none and empty once the plug-in is gone.
  OMMediaObjects mediaObjects();
  std::optional<OMMediaObjects> mediaObjectsAsync();
  // Always the same one. Null when the plug-in went away before the first call.
  std::shared_ptr<OMMediaObjectsProvider> mediaObjectsProvider();

  bool isLoading() const { return _state == State::kLoading; }
  bool isLoaded() const { return _state == State::kLoaded; }
  void setLoading() { _state = State::kLoading; }
  void setLoaded(bool loaded) { _state = loaded ? State::kLoaded : State::kNotLoaded; }

 private:
  enum class State : std::uint8_t { kNotLoaded, kLoading, kLoaded };

  template <class T>
  T read(const T& field) const {
    const std::scoped_lock lock(_mutex);
    return field;
  }
  template <class T>
  void write(T& field, T value) {
    const std::scoped_lock lock(_mutex);
    std::swap(field, value);
  }

  const std::weak_ptr<OMMediaManager> _manager;
  const std::string _typeIdentifier;
  const std::string _groupID;
  std::atomic<State> _state = State::kNotLoaded;

  mutable std::mutex _mutex;
  std::optional<Text> _name;
  std::optional<std::string> _parentID;
  std::optional<std::string> _url;
  std::optional<Date> _modificationDate;
  OMImageRef _icon;
  Dictionary _attributes;
  OMMediaGroups _childGroups;
  std::optional<OMMediaObjects> _mediaObjects;
  std::shared_ptr<OMMediaObjectsProvider> _provider;
};

}  // namespace ombrel
