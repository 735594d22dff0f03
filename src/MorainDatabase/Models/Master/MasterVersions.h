#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A master's versions. Their ids are asked for once, and kept by the library. Lists ascend by id.
class MasterVersions : public ModelTopic<LXMaster, MasterVersions> {
  using Version = std::shared_ptr<LXVersion>;
  using Versions = ModelsOf<LXVersion>;
  using Masters = ModelsOf<LXMaster>;
  using Name = std::string_view;

 public:
  // Without the original and those in the trash, which allVersions() has too.
  Versions versions() const;
  Versions allVersions() const;
  static Versions allVersionsForMaster_andAlternateMaster(const LXMaster* master, const LXMaster* alternate);

  // ---- One version, or null

  Version originalVersion() const;
  static Versions originalVersionsForMasters(const Masters& masters);
  // The original only when there is no other.
  Version anyVersion() const;
  // By version number; of equals, the first.
  Version oldestVersion() const { return oldestVersionFromVersions(versions()); }
  static Version oldestVersionFromVersions(const Versions& versions);
  // That of the original version.
  MaybeText thumbnailGroup() const;

  // ---- What the next version would be given

  std::uint64_t versionCounter() const;
  std::string nextAvailableNewVersionName() const;

  // ---- The kept ids. No row changes.

  static void cacheMasterVersionsForMasters(const Masters& masters);
  // Null stands for every master.
  static void prefetchVersionsForMasterIds_fromDatabase(const QdRidList* masterIds, QdDatabase* database);
  void cacheVersions(const Versions& versions) const;
  // These two do nothing until the ids are known.
  void addVersion(const LXVersion& version) const;
  void removeVersion(const LXVersion& version) const;
  void clearVersionCache() const;

  // Inert in a read-only library, where no version is made and none changes.
  Version addVersionWithName_uuid_metadata(Name /*name*/, Name /*uuid*/, const Dictionary& /*metadata*/) {
    return nullptr;
  }
  Version addVersionWithName_uuid_metadata_master(Name /*name*/, Name /*uuid*/,
                                                  const Dictionary& /*metadata*/,
                                                  const LXMaster* /*master*/) {
    return nullptr;
  }
  Version newVersionWithMetadata(const Dictionary& /*metadata*/) { return nullptr; }
  void notifyVersionsOfChangeForKeyPath(Name /*keyPath*/) const {}
  static void notifyVersionsForMasters_ofChangeForKeyPath(const Masters& /*masters*/, Name /*keyPath*/) {}
  static void notifyVersionsForMasterUuids_ofChangeForKeyPath(const Value& /*uuids*/, Name /*keyPath*/) {}

 private:
  QdRidList versionIds() const;
};

}  // namespace ombrel::CV2012
