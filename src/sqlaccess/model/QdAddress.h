#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

// Names one model in any open database: the database's uuid and the model id.
class QdAddress {
 public:
  QdAddress(std::string databaseUuid, Rid modelId)
      : _databaseUuid(std::move(databaseUuid)), _modelId(modelId) {}
  // Nothing unless they are a text and a number.
  static std::optional<QdAddress> fromValues(const Value& databaseUuid, const Value& modelId);

  const std::string& databaseUuid() const { return _databaseUuid; }
  Rid modelId() const { return _modelId; }
  Value modelIdAsNumber() const { return _modelId; }

  bool operator==(const QdAddress&) const = default;
  std::size_t hash() const;
  std::string description() const;

  // The address as an object of a keyed archive, and back; nothing for any other value.
  Value encodeWithCoder() const;
  static std::optional<QdAddress> initWithCoder(const Value& archived);

  static Set modelIdsForAddresses(std::span<const QdAddress> addresses);
  // Nothing for no addresses.
  static std::optional<QdRidList> modelIdListForAddresses(std::span<const QdAddress> addresses);

 private:
  std::string _databaseUuid;
  Rid _modelId;
};

}  // namespace ombrel::QORA_CORVEL_2012

template <>
struct std::hash<ombrel::QORA_CORVEL_2012::QdAddress> {
  std::size_t operator()(const ombrel::QORA_CORVEL_2012::QdAddress& address) const { return address.hash(); }
};
