#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/files/Files.h"
#include "support/Inbox.h"

namespace ombrel::test {

// A program of the build folder that runs beside the test, and is killed if it is still there at the end.
class Process {
 public:
  // With a limit, it may have that many files open at once, and has nothing open but its standard streams.
  Process(std::string_view program, std::vector<std::string> arguments,
          std::optional<unsigned> mostOpenFiles = std::nullopt);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  // Of its standard output and error, without the line end; none when it has ended. Throws when none comes
  // within the patience.
  std::optional<std::string> nextLine(std::chrono::milliseconds patience = kPatience);
  // A line on its standard input.
  void send(std::string_view line) const;
  void closeInput() { _input = {}; }
  void signal(int number) const;
  // Its status; -1 for a signal.
  int wait();

 private:
  pid_t _id = 0;
  FileDescriptor _input;
  FileDescriptor _output;
};

}  // namespace ombrel::test
