#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/threads/Lazy.h"
#include "plugin/Plugin.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::plugin {

// Rows in one array, ascending by their member `id`. A walk in that order reads memory in that order too,
// which at half a million rows is several times faster than any hash table. Safe to read from any thread.
template <class Row>
class IdTable {
 public:
  IdTable() = default;
  // In any order. Those with one id keep theirs.
  explicit IdTable(std::vector<Row> rows) : _rows(std::move(rows)) {
    if (!std::ranges::is_sorted(_rows, {}, &Row::id)) std::ranges::stable_sort(_rows, {}, &Row::id);
  }

  std::span<const Row> rows() const { return _rows; }
  std::size_t indexOf(const Row& row) const { return static_cast<std::size_t>(&row - _rows.data()); }

  std::span<const Row> rowsForId(Rid id) const {
    const auto first = std::ranges::lower_bound(_rows, id, {}, &Row::id);
    return {first, std::find_if(first, _rows.end(), [id](const Row& row) { return row.id != id; })};
  }

  // The last of them; null when there is none.
  const Row* rowForId(Rid id) const {
    const auto found = rowsForId(id);
    return found.empty() ? nullptr : &found.back();
  }

 private:
  std::vector<Row> _rows;
};

// Also finds rows by their member `uuid`, through an index that is made when it is first needed.
template <class Row>
class UuidTable : public IdTable<Row> {
 public:
  using IdTable<Row>::IdTable;

  // Null when there is none. The index is not needed while the uuid is that of the row with the likely id,
  // as it is throughout a sound library.
  const Row* rowForUuid(std::string_view uuid, std::optional<Rid> likelyId = std::nullopt) const {
    if (const Row* likely = likelyId ? this->rowForId(*likelyId) : nullptr; likely && likely->uuid == uuid) {
      return likely;
    }
    const Index& index = _index->get([this] {
      Index rowsByUuid(this->rows().size());
      for (const Row& row : this->rows()) rowsByUuid.insert_or_assign(row.uuid.view(), &row);
      return rowsByUuid;
    });
    const auto found = index.find(uuid);
    return found != index.end() && !uuid.empty() ? found->second : nullptr;
  }

 private:
  using Index = std::unordered_map<std::string_view, const Row*>;

  std::unique_ptr<Lazy<Index>> _index = std::make_unique<Lazy<Index>>();
};

}  // namespace ombrel::plugin
