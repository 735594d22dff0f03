#pragma once

#include <cstddef>
#include <cstdint>

#include "MorainDatabase/Tables/Masters/LXMasterColumns.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateColumns.h"
#include "MorainDatabase/Tables/Versions/LXVersionColumns.h"
#include "sqlaccess/table/Columns.h"

namespace ombrel::test {

// How many of a table's declared columns a row of a library of that schema minor version loads: those that
// exist by then and are neither lazy nor derived. A test that counts loaded columns takes its number from
// here, so that a column added to the declaration needs no number changed.
template <class Model>
constexpr std::size_t loadedColumnsAt(const QORA_CORVEL_2012::Columns<Model>& declared,
                                      std::int64_t minorVersion) {
  std::size_t count = 0;
  for (const QORA_CORVEL_2012::ColumnDeclaration& column : declared.declarations()) {
    const bool isLoaded =
        (column.options & (QORA_CORVEL_2012::kDerivedField | QORA_CORVEL_2012::kLazyLoad)) == 0;
    if (isLoaded && column.sinceMinorVersion <= minorVersion) ++count;
  }
  return count;
}

}  // namespace ombrel::test
