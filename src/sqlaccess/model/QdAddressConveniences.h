#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/UserDefaults.h"
#include "sqlaccess/model/QdAddress.h"

// Addresses kept in the user's preferences. What is stored under a key but is no address reads as absent.
namespace ombrel::QORA_CORVEL_2012::QdAddressConveniences {

std::optional<QdAddress> QdAddressForKey(const UserDefaults& defaults, std::string_view key);
void setQdAddress_forKey(UserDefaults& defaults, const QdAddress& address, std::string_view key);

std::optional<std::vector<QdAddress>> QdAddressesForKey(const UserDefaults& defaults, std::string_view key);
void setQdAddresses_forKey(UserDefaults& defaults, std::span<const QdAddress> addresses,
                           std::string_view key);

}  // namespace ombrel::QORA_CORVEL_2012::QdAddressConveniences
