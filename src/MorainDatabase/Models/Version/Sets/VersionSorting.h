#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/Models/ModelParts.h"
#include "platform/values/Sorting.h"

namespace ombrel::CV2012 {

// Orders versions by a metadata key path; the empty one is the image date. Ties go by date and then by id,
// all in the one direction, so the order is total. A version that lacks a stored property is always last.
class VersionSorting {
  using Versions = ModelsOf<LXVersion>;

 public:
  // Their keys are for valueForKeyPath(). The relationships worth prefetching are added to `prefetch`, unless
  // that is null.
  static std::vector<SortDescriptor> sortDescriptorsForKeyPath_ascending_prefetchColumns(
      std::string_view keyPath, bool ascending, std::set<std::string>* prefetch);
  static std::vector<SortDescriptor> sortDescriptorsForKeyPath_ascending(std::string_view keyPath,
                                                                         bool ascending) {
    return sortDescriptorsForKeyPath_ascending_prefetchColumns(keyPath, ascending, nullptr);
  }

  // Loads what the keys need in batches, on the calling thread, and reads each key once.
  static Versions sortVersions_byKeyPath_ascending(Versions versions, std::string_view keyPath,
                                                   bool ascending);
};

}  // namespace ombrel::CV2012
