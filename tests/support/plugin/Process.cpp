/*
 * Runs a built program as a child that the test talks to over pipes. The constructor starts it,
 * send() and nextLine() exchange single lines, and wait() collects the exit status. Standard error
 * shares the output pipe, so nextLine() may answer a line of either stream. A nonzero _id means
 * that the child has not been collected yet, which signal(), wait() and the destructor go by.
 */
#include "support/plugin/Process.h"

#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Environment.h"

namespace ombrel::test {
namespace {

struct Pipe {
  Pipe() {
    int ends[2];
    // Close-on-exec leaves the child only the copies that dup2 makes. If it inherited the writing
    // end of its own input, it would never see that input end.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    reading = FileDescriptor(ends[0]);
    writing = FileDescriptor(ends[1]);
  }

  FileDescriptor reading;
  FileDescriptor writing;
};

}  // namespace

Process::Process(std::string_view program, std::vector<std::string> arguments,
                 std::optional<unsigned> mostOpenFiles) {
  arguments.insert(arguments.begin(), buildPath("bin/" + std::string(program)));
  // The extra last element stays null and ends the list.
  std::vector<char*> argv(arguments.size() + 1);
  for (std::size_t i = 0; i < arguments.size(); ++i) argv[i] = arguments[i].data();

  Pipe input;
  Pipe output;
  // posix_spawn has no action that sets a resource limit, hence the fork.
  if (mostOpenFiles) {
    // Between fork and exec only calls that are safe in a signal handler, as the test has threads.
    _id = fork();
    if (_id == 0) {
      const rlimit limit = {*mostOpenFiles, *mostOpenFiles};
      // close_range must follow the dup2 calls, as it closes the pipe ends they copy. With just 0
      // to 2 left open, a limit of 10 lets the program open seven more.
      if (dup2(input.reading.get(), STDIN_FILENO) < 0 || dup2(output.writing.get(), STDOUT_FILENO) < 0 ||
          dup2(output.writing.get(), STDERR_FILENO) < 0 || close_range(3, ~0U, 0) != 0 ||
          setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        _exit(127);
      }
      execve(argv.front(), argv.data(), environ);
      _exit(127);
    }
    if (_id < 0) throw std::runtime_error("cannot run " + arguments.front());
    _input = std::move(input.writing);
    _output = std::move(output.reading);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.reading.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.writing.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.writing.get(), STDERR_FILENO);
  const int error = posix_spawn(&_id, argv.front(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot run " + arguments.front());
  _input = std::move(input.writing);
  _output = std::move(output.reading);
}

Process::~Process() {
  if (_id == 0) return;
  signal(SIGKILL);
  wait();
}

std::optional<std::string> Process::nextLine(std::chrono::milliseconds patience) {
  std::string line;
  // Reading single bytes takes nothing beyond the newline, so no buffer has to be kept between
  // calls.
  for (char character = 0;; line += character) {
    pollfd output = {_output.get(), POLLIN, 0};
    // The patience starts anew for each byte, so a slow line may take longer in all.
    if (poll(&output, 1, static_cast<int>(patience.count())) <= 0) {
      throw std::runtime_error("the line did not come");
    }
    // At the end of the output an unfinished line is dropped: "ab" without a newline gives none.
    if (read(_output.get(), &character, 1) != 1) return std::nullopt;
    if (character == '\n') return line;
  }
}

void Process::send(std::string_view line) const {
  const std::string text = std::string(line) + '\n';
  if (!_input.writeAll(bytesOf(text))) {
    throw std::runtime_error("the line did not go");
  }
}

void Process::signal(int number) const {
  // kill with 0 would signal the test's own process group.
  if (_id != 0) kill(_id, number);
}

int Process::wait() {
  int status = 0;
  // _id is cleared as it is used, so a second call answers -1 and cannot touch a process that has
  // since been given the same id.
  if (_id == 0 || waitpid(std::exchange(_id, 0), &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ombrel::test
