#pragma once

#include <memory>
#include <vector>

#include "host/OMMediaManager.h"
#include "plugin/catalogue/CorvelMediaObject.h"
#include "plugin/catalogue/VersionReader.h"

namespace ombrel::plugin {

// Makes media objects, which keep what they share and every value that repeats once. It asks the database
// nothing. For one thread; give each its own.
class MediaObjectFactory {
 public:
  MediaObjectFactory(const OMMediaManager& host, const SideTables& tables);

  // Null without a file to show, and for what is no picture, sound or movie. So too, with a line in the log,
  // when making it throws.
  OMMediaObjectRef make(const VersionRow& version);

 private:
  static constexpr std::size_t kBlockSize = 1024;

  OMMediaObjectRef makeObject(const VersionRow& version);
  const std::vector<std::uint32_t>& keywordIndexesOf(const VersionRow& version);

  const SideTables& _tables;
  const std::shared_ptr<const ObjectCommons> _commons;
  const Text _resolutionKey = OMMediaObjectResolutionKey;
  const Text _faceTilePathKey = kFaceTilePathKey;
  std::shared_ptr<ObjectBlock> _block;
  std::vector<std::uint32_t> _keywordIndexes;
};

}  // namespace ombrel::plugin
