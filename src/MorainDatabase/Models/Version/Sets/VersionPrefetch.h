#pragma once

#include <set>
#include <string>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// Loads what versions are related to in a few queries, ahead of their being sorted or shown. The names are
// "master", "alternateMaster", "keywords", "places", "imageAdjustments", "imageProxyState", "exifProperties",
// "iptcProperties" and, for all stored metadata, "LXSearchableProperty". A read that fails keeps nothing.
class VersionPrefetch {
  using Names = std::set<std::string>;

 public:
  // For versions of one library, on the calling thread.
  static void prefetchNow(const Names& names, const ModelsOf<LXVersion>& versions);

  // Called on the main thread, these two leave the work to the library's background queue.
  static void prefetchRelationships_forObjects(const Names& names, const ModelsOf<LXVersion>& versions);
  // For the whole default library, and only the first four names.
  static void prefetchAllObjectRelationships(const Names& names);
};

}  // namespace ombrel::CV2012
