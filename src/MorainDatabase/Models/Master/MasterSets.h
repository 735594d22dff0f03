#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// Finding and loading many masters at once. Given models are all of one library; lists are in no fixed order.
class MasterSets {
  using Masters = ModelsOf<LXMaster>;
  using Versions = ModelsOf<LXVersion>;

 public:
  // The masters in use. Only the last adds the other halves of raw and JPEG pairs.
  static Masters mastersForVersions(const Versions& versions);
  static Set masterUuidsForVersions(const Versions& versions);
  static Set allMasterUuidsForVersions(const Versions& versions);

  static Masters mastersForProject(const LXFolder* project);
  static Masters mastersForLibrary();
  // In all the projects at or below the folder.
  static Masters referencedMastersForProject(const LXFolder* folder);

  // The masters that have a version which is neither rejected nor in the trash, and those that have only
  // versions which are. Originals do not count.
  static Set unratedOrBetterMasterUuidsForDatabase(QdDatabase* database);
  static Set rejectedOrTrashedMasterUuidsForDatabase(QdDatabase* database);

  // With their alternates, and without the blank master.
  static Masters allMastersForMasters(const Masters& masters);
  static Masters mastersOfFileType_fromMasters(std::string_view type, Masters masters);
  static std::uint64_t countOfReferencedFilesForMasters(const Masters& masters);

  // The names are "versions", "originalVersion", "alternateMaster", "importGroup" and "fileAliasData". Called
  // on the main thread, it leaves the work to the library's background queue.
  static void prefetchRelationships_forObjects(const std::set<std::string>& names, const Masters& masters);
};

}  // namespace ombrel::CV2012
