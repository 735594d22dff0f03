/*
 * Keeps a face's column values in plain members, filled by the cache methods and read by the
 * getters. The cache methods change the object in memory and write nothing to the database.
 * Feature points and recognition data are kept apart and stay absent until a bulk load brings them
 * in. They may be used from several threads, whereas the column members have no lock here, so a
 * face's columns should be filled before threads share it. The person is known by a key, and the
 * methods that would change the person do nothing.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/Face/FaceKey.h"
#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/threads/Lazy.h"
#include "platform/values/Geometry.h"

namespace ombrel::CV2012 {

// The relationships that faces prefetch.
inline constexpr std::string_view LXDetectedFaceFeatures = "faceFeatures";
// prefetchRelationships_forObjects compares the requested names with these exact strings.
inline constexpr std::string_view LXDetectedFaceBlobs = "faceBlobs";

// A face that was found in a master image. A library without "Faces.db" has none.
class LXDetectedFace : public KeepsRecentChange<LXModel>, public QdQueries<LXDetectedFace> {
 public:
  using Faces = ModelsOf<LXDetectedFace>;
  // Feature indexes run from 0 to 10. Both feature arrays have this size, so one index names the
  // same feature in each.
  static constexpr std::size_t kFeatureCount = 11;

  // ---- Columns

  // A new face stands for a new person, whose key is the face's own id.
  std::optional<FaceKey> faceKey() const { return _faceKey.value_or(modelId()); }
  // Refers to the face's own member. Copy the text if it must outlive the face or the next
  // cacheMasterUuid.
  const std::optional<std::string>& masterUuid() const { return _masterUuid; }
  // The other master of a raw-plus-JPEG pair.
  const std::optional<std::string>& altMasterUuid() const { return _altMasterUuid; }
  // Unlike faceKey(), this has no fallback to the face's id: an empty result is simply passed on.
  std::optional<FaceKey> correlatedFaceKey() const { return _correlatedFaceKey; }
  const MaybeText& ownerServiceKey() const { return _ownerServiceKey; }
  // Its number within the master.
  std::optional<std::int64_t> faceIndex() const { return _faceIndex; }
  double width() const { return _width; }
  double height() const { return _height; }
  double topLeftX() const { return _topLeftX; }
  double topLeftY() const { return _topLeftY; }
  double topRightX() const { return _topRightX; }
  double topRightY() const { return _topRightY; }
  double bottomLeftX() const { return _bottomLeftX; }
  double bottomLeftY() const { return _bottomLeftY; }
  double bottomRightX() const { return _bottomRightX; }
  double bottomRightY() const { return _bottomRightY; }
  double confidence() const { return _confidence; }
  double sharpness() const { return _sharpness; }
  double exposureValue() const { return _exposureValue; }
  bool rejected() const { return _rejected; }
  // Empty means that no count is known, which is not the same as a count of 0.
  std::optional<std::int64_t> faceCount() const { return _faceCount; }
  bool ignore() const { return _ignore; }
  std::optional<std::int64_t> faceFlags() const { return _faceFlags; }
  bool hasFaceTile() const { return _hasFaceTile; }
  // A reference to the member, valid until the face goes away or cacheTileFacePosition replaces
  // the value.
  const Value& tileFacePosition() const { return _tileFacePosition; }
  double faceAngle() const { return _faceAngle; }
  double faceDirectionAngle() const { return _faceDirectionAngle; }
  double faceSkinScore() const { return _faceSkinScore; }
  bool skippedInUnnamedFaces() const { return _skippedInUnnamedFaces; }

  // Engages the outer optional even for an empty key, which ends the fallback to the model's id.
  // For a face with id 42, faceKey() gives 42 before this call, 7 after cacheFaceKey(7), and
  // nothing after cacheFaceKey(std::nullopt).
  void cacheFaceKey(std::optional<FaceKey> key) { _faceKey.emplace(key); }
  void cacheMasterUuid(std::optional<std::string> uuid) { _masterUuid = std::move(uuid); }
  void cacheAltMasterUuid(std::optional<std::string> uuid) { _altMasterUuid = std::move(uuid); }
  void cacheCorrelatedFaceKey(std::optional<FaceKey> key) { _correlatedFaceKey = key; }
  void cacheOwnerServiceKey(MaybeText key) { _ownerServiceKey = std::move(key); }
  void cacheFaceIndex(std::optional<std::int64_t> index) { _faceIndex = index; }
  void cacheWidth(double width) { _width = width; }
  void cacheHeight(double height) { _height = height; }
  void cacheTopLeftX(double x) { _topLeftX = x; }
  void cacheTopLeftY(double y) { _topLeftY = y; }
  void cacheTopRightX(double x) { _topRightX = x; }
  void cacheTopRightY(double y) { _topRightY = y; }
  void cacheBottomLeftX(double x) { _bottomLeftX = x; }
  void cacheBottomLeftY(double y) { _bottomLeftY = y; }
  void cacheBottomRightX(double x) { _bottomRightX = x; }
  void cacheBottomRightY(double y) { _bottomRightY = y; }
  // Stored as given, without a check or clamp, like the other numbers here.
  void cacheConfidence(double confidence) { _confidence = confidence; }
  void cacheSharpness(double sharpness) { _sharpness = sharpness; }
  void cacheExposureValue(double value) { _exposureValue = value; }
  void cacheRejected(bool rejected) { _rejected = rejected; }
  void cacheFaceCount(std::optional<std::int64_t> count) { _faceCount = count; }
  void cacheIgnore(bool ignore) { _ignore = ignore; }
  void cacheFaceFlags(std::optional<std::int64_t> flags) { _faceFlags = flags; }
  void cacheHasFaceTile(bool hasFaceTile) { _hasFaceTile = hasFaceTile; }
  void cacheTileFacePosition(Value position) { _tileFacePosition = std::move(position); }
  void cacheFaceAngle(double angle) { _faceAngle = angle; }
  void cacheFaceDirectionAngle(double angle) { _faceDirectionAngle = angle; }
  void cacheFaceSkinScore(double score) { _faceSkinScore = score; }
  void cacheSkippedInUnnamedFaces(bool skipped) { _skippedInUnnamedFaces = skipped; }

  // Rests on the presence of the other master's uuid and not on its text. A master without a
  // partner must therefore be cached as std::nullopt, since an empty string would count as a pair.
  bool isRawPlusJpeg() const { return _altMasterUuid.has_value(); }
  // The face merely carries this flag; none of its own methods acts on it.
  bool suspendRefreshForUndo() const { return _suspendRefreshForUndo; }
  void setSuspendRefreshForUndo(bool suspend) { _suspendRefreshForUndo = suspend; }
  std::string description() const override;
  std::optional<std::string> infoDictionaryPath() const override;
  // Needs just the uuid, so the path can be found without loading the face.
  static std::optional<std::string> infoDictionaryPathForUuid_forDatabase(std::string_view uuid,
                                                                          QdDatabase* database);

  // ---- The person

  // A key that no face has, as its key or as its id, and that is not handed out again. None without faces.
  static std::optional<FaceKey> newFaceKey(QdDatabase* database);
  std::shared_ptr<LXFaceName> faceName() const;
  bool isNamed() const;

  // ---- Feature points and recognition data: zero and null until they have been loaded. Safe on any thread.

  std::array<Point, kFeatureCount> faceFeatureLocations() const;
  // Slot for slot in step with faceFeatureLocations(). Both return copies, which stay unchanged
  // when features are cached later.
  std::array<double, kFeatureCount> faceFeatureConfidences() const;
  // A zero in the arrays may be a real value or a slot that was not filled, so ask this before
  // trusting one.
  bool hasLoadedFaceFeatures() const { return modelFlagForFlag(kHasLoadedFaceFeatures); }
  // Starts no load. The shared pointer keeps the bytes alive for its holder even after
  // cacheRecogBuffer has put others in their place.
  std::shared_ptr<const Bytes> recogBuffer() const { return _recogBuffer.peek(); }
  std::shared_ptr<const Bytes> histogram64Buffer() const { return _histogram64Buffer.peek(); }

  // Ignores an index that is out of range.
  void cacheFaceFeature(std::int32_t index, Point location, double confidence);
  // cacheFaceFeature does not set this flag. Whoever fills the slots must set it after the last
  // one, or the next bulk load asks for the face again. Setting it also marks a face that turned
  // out to have no features.
  void setHasLoadedFaceFeatures(bool loaded) { setModelFlagTo_forFlag(loaded, kHasLoadedFaceFeatures); }
  void cacheRecogBuffer(std::optional<Bytes> buffer);
  void cacheHistogram64Buffer(std::optional<Bytes> buffer);

  // One query, on the calling thread, for those of the faces that lack them.
  static void loadFaceFeaturesForFaces_withCancel(const Faces& faces, const QdKCanceler* canceler);
  // The null canceler means that nobody can stop this load.
  static void loadFaceFeaturesForFaces(const Faces& faces) {
    loadFaceFeaturesForFaces_withCancel(faces, nullptr);
  }
  static void loadDetectedFaceBlobsForFaces_withCancel(const Faces& faces, const QdKCanceler* canceler);
  // Faces that already have a recognition buffer are left out of the query, so repeating the call
  // for them is cheap.
  static void loadDetectedFaceBlobsForFaces(const Faces& faces) {
    loadDetectedFaceBlobsForFaces_withCancel(faces, nullptr);
  }
  static void prefetchRelationships_forObjects(const std::set<std::string>& names, const Faces& faces);

  // ---- Inert: no face ever changes its person.

  std::optional<FaceKey> newFaceKey() { return std::nullopt; }
  void setFaceName(const LXFaceName* /*name*/) {}
  static void setFaceKey_inFaces(FaceKey /*key*/, const Faces& /*faces*/) {}
  // LXFaceName::notifyMastersOfFaceNameChange ends here, so a changed name reaches no master.
  static void notifyMastersOfFaceChangeForFaces(const Faces& /*faces*/) {}

 private:
  // Kept among the model's own flags, so a further flag of this class must take a different bit.
  static constexpr std::uint32_t kHasLoadedFaceFeatures = kFirstModelFlag;

  std::optional<std::optional<FaceKey>> _faceKey;  // Engaged once the column is loaded, which may be NULL.
  std::optional<std::string> _masterUuid;
  std::optional<std::string> _altMasterUuid;
  std::optional<FaceKey> _correlatedFaceKey;
  MaybeText _ownerServiceKey;
  std::optional<std::int64_t> _faceIndex;
  // The size and the four corners are separate columns, and nothing here derives one from another.
  // Code that changes the rectangle must set them all.
  double _width = 0;
  double _height = 0;
  double _topLeftX = 0;
  double _topLeftY = 0;
  double _topRightX = 0;
  double _topRightY = 0;
  double _bottomLeftX = 0;
  double _bottomLeftY = 0;
  double _bottomRightX = 0;
  double _bottomRightY = 0;
  double _confidence = 0;
  double _sharpness = 0;
  double _exposureValue = 0;
  std::optional<std::int64_t> _faceCount;
  std::optional<std::int64_t> _faceFlags;
  Value _tileFacePosition;
  double _faceAngle = 0;
  double _faceDirectionAngle = 0;
  double _faceSkinScore = 0;
  bool _rejected = false;
  bool _ignore = false;
  bool _hasFaceTile = false;
  bool _skippedInUnnamedFaces = false;
  // Atomic, so one thread may set it while another reads it, unlike the plain members above.
  std::atomic<bool> _suspendRefreshForUndo = false;

  // shortLock() guards these two.
  std::array<Point, kFeatureCount> _featureLocations = {};
  std::array<double, kFeatureCount> _featureConfidences = {};
  // Not covered by shortLock(): the holder itself has to cope with a peek during a reset.
  Cached<Bytes> _recogBuffer;
  Cached<Bytes> _histogram64Buffer;
};

}  // namespace ombrel::CV2012
