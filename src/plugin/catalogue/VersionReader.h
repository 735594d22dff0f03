#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "plugin/catalogue/ProjectFacts.h"
#include "plugin/catalogue/SideTables.h"

namespace ombrel::plugin {

struct Resolution {
  Value size;
  Value text;
};

// One row of the version table. Its pointers are good while its reader lives.
struct VersionRow {
  Rid id = 0;
  Text uuid;
  std::optional<Text> name;
  std::optional<Text> fileName;
  std::optional<Text> stackUuid;
  std::optional<Date> imageDate;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::int64_t> isFlagged;
  std::optional<std::int64_t> rating;
  bool showInLibrary = true;
  std::optional<OMMediaType> mediaType;
  const SideTables::Master* master = nullptr;  // May be null.
  const ProjectFacts* project = nullptr;
  const Resolution* resolution = nullptr;
};

// Reads version rows, and looks up for each whatever may take a further query. For one thread.
class VersionReader {
 public:
  static constexpr std::string_view kSql =
      "select modelId, uuid, name, fileName, stackUuid, imageDate, exifLatitude, exifLongitude, isFlagged, "
      "mainRating, showInLibrary, masterId, masterUuid, projectUuid, processedWidth, processedHeight, "
      "editState "
      "from LXVersion";

  VersionReader(LXDatabase& database, const SideTables& tables, ProjectFactsCache& projects)
      : _database(database), _tables(tables), _projects(projects) {}

  // None for a row that is not wanted or has no uuid. So too, with a line in the log, when a lookup throws.
  std::optional<VersionRow> read(const QdKResultSet& row, const QdRidList& wanted);

 private:
  VersionRow readWhole(const QdKResultSet& row);
  std::optional<OMMediaType> mediaTypeOfMaster(Rid masterId) const;
  const Resolution& resolutionOf(const QdKResultSet& row);

  LXDatabase& _database;
  const SideTables& _tables;
  ProjectFactsCache& _projects;
  std::map<std::pair<std::int64_t, std::int64_t>, Resolution> _resolutions;
};

}  // namespace ombrel::plugin
