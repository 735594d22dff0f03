#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/threads/Lazy.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// One import. Its date names the folders in which the library keeps what came in then. Safe on any thread.
class LXImportGroup final : public KeepsRecentChange<LXModel>, public QdQueries<LXImportGroup> {
  using Path = std::optional<std::string>;
  using Paths = std::vector<std::string>;
  using Group = std::shared_ptr<LXImportGroup>;

 public:
  static Set allImportGroupNamesFromDatabase(QdDatabase* database);
  static Group importGroupForGroupName_fromDatabase(std::string_view name, QdDatabase* database);
  // The group that is named after the folder's date. Here a null database finds nothing.
  static Group importGroupForFolderName_database(std::string_view folderName, QdDatabase* database);

  // What an old stored query's name for a group is today: the part before " -".
  static std::string upgradeImportGroupName(std::string_view name);
  // Both read local time. The second knows the names that old versions gave, in English and in German.
  static std::optional<Date> dateFromFolderName(std::string_view folderName);
  static std::optional<Date> calendarDateFromImportGroupName(std::string_view name);

  const MaybeText& name() const { return _name; }
  void cacheName(MaybeText name) { _name = std::move(name); }
  // Digits, with their leading zeros.
  const MaybeText& importYear() const { return _importYear; }
  void cacheImportYear(MaybeText year) { _importYear = std::move(year); }
  const MaybeText& importMonth() const { return _importMonth; }
  void cacheImportMonth(MaybeText month) { _importMonth = std::move(month); }
  const MaybeText& importDay() const { return _importDay; }
  void cacheImportDay(MaybeText day) { _importDay = std::move(day); }
  const MaybeText& importTime() const { return _importTime; }
  void cacheImportTime(MaybeText time) { _importTime = std::move(time); }
  std::optional<Date> importDate() const { return dateFromFolderName(folderName()); }

  // As "20120102-101112" and "2012/01/02/20120102-101112".
  std::string folderName() const;
  std::string relativePath() const;
  void clearRelativePath() { _relativePath.reset(); }

  // The relative path below that folder of the library; none once the group is detached, or when stored
  // names would lead out of the folder.
  Path mastersPath() const;
  Path previewsPath() const;
  Path thumbnailsPath() const;
  Path versionsPath() const;

  // Below each prefix, the group's folder and then its parents, leaving out any that would lead out of it.
  Paths allImportGroupPathsForPathPrefixes(const Paths& prefixes) const;
  Paths allImportGroupPathsForMasterDirectory() const;
  Paths allImportGroupPaths() const;

  // Inert in a read-only library.
  static Group newImportGroupForDatabase(LXDatabase* /*database*/) { return nullptr; }
  static Group newImportGroupForDatabase_date(LXDatabase* /*database*/, Date /*date*/) { return nullptr; }
  static Group newImportGroupForProject(const LXFolder* /*project*/) { return nullptr; }
  static Group newImportGroupForProject_date(const LXFolder* /*project*/, Date /*date*/) { return nullptr; }

 private:
  MaybeText _name;
  MaybeText _importYear;
  MaybeText _importMonth;
  MaybeText _importDay;
  MaybeText _importTime;
  Cached<std::string> _relativePath;
};

}  // namespace ombrel::CV2012
