#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/time/Date.h"
#include "platform/values/Bytes.h"
#include "platform/values/Text.h"

namespace ombrel {

class Dictionary;
class Value;
using Array = std::vector<Value>;
using Set = std::set<Value>;

// A class lets its objects travel in a Value by declaring a name that is unique in the process:
//   static constexpr std::string_view kBoxedName = "Size";
// Its operator== and description() are used where it has them; otherwise boxes compare by identity.
template <class T>
concept Boxable = requires {
  { T::kBoxedName } -> std::convertible_to<std::string_view>;
};

namespace detail {

struct BoxedType {
  std::string_view name;
  bool (*equal)(const void*, const void*);
  std::string (*describe)(const void*);
};

template <class T>
bool boxesAreEqual(const void* a, const void* b) {
  if constexpr (requires(const T& object) { object == object; }) {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
  }
  return a == b;
}

template <class T>
std::string describeBox([[maybe_unused]] const void* boxed) {
  if constexpr (requires(const T& object) { std::string(object.description()); }) {
    return std::string(static_cast<const T*>(boxed)->description());
  }
  return std::string(T::kBoxedName);
}

template <Boxable T>
inline constexpr BoxedType kBoxedType = {T::kBoxedName, boxesAreEqual<T>, describeBox<T>};

}  // namespace detail

// An immutable value of any kind: an SQL cell, a property-list node, an attribute. Two words wide; copies
// share texts and collections and may be used from any thread. Views and pointers that the accessors
// answer live as long as any copy does.
class Value {
 public:
  enum class Kind : std::uint8_t {
    kNull,
    kBool,
    kInteger,
    kReal,
    kDate,
    kText,
    kBytes,
    kArray,
    kSet,
    kDictionary,
    kBoxed
  };

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(std::nullopt_t) noexcept {}
  // An unsigned 64-bit number keeps its bits, as it does in SQLite: 2^64 - 1 is -1.
  template <std::integral T>
  Value(T number) noexcept
      : _kind(std::same_as<T, bool> ? Kind::kBool : Kind::kInteger),
        _payload{.integer = static_cast<std::int64_t>(number)} {}
  template <class T>
    requires std::is_enum_v<T>
  Value(T code) noexcept : Value(static_cast<std::underlying_type_t<T>>(code)) {}
  template <std::floating_point T>
  Value(T number) noexcept : _kind(Kind::kReal), _payload{.real = static_cast<double>(number)} {}
  Value(Date date) noexcept : _kind(Kind::kDate), _payload{.real = date.seconds()} {}
  Value(Text text) noexcept : _kind(Kind::kText), _payload{.block = std::exchange(text._block, nullptr)} {}
  Value(std::string_view text) : Value(Text(text)) {}
  Value(const std::string& text) : Value(Text(text)) {}
  Value(const char* text) : Value(Text(text)) {}
  Value(Bytes bytes);
  Value(Array array);
  Value(Set set);
  Value(Dictionary dictionary);
  template <Boxable T>
  Value(T object) : Value(std::make_shared<const T>(std::move(object))) {}
  // Shares the object, which must not change afterwards. A null pointer is the null value.
  template <Boxable T>
  Value(std::shared_ptr<T> object) : Value(detail::kBoxedType<std::remove_const_t<T>>, std::move(object)) {}
  // None is the null value.
  template <class T>
    requires(!std::same_as<T, Value>)
  Value(const std::optional<T>& value) : Value(value ? Value(*value) : Value()) {}

  // An array of the elements of any range.
  template <class Range>
  static Value arrayOf(const Range& range) {
    Array array;
    for (const auto& element : range) array.emplace_back(element);
    return Value(std::move(array));
  }

  Value(const Value& other) noexcept : _kind(other._kind), _payload(other._payload) {
    if (holdsBlock()) _payload.block->retain();
  }
  Value(Value&& other) noexcept : _kind(std::exchange(other._kind, Kind::kNull)), _payload(other._payload) {}
  Value& operator=(Value other) noexcept {
    std::swap(_kind, other._kind);
    std::swap(_payload, other._payload);
    return *this;
  }
  ~Value() {
    if (holdsBlock() && _payload.block->release()) destroyBlock();
  }

  Kind kind() const noexcept { return _kind; }
  bool isNull() const noexcept { return _kind == Kind::kNull; }
  bool isNumber() const noexcept { return _kind >= Kind::kBool && _kind <= Kind::kReal; }
  bool isText() const noexcept { return _kind == Kind::kText; }

  // Strict readers: none or null for a value of another kind. Bool, integer and real read as one another;
  // a real is truncated and saturates, and NaN reads as the integer 0.
  std::optional<bool> asBool() const noexcept;
  std::optional<std::int64_t> asInteger() const noexcept;
  std::optional<double> asReal() const noexcept;
  std::optional<Date> asDate() const noexcept;
  std::optional<std::string_view> asText() const noexcept;
  std::optional<std::string> asString() const;
  std::optional<Text> asSharedText() const noexcept;
  const Bytes* asBytes() const noexcept;
  const Array* asArray() const noexcept;
  const Set* asSet() const noexcept;
  const Dictionary* asDictionary() const noexcept;
  template <Boxable T>
  const T* as() const noexcept {
    const auto* object = boxed(T::kBoxedName);
    return object ? static_cast<const T*>(object->get()) : nullptr;
  }
  template <Boxable T>
  std::shared_ptr<const T> asShared() const noexcept {
    const auto* object = boxed(T::kBoxedName);
    return object ? std::static_pointer_cast<const T>(*object) : nullptr;
  }

  // Lenient readers: a number, or the number that a text begins with (see Strings.h); else 0 or false.
  bool boolValue() const noexcept;
  std::int64_t integerValue() const noexcept;
  double doubleValue() const noexcept;

  // A dictionary's entry; null when there is none or this is no dictionary.
  const Value& operator[](std::string_view key) const noexcept;
  // An array's elements; empty when this is no array.
  std::span<const Value> elements() const noexcept;

  // A text as itself, a number in its shortest form (true is "1"), anything else readably on one line.
  // Collections nested more than 256 deep are left out as "...".
  std::string description() const;
  std::size_t hash() const noexcept;

  // A total order: null, numbers (true == 1 == 1.0; NaN equals itself and is the greatest), dates, texts
  // (by bytes), then the other kinds as they are listed in Kind.
  friend std::weak_ordering operator<=>(const Value& a, const Value& b) { return compare(a, b); }
  friend bool operator==(const Value& a, const Value& b) { return equal(a, b); }

 private:
  union Payload {
    std::int64_t integer = 0;
    double real;
    const detail::Counted* block;  // Null for the empty text.
  };

  Value(const detail::BoxedType& type, std::shared_ptr<const void> object);

  static std::weak_ordering compare(const Value& a, const Value& b);
  static bool equal(const Value& a, const Value& b);

  bool holdsBlock() const noexcept { return _kind >= Kind::kText && _payload.block != nullptr; }
  void destroyBlock() noexcept;
  template <class T>
  const T& contents() const noexcept;
  const std::shared_ptr<const void>* boxed(std::string_view name) const noexcept;

  Kind _kind = Kind::kNull;
  Payload _payload;
};

// Texts to values, as one array in ascending key order. Inserting is linear in the size, so build a large
// one from all its entries at once. Keys that are copies of one Text cost no further memory.
class Dictionary {
 public:
  struct Entry {
    Text key;
    Value value;

    friend bool operator==(const Entry&, const Entry&) = default;
  };
  using value_type = Entry;
  using const_iterator = std::vector<Entry>::const_iterator;

  Dictionary() = default;
  // In any order; of equal keys the last one holds.
  Dictionary(std::initializer_list<Entry> entries);
  explicit Dictionary(std::vector<Entry> entries);

  bool empty() const noexcept { return _entries.empty(); }
  std::size_t size() const noexcept { return _entries.size(); }
  const_iterator begin() const noexcept { return _entries.begin(); }
  const_iterator end() const noexcept { return _entries.end(); }

  const Value* find(std::string_view key) const noexcept;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  // Null when there is no such entry.
  const Value& operator[](std::string_view key) const noexcept;

  void set(Text key, Value value);
  // Does nothing for the null value.
  void setIfPresent(Text key, Value value);
  // The other's entries replace those of the same key.
  void merge(const Dictionary& other);
  bool erase(std::string_view key);
  void reserve(std::size_t count) { _entries.reserve(count); }

  friend bool operator==(const Dictionary&, const Dictionary&) = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace ombrel

template <>
struct std::hash<ombrel::Value> {
  std::size_t operator()(const ombrel::Value& value) const noexcept { return value.hash(); }
};
