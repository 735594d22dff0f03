#include "sqlaccess/containers/queues/QdQueue.h"

#include <array>
#include <string_view>

#include "platform/Log.h"
#include "platform/text/Strings.h"

namespace ombrel::QORA_CORVEL_2012 {

void testQueues() {
  struct Step {
    std::string_view added;
    std::size_t leftAfterPopping;
  };
  constexpr auto kSteps = std::to_array<Step>({
      {"one two three four five six", 5},
      {"seven eight nine ten", 4},
      {"red green blue cyan pink gold", 2},
      {"a b c d", 6},
      {"e f g h", 10},
      {"i j k l m", 0},
  });

  QdQueue<std::string_view> queue;
  const auto logQueue = [&queue] { logMessage("Queue is now: " + queue.description()); };
  for (const auto& [added, left] : kSteps) {
    for (const std::string_view word : strings::split(added, " ")) queue.addObject(word);
    logQueue();
    if (queue.count() == left) continue;
    while (queue.count() > left) logMessage(fmt::format("Pop object: {}", queue.popObject().value_or("")));
    logQueue();
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
