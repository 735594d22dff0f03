/*
 * Finds a version's two proxy states, the image one and the sibling application's, and reads the
 * preview and thumbnail columns through the first. A state that a query finds and one that a
 * setter brings go through the same keep(), so whichever comes first stays for good. While no
 * image state is kept, a column getter may cost a query at each call.
 */
#include "MorainDatabase/Models/Version/VersionProxies.h"

#include <type_traits>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Proxy/TVImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {
namespace {

constexpr auto kNotYetCreated = LXVersion::Transient::kIpsNotYetCreated;

// Answers the state that holds from now on. Null is not kept.
template <class State>
std::shared_ptr<State> keep(const Lazy<std::shared_ptr<State>>& held, const std::shared_ptr<State>& state) {
  // A state that is already held wins over the one passed in, so callers have to go on with the
  // answer and not with their own argument.
  if (const auto* known = held.peek()) return *known;
  return state ? held.offer(state) : nullptr;
}

// The column type is taken from the getter, without reference or const, so a null state gives that
// type's empty value: 0, false or none. The result is a copy and does not depend on the state
// staying alive.
template <class Getter>
auto columnOf(const std::shared_ptr<LXImageProxyState>& state, Getter getter) {
  using Column = std::remove_cvref_t<decltype(((*state).*getter)())>;
  return state ? ((*state).*getter)() : Column();
}

}  // namespace

std::shared_ptr<LXImageProxyState> VersionProxies::imageProxyState() const {
  if (const auto* known = _imageProxyState.peek()) return *known;
  // Clears the mark and learns in the same step whether it was set, so a mark spares one lookup:
  // the first call answers null, the next one queries the table.
  if (self().set(kNotYetCreated, false)) return nullptr;
  return keep(_imageProxyState, LXImageProxyState::anyModelFromDatabase_where(
                                    self().database().get(), "versionId=?", {self().modelId()}));
}

void VersionProxies::setImageProxyState(const std::shared_ptr<LXImageProxyState>& state) const {
  // Only a state that has really become the kept one goes further. If another thread's state got
  // in after the peek, keep() answers that one, and this state is left as it was.
  if (!state || _imageProxyState.peek() || keep(_imageProxyState, state) != state) return;
  setIpsNotYetCreated(false);
  state->cacheVersionId(self().modelId());
}

bool VersionProxies::ipsNotYetCreated() const { return self().isSet(kNotYetCreated); }

void VersionProxies::setIpsNotYetCreated(bool notYet) const { self().set(kNotYetCreated, notYet); }

bool VersionProxies::fullSizePreviewUpToDate() const {
  return columnOf(imageProxyState(), &LXImageProxyState::fullSizePreviewUpToDate);
}

std::optional<Date> VersionProxies::fullSizePreviewChangeDate() const {
  return columnOf(imageProxyState(), &LXImageProxyState::fullSizePreviewChangeDate);
}

MaybeText VersionProxies::fullSizePreviewPath() const {
  return columnOf(imageProxyState(), &LXImageProxyState::fullSizePreviewPath);
}

std::optional<std::int64_t> VersionProxies::previewFilesize() const {
  return columnOf(imageProxyState(), &LXImageProxyState::previewFilesize);
}

std::int64_t VersionProxies::previewJpegRotation() const {
  return columnOf(imageProxyState(), &LXImageProxyState::previewJpegRotation);
}

std::int64_t VersionProxies::previewToMasterRotation() const {
  return columnOf(imageProxyState(), &LXImageProxyState::previewToMasterRotation);
}

std::int32_t VersionProxies::previewRendered() const {
  return columnOf(imageProxyState(), &LXImageProxyState::previewRendered);
}

std::int32_t VersionProxies::thumbnailRendered() const {
  return columnOf(imageProxyState(), &LXImageProxyState::thumbnailRendered);
}

std::int64_t VersionProxies::thumbnailCacheIndex() const {
  return columnOf(imageProxyState(), &LXImageProxyState::thumbnailCacheIndex);
}

std::shared_ptr<TVImageProxyState> VersionProxies::tvImageProxyState() const {
  if (const auto* known = _tvImageProxyState.peek()) return *known;
  // Has to exist before the query, since complete() is asked below about the reads made in
  // between.
  const ReadWatch reads;
  const auto stored = TVImageProxyState::anyModelFromDatabase_where(self().database().get(), "versionUuid=?",
                                                                    {self().uuid()});
  if (stored) return keep(_tvImageProxyState, stored);
  // A row that could not be read may still be there: the new state stands in for it this once.
  auto made = TVImageProxyState::initForVersion(&self());
  // In a library without the table, `made` is null; keep() does not store that, so the next call
  // tries again.
  return reads.complete() ? keep(_tvImageProxyState, made) : made;
}

void VersionProxies::setTVImageProxyState(const std::shared_ptr<TVImageProxyState>& state) const {
  if (!state || _tvImageProxyState.peek() || keep(_tvImageProxyState, state) != state) return;
  state->cacheVersionId(self().modelId());
}

void VersionProxies::initTVImageProxyState() const {
  // Does not look for a row. If a state is already held, the new one is dropped; otherwise
  // tvImageProxyState() answers the new one from now on without a query.
  keep(_tvImageProxyState, TVImageProxyState::initForVersion(&self()));
}

std::shared_ptr<const LXThumbnailGroup> VersionProxies::thumbnailGroupObject() const {
  return self().lxDatabase()->thumbnailGroupObjectForGroup(viewOf(self().thumbnailGroup()));
}

}  // namespace ombrel::CV2012
