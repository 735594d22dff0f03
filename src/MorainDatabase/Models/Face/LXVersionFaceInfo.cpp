/*
 * Builds the record that ties a face to a version and looks up what it doesn't hold yet. The
 * factories start from an empty value, fill in the version or key, and then let with() add a face
 * or a person, the later one overriding the key of the earlier. The lookups for the version and
 * the person read through the one library pointer that these steps leave behind.
 */
#include "MorainDatabase/Models/Face/LXVersionFaceInfo.h"

#include <string_view>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Face/LXDetectedFace.h"
#include "MorainDatabase/Models/Face/LXFaceName.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {

LXVersionFaceInfo LXVersionFaceInfo::initWithVersionUuid_database(std::string uuid, Library database) {
  Info info;
  info._versionUuid = std::move(uuid);
  info._database = std::move(database);
  return info;
}

LXVersionFaceInfo LXVersionFaceInfo::initWithVersion(const LXVersion& version) {
  return initWithVersionUuid_database(version.uuid(), version.lxDatabase());
}

LXVersionFaceInfo LXVersionFaceInfo::initWithFaceKey(Key key) {
  Info info;
  info._faceKey = key;
  return info;
}

LXVersionFaceInfo LXVersionFaceInfo::initWithVersion_faceKey(const LXVersion& version, Key key) {
  Info info = initWithVersion(version);
  info._faceKey = key;
  return info;
}

// The setter brings only the library, so the key is copied here. A null face clears the face but
// keeps the key and library already set.
LXVersionFaceInfo& LXVersionFaceInfo::with(const Face& face) {
  setDetectedFace(face);
  if (face) _faceKey = face->faceKey();
  return *this;
}

// Runs after the face's step when both are given: a face with key 5 and then a person with key 8
// leave 8.
LXVersionFaceInfo& LXVersionFaceInfo::with(const Person& person) {
  setFaceName(person);
  if (person) _faceKey = person->faceKey();
  return *this;
}

std::shared_ptr<LXVersion> LXVersionFaceInfo::version() const {
  return LXVersion::modelForUuid_fromDatabase(_versionUuid, _database.get());
}

// Setting the same face again doesn't touch the library, so one chosen through setDatabase in
// between survives. Null drops the face and keeps the library.
void LXVersionFaceInfo::setDetectedFace(const Face& face) {
  if (face && face != _detectedFace) _database = face->lxDatabase();
  _detectedFace = face;
}

// A person once found is kept, even if the key or library changes later; setFaceName(nullptr)
// makes the next call look again. A miss isn't remembered, so each further call repeats the query.
const std::shared_ptr<LXFaceName>& LXVersionFaceInfo::faceName() {
  if (!_faceName && _database && _faceKey) {
    _faceName = LXFaceName::anyModelFromDatabase_where(_database.get(), "faceKey=?", {*_faceKey});
  }
  return _faceName;
}

void LXVersionFaceInfo::setFaceName(const Person& person) {
  if (person && person != _faceName) _database = person->lxDatabase();
  _faceName = person;
}

std::optional<FaceKey> LXVersionFaceInfo::correlatedFaceKey() const {
  return _detectedFace ? _detectedFace->correlatedFaceKey() : std::nullopt;
}

std::string LXVersionFaceInfo::description() const {
  const auto uuidOf = [](const auto& model) { return model ? std::string_view(model->uuid()) : "(null)"; };
  return fmt::format("v:{}, df:{}, fn:{}, ft:{}", _versionUuid, uuidOf(_detectedFace), uuidOf(_faceName),
                     fmt::ptr(_faceTile.get()));
}

}  // namespace ombrel::CV2012
