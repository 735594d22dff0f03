#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/model/Models.h"
#include "sqlaccess/table/QdQuery.h"

namespace ombrel::QORA_CORVEL_2012 {

// Walks the rows that match a where clause, as models or as column values. It reads their ids when it is made
// and the rest a batch at a time, so it holds no lock between calls. One thread; keeps its database alive.
//
//   QdIterator photos = Photo::iteratorWhere("modelId in (#?)", {ids});
//   photos.setReturnColumns({"uuid", "rating"});
//   while (photos.next()) use(photos.row()[0], photos.row()[1]);
//   if (!photos.finished()) ...
class QdIterator {
 public:
  // That of a missing table: false as a condition, without rows, and never finished.
  QdIterator() = default;
  // Over the query's table. Without columns it hands out models, or for a table without models every
  // auto-load column.
  explicit QdIterator(QdQuery query, std::vector<std::string> returnColumns = {});
  QdIterator(QdEntity& entity, std::string_view where, QdKArgs args = {},
             std::vector<std::string> returnColumns = {});
  // Over those of the ids that have a row.
  static QdIterator initWithEntity_modelIds(QdEntity& entity, QdRidList ids);

  explicit operator bool() const { return _table != nullptr; }

  // False at the end, and while the canceler is set. Rows come by ascending id, models in no fixed order.
  bool next();
  // Whether next() reached the end and no read on the way failed or was cancelled.
  bool finished() const { return _isAtEnd && _hasAllIds && !_missedRows; }

  // The current item, until the next step: one value for each return column (null for NULL), the same by
  // column name and without the NULLs if returnDictionary(), or the model if there are no columns.
  std::span<const Value> row() const;
  const Dictionary& dictionary() const { return _dictionary; }
  template <class Model = QdModel>
  std::shared_ptr<Model> model() const {
    return downcast<Model>(currentModel());
  }

  const QdRidList& modelIds() const { return _resultIdList; }
  std::uint64_t count() const { return _resultIdList.count(); }
  // Both start again; the second reads the ids again too, which ignores the canceler.
  void reset();
  void requery();

  // These take effect with the next batch.
  const std::vector<std::string>& returnColumns() const { return _returnColumns; }
  void setReturnColumns(std::vector<std::string> columns) { _returnColumns = std::move(columns); }
  bool returnDictionary() const { return _returnDictionary; }
  void setReturnDictionary(bool returnDictionary) { _returnDictionary = returnDictionary; }
  // A batch takes whole pages of the id set until it has this many ids.
  std::uint64_t batchSize() const { return _batchSize; }
  void setBatchSize(std::uint64_t size) { _batchSize = size; }
  // Handed to the model class's prefetchRelationships_forObjects() with each batch of models.
  const std::optional<std::set<std::string>>& prefetchRelationships() const { return _prefetchRelationships; }
  void setPrefetchRelationships(std::set<std::string> names) { _prefetchRelationships = std::move(names); }

  const QdQuery& query() const { return _query; }
  const QdKCanceler* canceler() const { return _query.canceler(); }
  void setCanceler(const QdKCanceler* canceler) { _query.setCanceler(canceler); }
  // These take effect with requery().
  const std::string& where() const { return _query.where(); }
  void setWhere(std::string_view where) { _query.setWhere(where); }
  const std::optional<Array>& queryArgs() const { return _query.args(); }
  void setQueryArgs(QdKArgs args) { _query.setArgs(args); }

  std::string description() const;

 private:
  // Either models, or the cells of all rows one after another.
  struct Batch {
    Models models;
    std::vector<Text> columns;
    Array cells;

    std::size_t size() const { return columns.empty() ? models.size() : cells.size() / columns.size(); }
    void clear();
  };

  void adoptTable();
  void loadNextBatch();
  void loadRows(const QdRidList& ids);
  std::shared_ptr<QdModel> currentModel() const;

  QdQuery _query;
  std::shared_ptr<QdEntity> _table;
  std::vector<std::string> _returnColumns;
  bool _returnDictionary = false;
  std::uint64_t _batchSize = 2500;
  std::optional<std::set<std::string>> _prefetchRelationships;

  QdRidList _resultIdList;
  bool _hasAllIds = false;
  std::size_t _ridArrayIndex = 0;
  Batch _batch;
  std::size_t _batchIndex = 0;  // of the next item; the one before it is the current one
  Dictionary _dictionary;
  bool _missedRows = false;
  bool _isAtEnd = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
