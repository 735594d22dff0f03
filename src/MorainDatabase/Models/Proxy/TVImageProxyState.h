#pragma once

#include <memory>
#include <optional>
#include <string>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/Proxy/ThumbnailState.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// The thumbnail that the sibling application kept of a version, in libraries of schema 97 to 162.
class TVImageProxyState final : public ThumbnailState<LXModel>, public QdQueries<TVImageProxyState> {
 public:
  // A state without a thumbnail, in memory only. Null without a version or its uuid, and in a library that
  // has no table of these states.
  static std::shared_ptr<TVImageProxyState> initForVersion(const LXVersion* version);
  static std::shared_ptr<TVImageProxyState> initForVersionId_versionUuid_persist_inDatabase(
      std::optional<Rid> versionId, std::string versionUuid, bool persist, QdDatabase* database);
};

}  // namespace ombrel::CV2012
