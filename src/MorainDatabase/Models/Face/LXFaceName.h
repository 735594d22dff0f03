#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/Face/FaceKey.h"
#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/LazyBlob.h"
#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A person who has a name. A library without "Faces.db" has none.
class LXFaceName : public KeepsRecentChange<LXModel>, public QdQueries<LXFaceName> {
 public:
  // With a new uuid, last in the manual order, and not stored. Null without a table.
  static std::shared_ptr<LXFaceName> initInDatabase(QdDatabase* database);

  // Searches the names and not the full names. The pattern's escape character is the backslash. Repeating the
  // database's last search costs no query.
  static QdRidList faceKeysForLikePattern_fromDatabase(std::string_view pattern, QdDatabase* database);
  // Those whose name or full name begins with the text, in ascending id order.
  static ModelsOf<LXFaceName> faceNamesMatchingPartialString_fromDatabase(std::string_view text,
                                                                          QdDatabase* database);

  // ---- Columns

  std::optional<FaceKey> faceKey() const { return _faceKey; }
  // The version that shows the person's key photo.
  const std::optional<std::string>& keyVersionUuid() const { return _keyVersionUuid; }
  const std::optional<std::string>& name() const { return _name; }
  const std::optional<std::string>& fullName() const { return _fullName; }
  const std::optional<std::string>& email() const { return _email; }
  bool similarFacesCached() const { return _similarFacesCached; }
  bool similarFacesOpen() const { return _similarFacesOpen; }
  std::optional<std::int64_t> manualOrder() const { return _manualOrder; }
  // Read on first use; null when there are none.
  std::shared_ptr<const Bytes> attrs() const { return _attrs.get(*this, "attrs"); }

  void cacheFaceKey(std::optional<FaceKey> key) { _faceKey = key; }
  void cacheKeyVersionUuid(std::optional<std::string> uuid) { _keyVersionUuid = std::move(uuid); }
  void cacheName(std::optional<std::string> name) { _name = std::move(name); }
  void cacheFullName(std::optional<std::string> fullName) { _fullName = std::move(fullName); }
  void cacheEmail(std::optional<std::string> email) { _email = std::move(email); }
  void cacheSimilarFacesCached(bool cached) { _similarFacesCached = cached; }
  void cacheSimilarFacesOpen(bool isOpen) { _similarFacesOpen = isOpen; }
  void cacheManualOrder(std::optional<std::int64_t> order) { _manualOrder = order; }
  void cacheAttrs(std::optional<Bytes> attrs) { _attrs.set(std::move(attrs)); }

  // A setting of the whole library.
  bool detailShowsFaces() const;
  std::optional<std::string> infoDictionaryPath() const override;
  static std::optional<std::string> infoDictionaryPathForUuid_forDatabase(std::string_view uuid,
                                                                          QdDatabase* database);

  // The files stay as they are, but the person's faces count as unnamed until the library closes.
  void deleteModel() override;
  void notifyMastersOfFaceNameChange() const;

  // ---- Inert: nothing is imported or stored.

  static std::shared_ptr<LXFaceName> initWithTavrinFaceName_faceKey_versionUuid_database(
      const Value& /*name*/, FaceKey /*key*/, std::string_view /*versionUuid*/, QdDatabase* /*database*/) {
    return nullptr;
  }
  void setDetailShowsFaces(bool /*shows*/) {}

 private:
  std::optional<FaceKey> _faceKey;
  std::optional<std::string> _keyVersionUuid;
  std::optional<std::string> _name;
  std::optional<std::string> _fullName;
  std::optional<std::string> _email;
  std::optional<std::int64_t> _manualOrder;
  bool _similarFacesCached = false;
  bool _similarFacesOpen = false;
  LazyBlob _attrs;
};

}  // namespace ombrel::CV2012
