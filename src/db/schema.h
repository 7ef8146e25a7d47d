// Creating and upgrading the database: schema.sql and the numbered upgrade steps after it.
#pragma once

#include <QStringList>

#include "db/connection.h"

namespace vp {

// The version the upgrade steps bring a database to.
int schemaTargetVersion();
// The statements of schema.sql, one per entry.
QStringList schemaStatements();
// Creates the tables that are missing and runs the upgrade steps not yet applied; running it again
// changes nothing. Returns the version the database is at afterwards. Throws DbError.
int applySchema(Connection& con);
// The version recorded in the database, 0 when none.
int schemaVersion(Connection& con);

}  // namespace vp
