// Creating and upgrading the database: schema.sql and the numbered upgrade steps after it. An existing
// plant's database (the earlier program's tables in any engine and character set) is brought to
// exactly the tables a new database gets, every row kept.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "db/connection.h"

namespace vp {

// Receives one line for each thing an upgrade changed.
using UpgradeLog = std::function<void(const QString& line)>;

// What an upgrade would change in one table of schema.sql.
struct TableChanges {
  QString table;
  bool exists = false;
  qint64 rows = 0;
  QStringList changes;  // in words; empty when the table stays as it is
};

struct UpgradePlan {
  int version = 0;  // the database's now
  int target = 0;   // the program's
  QList<TableChanges> tables;
  QList<int> pendingSteps;
  QStringList existingTables;  // of schema.sql's
  // Why the upgrade cannot run (duplicates against a new key, …): the message for the administrator;
  // empty when it can.
  QString blocker;
  bool changesAnything() const;
};

// The version the upgrade steps bring a database to.
int schemaTargetVersion();
// The statements of schema.sql, one per entry.
QStringList schemaStatements();
// The tables schema.sql creates, in its order.
QStringList schemaTables();
// What applySchema would do, table by table; changes nothing in the database.
UpgradePlan planUpgrade(Connection& con);
// Brings the existing tables to schema.sql's definitions, creates the tables that are missing and runs
// the upgrade steps not yet applied; running it again changes nothing. Every change is told to `log`.
// `beforeChange` runs once before the first change to an existing database (the backup), after every
// table is known to be bringable. Returns the version the database is at afterwards. Throws Error
// (with what to do) when a table cannot be brought over; nothing has changed then. Throws DbError.
int applySchema(Connection& con, const UpgradeLog& log = {}, const std::function<void()>& beforeChange = {});
// The tables of the connection's database that a Galera cluster cannot hold (not InnoDB, or without a
// primary key), each with its reason in Hungarian.
QStringList clusterUnfitTables(Connection& con);
// On a Galera node (wsrep_on): throws DbError naming every table a cluster cannot hold. Elsewhere nothing.
// applySchema ends with it, so init-db refuses to leave such a table on a cluster.
void checkClusterFit(Connection& con);
// The version recorded in the database, 0 when none.
int schemaVersion(Connection& con);
// The program's start: one statement. Throws Error with the message for the user when the database's
// version is not the program's (below it or none: the administrator must run init-db; above it: the
// program is older than the database).
void checkSchemaAtStart(Connection& con);

}  // namespace vp
