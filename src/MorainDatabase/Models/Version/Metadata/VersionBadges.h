#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// The marks that a browser draws on a version's thumbnail.
class VersionBadges : public ModelTopic<LXVersion, VersionBadges> {
 public:
  // Constants, always in this order: one of "Missing", "Offline" and "Reference", then "NotEditable",
  // "ExternallyEditable", "IsAdjusted", "Audio", "Movie", "HasKeywords", "Flagged", and one of
  // "Raw+Jpeg Using Raw" and "Raw+Jpeg Using Jpeg".
  using Badges = std::vector<std::string_view>;

  // An original and a version of the blank master have none. They are kept until they are recomputed.
  Badges allBadges() const;
  Badges recomputeAllBadges() const;
  void clearBadges() const { _kept = 0; }

  // These make no exception for originals and blank masters, and give a version whose raw and JPEG masters
  // are one both raw-plus-JPEG badges. On the main thread they leave out a badge rather than load a master or
  // keywords for it.
  Badges async_allBadges() const;
  Badges async_recomputeAllBadges() const;

  // Recomputes them and tells the observers, unless the version is an original.
  void notifyOnAllBadges() const;
  static bool keyPathAffectsBadges(std::string_view keyPath);

  // Inert in a read-only library.
  void cancel_allBadges() const {}

 private:
  // One bit for each badge, and one that says that they are known.
  mutable std::atomic<std::uint16_t> _kept = 0;
};

}  // namespace ombrel::CV2012
