/*
 * Sets up a small photo library on disk for tests: a model, a table that binds its columns to the
 * model's setters and getters, and a fixture around them. SetUp opens the database, creates the
 * schema, writes four rows by plain SQL and then has the indexes and the id counter catch up. A
 * later call of open closes the current database and builds a new connection, database and table
 * over the same path, so stored rows stay while pointers to the old table must be dropped.
 */
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdOpenable.h"
#include "sqlaccess/model/QdQueries.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/QdTable.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012::photos {

inline constexpr std::int64_t kRatingSince = 100;
inline constexpr std::uint64_t kNameChanged = 4;

class Photo : public QdOpenableModel, public QdQueries<Photo> {
 public:
  const std::optional<std::string>& name() const { return _name; }
  void cacheName(std::optional<std::string> name) { _name = std::move(name); }
  int rating() const { return _rating; }
  void cacheRating(int rating) { _rating = rating; }
  const std::optional<Text>& album() const { return _album; }
  void cacheAlbum(std::optional<Text> album) { _album = std::move(album); }
  bool isHidden() const { return modelFlagForFlag(kFirstModelFlag); }
  void cacheIsHidden(bool hidden) { setModelFlagTo_forFlag(hidden, kFirstModelFlag); }
  std::optional<Date> modDate() const override { return _modDate; }
  void cacheModDate(std::optional<Date> date) override { _modDate = date; }

  // Loads nothing and just notes the batch size, so a test can tell how many prefetches ran and
  // how large each was. The list is static, and SetUp does not empty it.
  static void prefetchRelationships_forObjects(const std::set<std::string>&, const ModelsOf<Photo>& photos) {
    prefetchedBatches.push_back(photos.size());
  }
  static inline std::vector<std::size_t> prefetchedBatches;

 private:
  std::optional<std::string> _name;
  int _rating = -1;
  std::optional<Text> _album;
  std::optional<Date> _modDate;
};

class PhotoTable : public QdTable<Photo> {
 public:
  PhotoTable(const std::string& name, const std::shared_ptr<QdKDatabaseManager>& connection,
             QdDatabase* database, std::string_view indexedIds = QdModelId)
      : QdTable(name, connection, database) {
    // The index table, such as Photo_RidIndexes, is set before declare marks album and isHidden as
    // ridIndexed.
    setRidIndexEntity(std::make_shared<QdRidIndexEntity>(name + "_RidIndexes", connection, database));
    ridIndexEntity()->setReturnsIdColumn(indexedIds);
    // The rows inserted by SetUp name no columns and give eight values in this order, so a column
    // added or moved here changes them too. max(modDate) is an expression and has no value there.
    declare({
        column("modelId", kIntegerPrimaryKey),
        column<&Photo::cacheUuid>("uuid", kVarchar).indexed(),
        column<&Photo::cacheName, &Photo::name>("name", kVarchar).changeMask(kNameChanged),
        column<&Photo::cacheRating, &Photo::rating>("rating", kInteger).since(kRatingSince),
        column("preview", kDataBlob).lazy(),
        column<&Photo::cacheAlbum, &Photo::album>("album", kVarchar).ridIndexed(),
        column<&Photo::cacheIsHidden, &Photo::isHidden>("isHidden", kBool).ridIndexed(),
        column<&Photo::cacheModDate, &Photo::modDate>("modDate", kTimestamp),
        derived("max(modDate)", kTimestamp),
    });
    addMultiColumnIndex_unique({"album", "name"}, false);
    setCanFlushModels(true);
    registerEntityMemoryFilterForWhere("album=?");
    registerEntityMemoryFilterForWhere("name=?");
  }

  // The values follow the order of persistFields, so that they line up with the marks of
  // persistModelSql. The model must already be held by a shared_ptr, since shared_from_this needs
  // an owner.
  void persistModel(QdModel& model) override {
    Array values;
    for (const QdFieldDef* field : fieldDefsForFields(persistFields())) {
      values.push_back(field->valueOf(model));
    }
    executeUpdate(persistModelSql(), values);
    model.setIsPersisted();
    cacheModel(model.shared_from_this());
  }
};

class PhotoDatabase : public QdDatabase {
 public:
  PhotoDatabase(const std::string& path, bool readOnly) : QdDatabase(path) { setReadOnly(readOnly); }
};

inline std::vector<Rid> idsOf(const auto& models) {
  std::vector<Rid> ids;
  for (const auto& model : models) ids.push_back(model->modelId());
  return ids;
}

// A writable database of four photos, indexed, with nothing cached.
class PhotoFixture : public testing::Test {
 protected:
  enum class Access { kReadWrite, kReadOnly };

  void SetUp() override {
    open();
    ASSERT_TRUE(db->createSchemaIfMissing());
    run("insert into Photo values "
        "(1, 'u1', 'dawn', 5, x'0102', 'trip', 0, 10), (2, 'u2', 'noon', 3, null, 'trip', 1, 20),"
        "(3, 'u3', 'dusk', 3, null, 'home', 0, null), (4, 'u4', null, null, null, null, 0, 5)");
    // The rows came in past PhotoTable, so its indexes and the next model id are brought up to
    // date here.
    db->repairIndexes();
    db->recomputeNextModelIds();
  }
  void TearDown() override {
    // An ASSERT that fails in the first open returns before db is set, leaving nothing to close.
    if (db) db->closeDatabase();
  }

  void open(Access access = Access::kReadWrite, std::int64_t schema = kRatingSince) {
    if (db) db->closeDatabase();
    file = std::make_shared<QdKDatabaseManager>(path);
    // Read-only access is set twice, here for the connection and below for the database.
    ASSERT_TRUE(file->openAsReadOnly(access == Access::kReadOnly));
    run("pragma synchronous=off");
    db = std::make_shared<PhotoDatabase>(folder.path(), access == Access::kReadOnly);
    db->setSchemaMinorVersion(schema);
    db->addDatabaseManager_forName(file, "Photos.db");
    db->addTable<QdAdminDataEntity>("Admin", file).createTableIfMissing();
    table = &db->addTable<PhotoTable>("Photo", file);
    table->createTableIfMissing();
    db->setUuid("library");
    db->didOpenDatabase();
  }

  void run(const std::string& script) { ASSERT_TRUE(file->execute(script)) << script; }
  // From here on, any SQL on the table fails.
  void breakTable() { run("alter table Photo rename to Gone"); }
  void mendTable() { run("alter table Gone rename to Photo"); }

  std::vector<Rid> indexed(const Value& album) const {
    // A missing list and an empty one both come back as an empty vector.
    const auto ids = table->ridIndexListForIndexName_value("album", album);
    return ids ? ids->asVector() : std::vector<Rid>();
  }

  // Declared first because path is built from it, and so destroyed last, after file and db.
  const test::TempDir folder;
  const std::string path = folder / "Photos.db";
  std::shared_ptr<QdKDatabaseManager> file;
  std::shared_ptr<QdDatabase> db;
  PhotoTable* table = nullptr;
};

}  // namespace ombrel::QORA_CORVEL_2012::photos
