/*
 * Builds the group of people, with a child group for each named person who has pictures to show.
 * The faces are loaded by face key, then the persons are taken in album order and joined to their
 * faces by that key. Meanwhile a FaceAnnotator gathers the faces of each media object across all
 * persons, and hands them over as attributes once the last person is done. Whether rectangles were
 * passed in decides which of two forms those attributes take.
 */
#include "plugin/groups/FacesGroup.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/SchemaVersions.h"
#include "host/OMKeys.h"
#include "host/OMMediaBrowserUtilities.h"
#include "platform/files/Paths.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/groups/FaceRectangles.h"
#include "plugin/groups/GroupWalks.h"

namespace ombrel::plugin {
namespace {

// One named face on one version.
struct VersionFaceIndex {
  Rid versionId = 0;
  std::uint64_t faceIndex = 0;
  Rect faceRect;  // Zero where the table has none.
};

using FaceData = std::unordered_map<std::int64_t, std::vector<VersionFaceIndex>>;

// A named row of LXFaceName. faceKey finds the person's faces in FaceData; faceKeyText is the same
// number as text, made once for all the entries that carry it.
struct Person {
  std::string uuid;
  Text name;
  std::int64_t faceKey = 0;
  Text faceKeyText;
  std::optional<std::string> keyVersionUuid;
  std::optional<std::int64_t> manualOrder;
};

// A library may lack either face table, and then has no faces; one that it has and cannot read fails the
// load.
FaceData _loadFaceData(LXDatabase& database) {
  // Positions in the select below, so both must keep the same order. The last four have a column
  // only when hasRectangles is true.
  enum Column { kFaceKey, kVersionId, kFaceIndex, kLeft, kTop, kWidth, kHeight };
  // Naming the rectangle columns in a library whose table lacks them would make the whole query
  // fail.
  const bool hasRectangles = database.schemaMinorVersion() >= kSchemaChange_LXVersionFaceContentFaceRect;
  const std::string sql =
      fmt::format("select faceKey, versionId, faceIndex{} from LXVersionFaceContent where isNamed = 1",
                  hasRectangles ? ", faceRectLeft, faceRectTop, faceRectWidth, faceRectHeight" : "");
  FaceData faces;
  scanIfThere(database, kLibraryFileName, "LXVersionFaceContent", sql, [&](const QdKResultSet& row) {
    const auto faceKey = row.intNumberForColumnIndex(kFaceKey);
    // Without a face key there is no person to join the face to.
    if (!faceKey) return;
    const Rect rectangle = {row.doubleForColumnIndex(kLeft), row.doubleForColumnIndex(kTop),
                            row.doubleForColumnIndex(kWidth), row.doubleForColumnIndex(kHeight)};
    faces[*faceKey].push_back(
        {row.ridForColumnIndex(kVersionId), row.ridForColumnIndex(kFaceIndex), rectangle});
  });
  return faces;
}

// In the order of the people album.
std::vector<Person> namedPersons(LXDatabase& database) {
  enum Column { kUuid, kName, kFaceKey, kKeyVersionUuid, kManualOrder };
  std::vector<Person> persons;
  scanIfThere(
      database, kFacesFileName, "LXFaceName",
      "select uuid, name, faceKey, keyVersionUuid, manualOrder from LXFaceName where name IS NOT NULL",
      [&](const QdKResultSet& row) {
        const auto name = shownTextAt(row, kName);
        const auto faceKey = row.intNumberForColumnIndex(kFaceKey);
        if (!name || !faceKey) return;
        persons.push_back({row.stringForColumnIndex(kUuid).value_or(""), *name, *faceKey,
                           std::to_string(*faceKey), row.stringForColumnIndex(kKeyVersionUuid),
                           row.intNumberForColumnIndex(kManualOrder)});
      });

  const auto album = LXAlbum::modelForUuid_fromDatabase(LXPeopleAlbumName, &database);
  const bool isManual = album && album->isCustomSorted();
  // Without a people album the order is by name, ascending. The descriptor has no key, because the
  // function passed to the sort supplies the value: the manual place in a custom sorted album,
  // otherwise the name.
  const SortDescriptor order = {.ascending = !album || album->sortAscending(), .collation = kCaseInsensitive};
  sortUsingDescriptors(persons, std::array{order}, [isManual](const Person& person, const SortDescriptor&) {
    return isManual ? Value(person.manualOrder) : Value(person.name);
  });
  return persons;
}

// Works out the faces in media objects, and the attributes that list them.
class FaceAnnotator {
 public:
  FaceAnnotator(std::string thumbnailsFolder, const FaceRectangles* rectangles)
      : _thumbnailsFolder(std::move(thumbnailsFolder)), _rectangles(rectangles) {}

  // With rectangles, each face becomes an entry of its own in a list. Without them, faces are kept
  // by name, so an object has one for each name.
  void addFaceData_fromFaceName_toMediaObject_mediaLibraryMode(const VersionFaceIndex& face,
                                                               const Person& person, OMMediaObject& object) {
    _rectangles ? addToFaceList(face, person, object) : addToFacesByName(face, person, object);
  }

  // Each attribute is set once, because it cannot grow without being copied.
  void setAttributes(PendingAttributes& attributes) {
    for (auto& [object, faces] : _facesByName) attributes.set(*object, _facesKey, std::move(faces));
    for (auto& [object, faces] : _faceLists) {
      // Faces arrive person by person, so the list has to be put in the order of their index.
      // Being stable, the sort leaves faces of equal index in the order of the persons.
      std::ranges::stable_sort(faces, {}, indexOf);
      attributes.set(*object, _faceListKey, std::move(faces));
    }
    // The values were moved out above, so the entries must not be used again.
    _facesByName.clear();
    _faceLists.clear();
  }

 private:
  static std::uint64_t indexOf(const Value& entry) {
    return static_cast<std::uint64_t>(entry["index"].integerValue());
  }

  void addToFacesByName(const VersionFaceIndex& face, const Person& person, OMMediaObject& object) {
    const auto [entry, isNew] = _facesByName.try_emplace(&object);
    Dictionary& faces = entry->second;
    if (isNew) {
      // Starts from the faces that the object already carries. This is done only at the first
      // face, as doing it again would wipe out those gathered since.
      if (const Dictionary* known = object.attributes()[_facesKey].asDictionary()) faces = *known;
    }
    // When two faces on a picture have the same name, the lower index stays: with 3 stored, a face
    // 5 is dropped and a face 1 takes its place. An equal index also replaces the stored entry.
    if (const Value* rival = faces.find(person.name); rival && indexOf(*rival) < face.faceIndex) return;

    constexpr std::uint64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    std::string tile(object.attributes()[kFaceTilePathKey].asText().value_or(""));
    if (!tile.empty()) {
      // An index of kNotFound or more adds no suffix. Otherwise a/b with index 2 becomes
      // a/b_face2.jpg, which is then placed in the thumbnails folder, or left empty when
      // appendWithin gives no path.
      if (face.faceIndex < kNotFound) tile += fmt::format("_face{}.jpg", face.faceIndex);
      tile = paths::appendWithin(_thumbnailsFolder, tile).value_or("");
    }
    faces.set(person.name,
              Dictionary{{_hostNameKey, person.name}, {_tileKey, tile}, {_indexKey, face.faceIndex}});
  }

  void addToFaceList(const VersionFaceIndex& face, const Person& person, OMMediaObject& object) {
    std::string tile;
    if (const auto& thumbnail = object.thumbnailPath()) {
      // The alias is resolved first, so that the tile is named beside the real file. For /t/p.jpg
      // and index 2 it is /t/p_face2.jpg.
      const std::string resolved = OMMediaBrowserUtilities::aliasResolvedPath(*thumbnail);
      tile = fmt::format("{}_face{}.jpg", paths::deletingExtension(resolved), face.faceIndex);
    }
    _faceLists[&object].emplace_back(Dictionary{
        {_faceKeyKey, person.faceKeyText},
        {_tileKey, tile},
        {_indexKey, face.faceIndex},
        {_nameKey, person.name},
        {_rectangleKey, _faceRectangleForFace_faceData_inPhoto(person.faceKeyText, face, object)}});
  }

  std::string _faceRectangleForFace_faceData_inPhoto(std::string_view faceKey, const VersionFaceIndex& face,
                                                     const OMMediaObject& object) const {
    const auto& [x, y, width, height] = face.faceRect;
    // A rectangle of zeros counts as missing, and only then is the library's file asked, which may
    // mean waiting for its reader. _rectangles is not null here, as only addToFaceList calls this,
    // and that runs only with rectangles.
    if (face.faceRect == Rect()) return _rectangles->rectangleFor(object.objectID(), faceKey, face.faceIndex);
    // Doubled braces are how fmt writes a single one: 0.1, 0.2, 0.3 and 0.4 give {{0.1, 0.2},
    // {0.3, 0.4}}.
    return fmt::format("{{{{{}, {}}}, {{{}, {}}}}}", x, y, width, height);
  }

  const std::string _thumbnailsFolder;
  const FaceRectangles* const _rectangles;
  // Keyed by address, so that an object met under several persons gathers all its faces in one
  // entry. The objects must stay alive until setAttributes has run.
  std::unordered_map<OMMediaObject*, Dictionary> _facesByName;
  std::unordered_map<OMMediaObject*, Array> _faceLists;

  // Shared by all entries.
  const Text _facesKey = OMCorvelFacesAttributeKey;
  const Text _faceListKey = OMTavrinFaceListAttributeKey;
  const Text _faceKeyKey = "faceKey";
  const Text _hostNameKey = OMNameKey;
  const Text _indexKey = "index";
  const Text _nameKey = "name";
  const Text _rectangleKey = "rectangle";
  const Text _tileKey = "faceTileImagePath";
};

// Null when none of the person's pictures is shown.
OMMediaGroupRef personGroup(const TreeContext& tree, const Person& person,
                            const std::vector<VersionFaceIndex>& faces, FaceAnnotator& annotator) {
  GroupContents::Versions versions;
  std::optional<std::uint64_t> keyFaceIndex;
  for (const VersionFaceIndex& face : faces) {
    const CataloguedVersion* version = tree.catalogue.masterImageList.rowForId(face.versionId);
    // A face may lie on a version that the catalogue does not hold; it then counts for nothing.
    if (!version) continue;
    versions.push_back(version);
    if (person.keyVersionUuid == version->uuid.view()) {
      // Keeps the person's lowest face index on the key version: 4 and then 2 leaves 2. It stays
      // unset when no face lies on that version.
      keyFaceIndex = std::min(face.faceIndex, keyFaceIndex.value_or(face.faceIndex));
    }
    if (version->object) {
      annotator.addFaceData_fromFaceName_toMediaObject_mediaLibraryMode(face, person, *version->object);
    }
  }
  // Sorting brings equal pointers together, which unique needs, so a picture with two faces of the
  // person counts once. The order itself, by address, means nothing.
  std::ranges::sort(versions);
  versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
  OMMediaObjects objects = tree.contents.mediaObjectsForVersionUuids_sortForAlbum(versions, nullptr);
  if (objects.empty()) return nullptr;

  auto group = tree.makeGroup(OMCorvelFacesAlbumTypeIdentifier, person.uuid, person.name.str(),
                              std::string(LXPeopleAlbumName));
  group->setAttribute("faceKey", person.faceKeyText);
  group->setAttribute("keyImageFaceIndex", keyFaceIndex);
  tree.fill(*group, std::move(objects), person.keyVersionUuid);
  return group;
}

void addFaceGroupsToChildrenOf(OMMediaGroup& parent, const TreeContext& tree,
                               const FaceRectangles* rectangles, PendingAttributes& attributes) {
  FaceAnnotator annotator(tree.database.thumbnailsDirectoryPath(), rectangles);
  const FaceData faces = _loadFaceData(tree.database);
  for (const Person& person : namedPersons(tree.database)) {
    // A person without faces gets an empty list here, and is left out unless there are pictures to
    // show.
    if (auto group = personGroup(tree, person, valueOrEmpty(faces, person.faceKey), annotator)) {
      parent.addChildGroup(std::move(group));
    }
  }
  // Must wait until the loop is over, since a later person can still add a face to an object met
  // before.
  annotator.setAttributes(attributes);
}

}  // namespace

OMMediaGroupRef facesGroup(const TreeContext& tree, const FaceRectangles* rectangles,
                           PendingAttributes& attributes) {
  const Instant start = now();
  auto group = tree.makeGroup(OMCorvelFacesAlbumTypeIdentifier, LXPeopleAlbumName,
                              LXStrings::localizedString("Faces"));
  addFaceGroupsToChildrenOf(*group, tree, rectangles, attributes);
  // Needs the children in place, because the group is filled from them.
  tree.fillFromChildren(*group);
  tree.perfLogger.recordFacesTime(start);
  return group;
}

}  // namespace ombrel::plugin
