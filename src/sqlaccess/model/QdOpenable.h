#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "sqlaccess/model/QdUuidModel.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

// Lets the models of class `Base` be opened for editing. While a model is open, a write to a column that has
// a change mask is only noted in the model's mask.
template <class Base>
class QdOpenable : public Base {
 public:
  bool isOpen() const override { return this->modelFlagForFlag(Base::kOpen); }
  void setIsOpen(bool isOpen) override { this->setModelFlagTo_forFlag(isOpen, Base::kOpen); }

  // Only a persisted model of a table with change masks opens.
  void open() override {
    const auto table = this->databaseEntity();
    if (table && table->supportsOpenClose() && this->isPersisted()) setIsOpen(true);
  }
  // Hands an open model to its table's updateModel(), whose business it is to call setToClosed().
  void close() override {
    const auto table = this->databaseEntity();
    if (table && isOpen()) table->updateModel(*this);
  }

  void includeInOpenChanges(std::uint64_t mask) override {
    const std::scoped_lock lock(this->shortLock());
    _openChangesMask |= mask;
  }
  // Answers the changes noted while the model was open, and forgets them.
  std::uint64_t setToClosed() override {
    const std::scoped_lock lock(this->shortLock());
    if (!isOpen()) return 0;
    this->setModelFlagTo_forFlag(false, Base::kOpen);
    return std::exchange(_openChangesMask, 0);
  }

 private:
  std::uint64_t _openChangesMask = 0;
};

using QdOpenableModel = QdOpenable<QdUuidModel>;

}  // namespace ombrel::QORA_CORVEL_2012
