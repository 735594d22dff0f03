#include "plugin/catalogue/Catalogue.h"

#include <algorithm>
#include <utility>

namespace ombrel::plugin {

MasterImageList::MasterImageList(std::vector<CataloguedVersion> versions) : _versions(std::move(versions)) {
  if (!std::ranges::is_sorted(_versions, {}, &CataloguedVersion::id))
    std::ranges::sort(_versions, {}, &CataloguedVersion::id);
  _versionsByUuid.reserve(_versions.size());
  for (const CataloguedVersion& version : _versions) {
    if (version.object) _versionsByUuid.insert_or_assign(version.uuid.view(), &version);
  }
}

const CataloguedVersion* MasterImageList::versionForId(Rid id) const {
  const auto found = std::ranges::lower_bound(_versions, id, {}, &CataloguedVersion::id);
  return found != _versions.end() && found->id == id ? &*found : nullptr;
}

}  // namespace ombrel::plugin
