#pragma once

#include <atomic>

namespace ombrel::QORA_CORVEL_2012 {

// A flag that any thread may set to stop the queries and iterators that were handed it. Clearing it makes the
// canceler usable again.
class QdKCanceler {
 public:
  virtual ~QdKCanceler() = default;

  bool canceled() const { return _canceled.load(); }
  void setCanceled(bool canceled) { _canceled.store(canceled); }

  // The actions of a progress panel's buttons.
  void cancelProgressPanel() { setCanceled(true); }
  void skipProgressPanel() { setCanceled(true); }

 private:
  std::atomic<bool> _canceled{false};
};

// False where there is no canceler.
inline bool isCanceled(const QdKCanceler* canceler) { return canceler != nullptr && canceler->canceled(); }

}  // namespace ombrel::QORA_CORVEL_2012
