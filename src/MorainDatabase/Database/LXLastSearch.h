#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/Guarded.h"

namespace ombrel::CV2012 {

// The last LIKE pattern that was searched for, and the ids that it found. The two change together, so no
// thread sees one search's pattern with another's result.
class LXLastSearch {
 public:
  using Ids = std::shared_ptr<const QdRidList>;

  // Null unless the last search was for exactly this pattern.
  Ids resultForPattern(std::string_view pattern) const {
    return _last.read([&](const Search& last) { return last.pattern == pattern ? last.result : nullptr; });
  }
  void remember(std::string pattern, Ids result) { _last.replace({std::move(pattern), std::move(result)}); }
  void clear() { _last.replace({}); }

 private:
  struct Search {
    std::string pattern;
    Ids result;
  };

  Guarded<Search> _last;
};

}  // namespace ombrel::CV2012
