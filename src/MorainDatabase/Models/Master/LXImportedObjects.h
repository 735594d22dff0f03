#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"

namespace ombrel::CV2012 {

// Gathers what one import brings in, on one thread. Null models and empty uuids are ignored.
class LXImportedObjects {
 public:
  using Masters = std::set<std::shared_ptr<LXMaster>>;
  using Versions = std::set<std::shared_ptr<LXVersion>>;

  void addMaster(std::shared_ptr<LXMaster> master);
  void addVersion(std::shared_ptr<LXVersion> version);
  // Notes the membership only.
  void addVersion_toAlbumUuid(std::shared_ptr<LXVersion> version, std::string_view albumUuid);

  const Masters& masters() const { return _masters; }
  const Versions& versions() const { return _versions; }
  const std::set<std::string>& versionUuids() const { return _versionUuids; }
  const std::map<std::string, Versions>& albumUuidsToVersions() const { return _albumUuidsToVersions; }

 private:
  Masters _masters;
  Versions _versions;
  std::set<std::string> _versionUuids;
  std::map<std::string, Versions> _albumUuidsToVersions;
};

}  // namespace ombrel::CV2012
