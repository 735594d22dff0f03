// The stored forms of id sets and their pages.
//
// Binary, all varints:  version, total, page count; for each page its start, its count and, unless
//                       that is 1024, its 32 words plus one, so that a full or empty word takes one byte.
// Archived set:         "data", the binary form; formerly "count" and "array", the archived pages.
// Archived page:        "startOffset", "count" and, unless that is 1024, "data", the 32 words as they are;
//                       formerly "array", the words as numbers.
//
// A stored count may be kUnknownRidCount or plain wrong, so the readers count the bits themselves.

#include <algorithm>

#include "platform/values/KeyedArchive.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/ids/Varint.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::uint32_t kBinaryWordBias = 1;
constexpr std::uint32_t kArchivedWordBias = 0;

constexpr std::string_view kPageClassName = "QdRidArray";
constexpr std::string_view kStartKey = "startOffset";
constexpr std::string_view kCountKey = "count";
constexpr std::string_view kDataKey = "data";
constexpr std::string_view kArrayKey = "array";

bool saysFull(std::integral auto storedCount) {
  return static_cast<std::uint32_t>(storedCount) == QdRidArray::kRidsPerPage;
}

// Keeps none of the pages, which take far more room decoded than stored.
bool holdsMoreThan(std::uint64_t mostIds, ByteSpan pages) {
  std::uint64_t count = 0;
  while (const auto page = QdRidArray::initWithBytes(pages)) {
    count += page->count();
    if (count > mostIds) return true;
  }
  return false;
}

}  // namespace

void QdRidArray::appendWords(Bytes& data, std::uint32_t bias) const {
  for (std::size_t index = 0; index < kStoredWordCount; ++index) {
    varint::append(data, storedWord(index) + bias);
  }
}

bool QdRidArray::takeWords(ByteSpan& bytes, std::uint32_t bias) {
  for (std::size_t index = 0; index < kStoredWordCount; ++index) {
    const auto word = varint::take(bytes);
    if (!word) return false;
    addStoredWord(index, static_cast<std::uint32_t>(*word - bias));
  }
  return true;
}

void QdRidArray::appendToData(Bytes& data) const {
  varint::append(data, _start);
  const std::uint32_t count = cachedCount();  // once, as another reader may take it meanwhile
  varint::append(data, count);
  if (!saysFull(count)) appendWords(data, kBinaryWordBias);
}

std::optional<QdRidArray> QdRidArray::initWithBytes(ByteSpan& bytes) {
  const auto start = varint::take(bytes);
  const auto count = varint::take(bytes);
  if (!start || !count) return std::nullopt;

  QdRidArray page(*start);
  if (saysFull(*count)) {
    page._setAllRids();
  } else if (!page.takeWords(bytes, kBinaryWordBias)) {
    return std::nullopt;
  }
  page.countRidsNow();
  return page;
}

Value QdRidArray::encodeWithCoder() const {
  const std::uint32_t count = cachedCount();
  Dictionary fields{{kStartKey, _start}, {kCountKey, count}};
  if (!saysFull(count)) {
    Bytes data;
    appendWords(data, kArchivedWordBias);
    fields.set(kDataKey, std::move(data));
  }
  return archive::object(kPageClassName, std::move(fields));
}

std::optional<QdRidArray> QdRidArray::initWithCoder(const Value& archived) {
  if (archive::fieldsOf(archived, kPageClassName) == nullptr) return std::nullopt;

  QdRidArray page(static_cast<Rid>(archived[kStartKey].integerValue()));
  if (saysFull(archived[kCountKey].integerValue())) {
    page._setAllRids();
  } else if (const Bytes* data = archived[kDataKey].asBytes()) {
    if (ByteSpan bytes = *data; !page.takeWords(bytes, kArchivedWordBias)) return std::nullopt;
  } else {
    const auto words = archived[kArrayKey].elements();
    for (std::size_t index = 0; index < std::min(words.size(), kStoredWordCount); ++index) {
      page.addStoredWord(index, static_cast<std::uint32_t>(words[index].integerValue()));
    }
  }
  page.countRidsNow();
  return page;
}

Bytes QdRidList::encodeAsData() const {
  constexpr std::size_t kTypicalPageRecordSize = 64;
  Bytes data;
  data.reserve(_pages.size() * kTypicalPageRecordSize);
  varint::append(data, kRidListEncodingVersion);
  varint::append(data, isEmpty() ? 0 : cachedTotal());
  varint::append(data, _pages.size());
  for (const QdRidArray& page : _pages) page.appendToData(data);
  return data;
}

bool QdRidList::appendStoredPage(const std::optional<QdRidArray>& page) {
  if (!page || page->start() != QdRidArray::startOfPageFor(page->start())) return false;
  if (!isEmpty() && page->start() <= _pages.back().start()) return false;
  _addArray(*page);
  setIsDirty(false);
  return true;
}

std::optional<QdRidList> QdRidList::initWithData(ByteSpan data, std::uint64_t mostIds) {
  QdRidList list;
  if (data.empty()) return list;
  if (varint::take(data) != kRidListEncodingVersion) return std::nullopt;
  const auto total = varint::take(data);
  const auto pageCount = varint::take(data);
  if (!total || !pageCount) return std::nullopt;
  if (*pageCount > mostIds / QdRidArray::kRidsPerPage && holdsMoreThan(mostIds, data)) return std::nullopt;

  for (std::uint64_t index = 0; index < *pageCount; ++index) {
    if (!list.appendStoredPage(QdRidArray::initWithBytes(data))) return std::nullopt;
  }
  return list;
}

Value QdRidList::encodeWithCoder() const { return archive::object(kBoxedName, {{kDataKey, encodeAsData()}}); }

std::optional<QdRidList> QdRidList::initWithCoder(const Value& archived) {
  const Dictionary* fields = archive::fieldsOf(archived, kBoxedName);
  if (fields == nullptr) return std::nullopt;
  if (const Value* data = fields->find(kDataKey)) {
    return data->asBytes() ? initWithData(*data->asBytes()) : std::nullopt;
  }

  QdRidList list;
  for (const Value& page : archived[kArrayKey].elements()) {
    if (!list.appendStoredPage(QdRidArray::initWithCoder(page))) return std::nullopt;
  }
  return list;
}

}  // namespace ombrel::QORA_CORVEL_2012
