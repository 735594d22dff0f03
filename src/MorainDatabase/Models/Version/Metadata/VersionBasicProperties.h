#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// The metadata area that no table holds: names, marks, dates and sizes, from the version and its relations.
class VersionBasicProperties : public ModelTopic<LXVersion, VersionBasicProperties> {
 public:
  // A snapshot, never null, built on first use. It has no entry for a missing value, none for "Flagged"
  // unless the version is, and none about the picture for a sound.
  std::shared_ptr<const Dictionary> basicProperties() const;
  std::shared_ptr<const Dictionary> async_basicProperties() const { return basicProperties(); }
  // One value, worked out afresh and without the others. "Flagged" is true or false here.
  Value basicValueForKey(std::string_view key) const;
  // The texts among them, as the library stores them for searching.
  Dictionary storedBasicProperties() const;

  // Once the properties are built, refreshes those behind the key path and tells the observers.
  void updatePropertiesForKeyPath(std::string_view keyPath) const;
  void receiveFileSize(std::optional<std::int64_t> bytes) const;

  // Inert in a read-only library.
  void rewriteBasicProperties() {}
  void setLabelFromMetadata(const Dictionary& /*metadata*/) {}

 private:
  std::shared_ptr<const Dictionary> keptProperties() const;
  void store(std::string_view key, Value value) const;

  TopicState<Cached<Dictionary>> _properties;
};

}  // namespace ombrel::CV2012
