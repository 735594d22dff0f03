// The operations of LXCustomSortOrder that know about versions and their stacks.

#include <algorithm>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXCustomSortEntry.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Stack/LXStackEntry.h"
#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {
namespace {

using Uuids = LXCustomSortOrder::Uuids;
using MembersByStack = std::unordered_map<std::string, Uuids>;

// All that sorting needs of a version.
struct VersionRow {
  Rid modelId;
  std::string_view uuid;
  // Owned, unlike uuid, because it comes from the result row and not from the caller's list. Empty
  // for a version outside any stack.
  std::string stackUuid;
};

// Looking a row up by its uuid costs as much as scanning this many.
constexpr std::size_t kRowsScannedPerLookup = 16;

// With 1600 versions in the library, 100 wanted uuids come to 1600, which is not above the count,
// so they are looked up; 101 come to 1616 and the table is scanned. Without a rating index or with
// an empty one, uuids are looked up.
bool isScanCheaper(std::size_t wantedCount, const LXDatabase& library) {
  const LXRatingIndex* ratings = library.ratingIndex();
  const auto allIds = ratings ? ratings->allVersionIds() : nullptr;
  return allIds && !allIds->isEmpty() && wantedCount * kRowsScannedPerLookup > allIds->count();
}

// By ascending id, and each uuid once. The rows view the texts of `uuids`.
std::vector<VersionRow> readVersions(const Uuids& uuids, const LXDatabase& library) {
  LXVersionEntity* table = library.versionEntity();
  if (!table || uuids.empty()) return {};

  std::vector<VersionRow> versions;
  versions.reserve(uuids.size());
  std::unordered_set<std::string_view> wanted(uuids.begin(), uuids.end(), uuids.size());
  const auto takeIfWanted = [&](const QdKResultSet& row) {
    // Taking the uuid out of the set is what lets it match only once. The extracted view points
    // into the caller's text, so it stays valid after the row's bytes are gone.
    if (const auto uuid = wanted.extract(row.bytesForColumnIndex(1).value_or(""))) {
      versions.push_back({row.ridForColumnIndex(0), uuid.value(), row.stringForColumnIndex(2).value_or("")});
    }
  };
  constexpr std::string_view kColumns = "modelId,uuid,stackUuid";
  if (isScanCheaper(uuids.size(), library)) {
    table->forEachRow(table->sqlForSelect_where(kColumns, {}), {}, nullptr, takeIfWanted);
  } else {
    table->forEachRow(table->sqlForSelect_where(kColumns, "uuid in (#?)"), {Value::arrayOf(uuids)}, nullptr,
                      takeIfWanted);
  }
  // A scan and a lookup may deliver rows in different orders; sorting by id gives what follows the
  // same input either way.
  std::ranges::sort(versions, {}, &VersionRow::modelId);
  return versions;
}

// What each stack of the versions shows in the album: those of its members that are among them, in the
// stack's order. For picks only, that is the album's pick if it is among them, and else the first.
MembersByStack shownStackMembers(const std::vector<VersionRow>& versions, const LXAlbum& album,
                                 LXDatabase& library) {
  Set stacks;
  // Shrinks as versions are placed. Its keys and values view the rows in versions, which must stay
  // unchanged while it is in use.
  std::unordered_map<std::string_view, std::string_view> stackOfUnplacedVersion;
  for (const VersionRow& version : versions) {
    if (version.stackUuid.empty()) continue;
    stacks.emplace(version.stackUuid);
    stackOfUnplacedVersion.emplace(version.uuid, version.stackUuid);
  }
  if (stacks.empty()) return {};

  const Value stackUuids = std::move(stacks);
  const bool picksOnly = album.stackPicksOnly();
  const Set albumPicks =
      picksOnly ? LXStackState::selectDistinct_fromDatabase_where(
                      "albumPick", &library, "albumUuid=? and stackUuid in (#?)", {album.uuid(), stackUuids})
                : Set();
  auto entries = LXStackEntry::modelsFromDatabase_where(&library, "stackUuid in (#?)", {stackUuids});
  // The model id settles the order of entries with equal order numbers, so the result does not
  // depend on how the rows were read.
  std::ranges::sort(entries, {},
                    [](const auto& entry) { return std::pair(entry->orderNumber(), entry->modelId()); });

  MembersByStack membersByStack;
  for (const auto& entry : entries) {
    const auto version = stackOfUnplacedVersion.find(viewOf(entry->versionUuid()));
    // Passes over entries whose version was not asked for or is already placed, and those that
    // name another stack than the version's own row does.
    if (version == stackOfUnplacedVersion.end() || version->second != viewOf(entry->stackUuid())) continue;
    Uuids& members = membersByStack[std::string(version->second)];
    // For picks only, take members a, b and c with b as the album's pick: a goes in as the first,
    // b clears it and takes its place, and c finds the list filled. Without a pick among them, a
    // stays.
    if (picksOnly && albumPicks.contains(version->first)) members.clear();
    if (!picksOnly || members.empty()) members.emplace_back(version->first);
    stackOfUnplacedVersion.erase(version);
  }
  return membersByStack;
}

// A version in a stack is listed under the stack's uuid, so the whole stack has one place in the
// order. The view is into the version's own text, so the version must outlive it.
std::string_view listingUuidOf(const LXVersion& version) {
  const std::string_view stackUuid = viewOf(version.stackUuid());
  return stackUuid.empty() ? version.uuid() : stackUuid;
}

}  // namespace

ModelsOf<LXVersion> LXCustomSortOrder::sortVersions_ascending(const ModelsOf<LXVersion>& versions,
                                                              bool ascending) const {
  std::vector<SortKey> keys;
  keys.reserve(versions.size());
  for (const auto& version : versions) keys.push_back({version->uuid(), viewOf(version->stackUuid())});
  // The positions index into versions, so there must be one key per version, in the same order.
  return itemsAt(versions, sortedPositions(keys, ascending));
}

Uuids LXCustomSortOrder::sortVersionUuids_forAlbum(const Uuids& uuids, const LXAlbum& album) const {
  const auto library = database();
  if (!library) return {};
  const std::vector<VersionRow> versions = readVersions(uuids, *library);
  MembersByStack membersByStack = shownStackMembers(versions, album, *library);

  std::vector<SortKey> keys;
  keys.reserve(versions.size());
  for (const VersionRow& version : versions) keys.push_back({version.uuid, version.stackUuid});

  Uuids sorted;
  sorted.reserve(versions.size());
  for (const std::size_t position : sortedPositions(keys, album.sortAscending())) {
    const VersionRow& version = versions[position];
    if (version.stackUuid.empty()) {
      sorted.emplace_back(version.uuid);
    } else if (const auto stack = membersByStack.extract(version.stackUuid)) {
      // Extracting the stack makes it come out once, as a whole, where its first version sorts. If
      // the positions give a, x, b with a and b in one stack and all members shown, the result is
      // a, b, x; b then finds nothing left to add.
      sorted.insert(sorted.end(), stack.mapped().begin(), stack.mapped().end());
    }
  }
  return sorted;
}

std::size_t LXCustomSortOrder::findIndexForVersion_inSortedVersions_ascending(
    const LXVersion& version, const ModelsOf<LXVersion>& sorted, bool ascending) const {
  // Held to the end, because own points into the entries that the loop walks.
  const std::scoped_lock lock(_mutex);
  const LXCustomSortEntry* own = entryForUuid(listingUuidOf(version));
  // A version the order does not list goes after all the sorted ones.
  if (!own) return sorted.size();
  std::size_t passed = 0;
  // Walks the entries and the sorted versions side by side, counting those that come before own.
  // With entries A, B, C and sorted versions A and C, looking for B passes A and stops at index 1.
  // Bad entries are stepped over without counting.
  for (std::size_t step = 0; step < _entries.size() && passed < sorted.size(); ++step) {
    const LXCustomSortEntry& entry = entryAtStep(step, ascending);
    if (&entry == own) break;
    if (!_badEntries.contains(&entry) && entry.objectUuid() == listingUuidOf(*sorted[passed])) ++passed;
  }
  return passed;
}

Uuids LXCustomSortOrder::convertVersionsToUuids(const ModelsOf<LXVersion>& versions) {
  Uuids uuids;
  std::unordered_set<std::string_view> stacksSeen;
  for (const auto& version : versions) {
    const std::string_view uuid = listingUuidOf(*version);
    if (version->isOriginal() || uuid.empty()) continue;
    // The first version of a stack that gets this far adds the stack's uuid, and later ones add
    // nothing: a, then b and c of stack s, give a and s. Versions outside stacks are not checked
    // for repeats.
    if (viewOf(version->stackUuid()).empty() || stacksSeen.insert(uuid).second) uuids.emplace_back(uuid);
  }
  return uuids;
}

}  // namespace ombrel::CV2012
