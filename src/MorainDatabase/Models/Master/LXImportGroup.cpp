/*
 * Turns an import group's stored year, month, day and time into folder names and paths, and reads
 * such names back into dates. The path methods start from relativePath(), which builds its text
 * from folderName() and then keeps it. The setters leave that kept text alone, so
 * clearRelativePath() has to follow a change of any of the four parts. A lookup by folder goes
 * through the group's name, into which the folder's date is formatted first.
 */
#include "MorainDatabase/Models/Master/LXImportGroup.h"

#include <array>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "platform/files/Paths.h"
#include "platform/time/DateFormat.h"

namespace ombrel::CV2012 {
namespace {

// Serves for its length alone, 15. The format below has 13 characters and can't stand in for it.
constexpr std::string_view kFolderNameShape = "YYYYMMDD-HHMMSS";
constexpr std::string_view kFolderNameFormat = "%Y%m%d-%H%M%S";

// A name is of the first form whose marker it holds, and has that format once the marker is taken out.
struct OldNameForm {
  std::string_view marker;
  std::string_view format;
};
constexpr auto kOldNameForms =
    std::to_array<OldNameForm>({{"@", "%Y-%m-%d  %I:%M:%S %p"}, {", um", "%d.%m.%Y %I:%M:%S %p"}});

std::optional<std::string> folderOf(const LXImportGroup& group,
                                    const std::string& (LXLibraryLayout::*base)() const) {
  // Held to the end, because the getter called through `base` returns a reference. A closed
  // library still gives an object here, so the test is isNoDatabase() and not null.
  const auto library = group.lxDatabase();
  if (library->isNoDatabase()) return std::nullopt;
  return paths::appendWithin(((*library).*base)(), group.relativePath());
}

}  // namespace

Set LXImportGroup::allImportGroupNamesFromDatabase(QdDatabase* database) {
  return selectDistinct_fromDatabase_where("name", database, {});
}

LXImportGroup::Group LXImportGroup::importGroupForGroupName_fromDatabase(std::string_view name,
                                                                         QdDatabase* database) {
  return anyModelFromDatabase_where(database, "name=?", {name});
}

LXImportGroup::Group LXImportGroup::importGroupForFolderName_database(std::string_view folderName,
                                                                      QdDatabase* database) {
  const auto date = dateFromFolderName(folderName);
  if (!date || !database) return nullptr;
  // The stored name has to equal this text, so a group named in another format than the current
  // localized one is not found.
  const std::string name = formatCalendarDate(*date, LXStrings::localizedString("importSessionFormat"));
  return importGroupForGroupName_fromDatabase(name, database);
}

// Cuts at the first " -": "Trip - 2 - b" becomes "Trip". Without one, find() gives npos and
// substr() keeps the whole name, as for "2012-01-02", whose hyphens follow no space.
std::string LXImportGroup::upgradeImportGroupName(std::string_view name) {
  return std::string(name.substr(0, name.find(" -")));
}

std::optional<Date> LXImportGroup::dateFromFolderName(std::string_view folderName) {
  if (folderName.size() != kFolderNameShape.size()) return std::nullopt;
  return parseCalendarDate(folderName, kFolderNameFormat);
}

std::optional<Date> LXImportGroup::calendarDateFromImportGroupName(std::string_view name) {
  for (const auto& [marker, format] : kOldNameForms) {
    if (const auto at = name.find(marker); at != std::string_view::npos) {
      // Taking "@" out of "2012-01-02 @ 10:11:12 AM" leaves two spaces, which is why that format
      // has two. The first marker found decides: if its format does not fit, the other form is not
      // tried.
      return parseCalendarDate(std::string(name).erase(at, marker.size()), format);
    }
  }
  return std::nullopt;
}

std::string LXImportGroup::folderName() const {
  return fmt::format("{}{}{}-{}", viewOf(_importYear), viewOf(_importMonth), viewOf(_importDay),
                     viewOf(_importTime));
}

std::string LXImportGroup::relativePath() const {
  return *_relativePath.get([&] {
    return paths::append(viewOf(_importYear), viewOf(_importMonth), viewOf(_importDay), folderName());
  });
}

LXImportGroup::Path LXImportGroup::mastersPath() const {
  return folderOf(*this, &LXDatabase::mastersDirectoryPath);
}

LXImportGroup::Path LXImportGroup::previewsPath() const {
  return folderOf(*this, &LXDatabase::previewsDirectoryPath);
}

LXImportGroup::Path LXImportGroup::thumbnailsPath() const {
  return folderOf(*this, &LXDatabase::thumbnailsDirectoryPath);
}

LXImportGroup::Path LXImportGroup::versionsPath() const {
  return folderOf(*this, &LXDatabase::versionsDirectoryPath);
}

// Goes prefix by prefix, deepest folder first. For "2012/01/02/20120102-101112" each prefix is
// joined with that path, then "2012/01/02", "2012/01" and "2012". The loop stops before an empty
// path, so the bare prefix is not listed.
LXImportGroup::Paths LXImportGroup::allImportGroupPathsForPathPrefixes(const Paths& prefixes) const {
  const std::string deepest = relativePath();
  Paths all;
  for (const std::string& prefix : prefixes) {
    for (std::string_view path = deepest; !path.empty() && path != "/";
         path = paths::deletingLastComponent(path)) {
      if (auto joined = paths::appendWithin(prefix, path)) all.push_back(std::move(*joined));
    }
  }
  return all;
}

LXImportGroup::Paths LXImportGroup::allImportGroupPathsForMasterDirectory() const {
  const auto library = lxDatabase();
  if (library->isNoDatabase()) return {};
  return allImportGroupPathsForPathPrefixes({library->mastersDirectoryPath()});
}

LXImportGroup::Paths LXImportGroup::allImportGroupPaths() const {
  const auto library = lxDatabase();
  if (library->isNoDatabase()) return {};
  return allImportGroupPathsForPathPrefixes(
      {library->versionsDirectoryPath(), library->previewsDirectoryPath(), library->thumbnailsDirectoryPath(),
       library->mastersDirectoryPath()});
}

}  // namespace ombrel::CV2012
