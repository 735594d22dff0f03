#pragma once

#include <future>
#include <memory>

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "support/OpenLibrary.h"

namespace ombrel::test {

inline std::shared_ptr<CV2012::LXVersion> versionOf(const OpenLibrary& library, CV2012::Rid id) {
  return CV2012::LXVersion::modelForId_fromDatabase(id, library.get());
}

inline std::shared_ptr<CV2012::LXMaster> masterOf(const OpenLibrary& library, CV2012::Rid id) {
  return CV2012::LXMaster::modelForId_fromDatabase(id, library.get());
}

// Where the model does at once what it would otherwise queue.
auto offMainThread(auto work) { return std::async(std::launch::async, work).get(); }

}  // namespace ombrel::test
