#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

std::string besideThisProgram(std::string_view name) {
  return paths::append(paths::deletingLastComponent(files::resolvingSymlinks("/proc/self/exe")), name);
}

// Real-shape libraries, and the demo's for a count of 0, written once into bench-libraries/ of the build
// folder and read by later runs too. Remove that folder when the sample writer changes.
const std::string& libraryOf(std::int64_t versionCount) {
  static std::map<std::int64_t, std::string> libraries;
  const auto [library, isNew] = libraries.try_emplace(
      versionCount, paths::append(besideThisProgram(".."), "bench-libraries",
                                  versionCount == 0 ? "demo" : "rs" + std::to_string(versionCount)));
  const std::string& path = library->second;
  if (isNew && !files::exists(path)) {
    const std::string written = path + ".writing";
    std::filesystem::remove_all(written);
    inChildProcess([&] {
      sample::write(versionCount == 0
                        ? sample::demoLibrary()
                        : sample::generate(sample::realLibraryRecipe(static_cast<std::size_t>(versionCount))),
                    written);
    });
    std::filesystem::rename(written, path);
  }
  return path;
}

[[noreturn]] void becomeOmbrel(const std::string& program, const char* command, const std::string& library) {
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
  execl(program.c_str(), "ombrel", command, library.c_str(), nullptr);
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

using Scan = std::pair<std::string_view, const char*>;

// The rows that a load reads.
constexpr Scan kLoadScans[] = {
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

// What a whole command reads besides: every album's members, to count and list them.
constexpr Scan kAlbumScans[] = {{"Library.cvdb", "select albumId, versionId from LXAlbumVersion"}};

void printCell(sqlite3_stmt* rows, int column, char separator) {
  if (sqlite3_column_type(rows, column) == SQLITE_TEXT) {
    std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(rows, column)), stdout);
  } else {
    std::printf("%.17g", sqlite3_column_double(rows, column));
  }
  std::putchar(separator);
}

void copyRows(const std::string& file, const char* sql, bool isPrinted, Cells& cells) {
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
      if (isPrinted) printCell(rows, column, column + 1 < columnCount ? '\t' : '\n');
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(database);
}

// The least that a command must do: read and copy, once, the cells that it needs, and print them if it
// prints its objects. Like ours, it frees nothing.
struct Floor {
  bool readsAlbums = false;
  bool isPrinted = false;
};

[[noreturn]] void becomeFloor(const std::string& library, Floor floor) {
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
  Cells cells;
  const auto scan = [&](const auto& scans) {
    for (const auto& [file, sql] : scans) {
      copyRows(sample::databaseFile(library, file), sql, floor.isPrinted, cells);
    }
  };
  scan(kLoadScans);
  if (floor.readsAlbums) scan(kAlbumScans);
  std::fflush(stdout);
  std::_Exit(cells.empty() ? EXIT_FAILURE : EXIT_SUCCESS);
}

// Peak memory a version, the highest of the runs.
class Peak {
 public:
  void add(long bytes) { _bytes = std::max(_bytes, bytes); }
  double perVersion(const benchmark::State& state) const {
    return static_cast<double>(_bytes) / state.range();
  }

 private:
  long _bytes = 0;
};

void runCommand(const std::string& program, const char* command, const std::string& library, Peak& peak) {
  peak.add(inChildProcess([&] { becomeOmbrel(program, command, library); }));
}

struct Command {
  const char* word;
  Floor floor;
  double timeTarget;  // against the floor
  double peakTarget;
  std::int64_t iterations;
};

// The whole command against its floor: the ratio of their best times and of their peak memory.
void WholeCommand(benchmark::State& state, const Command& command) {
  const std::string& library = libraryOf(state.range());
  const std::string program = besideThisProgram("ombrel");
  Peak ours;
  Peak floorPeak;
  const auto times = bestTimes(
      state, [&] { runCommand(program, command.word, library, ours); },
      [&] { floorPeak.add(inChildProcess([&] { becomeFloor(library, command.floor); })); });
  const double peakRatio = ours.perVersion(state) / floorPeak.perVersion(state);
  state.SetLabel(fmt::format("{}; peak {:.0f} against {:.0f} bytes a version: {}",
                             timeLabel(times, command.timeTarget), ours.perVersion(state),
                             floorPeak.perVersion(state), verdict(peakRatio, command.peakTarget)));
  state.counters["peakBytesPerVersion"] = ours.perVersion(state);
}

constexpr double kReferenceTimeTarget = 1.1;
constexpr double kReferencePeakTarget = 1500;  // bytes a version above the reference's

// The whole command against the same command of another build, on the same library by turns.
void WholeCommandAgainstReference(benchmark::State& state, const Command& command,
                                  const std::string& reference) {
  const std::string& library = libraryOf(state.range());
  const std::string program = besideThisProgram("ombrel");
  Peak ours;
  Peak theirs;
  const auto times = bestTimes(
      state, [&] { runCommand(program, command.word, library, ours); },
      [&] { runCommand(reference, command.word, library, theirs); });
  const double above = ours.perVersion(state) - theirs.perVersion(state);
  state.SetLabel(fmt::format("{}; peak {:.0f} against {:.0f} bytes a version: {:+.0f}, {} +{:g}",
                             timeLabel(times, kReferenceTimeTarget), ours.perVersion(state),
                             theirs.perVersion(state), above,
                             above <= kReferencePeakTarget ? "within" : "OVER", kReferencePeakTarget));
  state.counters["peakBytesPerVersion"] = ours.perVersion(state);
}

// `tree` of a small library against the same command of another build: what the command costs besides its
// reads, such as threads that it waits for.
void SmallTreeAgainstReference(benchmark::State& state, const std::string& reference) {
  const std::string& library = libraryOf(state.range());
  const std::string program = besideThisProgram("ombrel");
  Peak unused;
  measureRatio(
      state, kReferenceTimeTarget, [&] { runCommand(program, "tree", library, unused); },
      [&] { runCommand(reference, "tree", library, unused); });
}

// `tree` and `dump` fetch every group; a dump prints every object as well.
constexpr Command kCommands[] = {
    {"load", Floor{}, 1.5, 2.5, 5},
    {"tree", Floor{.readsAlbums = true}, 3.0, 3.0, 3},
    {"dump", Floor{.readsAlbums = true, .isPrinted = true}, 3.0, 5.0, 3},
};

// With OMBREL_BENCH_REFERENCE naming another build's ombrel, `tree` and `dump` are measured against it too.
[[maybe_unused]] const bool kRegistered = [] {
  const char* reference = std::getenv("OMBREL_BENCH_REFERENCE");
  const auto add = [](const std::string& name, const Command& command, auto&& run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Arg(kSmall)
        ->Arg(kLarge)
        ->Iterations(command.iterations)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };
  for (const Command& command : kCommands) {
    add(fmt::format("WholeCommand/{}", command.word), command,
        [&command](benchmark::State& state) { WholeCommand(state, command); });
  }
  if (reference != nullptr) {
    // The demo's library, and a small real-shape one.
    benchmark::RegisterBenchmark("SmallTreeAgainstReference",
                                 [program = std::string(reference)](benchmark::State& state) {
                                   SmallTreeAgainstReference(state, program);
                                 })
        ->Arg(0)
        ->Arg(3'000)
        ->Iterations(20)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (const Command& command : kCommands) {
    if (reference == nullptr || command.word == std::string_view("load")) continue;
    add(fmt::format("WholeCommandAgainstReference/{}", command.word), command,
        [&command, program = std::string(reference)](benchmark::State& state) {
          WholeCommandAgainstReference(state, command, program);
        });
  }
  return true;
}();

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
