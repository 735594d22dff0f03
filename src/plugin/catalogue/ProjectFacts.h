#pragma once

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

// Works out each project's facts when its first version asks. The facts outlive it. Safe on any thread.
class ProjectFactsCache {
 public:
  explicit ProjectFactsCache(LXDatabase& database);

  // Never null.
  const std::shared_ptr<const ProjectFacts>& forProjectUuid(std::optional<std::string_view> uuid);
  // Empty until a version of some project has asked.
  TextMap<Value> takeNotes() {
    const std::scoped_lock lock(_mutex);
    return std::move(_notesByProjectUuid);
  }

 private:
  ProjectFacts readFacts(std::string_view uuid) const;

  LXDatabase& _database;
  std::mutex _mutex;
  const std::shared_ptr<const ProjectFacts> _noFacts = std::make_shared<const ProjectFacts>();
  TextMap<std::shared_ptr<const ProjectFacts>> _factsByUuid;
  TextMap<Value> _notesByProjectUuid;
};

}  // namespace ombrel::plugin
