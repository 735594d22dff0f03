#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/values/Bytes.h"
#include "sqlaccess/index/CharacterCodes.h"
#include "sqlaccess/index/StoredRidList.h"
#include "sqlaccess/model/QdUuidModel.h"

namespace ombrel::QORA_CORVEL_2012 {

// One row of a character index: the ids of the strings that hold one code. Safe on any thread.
class QdCharIndex : public QdUuidModel {
 public:
  // A new, empty row. It joins the table unless the connection is read-only.
  static std::shared_ptr<QdCharIndex> initWithCharacter_forEntity(CharacterCode character, QdEntity& entity);

  CharacterCode character() const { return _character; }
  void cacheCharacter(CharacterCode character) { _character = character; }
  CharIndexType charIndexType() const { return charIndexTypeOfCode(_character); }

  // A snapshot; never null.
  std::shared_ptr<const QdRidList> stringIds() const;
  void cacheStringIds(QdRidList ids);
  // From the column: the binary form, or the keyed archive of older files, which the next save rewrites.
  void cacheStoredStringIds(const std::optional<Bytes>& stored);
  // Whether the column held neither form. The ids then mean nothing, and are never saved over it.
  bool isDamaged() const { return modelFlagForFlag(kDamaged); }

  // Both answer whether the set changed.
  bool addStringId(Rid id);
  bool removeStringId(Rid id);
  void removeStringIds(const QdRidList& ids);

  bool isDirty() const;
  void setIsDirty(bool isDirty);
  // Writes the ids if they are dirty.
  void saveStringIds();

  std::string description() const override;

 private:
  static constexpr std::uint32_t kDamaged = kFirstModelFlag;

  CharacterCode _character = kNoCharacterCode;
  StoredRidList _stringIds{{}, false};  // under shortLock()
};

}  // namespace ombrel::QORA_CORVEL_2012
