#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "support/OpenLibrary.h"

namespace ombrel::test {

// The names that the project's SQL gives to SQLite's table-valued functions and to its own modules. A file
// may hold a table of any of them: SQLite refuses only names that begin with "sqlite_".
inline constexpr std::string_view kNamesOfModules[] = {"qd_bound_list", "pragma_table_xinfo",
                                                       "pragma_index_list", "pragma_index_xinfo"};
inline constexpr std::string_view kLibraryFiles[] = {"Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb",
                                                     "Faces.db"};

enum class NamesTaken { kNone, kByTables, kByVirtualTables };

// Gives every file of the library a table of each name, with rows enough to change any answer read from it.
// A virtual table for full text takes its arguments as a search, so a call that reached it would still run.
inline void takeNamesOfModules(const WrittenLibrary& library, NamesTaken taken) {
  if (taken == NamesTaken::kNone) return;
  for (const std::string_view file : kLibraryFiles) {
    for (const std::string_view name : kNamesOfModules) {
      const std::string table =
          taken == NamesTaken::kByTables
              ? fmt::format("create table {}(element, list, hidden)", name)
              : fmt::format("create virtual table {} using fts5(element, list, hidden)", name);
      library.execute(file, table + fmt::format(R"(;
          with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)
            insert into {} select i, i, 2 from n union all select 'harbour', 'harbour', 2)",
                                                name));
    }
  }
}

}  // namespace ombrel::test
