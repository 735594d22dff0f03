/*
 * Allocates and frees the shared blocks in which a text's characters directly follow their header.
 */
#include "platform/values/Text.h"

#include <limits>
#include <new>

#include "platform/Exception.h"

namespace ombrel::detail {

const TextBlock* TextBlock::make(std::string_view characters) {
  if (characters.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw Exception(kRangeException, "a text is longer than 4 GiB");
  }
  // One allocation holds both parts, without a terminating zero. The reference count starts at
  // one, which belongs to the caller.
  auto* block = new (::operator new(sizeof(TextBlock) + characters.size())) TextBlock;
  block->size = static_cast<std::uint32_t>(characters.size());
  characters.copy(reinterpret_cast<char*>(block + 1), characters.size());
  return block;
}

void TextBlock::destroy(const TextBlock* block) noexcept { ::operator delete(const_cast<TextBlock*>(block)); }

}  // namespace ombrel::detail
