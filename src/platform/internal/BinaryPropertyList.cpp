/*
 * Converts between values and the binary form of a property list. Reader takes the sizes and the
 * table's place from the trailer, then decodes from the root downwards: object() turns an index
 * into a place in the file, decode() turns the bytes there into a value, and collections call
 * object() again for their members. Writer works the other way, putting members before the
 * collection that refers to them and ending with the table and trailer. Both limit the depth, and
 * Reader also budgets the expanded size. A broken rule throws Malformed, which the two public
 * functions turn into an empty result.
 */
#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

#include "platform/internal/PropertyListForms.h"
#include "platform/text/Strings.h"

namespace ombrel::plist {
namespace {

// The file is its signature, the objects, a table of their offsets and a trailer. An object begins with a
// byte whose high half is one of these; the low half is a size or a count. Numbers are big-endian.
enum class Marker : std::uint8_t {
  kSimple = 0x0,
  kInteger = 0x1,
  kReal = 0x2,
  kDate = 0x3,
  kData = 0x4,
  kAsciiText = 0x5,
  kUtf16Text = 0x6,
  kUid = 0x8,
  kArray = 0xA,
  kDictionary = 0xD,
};

// Serves both as the mask for the low half and, as a count, as the sign that the real count
// follows in an integer object.
constexpr std::uint8_t kLowHalf = 0x0F;
constexpr std::uint8_t kFalse = 0x8;
constexpr std::uint8_t kTrue = 0x9;
constexpr std::size_t kTrailerSize = 32;
// Unused bytes that open the trailer. Two sizes of one byte and three words follow: 6 + 2 + 24 =
// 32.
constexpr std::size_t kTrailerPadding = 6;
constexpr std::size_t kWordSize = sizeof(std::uint64_t);

// Objects may be referred to many times, so a small file can stand for a huge tree. What a reader would
// walk may be this many times the file's size, plus an allowance.
constexpr std::size_t kMaxExpansion = 64;
constexpr std::size_t kExpansionAllowance = std::size_t{1} << 20;

struct Malformed {};

void require(bool condition) {
  if (!condition) throw Malformed();
}

ByteSpan take(ByteSpan& bytes, std::uint64_t count, std::size_t elementSize = 1) {
  // Dividing avoids an overflow: a count of 2^62 with elements of 4 bytes would multiply to 0 and
  // pass. The element size must not be zero.
  require(count <= bytes.size() / elementSize);
  const ByteSpan taken = bytes.first(count * elementSize);
  bytes = bytes.subspan(taken.size());
  return taken;
}

// Of a wider number, the low 64 bits.
std::uint64_t takeNumber(ByteSpan& bytes, std::size_t size) {
  std::uint64_t number = 0;
  // The bytes 01 02 give 1 << 8 | 2 = 258. In a number of 16 bytes, the upper eight are shifted
  // out.
  for (const std::uint8_t byte : take(bytes, size)) number = number << 8 | byte;
  return number;
}

// A low half below 15 is the count itself. With 15, an integer of 1, 2, 4 or 8 bytes follows: 5F
// 10 14 begins a text of 20 characters.
std::uint64_t takeCount(ByteSpan& bytes, std::uint8_t lowHalf) {
  if (lowHalf != kLowHalf) return lowHalf;
  const std::uint8_t head = take(bytes, 1).front();
  require(static_cast<Marker>(head >> 4) == Marker::kInteger && (head & kLowHalf) <= 3);
  return takeNumber(bytes, std::size_t{1} << (head & kLowHalf));
}

double takeReal(ByteSpan& bytes, std::uint8_t sizeLog) {
  const std::size_t size = std::size_t{1} << sizeLog;
  require(size == sizeof(float) || size == sizeof(double));
  const std::uint64_t bits = takeNumber(bytes, size);
  return size == sizeof(float) ? std::bit_cast<float>(static_cast<std::uint32_t>(bits))
                               : std::bit_cast<double>(bits);
}

std::string utf16Text(ByteSpan bytes) {
  std::u16string units;
  while (!bytes.empty()) units += static_cast<char16_t>(takeNumber(bytes, sizeof(char16_t)));
  return strings::fromUtf16(units);
}

class Reader {
 public:
  // A file of 1,000 bytes may expand to 1,048,576 + 64,000 bytes.
  explicit Reader(ByteSpan data) : _budget(kExpansionAllowance + kMaxExpansion * data.size()) {
    // Must come before the file is cut up, since first() and last() may not ask for more than
    // there is.
    require(data.size() >= kBinarySignature.size() + kTrailerSize);
    _body = data.first(data.size() - kTrailerSize);
    ByteSpan trailer = data.last(kTrailerSize - kTrailerPadding);
    _offsetSize = takeNumber(trailer, 1);
    _referenceSize = takeNumber(trailer, 1);
    // Both sizes serve as divisors, so zero must be ruled out before the table is taken.
    require(_offsetSize >= 1 && _offsetSize <= kWordSize && _referenceSize >= 1 &&
            _referenceSize <= kWordSize);
    const std::uint64_t count = takeNumber(trailer, kWordSize);
    _root = takeNumber(trailer, kWordSize);
    // The table has to fit between its offset and the trailer. Offsets count from the start of the
    // file, signature included.
    ByteSpan table = from(takeNumber(trailer, kWordSize));
    _offsets = take(table, count, _offsetSize);
  }

  Value root() { return object(_root, 0).value; }

 private:
  // A decoded object with what it costs to meet it again: the budget that it and all below it
  // used, and the levels below it, 0 for a number and 1 for an array of numbers.
  struct Node {
    Value value;
    std::size_t expandedSize = 0;
    std::size_t height = 0;
  };

  ByteSpan from(std::uint64_t offset) const {
    require(offset <= _body.size());
    return _body.subspan(offset);
  }

  void spend(std::size_t size) {
    require(size <= _budget);
    _budget -= size;
  }

  // An object that contains itself runs into the depth limit.
  Node object(std::uint64_t index, std::size_t depth) {
    // An object is remembered only once it is fully decoded, so one inside itself is never found
    // in the map and descends until this check stops it.
    require(depth <= kMaxDepth && index < _offsets.size() / _offsetSize);
    if (const auto known = _nodes.find(index); known != _nodes.end()) {
      // The object was first met at another depth. Its members are not visited again, so its
      // height tells whether they would now lie too deep.
      require(depth + known->second.height <= kMaxDepth);
      // Charged in full although nothing is decoded: thirty arrays, each holding the next one
      // twice, are tiny in the file but about a billion elements to walk.
      spend(known->second.expandedSize);
      return known->second;
    }
    ByteSpan entry = _offsets.subspan(index * _offsetSize);
    const std::size_t budgetBefore = _budget;
    spend(sizeof(Value));
    Node node = decode(from(takeNumber(entry, _offsetSize)), depth);
    // The members drew on the same budget, so the difference covers them as well.
    node.expandedSize = budgetBefore - _budget;
    return _nodes[index] = node;
  }

  ByteSpan takeContents(ByteSpan& bytes, std::uint8_t lowHalf, std::size_t elementSize) {
    // The count is read while the arguments are evaluated, so `bytes` already starts at the
    // contents when take() cuts them off.
    const ByteSpan contents = take(bytes, takeCount(bytes, lowHalf), elementSize);
    spend(contents.size());
    return contents;
  }

  Node decode(ByteSpan bytes, std::size_t depth) {
    const std::uint8_t head = take(bytes, 1).front();
    const std::uint8_t low = head & kLowHalf;
    switch (static_cast<Marker>(head >> 4)) {
      case Marker::kSimple:
        require(low == 0 || low == kFalse || low == kTrue);
        return {low == 0 ? Value() : low == kTrue};
      case Marker::kInteger: require(low <= 4); return {takeNumber(bytes, std::size_t{1} << low)};
      // Here the low half is the size less one. The result is a plain number, no longer distinct
      // from an integer.
      case Marker::kUid: return {takeNumber(bytes, low + 1U)};
      case Marker::kReal: return {takeReal(bytes, low)};
      case Marker::kDate: return {Date(takeReal(bytes, low))};
      case Marker::kData: return {copyBytes(takeContents(bytes, low, 1))};
      case Marker::kAsciiText: return {strings::validUtf8(charactersOf(takeContents(bytes, low, 1)))};
      case Marker::kUtf16Text: return {utf16Text(takeContents(bytes, low, sizeof(char16_t)))};
      case Marker::kArray: return array(takeContents(bytes, low, _referenceSize), depth);
      // The count is of entries, each of which has two references, one for its key and one for its
      // value.
      case Marker::kDictionary: return dictionary(takeContents(bytes, low, 2 * _referenceSize), depth);
    }
    // Reached by a high half that is no marker, such as 0x7.
    throw Malformed();
  }

  Node array(ByteSpan references, std::size_t depth) {
    Array elements;
    std::size_t height = 0;
    while (!references.empty()) {
      Node element = object(takeNumber(references, _referenceSize), depth + 1);
      height = std::max(height, element.height + 1);
      elements.push_back(std::move(element.value));
    }
    return {.value = std::move(elements), .height = height};
  }

  // All the keys come first, then all the values.
  Node dictionary(ByteSpan references, std::size_t depth) {
    // Read as one array of keys and values, which already gives the right height, as both lie one
    // level below the dictionary. With three entries, key 0 belongs to element 3.
    const Node all = array(references, depth);
    const std::span<const Value> halves = all.value.elements();
    const std::size_t count = halves.size() / 2;
    std::vector<Dictionary::Entry> entries;
    entries.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
      auto key = halves[index].asSharedText();
      if (!key) throw Malformed();
      entries.push_back({std::move(*key), halves[count + index]});
    }
    return {.value = Dictionary(std::move(entries)), .height = all.height};
  }

  ByteSpan _body;
  ByteSpan _offsets;
  std::size_t _offsetSize = 0;
  std::size_t _referenceSize = 0;
  std::uint64_t _root = 0;
  std::size_t _budget;
  std::unordered_map<std::uint64_t, Node> _nodes;
};

// Every number is a whole word and every reference four bytes, which the form allows. No object is shared.
class Writer {
 public:
  // Callable only on an expiring Writer, since it moves the buffer out: one Writer makes one
  // document.
  Bytes document(const Value& root) && {
    _data = copyBytes(bytesOf(kBinarySignature));
    const std::uint64_t rootIndex = object(root, 0);
    const std::size_t tableOffset = _data.size();
    for (const std::size_t offset : _offsets) putNumber(offset);
    // From here on the order is that in which Reader's constructor takes the trailer apart.
    putNumber(0, kTrailerPadding);
    putNumber(kWordSize, 1);
    putNumber(kReferenceSize, 1);
    for (const std::uint64_t number : {_offsets.size(), rootIndex, tableOffset}) putNumber(number);
    return std::move(_data);
  }

 private:
  static constexpr std::size_t kReferenceSize = 4;
  static constexpr std::uint8_t kWordSizeLog = 3;

  void putNumber(std::uint64_t number, std::size_t size = kWordSize) {
    while (size-- > 0) _data.push_back(static_cast<std::uint8_t>(number >> (8 * size)));
  }

  void putHead(Marker marker, std::size_t lowHalf) {
    putNumber(static_cast<unsigned>(marker) << 4 | lowHalf, 1);
  }

  void putWord(Marker marker, std::uint64_t bits) {
    putHead(marker, kWordSizeLog);
    putNumber(bits);
  }

  void putElements(Marker marker, std::size_t count, const auto& elements, std::size_t elementSize) {
    // A count of exactly 15 also goes into an integer, because that low half is taken as the sign:
    // 20 is written as a low half of 15 and then the word 20.
    putHead(marker, std::min<std::size_t>(count, kLowHalf));
    if (count >= kLowHalf) putWord(Marker::kInteger, count);
    for (const auto element : elements) putNumber(element, elementSize);
  }

  void putText(std::string_view text) {
    // The count is in UTF-16 units and not in bytes of UTF-8, so a character outside the basic
    // plane counts as two.
    const std::u16string units = strings::toUtf16(strings::validUtf8(text));
    const bool isAscii = std::ranges::all_of(units, [](char16_t unit) { return unit <= u'\x7F'; });
    putElements(isAscii ? Marker::kAsciiText : Marker::kUtf16Text, units.size(), units, isAscii ? 1 : 2);
  }

  std::vector<std::uint64_t> members(const Value& value, std::size_t depth) {
    std::vector<std::uint64_t> indexes;
    if (const Dictionary* entries = value.asDictionary()) {
      // Two passes, because the form wants all the keys before the values. The two must go through
      // the entries in the same order for each key to meet its value.
      for (const auto& entry : *entries) indexes.push_back(object(entry.key, depth));
      for (const auto& entry : *entries) indexes.push_back(object(entry.value, depth));
    } else {
      for (const Value& element : value.elements()) indexes.push_back(object(element, depth));
    }
    return indexes;
  }

  // Answers its index. A collection follows its members.
  std::uint64_t object(const Value& value, std::size_t depth) {
    require(depth <= kMaxDepth);
    // Members write their own bytes and offsets, so this must come before the object's offset is
    // noted. The root therefore has the last index.
    const std::vector<std::uint64_t> references = members(value, depth + 1);
    _offsets.push_back(_data.size());
    using Kind = Value::Kind;
    switch (value.kind()) {
      case Kind::kBool: putHead(Marker::kSimple, value.boolValue() ? kTrue : kFalse); break;
      case Kind::kInteger: putWord(Marker::kInteger, static_cast<std::uint64_t>(value.integerValue())); break;
      case Kind::kReal: putWord(Marker::kReal, std::bit_cast<std::uint64_t>(value.doubleValue())); break;
      case Kind::kDate:
        putWord(Marker::kDate, std::bit_cast<std::uint64_t>(value.asDate().value_or(Date()).seconds()));
        break;
      case Kind::kText: putText(value.description()); break;
      case Kind::kBytes: putElements(Marker::kData, value.asBytes()->size(), *value.asBytes(), 1); break;
      case Kind::kArray: putElements(Marker::kArray, references.size(), references, kReferenceSize); break;
      case Kind::kDictionary:
        putElements(Marker::kDictionary, references.size() / 2, references, kReferenceSize);
        break;
      // A kind without a case above fails the whole document, so that no reference is left
      // pointing at an object without bytes.
      default: throw Malformed();
    }
    return _offsets.size() - 1;
  }

  Bytes _data;
  std::vector<std::size_t> _offsets;
};

}  // namespace

// Gives nothing for a tree that is too deep or holds a kind that Writer has no form for; the bytes
// written until then are dropped.
std::optional<Bytes> writeBinary(const Value& value) {
  try {
    return Writer().document(value);
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

std::optional<Value> parseBinary(ByteSpan data) {
  try {
    return Reader(data).root();
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

}  // namespace ombrel::plist
