#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdBlockQueue;
class QdDatabase;
class QdEntity;
class QdKDatabaseManager;

// Brings the files of one database directory up to a newer schema, in place. A subclass supplies the steps.
// For one thread.
class QdIncrementalUpgrader {
 public:
  explicit QdIncrementalUpgrader(std::string databaseDirectoryPath)
      : _databasePath(std::move(databaseDirectoryPath)) {}
  QdIncrementalUpgrader(const QdIncrementalUpgrader&) = delete;
  QdIncrementalUpgrader& operator=(const QdIncrementalUpgrader&) = delete;
  virtual ~QdIncrementalUpgrader() { close(); }

  const std::string& databaseDirectoryPath() const { return _databasePath; }
  // The writable connection to a file of the directory; all of them share one write queue. Null without a
  // name, and a closed connection for a file that does not open.
  std::shared_ptr<QdKDatabaseManager> dbMgrForDatabaseName(std::string_view fileName);
  // Waits for the queued writes, and closes those connections.
  void close();

  // ---- `table` already declares the column, and an index is made only if it declares that too. A table with
  // a connection takes the work as one of its own writes; for any other it is done at once, in `fileName`.
  // A table that belongs to no database must live until close().
  // The first statement that fails ends it and is counted on the connection, so a column that already exists
  // keeps its values.

  void incrementalAddField_toDatabase_forEntity_defaultValue_createIndex(
      std::string_view field, std::string_view fileName, QdEntity& table,
      const std::optional<Value>& defaultValue, bool createIndex);
  void incrementalAddField_toDatabase_forEntity_defaultValue(std::string_view field,
                                                             std::string_view fileName, QdEntity& table,
                                                             const std::optional<Value>& defaultValue) {
    incrementalAddField_toDatabase_forEntity_defaultValue_createIndex(field, fileName, table, defaultValue,
                                                                      true);
  }
  void incrementalAddIndexForField_toDatabase_forEntity(std::string_view field, std::string_view fileName,
                                                        QdEntity& table);

  std::int64_t upgradingFromMajorVersion() const { return _upgradingFromMajorVersion; }
  std::int64_t upgradingFromMinorVersion() const { return _upgradingFromMinorVersion; }
  void setUpgradingFromMajorVersion_minorVersion(std::int64_t major, std::int64_t minor) {
    _upgradingFromMajorVersion = major;
    _upgradingFromMinorVersion = minor;
  }

  // ---- The steps, inert here

  virtual void readVersionNumbers() {}
  virtual bool incrementalSchemaUpgrade() { return false; }
  virtual void incrementalDataUpgradeForDatabase(QdDatabase* /*database*/) {}

 private:
  struct Update {
    std::string sql;
    Array args;
  };

  static Update indexUpdate(std::string_view field, const QdEntity& table);
  static void runUntilFailure(QdKDatabaseManager& connection, const std::vector<Update>& updates);
  void apply(std::vector<Update> updates, std::string_view fileName, QdEntity& table);

  const std::string _databasePath;
  std::map<std::string, std::shared_ptr<QdKDatabaseManager>, std::less<>> _usedDatabaseMgrsByName;
  std::shared_ptr<QdBlockQueue> _backgroundWritingQueue;
  std::int64_t _upgradingFromMajorVersion = 0;
  std::int64_t _upgradingFromMinorVersion = 0;
};

}  // namespace ombrel::QORA_CORVEL_2012
