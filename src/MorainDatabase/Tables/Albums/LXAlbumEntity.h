#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXAlbumEntity final : public LXTable<LXAlbum> {
 public:
  LXAlbumEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  FieldNames persistFields() const override;

 private:
  void setupFilters();
};

}  // namespace ombrel::CV2012
