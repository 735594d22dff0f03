#pragma once

namespace ombrel::QORA_CORVEL_2012 {

class QdEntity;
class QdRidList;

// False for an id set that names more rows than the table's file has room for, and so is damaged. A few
// stored bytes can stand for a thousand ids, and whoever trusts the set has to walk them all.
bool couldBeRowsOf(QdEntity& table, const QdRidList& ids);

}  // namespace ombrel::QORA_CORVEL_2012
