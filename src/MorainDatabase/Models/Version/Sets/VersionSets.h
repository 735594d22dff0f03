#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdAddress.h"

namespace ombrel::CV2012 {

// Finding versions by what holds them, and questions about many versions at once. Lists are in no fixed
// order. A collection of uuids is an Array or a Set.
class VersionSets : public ModelTopic<LXVersion, VersionSets> {
  using Versions = ModelsOf<LXVersion>;
  using Masters = ModelsOf<LXMaster>;

 public:
  // ---- Without the originals

  static Versions versionsForStackUuid_fromDatabase(std::string_view uuid, QdDatabase* database);
  static Versions versionsForStackUuids_fromDatabase(const Value& uuids, QdDatabase* database);
  static Versions versionsForProjectIgnoringTrash(const LXFolder* project);

  // ---- Without the originals and the trash

  static Versions versionsForProjectUuid_fromDatabase(std::string_view uuid, QdDatabase* database);
  static Versions versionsForProjectUuids_fromDatabase(const Value& uuids, QdDatabase* database);
  static Versions versionsForProject(const LXFolder* project);
  static Versions versionsForMasterUuids_fromDatabase(const Value& uuids, QdDatabase* database);
  static Versions versionsForMasters(const Masters& masters);
  static Versions versionsForLibraryFromDatabase(QdDatabase* database);
  static Versions versionsForLibrary() { return versionsForLibraryFromDatabase(nullptr); }

  // ---- Other lookups

  // Those of other projects that this one's albums hold.
  static Versions versionsExternalToProject(const LXFolder* project);
  static std::shared_ptr<LXVersion> versionForAddress(const QdAddress& address);
  // In the default library.
  static QdRidList versionIdListForThumbnailUpgrade();

  // ---- Whether an album elsewhere holds one of the versions. Last Import and the trash do not count.

  static bool versionsInUseOutsideFolder(const LXFolder* folder);
  static bool versionsInUseOutsideOfFoldersInSelection(const Models& selection);
  static bool versionsInUseForMasters_outsideAlbum(const Masters& masters, const LXAlbum* album);

  // ---- Given versions, all of one library

  // Versions without a project are passed over until one has one.
  static bool allInSameProject(const Versions& versions);
  struct DateRange {
    std::optional<Date> minDate;
    std::optional<Date> maxDate;
  };
  // Of their image dates.
  static DateRange dateRangeOfVersions_minDate_maxDate(const Versions& versions);

  // These have their projects and albums counted again.
  static void fixVersionCountsForSetIsHidden(const Versions& versions);
  static void fixVersionCountsForIsInTrashChange(const Versions& versions) {
    fixVersionCountsForSetIsHidden(versions);
  }

  // No query, or one that asks for nothing, lets everything pass. Only the first heeds that it is disabled.
  bool evaluateFilter(const LXMultiItemQuery* query) const;
  static Versions versions_passingFilter(const Versions& versions, const LXMultiItemQuery* query);

  // Inert in a read-only library.
  static QdRidList versionIdListForImageProxyState(std::int64_t /*state*/) { return {}; }
  static std::vector<QdAddress> versionAddressesForImageProxyState(std::int64_t /*state*/) { return {}; }
  static Set masterUuidsToPutInTrashForVersions(const Versions& /*versions*/) { return {}; }
};

}  // namespace ombrel::CV2012
