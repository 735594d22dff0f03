/*
 * Builds what a detected face needs beyond plain column reads: its description, its info file
 * path, its person's name and the bulk loading of feature points and blobs. A load first collects
 * the ids of the faces that still lack the data, then hands them to the table in one query. The
 * load methods write to no face themselves; cacheFaceFeature and the buffer methods are the way in
 * for the data. Feature points are copied in and out under shortLock(), while a buffer is replaced
 * as one shared object.
 */
#include "MorainDatabase/Models/Face/LXDetectedFace.h"

#include <functional>
#include <mutex>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Face/LXFaceName.h"
#include "MorainDatabase/Tables/FaceTables.h"
#include "platform/values/Saturate.h"
#include "sqlaccess/connection/QdKCanceler.h"
#include "sqlaccess/containers/ids/QdLockedRidList.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kDetectedFaceExtension = "cvdetected";
// Filters both the feature table and the blob table, so both need this column. The #? takes a
// whole id list, where a plain ? takes one value.
constexpr std::string_view kWhereFaceInList = "detectedFaceId in (#?)";

// The getter's result is tested as a bool, so a flag and a shared pointer both serve: a null
// pointer counts as lacking. The faces themselves must not be null.
QdRidList idsOfFacesWithout(const LXDetectedFace::Faces& faces, auto has) {
  QdRidList ids;
  for (const auto& face : faces) {
    if (!std::invoke(has, *face)) ids.setRid(face->modelId());
  }
  return ids;
}

// No buffer gives null, but a buffer of zero bytes gives a pointer that is not null. The blob
// loader tells the two apart by that.
std::shared_ptr<const Bytes> shared(std::optional<Bytes> buffer) {
  return buffer ? std::make_shared<const Bytes>(std::move(*buffer)) : nullptr;
}

std::string describePair(double first, double second) {
  return Size{singlePrecision(first), singlePrecision(second)}.description();
}

}  // namespace

std::string LXDetectedFace::description() const {
  return fmt::format("{} faceKey = {}, correlatedFaceKey ={}, confidence = {:.2f}, position={}, size={}",
                     LXModel::description(), static_cast<std::int64_t>(faceKey().value_or(0)),
                     static_cast<std::int64_t>(_correlatedFaceKey.value_or(0)), _confidence,
                     describePair(_topLeftX, _topLeftY), describePair(_width, _height));
}

std::optional<std::string> LXDetectedFace::infoDictionaryPath() const {
  return infoDictionaryPathForUuid_forDatabase(uuid(), database().get());
}

std::optional<std::string> LXDetectedFace::infoDictionaryPathForUuid_forDatabase(std::string_view uuid,
                                                                                 QdDatabase* database) {
  return infoFilePath(database, &LXDatabase::detectedFacesDirectoryPath, uuid, kDetectedFaceExtension);
}

// A new face uses its own id as its key, so ids and keys share one number range. Drawing the key
// from the face table's id sequence keeps it apart from the ids of later faces.
std::optional<FaceKey> LXDetectedFace::newFaceKey(QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXDetectedFaceEntity* table = library->detectedFaceEntity();
  const FaceKey key = table ? table->nextModelId() : 0;
  return key == 0 ? std::nullopt : std::optional(key);
}

// A key column that was loaded as NULL gives null without a query.
std::shared_ptr<LXFaceName> LXDetectedFace::faceName() const {
  return faceKey() ? LXFaceName::anyModelFromDatabase_where(database().get(), "faceKey=?", {faceKey()})
                   : nullptr;
}

// Looks in the library's set of named keys, from which LXFaceName::deleteModel removes a key. A
// face without a key is looked up as 0.
bool LXDetectedFace::isNamed() const {
  return lxDatabase()->namedFaceKeysCache()->isSet(faceKey().value_or(0));
}

std::array<Point, LXDetectedFace::kFeatureCount> LXDetectedFace::faceFeatureLocations() const {
  const std::scoped_lock lock(shortLock());
  return _featureLocations;
}

std::array<double, LXDetectedFace::kFeatureCount> LXDetectedFace::faceFeatureConfidences() const {
  const std::scoped_lock lock(shortLock());
  return _featureConfidences;
}

void LXDetectedFace::cacheFaceFeature(std::int32_t index, Point location, double confidence) {
  // The cast turns a negative index into a huge one, so one comparison covers both ends: 10 is the
  // last index accepted, while 11 and -1 are dropped.
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= kFeatureCount) return;
  const std::scoped_lock lock(shortLock());
  _featureLocations[slot] = location;
  _featureConfidences[slot] = confidence;
}

void LXDetectedFace::cacheRecogBuffer(std::optional<Bytes> buffer) {
  _recogBuffer.reset(shared(std::move(buffer)));
}

void LXDetectedFace::cacheHistogram64Buffer(std::optional<Bytes> buffer) {
  _histogram64Buffer.reset(shared(std::move(buffer)));
}

void LXDetectedFace::loadFaceFeaturesForFaces_withCancel(const Faces& faces, const QdKCanceler* canceler) {
  const QdRidList ids = idsOfFacesWithout(faces, &LXDetectedFace::hasLoadedFaceFeatures);
  // Ids that are not empty prove that there is at least one face to take the library from, so this
  // test has to come first.
  if (ids.isEmpty() || isCanceled(canceler)) return;
  const auto library = lxDatabaseForModels(faces);
  if (auto* table = library->faceFeatureEntity()) {
    table->loadFaceFeaturesWithCancel_where(canceler, kWhereFaceInList, {ids});
  }
}

void LXDetectedFace::loadDetectedFaceBlobsForFaces_withCancel(const Faces& faces,
                                                              const QdKCanceler* canceler) {
  // The recognition buffer alone decides. A face that has it is skipped even if its histogram is
  // null.
  const QdRidList ids = idsOfFacesWithout(faces, &LXDetectedFace::recogBuffer);
  if (ids.isEmpty() || isCanceled(canceler)) return;
  const auto library = lxDatabaseForModels(faces);
  if (auto* table = library->detectedFaceBlobEntity()) {
    table->loadDetectedFaceBlobsWithCancel_where(canceler, kWhereFaceInList, {ids});
  }
}

void LXDetectedFace::prefetchRelationships_forObjects(const std::set<std::string>& names,
                                                      const Faces& faces) {
  // The two names are tested independently, so both loads may run; other names are ignored.
  if (names.contains(std::string(LXDetectedFaceFeatures))) loadFaceFeaturesForFaces(faces);
  if (names.contains(std::string(LXDetectedFaceBlobs))) loadDetectedFaceBlobsForFaces(faces);
}

}  // namespace ombrel::CV2012
