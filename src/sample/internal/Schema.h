#pragma once

#include <limits>
#include <span>
#include <string_view>

namespace ombrel::sample {

inline constexpr std::string_view kLibraryFile = "Library.cvdb";
inline constexpr std::string_view kPropertiesFile = "Properties.cvdb";
inline constexpr std::string_view kImageProxiesFile = "ImageProxies.cvdb";
inline constexpr std::string_view kFacesFile = "Faces.db";

struct TableSchema {
  std::string_view file;
  std::string_view name;
  // SQL column definitions, after the "modelId" that every table has. "@N" after one says that it exists
  // from minor version N on.
  std::string_view columns;
  // With blanks between them; the columns of one have commas between them, and "!" makes it unique.
  std::string_view indexes;
  int since = 0;
  int before = std::numeric_limits<int>::max();
};

std::span<const TableSchema> tableSchemas();

}  // namespace ombrel::sample
