#pragma once

#include <memory>
#include <string>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {

// The last name search and the ids that it found. The two change together, so no thread sees one search's
// terms with another's result.
class LXLastSearch {
 public:
  // Calls `search`, under no lock, unless the last search had the same terms. One that fails is not kept.
  QdRidList resultOf(std::string terms, auto search) {
    if (const auto last = _last.copy(); last && last->terms == terms) return last->result;
    const ReadWatch reads;
    QdRidList result = search();
    if (reads.complete()) _last.replace(std::make_shared<const Search>(Search{std::move(terms), result}));
    return result;
  }
  void clear() { _last.replace(nullptr); }

 private:
  struct Search {
    std::string terms;
    QdRidList result;
  };

  Guarded<std::shared_ptr<const Search>> _last;
};

}  // namespace ombrel::CV2012
