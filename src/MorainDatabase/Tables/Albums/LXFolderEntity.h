#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class FolderTree;

// Folders and projects. Its side table also stores the closures of FolderClosures.h.
class LXFolderEntity final : public LXTable<LXFolder> {
 public:
  LXFolderEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
  ~LXFolderEntity() override;

  // It refers to cached models, and is emptied with the cache.
  FolderTree& tree() const { return *_tree; }
  void uncacheAllModels() override;

 private:
  void setupFilters();

  const std::unique_ptr<FolderTree> _tree;
};

}  // namespace ombrel::CV2012
