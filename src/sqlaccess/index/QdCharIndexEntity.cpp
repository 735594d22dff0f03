/*
 * Finds the strings that may contain a text by intersecting the id sets of the text's codes, and
 * updates those sets as strings come and go. loadCharIndexes() reads the table, and cacheModel()
 * files its rows by code in the map that lookups use. The loaded flag tells a code that has no row
 * from a table that was not read, so lookups load first, and dropping a filed row from memory
 * clears the flag. A new row is persisted at once, but its ids stay in memory until
 * saveCharIndexes().
 */
#include "sqlaccess/index/QdCharIndexEntity.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/index/QdCharIndex.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// "(97) (98)" for a pair or triple, given without its offset.
std::string describeBytes(CharacterCode digits, int count) {
  // Takes digits off the low end and recurses for those before: 719 with a count of 2 gives "(104)
  // (116)". The count is needed because a leading "a" is digit 0 and would otherwise vanish, as in
  // "ab", which is just 1.
  const std::string last = fmt::format("({})", kCharIndexAChar + digits % kCharIndexRadix);
  return count == 1 ? last : describeBytes(digits / kCharIndexRadix, count - 1) + " " + last;
}

std::string describeCode(CharacterCode code) {
  const auto describeByte = [](CharacterCode byte) {
    return fmt::format("Character {} ({})", static_cast<char>(byte), byte);
  };
  switch (charIndexTypeOfCode(code)) {
    case CharIndexType::kTrigraph:
      return "Trigraph Character " + describeBytes(code - kTrigraphCharsOffset, 3);
    case CharIndexType::kDigraph: return "Digraph Character " + describeBytes(code - kDigraphCharsOffset, 2);
    case CharIndexType::kRepetition: return "Repetition " + describeByte(code - kDoubleCharOffset);
    default: return describeByte(code);
  }
}

}  // namespace

QdCharIndexEntity::QdCharIndexEntity(std::string tableName,
                                     std::shared_ptr<QdKDatabaseManager> databaseManager,
                                     QdDatabase* database)
    : QdTable(std::move(tableName), std::move(databaseManager), database) {
  // persistModel() lists its values in this order, so a column added here needs its value there
  // too.
  declare({
      column(QdModelId, kIntegerPrimaryKey),
      column<&QdCharIndex::cacheUuid>(QdUuid, kVarchar).indexed(),
      column<&QdCharIndex::cacheCharacter, &QdCharIndex::character>(QdCharIndexCharacter, kInteger).indexed(),
      column<&QdCharIndex::cacheStoredStringIds>(QdCharIndexStringIds, kDataBlob),
  });
}

// Threads that race here each read the table, and the model cache gives them the same rows. A lock around the
// read could deadlock with a caller that is inside a row loop.
void QdCharIndexEntity::loadCharIndexes() {
  if (_isLoaded) return;
  // An index that does not load only narrows nothing: its readers compare every string, and answer whole.
  const ReadWatch::Excused excused;
  const ReadWatch reads;
  const ModelsOf<QdCharIndex> indexes = modelsWhere({});
  // Set before _isLoaded, so that a thread that sees the table as loaded also sees whether a row
  // is damaged. One damaged row is enough, since its set could wrongly rule strings out.
  _isDamaged = std::ranges::any_of(indexes, &QdCharIndex::isDamaged);
  // After an incomplete read the flag stays false, and the next call reads the table again.
  if (reads.complete()) _isLoaded = true;
}

// Null can also mean that the load failed, so a caller for whom the difference matters checks
// _isLoaded, as the two methods below do.
std::shared_ptr<QdCharIndex> QdCharIndexEntity::indexForCharacter(CharacterCode character) {
  loadCharIndexes();
  return _charIndexesByCharacter.read([&](const IndexMap& indexes) {
    const auto found = indexes.find(character);
    return found != indexes.end() ? found->second : nullptr;
  });
}

std::optional<QdRidList> QdCharIndexEntity::possibleIdsForString_usingCharIndexes(std::string_view text,
                                                                                  CharIndexType types) {
  const QdRidList codes = characterCodesForString(text, types);
  // No value means that nothing is known, whereas an empty list would claim that no string
  // matches.
  if (codes.isEmpty()) return std::nullopt;
  loadCharIndexes();
  if (!_isLoaded || _isDamaged) return std::nullopt;

  std::vector<std::shared_ptr<const QdRidList>> sets;
  for (const CharacterCode code : codes) {
    const std::shared_ptr<QdCharIndex> index = indexForCharacter(code);
    // A writer drops a code's row with its last string, so only the strings can tell whether any holds it.
    if (!index) return std::nullopt;
    sets.push_back(index->stringIds());
  }
  // Starts from a copy of the smallest set by _arrayCount, so the later steps have little to
  // compare and the shared snapshot stays as it is. For "the", the sets of 101, 104, 116, 10407,
  // 10719 and 290704 are intersected. There is at least one set, because codes is not empty.
  QdRidList candidates = **std::ranges::min_element(sets, {}, &QdRidList::_arrayCount);
  for (const auto& set : sets) {
    // Once no candidate is left, further sets cannot bring one back.
    if (candidates.isEmpty()) break;
    candidates.andRids(*set);
  }
  return candidates;
}

ModelsOf<QdCharIndex> QdCharIndexEntity::charIndexesForString_withCharIndexTypes(std::string_view text,
                                                                                 CharIndexType types) {
  loadCharIndexes();
  // With the table unread, a code that seems to have no row may have one stored, and making
  // another would give it two.
  if (!_isLoaded) return {};
  ModelsOf<QdCharIndex> indexes;
  // Held over both the lookup and the creation, so that a second thread finds the row the first
  // one made.
  const std::lock_guard lock(_creationLock);
  for (const CharacterCode code : characterCodesForString(text, types)) {
    std::shared_ptr<QdCharIndex> index = indexForCharacter(code);
    indexes.push_back(index ? std::move(index) : QdCharIndex::initWithCharacter_forEntity(code, *this));
  }
  return indexes;
}

void QdCharIndexEntity::addId_toCharIndexesForString(Rid id, std::string_view text) {
  for (const auto& index : charIndexesForString(text)) index->addStringId(id);
}

// The text has to be the one that the id was filed under, since only the rows of its codes are
// visited.
void QdCharIndexEntity::removeId_fromCharIndexesForString(Rid id, std::string_view text) {
  for (const auto& index : charIndexesForString(text)) index->removeStringId(id);
}

void QdCharIndexEntity::removeIdsFromCharIndexes(const QdRidList& ids) {
  if (ids.isEmpty()) return;
  // Ids alone do not tell which codes their strings had, so each cached row is visited. The load
  // comes first because a row that is not in memory would keep the ids.
  loadCharIndexes();
  for (const auto& index : allCachedModels()) index->removeStringIds(ids);
}

void QdCharIndexEntity::saveCharIndexes() {
  for (const auto& index : allCachedModels()) index->saveStringIds();
}

QdEntity::ModelPtr QdCharIndexEntity::cacheModel(ModelPtr model) {
  // Goes on with the row that the base class returns, which may be one cached earlier instead of
  // the one passed in.
  const auto index = downcast<QdCharIndex>(QdTable::cacheModel(std::move(model)));
  if (index && index->isInCache()) {
    // try_emplace keeps the row that was filed first for a code, so later calls do not replace it.
    _charIndexesByCharacter.write([&](IndexMap& indexes) { indexes.try_emplace(index->character(), index); });
  }
  return index;
}

// A code that is missing from memory means "in no string", so whatever drops a row has the table read again.
void QdCharIndexEntity::uncacheModel(QdModel& model) {
  // The map may hold the last other reference to the row, and the base class still needs the model
  // after the erase.
  const std::shared_ptr<QdModel> keepAlive = model.shared_from_this();
  _charIndexesByCharacter.write([&](IndexMap& indexes) {
    // Compares the row itself and not its code, so a different row filed under the same code
    // stays.
    if (std::erase_if(indexes, [&](const auto& entry) { return entry.second == keepAlive; }) > 0) {
      _isLoaded = false;
    }
  });
  QdTable::uncacheModel(model);
}

void QdCharIndexEntity::uncacheAllModels() {
  // Cleared before the map is emptied, so that a lookup starting in between reads the table and
  // does not take each code for absent.
  _isLoaded = false;
  _charIndexesByCharacter.replace({});
  QdTable::uncacheAllModels();
}

void QdCharIndexEntity::persistModel(QdModel& model) {
  if (isReadOnly()) return;
  const auto index = downcast<QdCharIndex>(model.shared_from_this());
  // Cached first, so the row can be found by its code from here on. On a read-only connection
  // neither this nor the write happens, and the row belongs to its caller alone.
  cacheModel(index);
  executeUpdate(persistModelSql(),
                {index->modelId(), index->uuid(), index->character(), index->stringIds()->encodeAsData()});
  index->setIsPersisted();
}

std::string QdCharIndexEntity::description() const {
  // Works on a copy, so the map is not held while the text is put together.
  const IndexMap indexes = _charIndexesByCharacter.copy();
  // The union counts a string once however many codes it has. With 20 strings in all, a code held
  // by 5 shows 25.00%, and the percentages do not add up to 100.
  QdRidList allIds;
  for (const auto& [code, index] : indexes) allIds.orRids(*index->stringIds());
  std::string text =
      fmt::format("{}\nCharacter indexes for {} strings:\n", QdTable::description(), allIds.count());
  for (const auto& [code, index] : indexes) {
    const std::uint64_t count = index->stringIds()->count();
    // An empty set shows 0.00%, which also avoids dividing zero by zero when no row has an id.
    const double percent =
        count > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(allIds.count()) : 0.0;
    text += fmt::format("{}: {} strings ({:.2f}%)\n", describeCode(code), count, percent);
  }
  return text;
}

}  // namespace ombrel::QORA_CORVEL_2012
