/*
 * Holds one suggestion in memory: two person keys, the id of a face, a score and an ignored flag.
 * The cache methods fill the members and store nothing in the database.
 */
#pragma once

#include <memory>
#include <optional>

#include "MorainDatabase/Models/Face/FaceKey.h"
#include "MorainDatabase/Models/LXModel.h"

namespace ombrel::CV2012 {

// A suggestion that a face may show a certain person.
class LXSimilarFaces : public LXModel, public QdQueries<LXSimilarFaces> {
 public:
  // Not stored, and without an id. Null without a table.
  static std::shared_ptr<LXSimilarFaces> initInDatabase(QdDatabase* database);

  std::optional<FaceKey> seedFaceKey() const { return _seedFaceKey; }
  std::optional<FaceKey> faceKey() const { return _faceKey; }
  std::optional<Rid> detectedFaceId() const { return _detectedFaceId; }
  double score() const { return _score; }
  bool ignored() const { return _ignored; }
  std::shared_ptr<LXDetectedFace> detectedFace() const;

  void cacheSeedFaceKey(std::optional<FaceKey> key) { _seedFaceKey = key; }
  void cacheFaceKey(std::optional<FaceKey> key) { _faceKey = key; }
  void cacheDetectedFaceId(std::optional<Rid> id) { _detectedFaceId = id; }
  void cacheScore(double score) { _score = score; }
  void cacheIgnored(bool ignored) { _ignored = ignored; }

 private:
  std::optional<FaceKey> _seedFaceKey;
  std::optional<FaceKey> _faceKey;
  // Just the id, so a suggestion does not keep the face's model alive.
  std::optional<Rid> _detectedFaceId;
  // An unset score reads as 0 and cannot be told from a real zero, unlike the optional members,
  // which show that they are unset.
  double _score = 0;
  bool _ignored = false;
};

}  // namespace ombrel::CV2012
