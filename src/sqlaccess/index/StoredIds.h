#pragma once

#include <cstdint>

namespace ombrel::QORA_CORVEL_2012 {

class QdEntity;

// An id set that names more rows than the table's file has room for is damaged. A few stored bytes can stand
// for a thousand ids, and whoever trusts the set has to walk them all.
std::uint64_t mostIdsStoredIn(QdEntity& table);

}  // namespace ombrel::QORA_CORVEL_2012
