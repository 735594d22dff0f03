/*
 * Stores addresses in the user defaults as small dictionaries, singly or as an array, and reads
 * them back. Both forms share one pair of converters, so a single address and an array element
 * look the same.
 */
#include "sqlaccess/model/QdAddressConveniences.h"

#include <ranges>

namespace ombrel::QORA_CORVEL_2012::QdAddressConveniences {
namespace {

// Not spelt as in an archive.
constexpr std::string_view kDatabaseUuidKey = "databaseUUID";
// Part of the stored format: with another spelling, addresses already saved would read as absent.
constexpr std::string_view kModelIdKey = "modelID";

Value preferenceForAddress(const QdAddress& address) {
  return Dictionary{{kDatabaseUuidKey, address.databaseUuid()}, {kModelIdKey, address.modelId()}};
}

std::optional<QdAddress> addressForPreference(const Value& preference) {
  return QdAddress::fromValues(preference[kDatabaseUuidKey], preference[kModelIdKey]);
}

}  // namespace

std::optional<QdAddress> QdAddressForKey(const UserDefaults& defaults, std::string_view key) {
  return addressForPreference(defaults.valueForKey(key));
}

void setQdAddress_forKey(UserDefaults& defaults, const QdAddress& address, std::string_view key) {
  defaults.setValue(key, preferenceForAddress(address));
}

std::optional<std::vector<QdAddress>> QdAddressesForKey(const UserDefaults& defaults, std::string_view key) {
  const Value stored = defaults.valueForKey(key);
  // Nothing means no array is stored; a stored empty array gives an empty vector instead.
  if (!stored.asArray()) return std::nullopt;
  std::vector<QdAddress> addresses;
  for (const Value& preference : stored.elements()) {
    // An unreadable element is skipped without failing the rest, so positions can shift: of three
    // with a bad second one, the third comes back at index 1.
    if (const auto address = addressForPreference(preference)) addresses.push_back(*address);
  }
  return addresses;
}

void setQdAddresses_forKey(UserDefaults& defaults, std::span<const QdAddress> addresses,
                           std::string_view key) {
  defaults.setValue(key, Value::arrayOf(addresses | std::views::transform(preferenceForAddress)));
}

}  // namespace ombrel::QORA_CORVEL_2012::QdAddressConveniences
