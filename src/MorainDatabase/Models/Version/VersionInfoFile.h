#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// Where the photo application keeps a version's side file, one beside each of its masters. The files are
// neither read nor written here. A detached version has no paths.
class VersionInfoFile : public ModelTopic<LXVersion, VersionInfoFile> {
 public:
  std::optional<std::string> infoDictionaryDirectoryPath() const;
  // None unless the version has a raw and a JPEG master.
  std::optional<std::string> alternateInfoDictionaryDirectoryPath() const;
  std::optional<std::string> alternateInfoDictionaryPath() const;

  // Whether a change of that value would have to be written to the file.
  static bool keyPathAffectsInfoDictionary(std::string_view keyPath);

  // Inert in a read-only library.
  Dictionary infoDictionaryUsingContext(const Value& /*context*/) const { return {}; }
  void loadFromInfoDictionary(const Dictionary& /*info*/) {}
  void applyPropertiesFromInfoDictionary_import(const Dictionary& /*info*/, bool /*isImport*/) {}

 protected:
  std::optional<std::string> ownInfoDictionaryPath() const;

 private:
  std::optional<std::string> fileIn(const std::optional<std::string>& directory) const;
};

}  // namespace ombrel::CV2012
