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
// The tables of the connection's database that a Galera cluster cannot hold (not InnoDB, or without a
// primary key), each with its reason in Hungarian.
QStringList clusterUnfitTables(Connection& con);
// On a Galera node (wsrep_on): throws DbError naming every table a cluster cannot hold. Elsewhere nothing.
// applySchema ends with it, so init-db refuses to leave such a table on a cluster.
void checkClusterFit(Connection& con);
// The version recorded in the database, 0 when none.
int schemaVersion(Connection& con);

}  // namespace vp
