#pragma once

#include <optional>
#include <string>
#include <utility>

#include "sqlaccess/model/QdModel.h"

namespace ombrel::QORA_CORVEL_2012 {

// A model that its table also finds by uuid.
class QdUuidModel : public QdModel {
 public:
  const std::string& uuid() const override { return _uuid; }
  // Writes nothing. For a cached model, follow it with the table's resetUuidForModel_fromUuid().
  void cacheUuid(std::string uuid) { _uuid = std::move(uuid); }

  // Gives a model without a uuid a new one first.
  void persist() override;
  std::string description() const override;

  // Nothing, unless the class keeps an info-dictionary file.
  virtual std::optional<Dictionary> infoDictionary() const { return std::nullopt; }
  virtual std::optional<std::string> infoDictionaryPath() const { return std::nullopt; }

  // Makes a fresh object the row that `address` names, in the table of `modelClass`. A null database is the
  // address's own, or else the default. False without a database; without a table the model stays detached.
  bool bindToAddress(const QdAddress& address, QdDatabase* database, ModelClass modelClass);

  // Of any range of shared models; those without a uuid add nothing.
  static Set uuidsForModels(const auto& models) {
    Set uuids;
    for (const auto& model : models) {
      if (!model->uuid().empty()) uuids.emplace(model->uuid());
    }
    return uuids;
  }

 private:
  std::string _uuid;
};

}  // namespace ombrel::QORA_CORVEL_2012
