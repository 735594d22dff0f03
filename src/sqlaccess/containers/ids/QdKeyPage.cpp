/*
 * Keeps up to 256 key and data pairs in one ascending vector, so that lookups, changes and walks
 * all start from the same binary search. That search answers a slot even for an absent key, namely
 * where the key would go, and callers therefore check with holdsAt() before they treat the slot as
 * a match. Splitting and combining move whole stretches of pairs and do not sort, so they depend
 * on the order being kept.
 */
#include "sqlaccess/containers/ids/QdKeyPage.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Log.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

std::size_t QdKeyPage::offsetForKey_fromLow_toHigh(std::uint64_t key, std::size_t low,
                                                   std::size_t high) const {
  return static_cast<std::size_t>(std::ranges::lower_bound(at(low), at(high), key, {}, &QdKeyPair::key) -
                                  at(0));
}

std::optional<QdKeyPair> QdKeyPage::nextKey_data_afterKey_offsetHint(std::uint64_t afterKey,
                                                                     std::size_t* hint) const {
  // A hint counts only if its slot holds `afterKey` itself; a stale or oversized one leads to a
  // search.
  std::size_t offset = hint != nullptr && holdsAt(*hint, afterKey) ? *hint : offsetForKey(afterKey);
  // With keys 3, 5 and 9, a search for 5 stops at its own slot and must step over it, while one
  // for 6 already stops at 9.
  if (holdsAt(offset, afterKey)) ++offset;
  if (offset == count()) return std::nullopt;
  if (hint != nullptr) *hint = offset;
  return _pairs[offset];
}

std::optional<std::uint64_t> QdKeyPage::numberForKey(std::uint64_t key) const {
  const std::size_t offset = offsetForKey(key);
  return holdsAt(offset, key) ? std::optional(_pairs[offset].data) : std::nullopt;
}

bool QdKeyPage::setData_forKey(std::uint64_t data, std::uint64_t key) {
  const std::size_t offset = offsetForKey(key);
  if (holdsAt(offset, key)) {
    _pairs[offset].data = data;
    return true;
  }
  // Checked only after the replacement above, so a full page still takes new data for a key that
  // it holds.
  if (isFull()) return false;
  _pairs.insert(at(offset), {key, data});
  return true;
}

bool QdKeyPage::removeKey(std::uint64_t key) {
  const std::size_t offset = offsetForKey(key);
  if (!holdsAt(offset, key)) return false;
  _pairs.erase(at(offset));
  return true;
}

QdKeyPage QdKeyPage::splitPageAtOffset(std::size_t offset) {
  QdKeyPage upper;
  // No pair lies after such a slot, and offset + 1 would point beyond the end.
  if (offset >= count()) return upper;
  // The upper pairs are copied out before the resize drops them. The slot at `offset` itself stays
  // here.
  upper._pairs.assign(at(offset + 1), at(count()));
  _pairs.resize(offset + 1);
  return upper;
}

bool QdKeyPage::combinePage(QdKeyPage& other) {
  // A vector cannot insert a range of its own elements, hence the test for the same page. Exactly
  // 256 pairs still fit.
  if (&other == this || count() + other.count() > kCapacity) return false;
  _pairs.insert(_pairs.end(), other._pairs.begin(), other._pairs.end());
  other.empty();
  return true;
}

void QdKeyPage::appendKeysToRidList(QdRidList& ids) const {
  for (const QdKeyPair& pair : _pairs) ids.setRid(pair.key);
}

std::string QdKeyPage::description() const {
  std::string text = fmt::format("QdKeyPage<{}> with {} keys:\n", fmt::ptr(this), count());
  for (const auto& [key, data] : _pairs) text += fmt::format("Key: {} -> Data: {}\n", key, data);
  return isEmpty() ? text : text + "----\n";
}

void QdKeyPage::testQdKeyPages() {
  QdKeyPage page;
  const auto log = [&](std::string_view step) {
    logMessage(fmt::format("{}Page is now: {}", step, page.description()));
  };

  for (const std::uint64_t key : {5, 1, 9, 3, 7, 11}) page.setData_forKey(2 * key, key);
  log("");
  for (const std::uint64_t key : {1, 7}) page.removeKey(key);
  log("");
  for (const std::uint64_t key : {7, 1}) page.setData_forKey(3 * key, key);
  log("");

  // Of the keys 1, 3, 5, 7, 9 and 11, slots 0 to 3 stay and 9 and 11 move to the right page.
  QdKeyPage right = page.splitPageAtOffset(3);
  log("Split: ");
  logMessage("Right Page is now: " + right.description());
  page.combinePage(right);
  log("Combine: ");
  log(fmt::format("Insert to full page ({}): ", page.setData_forKey(8, 4) ? "Success" : "Failed"));
}

}  // namespace ombrel::QORA_CORVEL_2012
