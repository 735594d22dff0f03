/*
 * Works out which badges apply to a version and keeps the answer as one 16-bit word, from which
 * the list of words is rebuilt at each call. The plain methods read what they need, while the
 * async_ ones go through the async_ getters for the master, editability and keywords. Both run the
 * same table of tests over a Subject and share the one kept word, so a kept answer is returned
 * whichever way produced it. The word is atomic, and zero in it means that nothing is kept.
 */
#include "MorainDatabase/Models/Version/Metadata/VersionBadges.h"

#include <algorithm>
#include <array>

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Note/LXAttachment.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {
namespace {

using Bits = std::uint16_t;
// Set in each computed word, so that a version without badges is kept as 0x8000 and not as 0,
// which stands for unknown. The badges take bits 0 to 11; a table of more than 15 would run into
// this bit.
constexpr Bits kKnown = 0x8000;

// A version, with the answers that the two ways of computing its badges come by differently.
struct Subject {
  const LXVersion& version;
  std::shared_ptr<LXMaster> master;
  bool isExternallyEditable;
  bool hasKeywords;
  // Whether a version whose two masters are one gets both raw-plus-JPEG badges, or only the first.
  bool bothRawPlusJpegBadges;
};

struct Badge {
  std::string_view word;
  bool (*applies)(const Subject&);
};

// An entry's position is both its bit number and its place among the words returned, so moving an
// entry changes both.
constexpr auto kBadges = std::to_array<Badge>({
    {"Missing", [](const Subject& s) { return s.version.isMissing(); }},
    {"Offline", [](const Subject& s) { return !s.version.isMissing() && s.version.isFileOffline(); }},
    {"Reference",
     [](const Subject& s) {
       return s.version.isFileReference() && !s.version.isMissing() && !s.version.isFileOffline();
     }},
    {"NotEditable", [](const Subject& s) { return s.version.isNotEditable() || !s.version.showInLibrary(); }},
    {"ExternallyEditable", [](const Subject& s) { return s.isExternallyEditable; }},
    {"IsAdjusted", [](const Subject& s) { return s.version.hasEnabledAdjustments(); }},
    {"Audio",
     [](const Subject& s) { return s.master && s.master->hasAttachmentOfType(LXAttachment::kAudioKey); }},
    {"Movie", [](const Subject& s) { return s.version.isMovie(); }},
    {"HasKeywords", [](const Subject& s) { return s.hasKeywords; }},
    {"Flagged", [](const Subject& s) { return s.version.isFlagged(); }},
    {"Raw+Jpeg Using Raw", [](const Subject& s) { return s.version.isRawPrimary(); }},
    {"Raw+Jpeg Using Jpeg",
     [](const Subject& s) {
       return s.version.isJpegPrimary() && (s.bothRawPlusJpegBadges || !s.version.isRawPrimary());
     }},
});

// Paths are compared whole: "badges.Offline" is found here, "Offline" is not.
constexpr auto kKeyPathsAffectingBadges = std::to_array<std::string_view>(
    {"isFlagged", "hasKeywords", "hasEnabledAdjustments", "badges.Offline", "badges.Missing", "isEditable",
     "isExternallyEditable", "masterUuid", "master", "fileIsReference", "versionPlacesChanged",
     "attachmentsChanged", "Audio"});

Bits bitsOf(const Subject& subject) {
  Bits bits = kKnown;
  for (std::size_t index = 0; index < kBadges.size(); ++index) {
    // If just "Missing" (index 0) and "Flagged" (index 9) apply, the result is 0x8000 | 0x0001 |
    // 0x0200 = 0x8201.
    if (kBadges[index].applies(subject)) bits |= static_cast<Bits>(1U << index);
  }
  return bits;
}

VersionBadges::Badges wordsOf(Bits bits) {
  VersionBadges::Badges words;
  for (std::size_t index = 0; index < kBadges.size(); ++index) {
    if ((bits & (1U << index)) != 0) words.push_back(kBadges[index].word);
  }
  return words;
}

}  // namespace

VersionBadges::Badges VersionBadges::allBadges() const {
  const Bits kept = _kept;
  return kept != 0 ? wordsOf(kept) : recomputeAllBadges();
}

VersionBadges::Badges VersionBadges::async_allBadges() const {
  const Bits kept = _kept;
  return kept != 0 ? wordsOf(kept) : async_recomputeAllBadges();
}

VersionBadges::Badges VersionBadges::recomputeAllBadges() const {
  const LXVersion& version = self();
  const ReadWatch reads;
  Bits bits = kKnown;
  if (!version.hasBlankMaster() && !version.isOriginal()) {
    const auto master = version.master();
    bits = bitsOf({version, master, master && master->isExternallyEditable(), version.hasKeywords(), false});
  }
  // An answer built from incomplete reads is returned but not kept, so the next call works it out
  // again.
  if (reads.complete()) _kept = bits;
  return wordsOf(bits);
}

// The master's background load recomputes the badges, and what it finds must not be overwritten by the
// guess made here.
VersionBadges::Badges VersionBadges::async_recomputeAllBadges() const {
  const LXVersion& version = self();
  _kept = 0;
  const Bits bits = bitsOf({version, version.async_master(), version.async_isExternallyEditable(),
                            version.async_hasKeywords(), true});
  Bits unknown = 0;
  // Succeeds only while the word is still zero, which is why it was cleared before the getters
  // ran. When it fails, the caller still gets the bits worked out here.
  _kept.compare_exchange_strong(unknown, bits);
  return wordsOf(bits);
}

void VersionBadges::notifyOnAllBadges() const {
  if (self().isOriginal()) return;
  // Comes before the notice, so that an observer who asks for the badges in response finds the new
  // ones.
  recomputeAllBadges();
  self().kvoNotifyOnKey("allBadges");
}

bool VersionBadges::keyPathAffectsBadges(std::string_view keyPath) {
  return std::ranges::find(kKeyPathsAffectingBadges, keyPath) != kKeyPathsAffectingBadges.end();
}

}  // namespace ombrel::CV2012
