#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/values/Text.h"

namespace ombrel::plugin {

// Hands out one Text for each distinct text, so that texts that many versions repeat (names, file names,
// folders) are kept once. For one thread; two words a distinct text, in one array.
class TextInterner {
 public:
  Text intern(std::string_view text);

 private:
  void grow();

  std::vector<Text> _slots;  // Open addressing; empty slots are empty Texts.
  std::size_t _count = 0;
};

}  // namespace ombrel::plugin
