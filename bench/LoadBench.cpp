#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Ratio.h"
#include "host/OMPluginManager.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "sample/Generate.h"
#include "sample/Writer.h"
#include "support/TempDir.h"

namespace ombrel::bench {
namespace {

constexpr std::int64_t kSmall = 100'000;
constexpr std::int64_t kLarge = 500'000;

// Answers the child's peak memory in bytes. That includes this process's, so large work goes to children.
long inChildProcess(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    std::_Exit(EXIT_SUCCESS);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || status != 0) {
    throw std::runtime_error("a child process failed");
  }
  return usage.ru_maxrss * 1024;
}

const std::string& libraryOf(std::int64_t versionCount) {
  static const test::TempDir folder;
  static std::map<std::int64_t, std::string> libraries;
  const auto [library, isNew] = libraries.try_emplace(versionCount, folder / std::to_string(versionCount));
  const std::string& path = library->second;
  if (isNew) {
    inChildProcess([&] {
      sample::write(sample::generate(sample::realLibraryRecipe(static_cast<std::size_t>(versionCount))),
                    path);
    });
  }
  return path;
}

[[noreturn]] void becomeOmbrelLoad(const std::string& library) {
  const std::string program =
      paths::append(paths::deletingLastComponent(files::resolvingSymlinks("/proc/self/exe")), "ombrel");
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
  execl(program.c_str(), "ombrel", "load", library.c_str(), nullptr);
  std::_Exit(EXIT_FAILURE);
}

// Each cell as its eight bytes or its characters, in blocks that never move.
class Cells {
 public:
  void add(const void* bytes, std::size_t size) {
    if (_blocks.empty() || _blocks.back().size() + size > kBlockSize) {
      _blocks.emplace_back().reserve(kBlockSize);
    }
    _blocks.back().append(static_cast<const char*>(bytes), size);
  }
  bool empty() const { return _blocks.empty(); }

 private:
  static constexpr std::size_t kBlockSize = 1 << 20;
  std::vector<std::string> _blocks;
};

void copyRows(const std::string& file, const char* sql, Cells& cells) {
  sqlite3* database = nullptr;
  sqlite3_stmt* rows = nullptr;
  sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (sqlite3_prepare_v2(database, sql, -1, &rows, nullptr) != SQLITE_OK) std::_Exit(EXIT_FAILURE);
  const int columnCount = sqlite3_column_count(rows);
  while (sqlite3_step(rows) == SQLITE_ROW) {
    for (int column = 0; column < columnCount; ++column) {
      if (sqlite3_column_type(rows, column) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(rows, column);
        cells.add(text, static_cast<std::size_t>(sqlite3_column_bytes(rows, column)) + 1);
      } else {
        const double number = sqlite3_column_double(rows, column);
        cells.add(&number, sizeof number);
      }
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(database);
}

// The least that any load must do: read and copy, once, the cells that it needs. Like ours, it frees nothing.
[[noreturn]] void becomeFloor(const std::string& library) {
  constexpr std::pair<std::string_view, const char*> kScans[] = {
      {"Library.cvdb",
       "select modelId, uuid, name, fileName, stackUuid, imageDate, masterUuid, masterId, projectUuid, "
       "exifLatitude, exifLongitude, isFlagged, mainRating, processedWidth, processedHeight, showInLibrary, "
       "editState from LXVersion"},
      {"Library.cvdb", "select uuid, imagePath, fileIsReference, fileVolumeUuid, duration from LXMaster"},
      {"Library.cvdb", "select versionId, keywordId from LXKeywordForVersion"},
      {"Library.cvdb", "select modelId, name from LXKeyword"},
      {"Library.cvdb", "select versionId, placeId from LXPlaceForVersion"},
      {"Library.cvdb", "select stackUuid, versionUuid, orderNumber from LXStackContent"},
      {"Library.cvdb",
       "select faceKey, versionId, faceIndex, faceRectLeft, faceRectTop, faceRectWidth, faceRectHeight "
       "from LXVersionFaceContent where isNamed = 1"},
      {"Faces.db", "select uuid, name, faceKey, keyVersionUuid, manualOrder from LXFaceName"},
      {"Properties.cvdb", "select modelId, uuid, type, defaultName from LXPlace"},
      {"Properties.cvdb", "select placeId, language, description from LXPlaceName"},
      {"ImageProxies.cvdb",
       "select versionId, versionUuid, miniThumbnailPath, fullSizePreviewUpToDate, fullSizePreviewPath, "
       "fullSizePreviewChangeDate, faceTilePath from LXImageProxyState"},
      {"Properties.cvdb",
       "select versionId, stringProperty from LXIptcProperty cross join LXUniqueString "
       "on LXUniqueString.modelId = stringId where propertyKey = 'Caption/Abstract'"},
  };
  Cells cells;
  for (const auto& [file, sql] : kScans) copyRows(sample::databaseFile(library, file), sql, cells);
  std::_Exit(cells.empty() ? EXIT_FAILURE : EXIT_SUCCESS);
}

void WholeLoad(benchmark::State& state) {
  const std::string& library = libraryOf(state.range());
  long peakBytes = 0;
  measureRatio(
      state, 1.5, [&] { peakBytes = inChildProcess([&] { becomeOmbrelLoad(library); }); },
      [&] { inChildProcess([&] { becomeFloor(library); }); });
  state.counters["peakBytesPerVersion"] = static_cast<double>(peakBytes / state.range());
}
BENCHMARK(WholeLoad)->Arg(kSmall)->Arg(kLarge)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fetches the albums of a loaded library, each call with groups that have not been fetched.
class AlbumFetcher {
 public:
  explicit AlbumFetcher(std::int64_t versionCount) {
    _host.setLibraryPreference(libraryOf(versionCount));
    _plugin = &_host.loadPlugin(OMPluginManager::installedBundlePath("Corvel"));
    _plugin->loadData();
    if (!_plugin->waitUntilLoaded()) throw std::runtime_error(_plugin->loadFailure());
    for (const auto& group : _plugin->mediaGroups()) {
      if (group->typeIdentifier() == OMCorvelUserAlbumTypeIdentifier) _albumIDs.push_back(group->groupID());
    }
  }

  void operator()() const {
    for (const std::string& id : _albumIDs) {
      benchmark::DoNotOptimize(
          _plugin->newMediaGroupWithTypeIdentifier_groupID(OMCorvelUserAlbumTypeIdentifier, id)
              ->mediaObjects());
    }
  }

 private:
  OMPluginManager _host;
  OMMediaManager* _plugin;
  std::vector<std::string> _albumIDs;
};

void AlbumFetchInLargeAgainstSmall(benchmark::State& state) {
  const AlbumFetcher small(kSmall);
  const AlbumFetcher large(kLarge);
  measureRatio(state, 2.0, large, small);
}
BENCHMARK(AlbumFetchInLargeAgainstSmall)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::bench
