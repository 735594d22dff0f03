/*
 * Serves a version's adjustments from a list that is read once, put in order and kept in the
 * topic's state. The filters by identifier or enabled flag work on copies of that list, while the
 * lookup by name uses the kept list only if there is one and else asks the database for a single
 * row. Pinning, a flag on the version, stops the list from being cleared. The remaining methods
 * answer from the version, its master and the user's defaults.
 */
#include "MorainDatabase/Models/Version/Images/VersionAdjustments.h"

#include <algorithm>
#include <atomic>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Adjustment/LXImageAdjustment.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Utilities/Additions.h"
#include "platform/UserDefaults.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

using Adjustment = std::shared_ptr<LXImageAdjustment>;
using Adjustments = ModelsOf<LXImageAdjustment>;

constexpr auto kPinned = LXVersion::Transient::kImageAdjustmentsCachePinned;

// Sorting by id first gives steps with the same index a settled order, provided that the second
// sort is stable.
Adjustments inOrder(Adjustments adjustments) {
  return Additions::sortedArrayUsingKey(sortedById(std::move(adjustments)), &LXImageAdjustment::adjIndex);
}

std::int32_t defaultRenderVersion() {
  static std::atomic<std::int32_t> known = 0;
  // Zero stands for not read yet, so a default of zero is read again on each call. Once another
  // value is known, later changes to the setting are not seen by this process.
  if (known == 0) {
    known = saturatingCast<std::int32_t>(
        UserDefaults::standard().valueForKey(kDefaultRenderVersionKey).integerValue());
  }
  return known;
}

}  // namespace

Adjustments VersionAdjustments::imageAdjustments() const {
  // Answers a copy, so callers may remove entries without disturbing the kept list. The
  // adjustments themselves are shared.
  return *keptIfWhole(_state->adjustments,
                      [this] { return inOrder(LXImageAdjustment::adjustmentsForVersion(self())); });
}

Adjustments VersionAdjustments::enabledImageAdjustments() const {
  Adjustments enabled = imageAdjustments();
  std::erase_if(enabled, [](const Adjustment& step) { return !step->isEnabled(); });
  return enabled;
}

bool VersionAdjustments::async_hasEnabledAdjustments() const { return self().hasEnabledAdjustments(); }

Adjustment VersionAdjustments::adjustmentWithIdentifier(std::string_view name) const {
  const auto kept = keptAdjustments();
  if (!kept) {
    return LXImageAdjustment::anyModelFromDatabase_where(self().database().get(), "versionUuid=? and name=?",
                                                         {self().uuid(), name});
  }
  // A step without a name never matches, and testing for the name first keeps the dereference
  // valid.
  const auto found = std::ranges::find_if(
      *kept, [&](const Adjustment& step) { return step->name() && step->name()->view() == name; });
  return found != kept->end() ? *found : nullptr;
}

Adjustments VersionAdjustments::imageAdjustmentsWithIdentifier(std::string_view identifier) const {
  Adjustments matching = imageAdjustments();
  std::erase_if(matching, [&](const Adjustment& step) { return step->identifier() != identifier; });
  return matching;
}

Adjustment VersionAdjustments::firstImageAdjustmentWithIdentifier(std::string_view identifier) const {
  // Unlike the lookup of the last match, this does not load the list, so null can also mean that
  // nothing is loaded yet.
  return hasCachedImageAdjustments() ? QdModel::anyModel(imageAdjustmentsWithIdentifier(identifier))
                                     : nullptr;
}

Adjustment VersionAdjustments::lastImageAdjustmentWithIdentifier(std::string_view identifier) const {
  const Adjustments matching = imageAdjustmentsWithIdentifier(identifier);
  return matching.empty() ? nullptr : matching.back();
}

std::shared_ptr<const Adjustments> VersionAdjustments::keptAdjustments() const {
  // Either peek can answer null, and asking this way does not load the adjustments.
  const State* state = _state.peek();
  return state ? state->adjustments.peek() : nullptr;
}

void VersionAdjustments::cacheImageAdjustments(Adjustments adjustments) const {
  // The pin is not consulted: it prevents clearing, not replacement.
  _state->adjustments.set(inOrder(std::move(adjustments)));
}

void VersionAdjustments::clearImageAdjustmentsCache() const {
  // Unpinning does not clear the list by itself, so this must be called again afterwards.
  if (hasCachedImageAdjustments() && !imageAdjustmentsCachePinned()) _state->adjustments.reset();
}

bool VersionAdjustments::imageAdjustmentsCachePinned() const { return self().isSet(kPinned); }

void VersionAdjustments::setImageAdjustmentsCachePinned(bool pinned) const { self().set(kPinned, pinned); }

std::int64_t VersionAdjustments::renderVersion() const {
  // Zero in the row means that no version is named. A stored 3 gives 3, and a stored 0 goes on to
  // the choice below.
  if (self().storedRenderVersion() != 0) return self().storedRenderVersion();
  return self().lxDatabase()->isTavrinLibrary() ? 1 : defaultRenderVersion();
}

std::int64_t VersionAdjustments::adjSeqNum() const { return self().adjSequenceNumber(); }

bool VersionAdjustments::isAdjustable() const {
  // A blank master is treated as none, and the null test comes first below so that the questions
  // to the master are asked only of a real one.
  const auto master = self().hasBlankMaster() ? nullptr : self().master();
  return master && master->isImage() && !master->isMissing() && !master->isOffline() && self().isEditable() &&
         self().showInLibrary();
}

}  // namespace ombrel::CV2012
