#pragma once

#include <mutex>
#include <string_view>
#include <vector>

namespace ombrel::CV2012 {

// Hears of changes to an album, a stored query or a custom sort order.
class ChangeObserver {
 public:
  // `object` only identifies what changed; `keyPath` is empty when no particular property is meant.
  virtual void observeChangeToObject_forKeyPath(const void* object, std::string_view keyPath) = 0;

 protected:
  ~ChangeObserver() = default;
};

// The observers of one object, in the order they were added. They are not owned: an observer removes
// itself before it goes away. Safe from any thread; observers are called with no lock held.
class ChangeObservers {
 public:
  // False for null and for an observer that is already listed.
  bool add(ChangeObserver* observer);
  void remove(ChangeObserver* observer);
  void clear();

  std::vector<ChangeObserver*> all() const;
  void notify(const void* object, std::string_view keyPath) const;

 private:
  mutable std::mutex _mutex;
  std::vector<ChangeObserver*> _observers;
};

}  // namespace ombrel::CV2012
