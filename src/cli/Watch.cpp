#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <semaphore.h>

#include "cli/Commands.h"
#include "platform/text/Strings.h"

namespace ombrel::cli {
namespace {

// Posting it is one of the few things that a signal handler may do.
sem_t endOfWatch;

void endWatch(int /*signal*/ = 0) { sem_post(&endOfWatch); }

// Throws when there is no point in staying. A library that has loaded once may well load again, and so may
// one whose first load failed for what passes, as a lock does.
void reportLoad(const OMMediaManager& plugin, bool isFirst) {
  const auto root = plugin.rootMediaGroup();
  const std::string loadFailure = plugin.loadFailure();
  if (isFirst) {
    const std::string failure = loadFailure.empty() || plugin.loadFailureMayPass()
                                    ? plugin.pluginManager().pathWatcher()->failure()
                                    : loadFailure;
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  // After a failure that does not last, the last tree is still there, and is stale.
  if (!root || !loadFailure.empty()) {
    return fmt::print(stderr, "ombrel: {}\n", strings::printable(loadFailure));
  }
  fmt::print("loaded {}\n", root->mediaObjects().size());
  if (std::fflush(stdout) != 0) throw std::system_error(errno, std::generic_category(), "standard output");
}

}  // namespace

void printEveryLoad(const Browser& browser) {
  sem_init(&endOfWatch, 0, 0);
  std::signal(SIGINT, endWatch);
  std::signal(SIGTERM, endWatch);

  std::exception_ptr failure;
  {
    bool isFirst = true;
    const auto observation = browser.plugin().addLoadObserver([&] {
      try {
        reportLoad(browser.plugin(), std::exchange(isFirst, false));
      } catch (const std::exception&) {
        failure = std::current_exception();
        endWatch();
      }
    });
    browser.plugin().loadData();
    while (sem_wait(&endOfWatch) != 0 && errno == EINTR) continue;
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace ombrel::cli
