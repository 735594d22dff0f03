/*
 * Works out the texts and dates by which a folder is shown: its display name, caption, path,
 * location and image date range. A folder without a name is named after its earliest image date,
 * which comes from its own row, else from the loaded tree, else from its creation date. The
 * location is built from display names and cached, so it has to be cleared when a folder above
 * changes. The bulk date query at the end computes the ranges of many projects in one statement.
 */
#include <algorithm>

#include <fmt/core.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Folder/FolderTree.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Folder/LXProjectDateNaming.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "platform/text/Locale.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"
#include "platform/time/DateFormat.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {
namespace {

// One row for each zone of each project.
constexpr char kDateRangesSql[] =
    "select min(imageDate), max(imageDate), imageTimeZoneName, projectUuid from LXVersion "
    "where projectUuid in (#?) group by projectUuid, imageTimeZoneName, isOriginal, isInTrash "
    "having isOriginal=0 and isInTrash=0";

}  // namespace

std::optional<std::string> LXFolder::displayName() const {
  if (uuid() == LXFolderLibraryFolderFixedUuid) return LXStrings::localizedString("libraryFolderTitle");
  if (uuid() == LXFolderAllProjectsItemFixedUuid) return LXStrings::localizedString("EventsContainer");
  // A magic folder is never named after a date. If it is a published account project, its stored
  // name is a key for the localized strings; otherwise the name is returned as it is, null
  // included.
  if (!isMagic()) return nameOrDateIfEmptyOrNil();
  return isPublishedAccountProject() ? LXStrings::localizedString(nameOrEmptyIfNil()) : name();
}

std::optional<std::string> LXFolder::nameOrDateIfEmptyOrNil() const {
  if (name() && !name()->empty()) return name();
  std::optional<CalendarDate> date = minImageDate();
  if (!date) {
    const auto range = imageDateRangeForProject();
    if (!range) return std::nullopt;
    date = range->minImageDate;
  }
  // The localized date may span lines, and a name has to fit on one.
  return strings::replacing(LXProjectDateNaming::localizedStringWithDate(*date), "\n", " ");
}

std::string LXFolder::localizedNameFromDate(Date date) {
  // The locale is read on the first call and kept for the life of the process, so later names use
  // the same format.
  static Immortal<std::string> firstLocale(locale::currentIdentifier());
  return localizedDateText(date, DateStyle::kMedium, DateStyle::kNone, TimeZone::local(), *firstLocale);
}

std::optional<std::string> LXFolder::caption() const {
  const auto note = anyModel(notesWithPropertyKey("ProjectCaption"));
  return note ? note->note() : std::nullopt;
}

std::string LXFolder::description() const {
  return fmt::format("{} name = {}", LXFolderRow::description(), nameOrEmptyIfNil());
}

std::string LXFolder::availableNameForDuplicateStructure() const {
  return strings::decomposed(nameOrEmptyIfNil());
}

std::string LXFolder::libraryRelativePath() const {
  Folders upwards = allAncestorFolders();
  upwards.insert(upwards.begin(), asFolder());
  auto next =
      std::ranges::find_if(upwards, [](const Ptr& folder) { return folder->nameOrEmptyIfNil().empty(); });
  std::string path;
  while (next != upwards.begin()) path.append((*--next)->nameOrEmptyIfNil()).push_back('/');
  return path;
}

std::string LXFolder::masterLocation() const {
  return *_masterLocation.get([this] {
    const auto library = lxDatabase();
    const Ptr root = library->libraryFolder();
    std::string location;
    // With the path "1/5/9", where 1 is the library folder, 5 is shown as Trips and 9 as Rome, the
    // location is "Trips > Rome". Empty parts and ids without a folder are skipped.
    for (const std::string_view id : strings::split(folderPath(), "/")) {
      const Ptr folder =
          id.empty() ? nullptr
                     : modelForId_fromDatabase(static_cast<Rid>(strings::integerValue(id)), library.get());
      if (!folder || folder == root || folder->uuid() == LXFolderAllProjectsItemFixedUuid) continue;
      if (const auto shown = folder->displayName()) {
        location.append(location.empty() ? "" : " > ").append(*shown);
      }
    }
    return location;
  });
}

void LXFolder::clearMasterLocationCacheForDependentFolders() {
  // The location of a folder contains the names of those above it, so the whole subtree has to
  // forget its text.
  for (const Ptr& folder : foldersForFolder(this)) folder->clearMasterLocationCache();
}

std::optional<ProjectDateRange> LXFolder::imageDateRangeForProject() const {
  // Both dates are dereferenced, so this test has to come first.
  if (hasImageDateRangeForProject()) return ProjectDateRange{*minImageDate(), *maxImageDate()};
  const auto known = tree();
  if (auto range = known ? known->imageDateRange(*this) : std::nullopt) return range;
  const auto created = createDate();
  // With no image dates at all, the creation date serves as both ends of the range.
  return created ? std::optional(ProjectDateRange{{*created}, {*created}}) : std::nullopt;
}

ValueMap<ProjectDateRange> LXFolder::minMaxImageDatesForProjectUuids_fromDatabase(const Set& uuids,
                                                                                  LXDatabase* database) {
  ValueMap<ProjectDateRange> ranges;
  const auto library = LXDatabase::orDefault(database);
  LXVersionEntity* versions = library->versionEntity();
  if (!versions || uuids.empty()) return ranges;

  versions->forEachRow(
      versions->cachedStatement(kDateRangesSql), {uuids}, nullptr, [&](const QdKResultSet& row) {
        const std::string_view zoneName = row.textForColumnIndex(2).value_or("");
        const auto earliest = dateInZone(row.dateForColumnIndex(0), zoneName);
        const auto latest = dateInZone(row.dateForColumnIndex(1), zoneName);
        const auto projectUuid = row.textForColumnIndex(3);
        if (!earliest || !latest || !projectUuid) return;
        // A project has one row per time zone, and the rows are merged here. If one zone spans
        // times 10 to 20 and another 5 to 15, the range becomes 5 to 20, each end keeping the zone
        // of its own row.
        ProjectDateRange& range =
            ranges.try_emplace(*projectUuid, ProjectDateRange{*earliest, *latest}).first->second;
        if (earliest->date < range.minImageDate.date) range.minImageDate = *earliest;
        if (latest->date > range.maxImageDate.date) range.maxImageDate = *latest;
      });
  return ranges;
}

}  // namespace ombrel::CV2012
