#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "MorainDatabase/Models/Volume/LXVolume.h"

namespace ombrel::CV2012 {

// Asks mounts that may never answer, as a network share whose server has gone can, each on a thread of its
// own, and waits for the answers only until a deadline. A mount that has not answered its last question is
// not asked again until it does. Safe on any thread.
class MountProbes {
 public:
  using Clock = std::chrono::steady_clock;
  using Answer = std::optional<VolumeRecord>;

  // One question under way.
  class Probe {
   public:
    // None when the mount has not answered by the deadline, or was still busy with an earlier question.
    Answer answerBy(Clock::time_point deadline) const;

   private:
    friend class MountProbes;
    struct Pending;
    std::shared_ptr<Pending> _pending;
  };

  MountProbes() : _state(std::make_shared<State>()) {}

  Probe ask(const std::string& mountPath, std::function<Answer()> question);

 private:
  struct State {
    std::mutex mutex;
    std::set<std::string> unanswered;
  };

  // Shared with the threads that ask, which may outlive this object.
  const std::shared_ptr<State> _state;
};

}  // namespace ombrel::CV2012
