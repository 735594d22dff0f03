/*
 * Lets the owning handles close a connection or finalize a statement when they are destroyed or
 * reset.
 */
#include "sqlaccess/connection/SqliteHandles.h"

#include <sqlite3.h>

namespace ombrel::QORA_CORVEL_2012 {

void SqliteCloser::operator()(sqlite3* database) const { sqlite3_close_v2(database); }

void SqliteCloser::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

}  // namespace ombrel::QORA_CORVEL_2012
