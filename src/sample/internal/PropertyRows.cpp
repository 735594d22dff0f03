/*
 * Writes the EXIF, IPTC, basic and custom properties of the versions and the names of the persons.
 * One PropertyWriter serves them all, so that equal texts share one LXUniqueString row and one id,
 * whichever table refers to them. It also feeds each new text to the character index, which
 * finish() stores at the end. Numbers skip the strings and go straight into the property row.
 */
#include <set>
#include <unordered_map>

#include "platform/text/Strings.h"
#include "platform/time/Calendar.h"
#include "sample/internal/CharacterIndex.h"
#include "sample/internal/Rows.h"

namespace ombrel::sample {
namespace {

constexpr int kBasicProperty = 5;
constexpr int kCustomProperty = 7;

// Texts are stored decomposed, once as they are written and once in lower case.
class PropertyWriter {
 public:
  PropertyWriter(Store& store, Id firstStringId) : _store(store), _firstStringId(firstStringId) {}

  void write(std::string_view table, std::string_view ownerColumn, Id owner, std::string_view key,
             const Value& value, const Dictionary& otherColumns = {}) {
    if (const auto text = value.asText()) {
      // Two ids come of one text. If the first string id is 100, "Beach" takes 100 and its
      // lower-case form 101; a later "beach" uses 101 for both columns. The string rows are
      // inserted before the property row that refers to them.
      const std::string stored = storedText(*text);
      _store.insert(table,
                    {{ownerColumn, owner},
                     {"propertyKey", key},
                     {"stringId", idOf(stored)},
                     {"searchStringId", idOf(strings::lowercased(stored))}},
                    otherColumns);
    } else if (!value.isNull()) {
      _store.insert(table, {{ownerColumn, owner}, {"propertyKey", key}, {"numberProperty", value}},
                    otherColumns);
    }
  }

  void finish() const { _characters.write(_store, "LXCharacterIndex"); }

 private:
  Id idOf(const std::string& text) {
    // The size is read before the insertion, so ids run on from the first one without gaps. For a
    // known text the candidate id is dropped and the old one returned.
    const auto [entry, isNew] = _ids.try_emplace(text, _firstStringId + _ids.size());
    if (isNew) {
      _store.insert("LXUniqueString", {{"modelId", entry->second}, {"stringProperty", text}});
      // Only new texts get here, so the character index sees each id once.
      _characters.add(entry->second, text);
    }
    return entry->second;
  }

  Store& _store;
  Id _firstStringId;
  std::unordered_map<std::string, Id> _ids;
  CharacterIndex _characters;
};

Dictionary exifOf(const Version& version) {
  Dictionary exif;
  if (version.imageDate) {
    // A time zone name that isn't known falls back to UTC, which can shift the hour, day, month
    // and even year stored below.
    const TimeZone zone = TimeZone::named(version.timeZoneName).value_or(TimeZone::utc());
    const DateComponents taken = calendar::componentsOf(*version.imageDate, zone);
    exif = {{"CaptureDayOfMonth", taken.day},
            {"CaptureHourOfDay", taken.hour},
            {"CaptureMonthOfYear", taken.month},
            {"CaptureYear", taken.year},
            {"ImageDate", version.imageDate}};
  }
  if (version.location) exif.merge({{"Latitude", version.location->y}, {"Longitude", version.location->x}});
  exif.merge(version.exif);
  return exif;
}

Dictionary basicOf(const Library& library, const Version& version,
                   const std::optional<std::string>& projectName) {
  // Equal sides count as square, also when both are 0.
  const char* orientation = version.width > version.height   ? "landscape"
                            : version.width < version.height ? "portrait"
                                                             : "square";
  Dictionary basic = {{"Orientation", orientation}, {"VersionName", strings::lowercased(version.name)}};
  // A masterId of 0 means that there is no master to look up, so no FileName is stored.
  if (version.masterId != 0) basic.set("FileName", strings::lowercased(library.masterOf(version).fileName));
  if (projectName) basic.set("ProjectName", strings::lowercased(*projectName));
  basic.merge(version.basic);
  return basic;
}

}  // namespace

void writeProperties(const Library& library, Store& store) {
  std::unordered_map<std::string_view, std::optional<std::string>> projectNames;
  // The keys borrow the uuids from the library. A version whose project is not a known folder
  // finds an empty name later and gets no ProjectName.
  for (const Folder& folder : library.folders) projectNames[folder.uuid] = folder.name;

  const Dictionary basicType = {{"propertyType", kBasicProperty}};
  const Dictionary customType = {{"propertyType", kCustomProperty}};
  // Gathers the keys over all versions, so that a custom key used by many of them gives a single
  // LXPropertySet row.
  std::set<Text> customKeys;
  PropertyWriter writer(store, library.firstStringId);
  for (const Version& version : library.versions) {
    for (const auto& [key, value] : exifOf(version)) {
      // EXIF values are split over two tables by kind. A null counts as not text, but write() then
      // stores nothing for it.
      writer.write(value.isText() ? "LXExifStringProperty" : "LXExifNumberProperty", "versionId", version.id,
                   key, value);
    }
    for (const auto& [key, value] : version.iptc) {
      writer.write("LXIptcProperty", "versionId", version.id, key, value);
    }
    for (const auto& [key, value] : basicOf(library, version, projectNames[version.projectUuid])) {
      writer.write("LXOtherProperty", "versionId", version.id, key, value, basicType);
    }
    for (const auto& [key, value] : version.custom) {
      // The type column tells a custom property from a basic one with the same key, as both share
      // this table.
      writer.write("LXOtherProperty", "versionId", version.id, key, value, customType);
      customKeys.insert(key);
    }
  }
  for (const Person& person : library.persons) {
    writer.write("LXFaceProperty", "faceNameId", person.id, "name", person.name);
  }
  for (const Text& key : customKeys) {
    store.insert("LXPropertySet",
                 {{"propertyArea", "none"}, {"propertyName", "customInfo"}, {"propertyValue", key}});
  }
  // Has to follow the last write(): a text added afterwards would be missing from the character
  // index.
  writer.finish();
}

}  // namespace ombrel::sample
