#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "MorainDatabase/Models/Face/FaceKey.h"
#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A person's link to an outside service.
class LXFaceExternal : public KeepsRecentChange<LXModel>, public QdQueries<LXFaceExternal> {
 public:
  // Not stored, and without an id. Null without a table.
  static std::shared_ptr<LXFaceExternal> initInDatabase(QdDatabase* database);

  std::optional<FaceKey> faceKey() const { return _faceKey; }
  const std::optional<std::string>& serviceKey() const { return _serviceKey; }
  // What the service calls the person.
  const std::optional<std::string>& reference() const { return _reference; }

  void cacheFaceKey(std::optional<FaceKey> key) { _faceKey = key; }
  void cacheServiceKey(std::optional<std::string> key) { _serviceKey = std::move(key); }
  void cacheReference(std::optional<std::string> reference) { _reference = std::move(reference); }

  std::optional<std::string> infoDictionaryPath() const override;

  // ---- Inert: nothing is imported.

  static std::shared_ptr<LXFaceExternal> initWithTavrinFaceExternal_faceKey_database(
      const Value& /*link*/, FaceKey /*key*/, QdDatabase* /*database*/) {
    return nullptr;
  }

 private:
  std::optional<FaceKey> _faceKey;
  std::optional<std::string> _serviceKey;
  std::optional<std::string> _reference;
};

}  // namespace ombrel::CV2012
