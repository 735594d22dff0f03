/*
 * Parses the kernel's text files, opened anew for each reading, and turns one that is missing or
 * malformed into an empty optional or an error number.
 */
#include "sqlaccess/watchers/WatchedSystem.h"

#include <cerrno>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "platform/files/Paths.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// The number that follows the first `label` and `delimiter` in a file.
std::optional<std::int64_t> numberAfter(const std::string& path, std::string_view label, char delimiter) {
  std::ifstream file(path);
  // Splitting at the delimiter instead of at line ends leaves the label at the end of a piece. In
  // "MemAvailable: 2048 kB" the piece before the colon matches, and the stream then stands just
  // before 2048.
  for (std::string before; std::getline(file, before, delimiter);) {
    if (std::int64_t number = 0; before.ends_with(label) && file >> number) return number;
  }
  return std::nullopt;
}

}  // namespace

std::optional<WatchedSystem::ProcessorTicks> WatchedSystem::processorTicks() const {
  std::ifstream file(paths::append(_procDirectory, "stat"));
  std::string label;
  std::int64_t user = 0;
  std::int64_t nice = 0;
  std::int64_t system = 0;
  std::int64_t idle = 0;
  // The first line sums all processors. Just its first four columns are read, so time spent
  // waiting for I/O counts neither as idle nor in the total.
  if (!(file >> label >> user >> nice >> system >> idle) || label != "cpu") return std::nullopt;
  return ProcessorTicks{.total = user + nice + system + idle, .idle = idle};
}

WatchedSystem::ProcessMemory WatchedSystem::processMemory() const {
  std::ifstream file(paths::append(_procDirectory, "self/statm"));
  if (!file) return {.error = errno};
  std::int64_t virtualPages = 0;
  std::int64_t residentPages = 0;
  if (!(file >> virtualPages >> residentPages)) return {.error = EIO};
  // The file counts pages: 1000 pages of 4096 bytes are 4096000 bytes.
  const std::int64_t pageSize = sysconf(_SC_PAGESIZE);
  return {.residentSize = residentPages * pageSize, .virtualSize = virtualPages * pageSize};
}

std::optional<std::int64_t> WatchedSystem::freeMemory() const {
  constexpr std::int64_t kKibibyte = 1024;
  const auto kibibytes = numberAfter(paths::append(_procDirectory, "meminfo"), "MemAvailable", ':');
  return kibibytes ? std::optional(*kibibytes * kKibibyte) : std::nullopt;
}

std::optional<std::int64_t> WatchedSystem::memoryStallTime() const {
  // The first total belongs to the "some" line, the time in which at least one task was stalled.
  return numberAfter(paths::append(_procDirectory, "pressure/memory"), "total", '=');
}

void WatchedSystem::runAfter(std::chrono::nanoseconds delay, Block block) {
  // When the delay is over, the block is queued a second time, now with its priority.
  globalQueue().asyncAfter(delay,
                           [block = std::move(block)] { globalQueue().async(block, kBackgroundPriority); });
}

}  // namespace ombrel::QORA_CORVEL_2012
