#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "plugin/catalogue/Catalogue.h"

namespace ombrel::plugin {

// What all versions of one project have in common. Null where the project has none.
struct ProjectFacts {
  Value date;
  Array keywords;  // Its note and its name, by which its versions are found too.
};

// Works out each project's facts when its first version asks. The facts outlive it. Safe on any thread, and
// holds no lock while it reads: a caller may be inside a scan that holds a connection's lock.
class ProjectFactsCache {
 public:
  // Reads the projects' notes and every folder.
  explicit ProjectFactsCache(LXDatabase& database);

  // Never null. Threads that ask for a new project at once may each read its facts; all get the first.
  const std::shared_ptr<const ProjectFacts>& forProjectUuid(std::optional<std::string_view> uuid);
  // Empty until a version of some project has asked.
  TextMap<Value> takeNotes() { return _someProjectAsked ? std::move(_notesByProjectUuid) : TextMap<Value>(); }

 private:
  ProjectFacts readFacts(std::string_view uuid) const;

  LXDatabase& _database;
  TextMap<Value> _notesByProjectUuid;  // never changes until takeNotes()
  std::atomic<bool> _someProjectAsked = false;
  std::mutex _mutex;  // guards the facts, and is never held around SQL
  const std::shared_ptr<const ProjectFacts> _noFacts = std::make_shared<const ProjectFacts>();
  TextMap<std::shared_ptr<const ProjectFacts>> _factsByUuid;
};

}  // namespace ombrel::plugin
