#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/threads/Lazy.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {

// A blob column that is read on first use and then kept, a NULL too. A read that fails is tried again.
class LazyBlob {
 public:
  // Null for NULL.
  std::shared_ptr<const Bytes> get(const QdModel& row, std::string_view column) const {
    const auto blob = keptIfWhole(_blob, [&] { return row.dataValueForField(column); });
    return *blob ? std::shared_ptr<const Bytes>(blob, &**blob) : nullptr;
  }

  void set(std::optional<Bytes> data) { _blob.set(std::move(data)); }

 private:
  Cached<std::optional<Bytes>> _blob;
};

}  // namespace ombrel::CV2012
