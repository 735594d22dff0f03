/*
 * Compares texts and makes sort keys with ICU collators. The first call of either function builds
 * a table with a collator for each combination of options; later calls only look theirs up. Both
 * functions use the same table, so keys and direct comparisons follow the same rules.
 */
#include "platform/text/Collation.h"

#include <array>
#include <memory>

#include <unicode/coll.h>

#include "platform/Exception.h"
#include "platform/internal/Icu.h"
#include "platform/text/Locale.h"
#include "platform/threads/Immortal.h"

namespace ombrel {
namespace {

// One collator for each combination of options. ICU's are safe to share once they are set up.
class Collators {
 public:
  Collators() {
    const icu::Locale locale(locale::currentIdentifier().c_str());
    for (const bool ignoreCase : {false, true}) {
      for (const bool numeric : {false, true}) {
        UErrorCode status = U_ZERO_ERROR;
        // A locale name that ICU cannot parse falls back to the root collation order.
        std::unique_ptr<icu::Collator> collator(
            icu::Collator::createInstance(locale.isBogus() ? icu::Locale::getRoot() : locale, status));
        if (!collator) throw Exception(kInternalInconsistencyException, "the collation data is missing");
        // Secondary strength ignores case but still tells accents apart: "a" equals "A" and
        // differs from "á".
        collator->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
        collator->setAttribute(UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, status);
        _collators[slot({ignoreCase, numeric})] = std::move(collator);
      }
    }
  }

  const icu::Collator& operator[](CollationOptions options) const { return *_collators[slot(options)]; }

 private:
  static std::size_t slot(CollationOptions options) {
    // Gives 0 to 3, the two options acting as bits: both set is 2 + 1 = 3.
    return (options.ignoreCase ? 2 : 0) + (options.numeric ? 1 : 0);
  }

  std::array<std::unique_ptr<const icu::Collator>, 4> _collators;
};

const icu::Collator& collatorFor(CollationOptions options) {
  static Immortal<Collators> collators;
  return (*collators)[options];
}

}  // namespace

std::weak_ordering collate(std::string_view a, std::string_view b, CollationOptions options) {
  UErrorCode status = U_ZERO_ERROR;
  return static_cast<int>(collatorFor(options).compareUTF8(pieceOf(a), pieceOf(b), status)) <=> 0;
}

std::string collationKey(std::string_view text, CollationOptions options) {
  const icu::UnicodeString units = toIcu(text);
  const auto write = [&](std::string& key) {
    return static_cast<std::size_t>(collatorFor(options).getSortKey(
        units, reinterpret_cast<std::uint8_t*>(key.data()), saturatingCast<std::int32_t>(key.size())));
  };
  constexpr std::size_t kRoomForLevels = 8;
  // A first guess at the size, so that one call is often enough: 5 bytes of text get 13.
  std::string key(text.size() + kRoomForLevels, '\0');
  const std::size_t needed = write(key);
  // Must be worked out before the resize changes the size. A key that did not fit is written again
  // in full at the exact size.
  const bool fitted = needed <= key.size();
  key.resize(needed);
  if (!fitted) write(key);
  return key;
}

}  // namespace ombrel
