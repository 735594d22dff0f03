#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdRidIndexEntity;
}

namespace ombrel::CV2012 {

inline constexpr std::string_view LXFolderIdClosureKey = "folderIdClosure";
inline constexpr std::string_view LXManualAlbumIdClosureKey = "manAlbumIdClosure";

// For each folder, a set of ids gathered over its subtree. A set that the library stores is trusted, unless
// one of them cannot be read; any other is worked out from the tree when it is first asked for, and kept in
// memory. Safe on any thread. The sets handed out are snapshots, and null only for a null folder.
class FolderClosure {
 public:
  using Ids = std::shared_ptr<const QdRidList>;

  FolderClosure(const FolderClosure&) = delete;
  FolderClosure& operator=(const FolderClosure&) = delete;
  virtual ~FolderClosure() = default;

  static std::string indexKeyForFolder(const LXFolder& folder);

  LXDatabase& database() const { return _database; }
  // Null for a library that stores no closures, and after the close.
  std::shared_ptr<QdRidIndexEntity> indexEntity() const;

  // Reads the stored sets, once.
  void loadIndexes();
  Ids closureForFolder(const LXFolder* folder);
  // Takes no notice of a set that is known for this folder, but uses those known for folders below it.
  Ids computeClosureForFolder(const LXFolder* folder);
  void clearIndex();

 protected:
  // The database owns the closure.
  FolderClosure(LXDatabase& database, std::string_view indexName)
      : _database(database), _indexName(indexName) {}

  // Both change the known sets of the folder and of its ancestors.
  void addIds(const QdRidList& ids, const LXFolder* folder);
  void dropIds(const QdRidList& ids, const LXFolder* folder);

 private:
  using Closures = std::map<std::string, Ids, std::less<>>;

  // What one folder contributes, apart from the folders below it.
  virtual void addOwnIds(const LXFolder& folder, QdRidList& ids) const = 0;

  Ids knownClosure(const LXFolder& folder);
  void keep(const LXFolder& folder, Ids ids);
  void changeKnownClosures(const LXFolder* folder, const std::function<void(QdRidList&)>& change);

  LXDatabase& _database;
  const std::string_view _indexName;
  std::mutex _changeMutex;  // one change of the known sets at a time

  std::mutex _mutex;  // never held around SQL
  std::optional<Closures> _closureByFolderId;
};

// The ids of a folder and of every folder below it.
class LXFolderIdClosure final : public FolderClosure {
 public:
  explicit LXFolderIdClosure(LXDatabase& database) : FolderClosure(database, LXFolderIdClosureKey) {}

  void addFolderId_toFolder(Rid id, const LXFolder* folder) { addIds({id}, folder); }
  void addFolderIds_toFolder(const QdRidList& ids, const LXFolder* folder) { addIds(ids, folder); }
  void dropFolderId_fromFolder(Rid id, const LXFolder* folder) { dropIds({id}, folder); }
  void dropFolderIds_fromFolder(const QdRidList& ids, const LXFolder* folder) { dropIds(ids, folder); }

 private:
  void addOwnIds(const LXFolder& folder, QdRidList& ids) const override;
};

// The ids of the manual albums in a folder's subtree, trashed ones too.
class LXManualAlbumIdClosure final : public FolderClosure {
 public:
  explicit LXManualAlbumIdClosure(LXDatabase& database)
      : FolderClosure(database, LXManualAlbumIdClosureKey) {}

  void addManualAlbumId_toFolder(Rid id, const LXFolder* folder) { addIds({id}, folder); }
  void addManualAlbumIds_toFolder(const QdRidList& ids, const LXFolder* folder) { addIds(ids, folder); }
  void dropManualAlbumId_fromFolder(Rid id, const LXFolder* folder) { dropIds({id}, folder); }
  void dropManualAlbumIds_fromFolder(const QdRidList& ids, const LXFolder* folder) { dropIds(ids, folder); }

 private:
  void addOwnIds(const LXFolder& folder, QdRidList& ids) const override;
};

}  // namespace ombrel::CV2012
