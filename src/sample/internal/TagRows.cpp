/*
 * Writes a library's keywords, places and faces through Store, with the rows that tie them to
 * versions. Each of the three public writers handles the things themselves first and then walks
 * library.versions for the ties. Sets gathered beforehand answer what a single item cannot, such
 * as whether a keyword has children or a face key belongs to a person. Rows written here without a
 * modelId get their number from SQLite.
 */
#include <set>

#include <fmt/core.h>

#include "platform/text/Strings.h"
#include "platform/values/KeyedArchive.h"
#include "sample/internal/CharacterIndex.h"
#include "sample/internal/Rows.h"

namespace ombrel::sample {
namespace {

void writePlace(const Place& place, Store& store) {
  // The bounds hold a corner and a size, while the row wants limits. West 10, south 40, width 4
  // and height 2 give longitudes 10 to 14, latitudes 40 to 42 and a centroid at longitude 12,
  // latitude 41, written with the longitude first.
  const auto [west, south, width, height] = place.bounds;
  store.insert("LXPlace",
               {{"modelId", place.id},
                {"uuid", place.uuid},
                {"defaultName", storedText(place.name)},
                {"recordLocator", place.id},
                {"type", place.type},
                {"isLowest", false},
                {"userDefined", false},
                {"minLongitude", west},
                {"maxLongitude", west + width},
                {"minLatitude", south},
                {"maxLatitude", south + height},
                {"centroid", fmt::format("{{{}, {}}}", west + width / 2, south + height / 2)},
                {"createDate", kCreationDate},
                {"boundaryData",
                 place.boundaries.empty() ? Value() : archive::encodeRoot(Value::arrayOf(place.boundaries))}},
               place.columns);
  for (const auto& [language, name] : place.names) {
    store.insert("LXPlaceName", {{"placeId", place.id},
                                 {"language", reference(language.str())},
                                 {"description", storedText(name.description())}});
  }
}

void writeDetectedFace(const Master& master, const Face& face, std::size_t index, Store& store) {
  const auto [left, top, width, height] = face.rect;
  // The uuid is built from the master's id and the face's index, as "face-7-2" for index 2 of
  // master 7. It stays unique because writeFaces calls this once for each such pair. The corners
  // follow from the rect with y growing downwards, so the bottom is top plus height.
  store.insert("LXDetectedFace", {{"uuid", fmt::format("face-{}-{}", master.id, index)},
                                  {"masterUuid", master.uuid},
                                  {"faceKey", face.faceKey},
                                  {"faceIndex", index},
                                  {"width", width},
                                  {"height", height},
                                  {"topLeftX", left},
                                  {"topLeftY", top},
                                  {"topRightX", left + width},
                                  {"topRightY", top},
                                  {"bottomLeftX", left},
                                  {"bottomLeftY", top + height},
                                  {"bottomRightX", left + width},
                                  {"bottomRightY", top + height},
                                  {"rejected", face.isRejected},
                                  {"ignore", false}});
}

}  // namespace

void writeKeywords(const Library& library, Store& store) {
  std::set<Id> parents;
  // Parents are collected before any row is written, because a child may stand after its parent in
  // the list and hasChildren must be known when the parent's row goes in.
  for (const Keyword& keyword : library.keywords) parents.insert(keyword.parentId);

  CharacterIndex characters;
  for (const Keyword& keyword : library.keywords) {
    const std::string name = storedText(keyword.name);
    store.insert("LXKeyword",
                 {{"modelId", keyword.id},
                  {"uuid", keyword.uuid},
                  {"name", name},
                  {"searchName", strings::lowercased(name)},
                  {"parentId", reference(keyword.parentId)},
                  {"hasChildren", parents.contains(keyword.id)}},
                 keyword.columns);
    // The index gets the same stored name as the row, and is written only after the loop, when it
    // has seen all the keywords.
    characters.add(keyword.id, name);
  }
  characters.write(store, "LXKeyword_CharIndex");

  for (const Version& version : library.versions) {
    for (const Id id : version.keywordIds) {
      store.insert("LXKeywordForVersion", {{"versionId", version.id}, {"keywordId", id}});
    }
  }
}

void writePlaces(const Library& library, Store& store) {
  for (const Place& place : library.places) writePlace(place, store);
  // Copies the bounds out of LXPlace, so the places must be inserted first; the same connection
  // sees them before the commit. An R-tree refuses a box whose minimum exceeds its maximum, and
  // one such row would fail the whole statement, so the where clause leaves it out, along with
  // rows whose bounds are null. The insert goes by position, so the select must keep the column
  // order of the table.
  store.connection(kPropertiesFile).execute(R"(
      create virtual table LXPlace_RTree using rtree(modelId integer primary key, minLatitude decimal,
          maxLatitude decimal, minLongitude decimal, maxLongitude decimal);
      insert into LXPlace_RTree select modelId, minLatitude, maxLatitude, minLongitude, maxLongitude from LXPlace
          where minLatitude <= maxLatitude and minLongitude <= maxLongitude)");

  for (const Version& version : library.versions) {
    for (const Id id : version.placeIds) {
      store.insert("LXPlaceForVersion", {{"versionId", version.id}, {"placeId", id}});
    }
  }
}

void writeFaces(const Library& library, Store& store) {
  // Filled from all the persons before the versions are read, so that isNamed can be decided for
  // each face.
  std::set<Id> namedKeys;
  for (const Person& person : library.persons) {
    namedKeys.insert(person.faceKey);
    store.insert("LXFaceName",
                 {{"modelId", person.id},
                  {"uuid", person.uuid},
                  {"faceKey", reference(person.faceKey)},
                  {"keyVersionUuid", reference(person.keyVersionUuid)},
                  {"name", storedText(person.name)},
                  {"manualOrder", person.id}},
                 person.columns);
  }

  // Versions of one master share its detected faces, so the first version to bring a master and
  // index pair writes the row. Two versions of master 5 with the same two faces, neither rejected,
  // give two LXDetectedFace rows and four LXVersionFaceContent rows.
  std::set<std::pair<Id, std::size_t>> detected;
  for (const Version& version : library.versions) {
    for (std::size_t index = 0; index < version.faces.size(); ++index) {
      const Face& face = version.faces[index];
      // The test for 0 comes first, so a version without a master never reaches masterOf; its
      // faces still get their content rows.
      if (version.masterId != 0 && detected.emplace(version.masterId, index).second) {
        writeDetectedFace(library.masterOf(version), face, index, store);
      }
      // A rejected face keeps its detected row, marked as rejected, but gets no content row. The
      // index still counts it, so faceIndex means the same face in both tables.
      if (face.isRejected) continue;
      store.insert("LXVersionFaceContent", {{"versionId", version.id},
                                            {"masterId", version.masterId},
                                            {"isNamed", namedKeys.contains(face.faceKey)},
                                            {"faceKey", face.faceKey},
                                            {"faceIndex", index},
                                            {"faceRectLeft", face.rect.x},
                                            {"faceRectTop", face.rect.y},
                                            {"faceRectWidth", face.rect.width},
                                            {"faceRectHeight", face.rect.height}});
    }
  }
}

}  // namespace ombrel::sample
