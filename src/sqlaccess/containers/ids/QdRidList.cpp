/*
 * Keeps an id set as a vector of bitmap pages, sorted by start, aligned to 1024 and never left
 * empty, and the lookups here depend on that order. Single-id calls find their page through
 * _findOffset(), while the set algebra walks two page vectors side by side with PageFinder.
 * Changes made through these methods also update the notes: the total is adjusted when the
 * difference is known, and otherwise marked unknown until count() sums the pages again.
 */
#include "sqlaccess/containers/ids/QdRidList.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/text/Strings.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using Pages = std::vector<QdRidArray>;

// Finds the pages of one set by ascending start, jumping over the stretches that nobody asks for.
template <class PageIterator>
class PageFinder {
 public:
  PageFinder(PageIterator begin, PageIterator end) : _next(begin), _end(end) {}

  // Must be asked for ascending starts, because the position only moves forward and a matched page
  // is used up. When the next page is already the right one, no search is made.
  auto* pageLike(const QdRidArray& other) {
    if (_next != _end && _next->start() < other.start()) {
      _next = std::ranges::lower_bound(_next, _end, other.start(), {}, &QdRidArray::start);
    }
    return _next != _end && _next->start() == other.start() ? &*_next++ : nullptr;
  }

 private:
  PageIterator _next;
  PageIterator _end;
};

Pages::const_iterator at(const Pages& pages, std::size_t index) {
  return pages.begin() + static_cast<std::ptrdiff_t>(index);
}

}  // namespace

QdRidList::Notes& QdRidList::Notes::operator=(Notes&& other) noexcept {
  // The exchange leaves the source with a total of 0, in step with a page vector that has been
  // moved out.
  total.store(other.total.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
  isDirty = other.isDirty;
  return *this;
}

void QdRidList::noteChange(std::int64_t addedIds) {
  if (const std::uint64_t total = cachedTotal(); total != kUnknownRidCount) {
    // A negative change works through unsigned wraparound: 5 plus the converted -1 gives 4.
    _notes.total.store(total + static_cast<std::uint64_t>(addedIds), std::memory_order_relaxed);
  }
  _notes.isDirty = true;
}

// The count of a page that joins or leaves the set is taken only when the total needs it: once taken, it
// stays with the page and is stored with it.
std::int64_t QdRidList::countForTotal(const QdRidArray& page) const {
  return cachedTotal() != kUnknownRidCount ? static_cast<std::int64_t>(page.count()) : 0;
}

void QdRidList::noteUncountedChange() {
  _notes.total.store(kUnknownRidCount, std::memory_order_relaxed);
  _notes.isDirty = true;
}

std::uint64_t QdRidList::count() const {
  std::uint64_t total = cachedTotal();
  if (total == kUnknownRidCount) {
    total = 0;
    // Each page remembers its own count, so only pages whose count is unknown have their bits
    // counted again.
    for (const QdRidArray& page : _pages) total += page.count();
    _notes.total.store(total, std::memory_order_relaxed);
  }
  return total;
}

void QdRidList::empty() {
  // Has to come before the pages are cleared, since isEmpty() looks at them.
  _notes.isDirty = !isEmpty();
  _notes.total.store(0, std::memory_order_relaxed);
  _pages.clear();
}

// ---- Single ids

std::size_t QdRidList::_findOffset(Rid rid) const {
  if (isEmpty() || rid < _pages.front().start()) return 0;
  // Where the page is if none is missing before it, or else the last page: right at once for dense sets, and
  // for ids that arrive in ascending order.
  const std::size_t guess =
      std::min((rid - _pages.front().start()) / QdRidArray::kRidsPerPage, _pages.size() - 1);
  // Starts are distinct multiples of 1024, so no page can sit later than its guess. With pages at
  // 0, 1024 and 5120, id 3000 guesses index 2, which starts too high; the search below it finds
  // nothing and returns 2, the place to insert.
  if (_pages[guess].start() > rid) return _findOffset_fromLow_toHigh(rid, 0, guess);
  // An id beyond the guessed page can only be beyond the last page, so the answer is then the page
  // count.
  return _pages[guess].inRange(rid) ? guess : guess + 1;
}

std::size_t QdRidList::_findOffset_fromLow_toHigh(Rid rid, std::size_t low, std::size_t high) const {
  // Finds the first page whose end is not below the id. If there is none, the result is `high`.
  const auto found = std::ranges::lower_bound(at(_pages, low), at(_pages, high), rid, {}, &QdRidArray::end);
  return static_cast<std::size_t>(found - _pages.begin());
}

bool QdRidList::setRid(Rid rid) {
  const std::size_t index = _findOffset(rid);
  if (index == _pages.size() || !_pages[index].inRange(rid)) {
    _pages.emplace(at(_pages, index), QdRidArray::startOfPageFor(rid));
  }
  // A page just added always takes the id, so this early return never leaves an empty page behind.
  if (!_pages[index].setRid(rid)) return false;
  noteChange(1);
  return true;
}

bool QdRidList::clearRid(Rid rid) {
  const std::size_t index = _findOffset(rid);
  if (index == _pages.size() || !_pages[index].inRange(rid) || !_pages[index].clearRid(rid)) return false;
  // The set's isEmpty() only asks whether there are pages, so a page that lost its last id must
  // go.
  if (_pages[index].isEmpty()) _pages.erase(at(_pages, index));
  noteChange(-1);
  return true;
}

bool QdRidList::isSet(Rid rid) const {
  const std::size_t index = _findOffset(rid);
  return index < _pages.size() && _pages[index].isSet(rid);
}

// Id 0 gives the same answer as an empty set; isEmpty() tells them apart.
Rid QdRidList::firstRid() const { return isEmpty() ? 0 : _pages.front().firstRid().value_or(0); }

Rid QdRidList::lastRid() const { return isEmpty() ? 0 : _pages.back().lastRid().value_or(0); }

std::optional<Rid> QdRidList::firstRidFrom(Rid rid) const {
  // The covering page may hold only lower ids. The following page is not empty and starts above
  // `rid`, so the loop looks at two pages at most.
  for (std::size_t index = _findOffset(rid); index < _pages.size(); ++index) {
    if (const std::optional<Rid> found = _pages[index].firstRidFrom(rid)) return found;
  }
  return std::nullopt;
}

// ---- Algebra

void QdRidList::andRids(const QdRidList& other) {
  if (isEmpty() || other.isEmpty()) return empty();
  if (&other == this) return;

  bool emptiedAPage = false;
  PageFinder theirs(other._pages.begin(), other._pages.end());
  for (QdRidArray& page : _pages) {
    if (const QdRidArray* match = theirs.pageLike(page)) {
      page.andRids(*match);
    } else {
      // Pages are only blanked here, because erasing would shift the vector under the loop; they
      // are removed together afterwards.
      page.empty();
    }
    emptiedAPage |= page.isEmpty();
  }
  if (emptiedAPage) std::erase_if(_pages, [](const QdRidArray& page) { return page.isEmpty(); });
  noteUncountedChange();
}

void QdRidList::orRids(const QdRidList& other) {
  if (&other == this) return;

  Pages missing;
  PageFinder ours(_pages.begin(), _pages.end());
  for (const QdRidArray& page : other._pages) {
    if (QdRidArray* match = ours.pageLike(page)) {
      match->orRids(page);
      noteUncountedChange();
    } else {
      // Inserting now would invalidate the iterators inside `ours`, so new pages wait until the
      // walk is over.
      missing.push_back(page);
      noteChange(countForTotal(page));
    }
  }
  if (missing.empty()) return;

  const bool belongAtEnd = isEmpty() || _pages.back().start() < missing.front().start();
  const auto appended = _pages.insert(_pages.end(), missing.begin(), missing.end());
  // Both runs are sorted, so one merge restores the order: 0, 4096 followed by 1024, 8192 becomes
  // 0, 1024, 4096, 8192.
  if (!belongAtEnd) std::ranges::inplace_merge(_pages, appended, {}, &QdRidArray::start);
}

void QdRidList::diffRids(const QdRidList& other) {
  if (isEmpty()) return;
  if (&other == this) return empty();

  bool emptiedAPage = false;
  PageFinder theirs(other._pages.begin(), other._pages.end());
  for (QdRidArray& page : _pages) {
    if (const QdRidArray* match = theirs.pageLike(page)) {
      page.diffRids(*match);
      emptiedAPage |= page.isEmpty();
      // Pages without a counterpart keep their bits, so sets that share no page leave the total
      // and the dirty flag alone.
      noteUncountedChange();
    }
  }
  if (emptiedAPage) std::erase_if(_pages, [](const QdRidArray& page) { return page.isEmpty(); });
}

bool QdRidList::overlapsWith(const QdRidList& other) const {
  PageFinder theirs(other._pages.begin(), other._pages.end());
  return std::ranges::any_of(_pages, [&](const QdRidArray& page) {
    const QdRidArray* match = theirs.pageLike(page);
    return match != nullptr && page.overlapsWith(*match);
  });
}

bool QdRidList::isSubsetOf(const QdRidList& other) const {
  PageFinder theirs(other._pages.begin(), other._pages.end());
  return std::ranges::all_of(_pages, [&](const QdRidArray& page) {
    const QdRidArray* match = theirs.pageLike(page);
    // A page without a counterpart settles it, as it holds at least one id. An empty set is a
    // subset of every set.
    return match != nullptr && page.isSubsetOf(*match);
  });
}

// ---- Conversions

// Ids that fill their pages well go to one bitmap that spans them; the pages are cut from it. Sparse ones are
// sorted, so that each lands on the last page.
QdRidList QdRidList::listFromUnorderedRids(std::vector<Rid> rids) {
  QdRidList list;
  if (rids.empty()) return list;
  const auto [lowest, highest] = std::ranges::minmax(rids);
  const Rid firstPage = QdRidArray::startOfPageFor(lowest);
  const std::uint64_t pageCount = (highest - firstPage) / QdRidArray::kRidsPerPage + 1;
  // Limits the bitmap to one page per given id. Ids 5, 2000 and 9000 span 9 pages, more than 3, so
  // they are sorted instead.
  if (pageCount > rids.size()) {
    std::ranges::sort(rids);
    list.orNumbers(rids);
    return list;
  }

  std::vector<QdRidArray::Words> bitmap(pageCount);
  for (const Rid rid : rids) {
    const Rid offset = rid - firstPage;
    // Offset 2500 goes to page 2, word 7, bit 4. Repeated ids set the same bit again.
    bitmap[offset / QdRidArray::kRidsPerPage][offset % QdRidArray::kRidsPerPage / QdRidArray::kRidsPerWord] |=
        std::uint64_t{1} << offset % QdRidArray::kRidsPerWord;
  }
  std::uint64_t total = 0;
  for (std::uint64_t index = 0; index < pageCount; ++index) {
    const QdRidArray::Words& words = bitmap[index];
    // Gaps between ids leave blank stretches, which must not become pages.
    if (std::ranges::all_of(words, [](std::uint64_t word) { return word == 0; })) continue;
    total += list._pages.emplace_back(firstPage + index * QdRidArray::kRidsPerPage, words).count();
  }
  list._notes.total.store(total, std::memory_order_relaxed);
  // The pages went in without noteChange(), so the total and the flag are set by hand.
  list._notes.isDirty = true;
  return list;
}

QdRidList QdRidList::listFromNumbers(const Value& collection) {
  // A copied set starts clean, whereas a set built from numbers is dirty once it holds an id.
  if (const auto* ids = collection.as<QdRidList>()) return *ids;
  if (const Set* numbers = collection.asSet()) return listFromNumbers(*numbers);
  return listFromNumbers(collection.elements());
}

void QdRidList::setRidsUsingList(std::string_view commaSeparated) {
  for (const std::string_view piece : strings::split(commaSeparated, ",")) {
    if (const std::int64_t number = strings::integerValue(piece); number >= 0) setRid(toRid(number));
  }
}

std::vector<Rid> QdRidList::asVector() const {
  std::vector<Rid> rids;
  rids.reserve(count());
  for (const Rid rid : *this) rids.push_back(rid);
  return rids;
}

std::set<Rid> QdRidList::asIndexSet() const {
  std::set<Rid> indexes;
  for (const QdRidArray& page : _pages) page.appendToIndexSet(indexes);
  return indexes;
}

Array QdRidList::asArrayOfNumbers() const {
  Array numbers;
  numbers.reserve(count());
  for (const QdRidArray& page : _pages) page.appendToArrayOfNumbers(numbers);
  return numbers;
}

Set QdRidList::asSetOfNumbers() const {
  Set numbers;
  for (const QdRidArray& page : _pages) page.appendToSetOfNumbers(numbers);
  return numbers;
}

std::vector<Array> QdRidList::asArrayOfLimitedArraysOfNumbers(std::uint64_t limit) const {
  std::vector<Array> arrays(1);
  for (const QdRidArray& page : _pages) {
    page.appendToArrayOfNumbers(arrays.back());
    // Starts a new array unless another full page would still fit. With a limit of 3000, two full
    // pages make 2048 ids, and a third could reach 3072.
    if (arrays.back().size() + QdRidArray::kRidsPerPage > limit) arrays.emplace_back();
  }
  return arrays;
}

std::string QdRidList::asCommaSeparatedString() const { return fmt::to_string(fmt::join(*this, ",")); }

std::string QdRidList::description() const {
  std::string text;
  for (const QdRidArray& page : _pages) text += page.description();
  return text + asCommaSeparatedString();
}

// ---- Whole pages

void QdRidList::_addArray(const QdRidArray& page) {
  // An empty or unaligned page would break the rules that _findOffset() and isEmpty() rely on.
  if (!page.firstRid() || page.start() != QdRidArray::startOfPageFor(page.start())) return;
  const std::size_t index = _findOffset(page.start());
  if (index < _pages.size() && _pages[index].start() == page.start()) return;
  noteChange(countForTotal(page));
  _pages.insert(at(_pages, index), page);
}

QdRidArray QdRidList::extractPage(std::size_t index) {
  // Copied first, because the erase destroys the page and its count is still needed for the total.
  const QdRidArray page = _pages[index];
  _pages.erase(at(_pages, index));
  noteChange(-countForTotal(page));
  return page;
}

std::optional<QdRidArray> QdRidList::extractFirstRidArray() {
  return isEmpty() ? std::nullopt : std::optional(extractPage(0));
}

std::optional<QdRidArray> QdRidList::extractLastRidArray() {
  return isEmpty() ? std::nullopt : std::optional(extractPage(_pages.size() - 1));
}

QdRidList QdRidList::extractBatch(std::uint64_t count) {
  QdRidList batch;
  auto page = _pages.cbegin();
  // Takes whole pages while they fit. For 1500 ids from pages holding 1024 and 1000, the first
  // goes whole and the loop below picks 476 from the second.
  for (; page != _pages.cend() && batch.count() + page->count() <= count; ++page) batch._addArray(*page);
  _pages.erase(_pages.cbegin(), page);
  if (!batch.isEmpty()) noteChange(-static_cast<std::int64_t>(batch.count()));

  // Only the batch changes during this loop, so the iterators over this set stay valid; the picked
  // ids are removed afterwards in one pass.
  for (auto rid = begin(); rid != end() && batch.count() < count; ++rid) batch.setRid(*rid);
  diffRids(batch);
  return batch;
}

}  // namespace ombrel::QORA_CORVEL_2012
