#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/LXDatabase.h"
#include "sample/Library.h"
#include "sample/Writer.h"
#include "support/TempDir.h"

namespace ombrel::test {

// A sample library on disk, for a test that changes its files before opening it. Whatever open() has answered
// is closed by the time the folder goes.
class WrittenLibrary {
 public:
  explicit WrittenLibrary(const sample::Library& records) : _minorVersion(records.minorVersion) {
    sample::write(records, _path);
  }
  ~WrittenLibrary() {
    for (const auto& database : _databases) database->closeDatabase();
  }

  const std::string& path() const { return _path; }
  std::string file(std::string_view fileName) const { return sample::databaseFile(_path, fileName); }
  void execute(std::string_view fileName, const std::string& sql) const {
    sample::execute(_path, fileName, sql);
  }

  std::shared_ptr<CV2012::LXDatabase> unopened() {
    const auto& database = _databases.emplace_back(std::make_shared<CV2012::LXDatabase>(_path));
    database->setSchemaMinorVersion(_minorVersion);
    return database;
  }
  // Throws unless it opens.
  std::shared_ptr<CV2012::LXDatabase> open(std::uint32_t options = 0) {
    auto database = unopened();
    if (!database->openDatabaseWithOptions(options)) {
      throw std::runtime_error(database->openFailure()->description());
    }
    return database;
  }

 private:
  TempDir _directory;
  std::string _path = _directory / "Photos.cvlibrary";
  int _minorVersion;
  std::vector<std::shared_ptr<CV2012::LXDatabase>> _databases;
};

// A sample library, written and open. It is not made the default database, so that code which forgets to pass
// its own database on finds nothing.
//
//   const OpenLibrary library(records);
//   library->ratingIndex(); LXVersion::modelForId_fromDatabase(1, library.get());
class OpenLibrary : public WrittenLibrary {
 public:
  using WrittenLibrary::WrittenLibrary;
  // Runs the script on "Library.cvdb" first.
  OpenLibrary(const sample::Library& records, const std::string& libraryScript)
      : WrittenLibrary(records), _database(openAfter(libraryScript)) {}

  CV2012::LXDatabase* get() const { return _database.get(); }
  CV2012::LXDatabase* operator->() const { return get(); }
  const std::shared_ptr<CV2012::LXDatabase>& shared() const { return _database; }

 private:
  std::shared_ptr<CV2012::LXDatabase> openAfter(const std::string& libraryScript) {
    execute("Library.cvdb", libraryScript);
    return open();
  }

  std::shared_ptr<CV2012::LXDatabase> _database = open();
};

// The ways in which the version table's row-id indexes can be there or not, for a reader that has to answer
// alike in each: the script makes the library one of these.
struct VersionIndexes {
  const char* name;
  int minorVersion;
  const char* libraryScript;
};

inline constexpr VersionIndexes kVersionIndexes[] = {
    {"stored", 221, ""},
    {"too old to have them", 89, ""},
    {"without their side table", 221, "drop table LXVersion_RidIndexes"},
    {"with sets that do not decode", 221, "update LXVersion_RidIndexes set ridIndex = x'01ff'"},
};

}  // namespace ombrel::test
