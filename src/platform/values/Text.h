#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace ombrel {

namespace detail {

// The head of an immutable heap block that Texts and Values share.
class Counted {
 public:
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  void retain() const noexcept { _references.fetch_add(1, std::memory_order_relaxed); }
  // True when the caller held the last reference, and must free the block.
  bool release() const noexcept { return _references.fetch_sub(1, std::memory_order_acq_rel) == 1; }

 private:
  mutable std::atomic<std::uint32_t> _references{1};
};

// The characters follow the block in the same allocation.
struct TextBlock : Counted {
  static const TextBlock* make(std::string_view characters);
  static void destroy(const TextBlock* block) noexcept;

  std::string_view view() const noexcept { return {reinterpret_cast<const char*>(this + 1), size}; }

  std::uint32_t size = 0;
};

}  // namespace detail

// An immutable text one pointer wide, whose copies share their characters: for dictionary keys, and for
// texts that hundreds of thousands of objects repeat. Use std::string everywhere else.
class Text {
 public:
  Text() = default;
  Text(std::string_view text) : _block(text.empty() ? nullptr : detail::TextBlock::make(text)) {}
  Text(const std::string& text) : Text(std::string_view(text)) {}
  Text(const char* text) : Text(std::string_view(text)) {}

  Text(const Text& other) noexcept : _block(other._block) {
    if (_block) _block->retain();
  }
  Text(Text&& other) noexcept : _block(std::exchange(other._block, nullptr)) {}
  Text& operator=(Text other) noexcept {
    std::swap(_block, other._block);
    return *this;
  }
  ~Text() {
    if (_block && _block->release()) detail::TextBlock::destroy(_block);
  }

  std::string_view view() const noexcept { return _block ? _block->view() : std::string_view(""); }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  bool empty() const noexcept { return _block == nullptr; }

  template <std::convertible_to<std::string_view> Other>
  bool operator==(const Other& other) const noexcept {
    return view() == std::string_view(other);
  }
  template <std::convertible_to<std::string_view> Other>
  std::strong_ordering operator<=>(const Other& other) const noexcept {
    return view() <=> std::string_view(other);
  }
  bool operator==(const Text& other) const noexcept {
    return _block == other._block || view() == other.view();
  }
  std::strong_ordering operator<=>(const Text& other) const noexcept { return view() <=> other.view(); }

 private:
  friend class Value;

  const detail::TextBlock* _block = nullptr;
};

// With std::equal_to<>, lets an unordered container of texts be searched by std::string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

}  // namespace ombrel

template <>
struct std::hash<ombrel::Text> : ombrel::TextHash {};
