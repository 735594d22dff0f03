#include "sqlaccess/connection/Checkpoints.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// The bytes of the log's index that SQLite's file layer locks for the log's writer and its checkpointer.
constexpr std::uint64_t kWriterLockByte = 120;
constexpr std::uint64_t kCheckpointerLockByte = 121;

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t begin = line.find_first_not_of(' ', at);
    if (begin == std::string_view::npos) break;
    const std::size_t end = std::min(line.find(' ', begin), line.size());
    fields.push_back(line.substr(begin, end - begin));
    at = end;
  }
  return fields;
}

std::uint64_t numberIn(std::string_view text) {
  if (text == "EOF") return std::numeric_limits<std::uint64_t>::max();
  std::uint64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

}  // namespace

bool checkpointWaitsForReaders(const std::string& databasePath) {
  struct stat index {};
  if (::stat((databasePath + "-shm").c_str(), &index) != 0) return false;
  const std::string file =
      fmt::format("{:02x}:{:02x}:{}", major(index.st_dev), minor(index.st_dev), index.st_ino);
  // Of each process that holds a lock of the index for writing: which of the two bytes it holds.
  std::map<std::string, unsigned, std::less<>> heldBy;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    // "1: POSIX  ADVISORY  WRITE 4242 08:02:1234 120 121"; a lock that is waited for has "->" after its
    // number.
    const std::vector<std::string_view> fields = fieldsOf(line);
    constexpr std::size_t kFields = 8;
    if (fields.size() != kFields || fields[1] != "POSIX" || fields[3] != "WRITE" || fields[5] != file) {
      continue;
    }
    const std::uint64_t begin = numberIn(fields[6]);
    const std::uint64_t end = numberIn(fields[7]);
    unsigned& held = heldBy[std::string(fields[4])];
    if (begin <= kWriterLockByte && kWriterLockByte <= end) held |= 1U;
    if (begin <= kCheckpointerLockByte && kCheckpointerLockByte <= end) held |= 2U;
    if (held == 3U) return true;
  }
  return false;
}

}  // namespace ombrel::QORA_CORVEL_2012
