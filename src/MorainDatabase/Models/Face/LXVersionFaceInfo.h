#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/Face/FaceKey.h"
#include "platform/values/Bytes.h"

namespace ombrel::CV2012 {

// One face on one version: the face as it was detected, the person, and a picture of it, all of one library.
// Any of them may be missing. For one thread at a time.
class LXVersionFaceInfo {
  using Info = LXVersionFaceInfo;
  using Face = std::shared_ptr<LXDetectedFace>;
  using Person = std::shared_ptr<LXFaceName>;
  using Key = std::optional<FaceKey>;
  using Library = std::shared_ptr<LXDatabase>;
  // The contents of an image file.
  using Tile = std::shared_ptr<const Bytes>;

 public:
  // A face or a person brings its key and its library along; given both, the person's key holds.
  static Info initWithVersionUuid_database(std::string uuid, Library database);
  static Info initWithVersion(const LXVersion& version);
  static Info initWithFaceKey(Key key);
  static Info initWithFaceName(const Person& person) { return Info().with(person); }
  static Info initWithDetectedFace(const Face& face) { return Info().with(face); }
  static Info initWithVersion_faceKey(const LXVersion& version, Key key);
  static Info initWithVersion_detectedFace(const LXVersion& version, const Face& face) {
    return initWithVersion(version).with(face);
  }
  static Info initWithVersionUuid_detectedFace(std::string uuid, const Face& face) {
    return initWithVersionUuid_database(std::move(uuid), nullptr).with(face);
  }
  static Info initWithVersion_faceName(const LXVersion& version, const Person& person) {
    return initWithVersion(version).with(person);
  }
  static Info initWithVersion_detectedFace_faceName(const LXVersion& version, const Face& face,
                                                    const Person& person) {
    return initWithVersion(version).with(face).with(person);
  }

  // Empty for none.
  const std::string& versionUuid() const { return _versionUuid; }
  void setVersionUuid(std::string uuid) { _versionUuid = std::move(uuid); }
  std::shared_ptr<LXVersion> version() const;
  const Library& database() const { return _database; }
  void setDatabase(Library database) { _database = std::move(database); }

  // A new face or person moves this to its library, and leaves the key as it is.
  const Face& detectedFace() const { return _detectedFace; }
  void setDetectedFace(const Face& face);
  // Without one, looks for the person who has the key.
  const Person& faceName();
  void setFaceName(const Person& person);

  Key faceKey() const { return _faceKey; }
  void setFaceKey(Key key) { _faceKey = key; }
  Key correlatedFaceKey() const;

  const Tile& faceTile() const { return _faceTile; }
  void setFaceTile(Tile tile) { _faceTile = std::move(tile); }
  // Inert: no tile is ever rendered here.
  Tile faceTileWithReadyHandler(const auto& /*handler*/) const { return nullptr; }

  std::string description() const;

 private:
  Info& with(const Face& face);
  Info& with(const Person& person);

  std::string _versionUuid;
  Face _detectedFace;
  Person _faceName;
  Key _faceKey;
  Tile _faceTile;
  Library _database;
};

}  // namespace ombrel::CV2012
