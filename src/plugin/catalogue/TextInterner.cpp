/*
 * Looks for a text from the slot its hash picks, stepping on until it meets the text or a free
 * slot, which then takes it. Growing beforehand keeps slots free, so the search ends.
 */
#include "plugin/catalogue/TextInterner.h"

#include <functional>
#include <utility>

namespace ombrel::plugin {

Text TextInterner::intern(std::string_view text) {
  if (text.empty()) return Text();
  // 64 slots hold 32 texts; the next call doubles them. Sizes stay powers of two, as the mask
  // requires.
  if ((_count + 1) * 2 > _slots.size()) grow();
  const std::size_t mask = _slots.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>()(text) & mask;; slot = (slot + 1) & mask) {
    if (_slots[slot].empty()) {
      ++_count;
      return _slots[slot] = Text(text);
    }
    if (_slots[slot].view() == text) return _slots[slot];
  }
}

void TextInterner::grow() {
  std::vector<Text> old(std::exchange(_slots, std::vector<Text>(_slots.empty() ? 64 : _slots.size() * 2)));
  const std::size_t mask = _slots.size() - 1;
  for (Text& text : old) {
    if (text.empty()) continue;
    std::size_t slot = std::hash<std::string_view>()(text.view()) & mask;
    while (!_slots[slot].empty()) slot = (slot + 1) & mask;
    _slots[slot] = std::move(text);
  }
}

}  // namespace ombrel::plugin
