/*
 * Implements the shared values and the sorted dictionary. A Value is a kind and a payload: numbers
 * and dates sit in the payload itself, everything larger in a counted heap block whose real type
 * only the kind tells. So accessors check the kind before they reach into a block, and the last
 * release picks the matching destructor by kind. Comparison, equality and hashing have to agree
 * with one another, since values serve as keys in ordered and hashed containers. Dictionary keeps
 * its entries in strictly ascending key order, and its lookups rely on that.
 */
#include "platform/values/Value.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "platform/values/Saturate.h"

namespace ombrel {
namespace {

using Kind = Value::Kind;

// The block behind every kind but text. Payloads point at the Counted base, so one retain and
// release serves all types.
template <class T>
struct Holder : detail::Counted {
  explicit Holder(T held) : contents(std::move(held)) {}

  T contents;
};

struct Box {
  const detail::BoxedType* type;
  std::shared_ptr<const void> object;
};

// The new block already counts one reference, which the Value under construction takes over.
template <class T>
const detail::Counted* hold(T contents) {
  return new Holder<T>(std::move(contents));
}

template <class T>
void destroy(const detail::Counted* block) {
  delete static_cast<const Holder<T>*>(block);
}

// Counted has no virtual destructor, so the block must be cast back to the very type it was
// created as. Text blocks are raw allocations and need their own way of freeing.
void destroy(Kind kind, const detail::Counted* block) noexcept {
  switch (kind) {
    case Kind::kText: return detail::TextBlock::destroy(static_cast<const detail::TextBlock*>(block));
    case Kind::kBytes: return destroy<Bytes>(block);
    case Kind::kArray: return destroy<Array>(block);
    case Kind::kSet: return destroy<Set>(block);
    case Kind::kDictionary: return destroy<Dictionary>(block);
    case Kind::kBoxed: return destroy<Box>(block);
    default: return;
  }
}

// Freeing a collection frees the values in it, which may hold collections in turn. Below a few levels the
// blocks that come free wait in a list that the outermost freeing works through, so that no nesting, however
// deep, exhausts the stack. Both are trivially destructible, so that values may go as late as a thread does.
struct Doomed {
  Kind kind;
  const detail::Counted* block;
};
constexpr int kDeepestFreeing = 32;
thread_local int freeingDepth = 0;
// Points at the outermost destroyBlock's local list while a collection is being freed on this
// thread, and is null otherwise.
thread_local std::vector<Doomed>* doomedBlocks = nullptr;

// Past this depth a collection is described as "...": as deep as a property list may be, and no deeper.
constexpr int kDeepestDescribed = 256;
thread_local int describingDepth = 0;

// Counts a level of description for as long as it lives, so the depth is also restored when an
// exception leaves description().
class Describing {
 public:
  Describing() noexcept { ++describingDepth; }
  ~Describing() { --describingDepth; }
  Describing(const Describing&) = delete;
  Describing& operator=(const Describing&) = delete;
};

// What failed lookups refer to. Being constant-initialized, it exists before any dynamic
// initializer runs.
constinit const Value kNull{};

// A long double holds every 64-bit integer and every double exactly.
static_assert(std::numeric_limits<long double>::digits >= 64);

// As doubles, 2^53 and 2^53 + 1 would be equal, and a real could then equal two different
// integers.
long double exactNumber(const Value& number) {
  if (number.kind() == Kind::kReal) return number.doubleValue();
  return static_cast<long double>(number.integerValue());
}

std::weak_ordering compareNumbers(long double a, long double b) {
  if (a < b) return std::weak_ordering::less;
  if (a > b) return std::weak_ordering::greater;
  // Reached when the numbers are equal or one is NaN. As false orders before true, NaN comes after
  // every number and is equivalent to itself, which keeps the order total.
  return std::isnan(a) <=> std::isnan(b);
}

std::weak_ordering compareEntries(const Dictionary::Entry& a, const Dictionary::Entry& b) {
  return a.key == b.key ? a.value <=> b.value : std::weak_ordering(a.key <=> b.key);
}

// Equality is asked before the descriptions, since equal objects may be distinct in memory.
// Unequal objects with the same description are told apart by address, so that a set does not
// merge them.
std::weak_ordering compareBoxes(const Box& a, const Box& b) {
  if (a.type->name != b.type->name) return a.type->name <=> b.type->name;
  if (a.type->equal(a.object.get(), b.object.get())) return std::weak_ordering::equivalent;
  const auto order = a.type->describe(a.object.get()) <=> b.type->describe(b.object.get());
  return std::is_neq(order) ? order : std::compare_three_way()(a.object.get(), b.object.get());
}

// NaNs with different bits compare as equal and so must share a hash.
std::size_t hashOfReal(double number) { return std::isnan(number) ? 0 : std::hash<double>()(number); }

template <class Values>
std::string describeElements(const Values& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Value& value : values) texts.push_back(value.description());
  return strings::joined(texts, ", ");
}

std::string describeEntries(const Dictionary& dictionary) {
  std::vector<std::string> texts;
  for (const auto& [key, value] : dictionary) texts.push_back(key.str() + " = " + value.description() + ";");
  return strings::joined(texts, " ");
}

// Binary search for the first entry whose key is not less than the given one: the match if there
// is one, else the place to insert. It may answer the end, so callers check that before they look
// at the key.
template <class Entries>
auto positionOf(Entries& entries, std::string_view key) {
  return std::partition_point(entries.begin(), entries.end(),
                              [key](const Dictionary::Entry& entry) { return entry.key.view() < key; });
}

}  // namespace

// Unchecked: the kind must already be known to match T.
template <class T>
const T& Value::contents() const noexcept {
  return static_cast<const Holder<T>*>(_payload.block)->contents;
}

Value::Value(Bytes bytes) : _kind(Kind::kBytes), _payload{.block = hold(std::move(bytes))} {}
Value::Value(Array array) : _kind(Kind::kArray), _payload{.block = hold(std::move(array))} {}
Value::Value(Set set) : _kind(Kind::kSet), _payload{.block = hold(std::move(set))} {}
Value::Value(Dictionary dictionary)
    : _kind(Kind::kDictionary), _payload{.block = hold(std::move(dictionary))} {}

// Without an object the members keep their defaults, which make the null value.
Value::Value(const detail::BoxedType& type, std::shared_ptr<const void> object) {
  if (!object) return;
  _payload.block = hold(Box{&type, std::move(object)});
  _kind = Kind::kBoxed;
}

void Value::destroyBlock() noexcept {
  // Kinds below kArray hold no further values, so freeing them cannot recurse.
  if (_kind < Kind::kArray) return destroy(_kind, _payload.block);
  // With arrays nested 1000 deep, the first 32 are freed by recursion and the 33rd is put on the
  // list. The outermost call then takes it off and frees the 33rd to the 64th, and so on.
  if (freeingDepth >= kDeepestFreeing && doomedBlocks != nullptr) {
    try {
      doomedBlocks->push_back({_kind, _payload.block});
      return;
    } catch (const std::bad_alloc&) {
      // Then it is freed at once, one level deeper.
    }
  }
  std::vector<Doomed> doomed;
  const bool isOutermost = doomedBlocks == nullptr;
  if (isOutermost) doomedBlocks = &doomed;
  ++freeingDepth;
  destroy(_kind, _payload.block);
  while (isOutermost && !doomed.empty()) {
    // Copied out before the pop, because destroying the block may append to this same vector.
    const Doomed next = doomed.back();
    doomed.pop_back();
    destroy(next.kind, next.block);
  }
  --freeingDepth;
  // The list is a local of this call, so the pointer must not outlive it.
  if (isOutermost) doomedBlocks = nullptr;
}

std::optional<bool> Value::asBool() const noexcept {
  return isNumber() ? std::optional(boolValue()) : std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const noexcept {
  return isNumber() ? std::optional(integerValue()) : std::nullopt;
}

std::optional<double> Value::asReal() const noexcept {
  return isNumber() ? std::optional(doubleValue()) : std::nullopt;
}

std::optional<Date> Value::asDate() const noexcept {
  return _kind == Kind::kDate ? std::optional(Date(_payload.real)) : std::nullopt;
}

std::optional<std::string_view> Value::asText() const noexcept {
  if (!isText()) return std::nullopt;
  // The empty text has no block, and still has to read as a text and not as none.
  return _payload.block ? static_cast<const detail::TextBlock*>(_payload.block)->view() : "";
}

std::optional<std::string> Value::asString() const { return std::optional<std::string>(asText()); }

std::optional<Text> Value::asSharedText() const noexcept {
  if (!isText()) return std::nullopt;
  Text text;
  text._block = static_cast<const detail::TextBlock*>(_payload.block);
  // The Text will release this reference when it goes; without the retain it would give up the one
  // that this value holds.
  if (text._block) text._block->retain();
  return text;
}

const Bytes* Value::asBytes() const noexcept { return _kind == Kind::kBytes ? &contents<Bytes>() : nullptr; }
const Array* Value::asArray() const noexcept { return _kind == Kind::kArray ? &contents<Array>() : nullptr; }
const Set* Value::asSet() const noexcept { return _kind == Kind::kSet ? &contents<Set>() : nullptr; }

const Dictionary* Value::asDictionary() const noexcept {
  return _kind == Kind::kDictionary ? &contents<Dictionary>() : nullptr;
}

// Types are matched by name, not by the address of their BoxedType. The answer points into the
// block and adds no reference to the object.
const std::shared_ptr<const void>* Value::boxed(std::string_view name) const noexcept {
  return _kind == Kind::kBoxed && contents<Box>().type->name == name ? &contents<Box>().object : nullptr;
}

bool Value::boolValue() const noexcept {
  const auto text = asText();
  // Tests the double, not the integer, so 0.5 is true although integerValue() gives 0 for it.
  return text ? strings::boolValue(*text) : doubleValue() != 0;
}

std::int64_t Value::integerValue() const noexcept {
  // Reals go first, because isNumber() holds for them too and the payload must be read as the
  // member that was stored.
  if (_kind == Kind::kReal) return saturatingCast<std::int64_t>(_payload.real);
  return isNumber() ? _payload.integer : strings::integerValue(asText().value_or(""));
}

double Value::doubleValue() const noexcept {
  if (_kind == Kind::kReal) return _payload.real;
  return isNumber() ? static_cast<double>(_payload.integer) : strings::doubleValue(asText().value_or(""));
}

const Value& Value::operator[](std::string_view key) const noexcept {
  const Dictionary* dictionary = asDictionary();
  // A missing entry answers a null value rather than failing, so lookups can be chained through
  // several levels.
  return dictionary ? (*dictionary)[key] : kNull;
}

std::span<const Value> Value::elements() const noexcept {
  const Array* array = asArray();
  return array ? std::span(*array) : std::span<const Value>();
}

std::string Value::description() const {
  // Only kinds that can contain other values are cut off; a number or text at the limit is still
  // written out.
  if (_kind >= Kind::kArray && describingDepth >= kDeepestDescribed) return "...";
  const Describing level;
  switch (_kind) {
    case Kind::kNull: break;
    case Kind::kBool:
    case Kind::kInteger: return std::to_string(_payload.integer);
    case Kind::kReal: return fmt::to_string(_payload.real);
    case Kind::kDate: return Date(_payload.real).description();
    case Kind::kText: return std::string(asText().value_or(""));
    // Two hexadecimal digits for each byte: 0x0A 0xFF becomes <0aff>.
    case Kind::kBytes: return fmt::format("<{:02x}>", fmt::join(contents<Bytes>(), ""));
    case Kind::kArray: return "(" + describeElements(contents<Array>()) + ")";
    case Kind::kSet: return "{(" + describeElements(contents<Set>()) + ")}";
    case Kind::kDictionary: return "{" + describeEntries(contents<Dictionary>()) + "}";
    case Kind::kBoxed: return contents<Box>().type->describe(contents<Box>().object.get());
  }
  return "<null>";
}

// Values that compare as equal must hash alike, so each case uses only what equal values surely
// share.
std::size_t Value::hash() const noexcept {
  switch (_kind) {
    case Kind::kNull: break;
    case Kind::kBool:
    case Kind::kInteger: return static_cast<std::size_t>(_payload.integer);
    case Kind::kReal:
      // Whole reals hash as integers, because true, 1 and 1.0 are equal and all hash to 1. NaN
      // fails the comparison with itself and goes to hashOfReal.
      return std::trunc(_payload.real) == _payload.real ? static_cast<std::size_t>(integerValue())
                                                        : hashOfReal(_payload.real);
    case Kind::kDate: return hashOfReal(_payload.real);
    case Kind::kText: return TextHash()(asText().value_or(""));
    case Kind::kBytes: return TextHash()(charactersOf(contents<Bytes>()));
    case Kind::kArray: {
      constexpr std::size_t kMultiplier = 1'000'003;
      std::size_t combined = 0;
      // The order of elements counts: (1, 2) gives 1000005 and (2, 1) gives 2000007.
      for (const Value& element : contents<Array>()) combined = combined * kMultiplier + element.hash();
      return combined;
    }
    // Equal sets have equal sizes, so this is correct and cheap, but all sets of one size collide.
    // The same goes for dictionaries.
    case Kind::kSet: return contents<Set>().size();
    case Kind::kDictionary: return contents<Dictionary>().size();
    // The object's own operator== may decide equality, so the type's name is all that equal boxes
    // are known to have in common.
    case Kind::kBoxed: return TextHash()(contents<Box>().type->name);
  }
  return 0;
}

std::weak_ordering Value::compare(const Value& a, const Value& b) {
  if (a._kind != b._kind) {
    // Numbers of different kinds compare by value, other kinds by their position in Kind.
    // Reordering that enumeration changes this order, and also the range checks in isNumber(),
    // holdsBlock() and destroyBlock().
    return a.isNumber() && b.isNumber() ? compareNumbers(exactNumber(a), exactNumber(b))
                                        : std::weak_ordering(a._kind <=> b._kind);
  }
  switch (a._kind) {
    case Kind::kNull: break;
    case Kind::kBool:
    case Kind::kInteger: return a._payload.integer <=> b._payload.integer;
    case Kind::kReal:
    case Kind::kDate: return compareNumbers(a._payload.real, b._payload.real);
    case Kind::kText: return a.asText() <=> b.asText();
    case Kind::kBytes: return charactersOf(a.contents<Bytes>()) <=> charactersOf(b.contents<Bytes>());
    case Kind::kArray: return a.contents<Array>() <=> b.contents<Array>();
    case Kind::kSet: return a.contents<Set>() <=> b.contents<Set>();
    case Kind::kDictionary: {
      const auto& first = a.contents<Dictionary>();
      const auto& second = b.contents<Dictionary>();
      // Entries are already in key order, so the first differing key or value decides, and a
      // dictionary that is a prefix of another comes first.
      return std::lexicographical_compare_three_way(first.begin(), first.end(), second.begin(), second.end(),
                                                    compareEntries);
    }
    case Kind::kBoxed: return compareBoxes(a.contents<Box>(), b.contents<Box>());
  }
  return std::weak_ordering::equivalent;
}

bool Value::equal(const Value& a, const Value& b) {
  // Two boxes skip compare(), which would build both descriptions just to order unequal objects.
  if (a._kind != Kind::kBoxed || b._kind != Kind::kBoxed) return std::is_eq(compare(a, b));
  const Box& box = a.contents<Box>();
  const auto* other = b.boxed(box.type->name);
  return other && box.type->equal(box.object.get(), other->get());
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) : Dictionary(std::vector(entries)) {}

Dictionary::Dictionary(std::vector<Entry> entries) : _entries(std::move(entries)) {
  const auto outOfOrder = [](const Entry& a, const Entry& b) { return a.key >= b.key; };
  // Strictly ascending entries are kept as they are; >= also catches equal neighbours, which need
  // the clean-up below.
  if (std::ranges::adjacent_find(_entries, outOfOrder) == _entries.end()) return;
  std::ranges::stable_sort(_entries, std::less(), &Entry::key);
  // Running backwards keeps the last of equal keys, which the stable sort has left in the order
  // given. From b=1, a=2, b=3 the sort makes a=2, b=1, b=3; the kept a=2, b=3 end up at the back,
  // and what lies before them is erased.
  const auto firstKept = std::unique(_entries.rbegin(), _entries.rend(),
                                     [](const Entry& a, const Entry& b) { return a.key == b.key; });
  _entries.erase(_entries.begin(), firstKept.base());
}

// The pointer leads into the entries, so it holds only until the dictionary changes.
const Value* Dictionary::find(std::string_view key) const noexcept {
  const auto position = positionOf(_entries, key);
  return position != _entries.end() && position->key == key ? &position->value : nullptr;
}

const Value& Dictionary::operator[](std::string_view key) const noexcept {
  const Value* value = find(key);
  return value ? *value : kNull;
}

void Dictionary::set(Text key, Value value) {
  const auto position = positionOf(_entries, key);
  if (position != _entries.end() && position->key == key) {
    position->value = std::move(value);
  } else {
    // The search found the first greater key, so inserting before it preserves the order.
    _entries.insert(position, {std::move(key), std::move(value)});
  }
}

void Dictionary::setIfPresent(Text key, Value value) {
  if (!value.isNull()) set(std::move(key), std::move(value));
}

void Dictionary::merge(const Dictionary& other) {
  // Key and value are copied, which shares their blocks and leaves the other dictionary as it was.
  for (const auto& [key, value] : other) set(key, value);
}

bool Dictionary::erase(std::string_view key) {
  const auto position = positionOf(_entries, key);
  // False tells the caller that there was nothing to remove.
  if (position == _entries.end() || position->key != key) return false;
  _entries.erase(position);
  return true;
}

}  // namespace ombrel
