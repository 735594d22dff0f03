/*
 * Iterates over a query's results in two stages: requery() reads the matching ids, then next()
 * loads models or column values for them in batches. Column values are fetched by scanning the
 * range of ids or by seeking the ids, whichever looks cheaper. ReadWatch objects around the reads
 * record failures for finished(). A table must be adopted before ids can be read.
 */
#include "sqlaccess/table/QdIterator.h"

#include <fmt/format.h>

#include "sqlaccess/connection/QdKCanceler.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// A seek for each id costs several times as much as a step of a scan.
bool isCheaperToScan(const QdRidList& ids) {
  constexpr std::uint64_t kStepsPerSeek = 3;
  // SQLite compares row ids as signed numbers. A list that crosses 2^63 would give a range whose
  // start lies above its end, and "between" would match nothing.
  const bool isOneRangeToSqlite =
      static_cast<std::int64_t>(ids.firstRid()) <= static_cast<std::int64_t>(ids.lastRid());
  // Ids 10 to 39 lie 29 apart: ten ids allow 30 steps, so the range is scanned; nine allow 27, so
  // the ids are sought.
  return isOneRangeToSqlite && ids.lastRid() - ids.firstRid() < ids.count() * kStepsPerSeek;
}

// Visits the rows that have one of the ids. Column 0 is the row id, and `columns` follow it.
void forEachRowWithId(QdEntity& table, FieldNames columns, const QdRidList& ids, const QdKCanceler* canceler,
                      const QdEntity::RowVisitor& visit) {
  columns.emplace(columns.begin(), QdRowId);
  if (isCheaperToScan(ids)) {
    table.forEachRow(table.sqlForSelectOf_where(columns, "rowId between ? and ?"),
                     {ids.firstRid(), ids.lastRid()}, canceler, [&](const QdKResultSet& row) {
                       if (ids.isSet(row.ridForColumnIndex(0))) visit(row);
                     });
  } else {
    table.forEachRow(table.sqlForSelectOf_where(columns, "rowId in (#?)"), {ids}, canceler, visit);
  }
}

// The id set of a query that selects by nothing else; null for any other query.
const QdRidList* idsAskedFor(const QdQuery& query, const QdEntity& table) {
  // An INTEGER PRIMARY KEY column is an alias of SQLite's rowid, so such ids can be looked up by
  // rowId directly. The clause must match to the letter; another spelling takes the general route.
  const bool isByRowId = query.where() == "modelId in (#?)" && table.primaryKeyField() == QdModelId &&
                         table.typeForField(QdModelId) == kIntegerPrimaryKey;
  return isByRowId && query.args() && query.args()->size() == 1 ? query.args()->front().as<QdRidList>()
                                                                : nullptr;
}

QdRidList matchingIds(const QdQuery& query, QdEntity& table) {
  const QdRidList* askedFor = idsAskedFor(query, table);
  if (askedFor == nullptr) return table.modelIdListWhere(query.where(), query.args());
  QdRidList ids;
  table.whereUsed(query.where());
  // Reading the rows drops the ids that have none.
  forEachRowWithId(table, {}, *askedFor, nullptr,
                   [&](const QdKResultSet& row) { ids.setRid(row.ridForColumnIndex(0)); });
  return ids;
}

}  // namespace

QdIterator::QdIterator(QdQuery query, std::vector<std::string> returnColumns)
    : _query(std::move(query)), _returnColumns(std::move(returnColumns)) {
  adoptTable();
  requery();
}

QdIterator::QdIterator(QdEntity& entity, std::string_view where, QdKArgs args,
                       std::vector<std::string> returnColumns)
    : QdIterator(QdQuery::queryFromEntity_where(&entity, where, args), std::move(returnColumns)) {}

QdIterator QdIterator::initWithEntity_modelIds(QdEntity& entity, QdRidList ids) {
  QdIterator iterator;
  iterator._query.setEntity(&entity);
  iterator.adoptTable();
  iterator._resultIdList = std::move(ids);
  // The ids are taken as given, without a read that could fail, so count() includes those that
  // have no row.
  iterator._hasAllIds = true;
  return iterator;
}

void QdIterator::adoptTable() {
  if (_query.entity() == nullptr) return;
  _table = _query.entity()->shared();
  if (_returnColumns.empty() && !_table->canCreateModels()) _returnColumns = _table->autoLoadFields();
}

void QdIterator::requery() {
  if (!_table) return;
  const ReadWatch reads;
  _resultIdList = matchingIds(_query, *_table);
  _hasAllIds = reads.complete();
  reset();
}

void QdIterator::reset() {
  _batch.clear();
  _batchIndex = 0;
  _ridArrayIndex = 0;
  _missedRows = false;
  _isAtEnd = false;
}

bool QdIterator::next() {
  // Loops because a batch can come out empty when none of its ids has a row; the next pages are
  // then tried.
  while (!isCanceled(canceler())) {
    if (_batchIndex < _batch.size()) {
      // Must come before the call of row(), which reads the item before _batchIndex.
      ++_batchIndex;
      if (_returnDictionary) _dictionary = QdEntity::namedCells(_batch.columns, row());
      return true;
    }
    _batch.clear();
    _batchIndex = 0;
    _isAtEnd = _ridArrayIndex == _resultIdList._arrayCount();
    if (_isAtEnd) return false;
    loadNextBatch();
  }
  // Stopped by the canceler before the end, so callers further out must not take what they have
  // for the whole result.
  if (!_isAtEnd) ReadWatch::noteIncompleteRead();
  return false;
}

void QdIterator::loadNextBatch() {
  QdRidList ids;
  // Takes at least one page, so a batch size of 0 still moves on. If pages held 1000 ids, a size
  // of 2500 would take three of them.
  do {
    ids._addArray(*_resultIdList._arrayAtIndex(_ridArrayIndex++));
  } while (ids.count() < _batchSize && _ridArrayIndex < _resultIdList._arrayCount());

  const ReadWatch reads;
  if (_returnColumns.empty()) {
    _batch.models = _table->modelsForIdList_withCanceler(ids, canceler());
  } else {
    loadRows(ids);
  }
  // A failure sticks until reset(). The check comes before the prefetch, whose own reads thus do
  // not count.
  _missedRows |= !reads.complete();
  if (_prefetchRelationships && !_batch.models.empty()) {
    _table->prefetchRelationships(*_prefetchRelationships, _batch.models);
  }
}

void QdIterator::loadRows(const QdRidList& ids) {
  const std::vector<FieldType> types = _table->fieldTypesForFields(_returnColumns);
  _batch.columns.assign(_returnColumns.begin(), _returnColumns.end());
  _batch.cells.reserve(ids.count() * types.size());
  forEachRowWithId(*_table, _returnColumns, ids, canceler(), [&](const QdKResultSet& row) {
    // Skips the row id in column 0. NULLs are stored too, since row() finds a row by its width
    // alone.
    for (int index = 1; const FieldType type : types) {
      _batch.cells.push_back(QdEntity::objectFromResultSet_forType_forColumnIndex(row, type, index++));
    }
  });
}

std::span<const Value> QdIterator::row() const {
  if (_batchIndex == 0) return {};
  // Taken from the batch, as _returnColumns may have been replaced since it was loaded.
  const std::size_t width = _batch.columns.size();
  // With three columns the second item, at _batchIndex 2, is cells 3 to 5.
  return std::span(_batch.cells).subspan((_batchIndex - 1) * width, width);
}

std::shared_ptr<QdModel> QdIterator::currentModel() const {
  return _batchIndex == 0 || _batch.models.empty() ? nullptr : _batch.models[_batchIndex - 1];
}

std::string QdIterator::description() const {
  return fmt::format("QdIterator<{}> returning ({}): query: {}", fmt::ptr(this),
                     fmt::join(_returnColumns, ", "), where());
}

void QdIterator::Batch::clear() {
  models.clear();
  // size() counts cells whenever there are columns, so leftover names would give a batch of models
  // the wrong size.
  columns.clear();
  cells.clear();
}

}  // namespace ombrel::QORA_CORVEL_2012
