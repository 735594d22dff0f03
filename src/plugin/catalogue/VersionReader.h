#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/Exception.h"
#include "plugin/catalogue/ProjectFacts.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/catalogue/SideTables.h"
#include "plugin/catalogue/TextInterner.h"
#include "plugin/catalogue/VersionFields.h"

namespace ombrel::plugin {

struct Resolution {
  Value size;
  Value text;
};

// One row of the version table. Its pointers are good while its reader lives; what it shares, as long as
// anyone holds it.
struct VersionRow {
  Rid id = 0;
  Text uuid;
  std::optional<Text> name;
  std::optional<Date> imageDate;
  VersionFields fields;
  std::optional<OMMediaType> mediaType;
  const SideTables::Master* master = nullptr;    // May be null.
  std::shared_ptr<const ProjectFacts> project;   // Never null.
  std::shared_ptr<const Resolution> resolution;  // Never null.
};

// Writes to the log that an exception left out the version of a row, with the row's values.
void logVersionLeftOut(const Exception& error, std::string_view versionData);

// The columns of the version table that the catalogue reads, in the order of its select. Each must exist in
// every library that may be loaded, which VersionReader.cpp checks at compile time.
inline constexpr auto kVersionScan = scannedColumns(
    "LXVersion", {"modelId", "uuid", "name", "fileName", "stackUuid", "imageDate", "exifLatitude",
                  "exifLongitude", "isFlagged", "mainRating", "showInLibrary", "masterId", "masterUuid",
                  "projectUuid", "processedWidth", "processedHeight", "editState"});

// Reads version rows, and looks up for each whatever may take a further query. For one thread.
class VersionReader {
 public:
  static constexpr std::string_view kSql = kSelectOf<kVersionScan>;

  VersionReader(LXDatabase& database, const SideTables& tables, ProjectFactsCache& projects)
      : _database(database), _tables(tables), _projects(projects) {}

  // None for a row that is not wanted or has no uuid. So too, with a line in the log, when a lookup throws.
  std::optional<VersionRow> read(const QdKResultSet& row, const QdRidList& wanted);

 private:
  VersionRow readWhole(const QdKResultSet& row);
  std::optional<Text> internedTextAt(const QdKResultSet& row, int column);
  std::optional<OMMediaType> mediaTypeOfMaster(Rid masterId) const;
  const std::shared_ptr<const Resolution>& resolutionOf(const QdKResultSet& row);

  LXDatabase& _database;
  const SideTables& _tables;
  ProjectFactsCache& _projects;
  std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<const Resolution>> _resolutions;
  TextInterner _names;  // Of versions and files, which repeat where cameras count.
};

}  // namespace ombrel::plugin
