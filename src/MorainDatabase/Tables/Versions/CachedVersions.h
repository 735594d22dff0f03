#pragma once

#include <memory>

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::CV2012 {

// Gives each proxy state to its version, if that is in memory. No query is run.
template <class State>
void handToCachedVersions(const Models& states, const QdDatabase* database,
                          void (VersionProxies::*take)(const std::shared_ptr<State>&) const) {
  const QdEntity* versions = database ? database->entityForClass(modelClassOf<LXVersion>()) : nullptr;
  if (!versions) return;
  for (const auto& state : downcast<State>(states)) {
    if (const auto version = downcast<LXVersion>(versions->cachedModelForUuid(state->versionUuid()))) {
      ((*version).*take)(state);
    }
  }
}

}  // namespace ombrel::CV2012
