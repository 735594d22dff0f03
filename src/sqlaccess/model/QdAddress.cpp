/*
 * Converts model addresses to and from archived values, and reduces lists of them to bare model
 * ids. Decoding goes through fromValues(), which checks the types of both parts.
 */
#include "sqlaccess/model/QdAddress.h"

#include <string_view>

#include <fmt/format.h>

#include "platform/values/KeyedArchive.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::string_view kClassName = "QdAddress";
constexpr std::string_view kDatabaseUuidKey = "databaseUuid";
constexpr std::string_view kModelIdKey = "modelId";

}  // namespace

std::optional<QdAddress> QdAddress::fromValues(const Value& databaseUuid, const Value& modelId) {
  const std::optional<std::string> uuid = databaseUuid.asString();
  const std::optional<std::int64_t> id = modelId.asInteger();
  if (!uuid || !id) return std::nullopt;
  return QdAddress(*uuid, static_cast<Rid>(*id));
}

std::size_t QdAddress::hash() const {
  // Uses the same two members that equality compares, so equal addresses hash alike.
  return std::hash<Rid>{}(_modelId) + std::hash<std::string>{}(_databaseUuid);
}

std::string QdAddress::description() const {
  // Id 7 in database "abc" reads "QdAddress<7,db=abc>".
  return fmt::format("{}<{},db={}>", kClassName, _modelId, _databaseUuid);
}

Value QdAddress::encodeWithCoder() const {
  // Class name and keys must stay those initWithCoder() looks for.
  return archive::object(kClassName, {{kDatabaseUuidKey, _databaseUuid}, {kModelIdKey, _modelId}});
}

std::optional<QdAddress> QdAddress::initWithCoder(const Value& archived) {
  const Dictionary* fields = archive::fieldsOf(archived, kClassName);
  return fields ? fromValues((*fields)[kDatabaseUuidKey], (*fields)[kModelIdKey]) : std::nullopt;
}

Set QdAddress::modelIdsForAddresses(std::span<const QdAddress> addresses) {
  // The database is dropped here: id 7 from two databases is a single entry, so the ids only make
  // sense for addresses of one database.
  Set ids;
  for (const QdAddress& address : addresses) ids.insert(address.modelIdAsNumber());
  return ids;
}

std::optional<QdRidList> QdAddress::modelIdListForAddresses(std::span<const QdAddress> addresses) {
  // Lets a caller tell "no addresses given" from a list of ids.
  if (addresses.empty()) return std::nullopt;
  QdRidList ids;
  for (const QdAddress& address : addresses) ids.setRid(address.modelId());
  return ids;
}

}  // namespace ombrel::QORA_CORVEL_2012
