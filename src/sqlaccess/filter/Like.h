#pragma once

#include <string_view>

namespace ombrel::QORA_CORVEL_2012 {

// SQLite's `text like pattern escape '\'` on UTF-8: "%" is any run of characters, "_" is one, and only
// ASCII letters ignore case. A pattern that ends in an escape with nothing after it matches nothing. Takes at
// most pattern × text steps, whatever the pattern.
bool compareUsingLike(std::string_view pattern, std::string_view text);

}  // namespace ombrel::QORA_CORVEL_2012
