/*
 * Builds each path in two steps: LXMaster works out a directory from a master's uuid and its
 * import group, and the version number gives the file name. The own and the alternate path differ
 * only in the master they start from, and a missing directory comes out as a missing path.
 */
#include "MorainDatabase/Models/Version/VersionInfoFile.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {

std::optional<std::string> VersionInfoFile::infoDictionaryDirectoryPath() const {
  // The group is held only by the temporary shared pointer, which lives until this call has
  // returned.
  return LXMaster::infoDirectoryPath(viewOf(self().masterUuid()), self().importGroup().get(),
                                     *self().lxDatabase());
}

std::optional<std::string> VersionInfoFile::alternateInfoDictionaryDirectoryPath() const {
  const MaybeText uuid = self().alternateMasterUuid();
  if (!uuid) return std::nullopt;
  // The uuid alone is enough to go on: without the master, the directory is asked for with a null
  // group.
  const auto master = self().alternateMaster();
  const auto group = master ? master->importGroup() : nullptr;
  return LXMaster::infoDirectoryPath(*uuid, group.get(), *self().lxDatabase());
}

std::optional<std::string> VersionInfoFile::ownInfoDictionaryPath() const {
  return fileIn(infoDictionaryDirectoryPath());
}

std::optional<std::string> VersionInfoFile::alternateInfoDictionaryPath() const {
  return fileIn(alternateInfoDictionaryDirectoryPath());
}

std::optional<std::string> VersionInfoFile::fileIn(const std::optional<std::string>& directory) const {
  if (!directory) return std::nullopt;
  // Version 3 gives "Version-3.cvversion" beside either master, so only the directory tells the
  // two files apart.
  return paths::append(*directory, fmt::format("Version-{}.cvversion", self().versionNumber()));
}

bool VersionInfoFile::keyPathAffectsInfoDictionary(std::string_view keyPath) {
  constexpr auto kNotInTheFile = std::to_array<std::string_view>(
      {"allBadges", "fileIsReference", "isExternallyEditable", "basicProperties.MasterLocation", "Audio",
       "projectUuid", "attachmentsChanged"});
  // The dot matters: "master.fileSize" is ruled out, while "masterUuid" still counts as a change.
  // "allBadges" has to be listed above because the prefix "badges" does not catch it.
  return !keyPath.starts_with("badges") && !keyPath.starts_with("master.") &&
         std::ranges::count(kNotInTheFile, keyPath) == 0;
}

}  // namespace ombrel::CV2012
