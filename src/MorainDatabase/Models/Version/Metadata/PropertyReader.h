#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Properties/PropertyTypes.h"
#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::CV2012 {

// A table of "Properties.cvdb", and the kinds of value that its rows hold.
struct PropertyTable {
  std::string_view name;
  bool hasTexts = false;
  bool hasNumbers = false;
};

// Areas of metadata that are read together, and their tables. Of two rows with one key the later holds. Where
// there are several areas, each row names its own.
struct PropertySource {
  std::span<const PropertyType> areas;
  std::span<const PropertyTable> tables;
};

extern const PropertySource kExifSource;
extern const PropertySource kIptcSource;
extern const PropertySource kOtherSource;
extern const PropertySource kStatisticsSource;

// One source's properties for some versions of one library: one query for each table, and one for the texts
// that are not in memory yet. A ReadWatch tells whether all of it was read.
class PropertyReader {
 public:
  PropertyReader(const PropertySource& source, std::span<const LXVersion* const> versions,
                 LXDatabase& library);

  // The area of the version at that position. It can be taken once.
  Dictionary take(std::size_t position, std::size_t areaIndex);

  // The rows of one version that name an area which is not among the source's.
  struct Strays {
    const LXVersion* version;
    PropertyType area;
    Dictionary properties;
  };
  std::vector<Strays> takeStrays();

 private:
  using Entries = std::vector<Dictionary::Entry>;
  // An entry whose value is still the id of its text.
  struct PendingText {
    Entries* entries;
    std::size_t index;
  };

  void readTable(const PropertyTable& table, const Value& ids);
  void readRow(const PropertyTable& table, const QdKResultSet& row);
  Entries& entriesFor(std::size_t position, const QdKResultSet& row);
  void resolveTexts();

  const PropertySource& _source;
  std::span<const LXVersion* const> _versions;
  LXDatabase& _library;
  std::unordered_map<Rid, std::size_t> _positions;
  std::vector<Entries> _entries;  // by position, then by area
  std::map<std::pair<std::size_t, PropertyType>, Entries> _strays;
  std::vector<PendingText> _pendingTexts;
  QdRidList _stringIds;
};

}  // namespace ombrel::CV2012
