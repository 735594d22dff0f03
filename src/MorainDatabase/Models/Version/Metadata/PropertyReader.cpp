/*
 * Reads one source's metadata for a batch of versions, all of it in the constructor. Rows from
 * each table are sorted into one slot for each version and area, or into the strays, with texts
 * noted as ids at first. resolveTexts() then replaces those ids together, after which take() and
 * takeStrays() move the results out. A table that cannot be had is reported to ReadWatch, and the
 * rest is still read.
 */
#include "MorainDatabase/Models/Version/Metadata/PropertyReader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "platform/values/Saturate.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::array kExifAreas = {PropertyType::kExif};
constexpr std::array kIptcAreas = {PropertyType::kIptc};
// The order counts: take() finds kAdjustment under area index 0 and kCustom under 1.
constexpr std::array kOtherAreas = {PropertyType::kAdjustment, PropertyType::kCustom};
constexpr std::array kStatisticsAreas = {PropertyType::kStatistics};

constexpr std::array kExifTables = {PropertyTable{.name = "LXExifStringProperty", .hasTexts = true},
                                    PropertyTable{.name = "LXExifNumberProperty", .hasNumbers = true}};
constexpr std::array kIptcTables = {PropertyTable{.name = "LXIptcProperty", .hasTexts = true}};
constexpr std::array kOtherTables = {
    PropertyTable{.name = "LXOtherProperty", .hasTexts = true, .hasNumbers = true}};
constexpr std::array kStatisticsTables = {PropertyTable{.name = "LXStatistic", .hasNumbers = true}};

// Every table is read with the same five columns, of which those that it lacks are NULL.
enum Column { kKey, kVersionId, kStringId, kNumber, kType };

Dictionary withoutNulls(std::vector<Dictionary::Entry> entries) {
  // Drops NULL numbers and texts that were not found, so such a key is absent instead of present
  // with a null.
  std::erase_if(entries, [](const Dictionary::Entry& entry) { return entry.value.isNull(); });
  entries.shrink_to_fit();
  return Dictionary(std::move(entries));
}

}  // namespace

// readRow() recognizes this source by its address, so a copy of it would not get the special
// handling of "ImageDate".
constexpr PropertySource kExifSource = {kExifAreas, kExifTables};
constexpr PropertySource kIptcSource = {kIptcAreas, kIptcTables};
constexpr PropertySource kOtherSource = {kOtherAreas, kOtherTables};
constexpr PropertySource kStatisticsSource = {kStatisticsAreas, kStatisticsTables};

PropertyReader::PropertyReader(const PropertySource& source, std::span<const LXVersion* const> versions,
                               LXDatabase& library)
    : _source(source),
      _versions(versions),
      _library(library),
      _entries(versions.size() * source.areas.size()) {
  QdRidList ids;
  _positions.reserve(versions.size());
  for (std::size_t position = 0; position < versions.size(); ++position) {
    // emplace() keeps the first position if an id repeats, so each version should be passed once.
    _positions.emplace(versions[position]->modelId(), position);
    ids.setRid(versions[position]->modelId());
  }
  // A single id is bound as a plain number, and readTable() picks the matching condition by that
  // type.
  const Value boundIds = versions.size() == 1 ? Value(ids.firstRid()) : Value(std::move(ids));
  for (const PropertyTable& table : source.tables) readTable(table, boundIds);
  resolveTexts();
}

Dictionary PropertyReader::take(std::size_t position, std::size_t areaIndex) {
  // With two areas, position 2 and area index 1 give slot 2 * 2 + 1 = 5. An area index of 2 would
  // already reach into the next version's slots.
  return withoutNulls(std::move(_entries[position * _source.areas.size() + areaIndex]));
}

std::vector<PropertyReader::Strays> PropertyReader::takeStrays() {
  std::vector<Strays> strays;
  for (auto& [place, entries] : std::exchange(_strays, {})) {
    strays.push_back({_versions[place.first], place.second, withoutNulls(std::move(entries))});
  }
  return strays;
}

void PropertyReader::readTable(const PropertyTable& table, const Value& ids) {
  QdEntity* entity = _library.entityForTable(table.name);
  if (!entity) return ReadWatch::noteIncompleteRead();

  const bool rowsNameTheirArea = _source.areas.size() > 1;
  // The order must match the Column enum. LXExifStringProperty gives
  // "propertyKey,versionId,stringId,null,null".
  const std::string columns =
      fmt::format("propertyKey,versionId,{},{},{}", table.hasTexts ? "stringId" : "null",
                  table.hasNumbers ? "numberProperty" : "null", rowsNameTheirArea ? "propertyType" : "null");
  std::string where = ids.isNumber() ? "versionId=?" : "versionId in (#?)";
  // Basic rows are left out here because kBasic is not among the areas of kOtherSource, and they
  // would end up as strays.
  if (rowsNameTheirArea) {
    where += fmt::format(" and propertyType<>{}", static_cast<int>(PropertyType::kBasic));
  }
  entity->forEachRow(entity->sqlForSelect_where(columns, where), {ids}, nullptr,
                     [&](const QdKResultSet& row) { readRow(table, row); });
}

void PropertyReader::readRow(const PropertyTable& table, const QdKResultSet& row) {
  const auto owner = _positions.find(row.ridForColumnIndex(kVersionId));
  const auto key = row.textForColumnIndex(kKey);
  if (owner == _positions.end() || !key) return;

  Entries& entries = entriesFor(owner->second, row);
  Value value;
  // A text takes precedence: in a table with both kinds the number is read only where stringId is
  // NULL.
  if (const auto stringId = table.hasTexts ? row.intNumberForColumnIndex(kStringId) : std::nullopt) {
    value = *stringId;
    _stringIds.setRid(ridOf(value));
    // Noted before the push_back() below, so size() is the index the entry is about to get. An
    // index survives the growth of the vector, and the vector itself stays put, as _entries is
    // never resized and map nodes do not move.
    _pendingTexts.push_back({&entries, entries.size()});
  } else if (table.hasNumbers) {
    // The version's own image date stands in for the number in the row.
    const bool isImageDate = &_source == &kExifSource && *key == "ImageDate";
    value = isImageDate ? Value(_versions[owner->second]->imageDate()) : row.numberForColumnIndex(kNumber);
  }
  entries.push_back({LXSearchableProperty::reusablePropertyKey(*key), std::move(value)});
}

PropertyReader::Entries& PropertyReader::entriesFor(std::size_t position, const QdKResultSet& row) {
  const auto areas = _source.areas;
  if (areas.size() == 1) return _entries[position];
  // Stopped at the limits of its type, as an enum column of a model is, so that no number beyond them reads
  // as another area.
  const auto area =
      static_cast<PropertyType>(saturatingCast<std::int32_t>(row.longLongForColumnIndex(kType)));
  const auto index = static_cast<std::size_t>(std::ranges::find(areas, area) - areas.begin());
  // An area that is not found has the index areas.size(), and its list of strays is created on
  // first use.
  return index < areas.size() ? _entries[position * areas.size() + index] : _strays[{position, area}];
}

void PropertyReader::resolveTexts() {
  if (_pendingTexts.empty()) return;
  LXUniqueStringEntity* strings = _library.uniqueStringEntity();
  if (strings) {
    // Loads all the ids in one go, ahead of the lookups one by one below.
    strings->cacheStringsForStringIds(_stringIds);
  } else {
    ReadWatch::noteIncompleteRead();
  }

  // An id that the table's cache cannot answer costs a query, so none is asked for twice.
  std::unordered_map<Rid, Value> texts;
  // Runs even without the string table: the ids then become null and are dropped later, where they
  // would otherwise pass for numbers.
  for (const auto& [entries, index] : _pendingTexts) {
    Value& value = (*entries)[index].value;
    const auto [text, isNew] = texts.try_emplace(ridOf(value));
    if (isNew && strings) text->second = strings->stringForStringId(text->first);
    value = text->second;
  }
}

}  // namespace ombrel::CV2012
