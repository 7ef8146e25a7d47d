// The change log (audit trail): every insert, update and delete on the plant's record tables, written by
// database triggers in the same transaction as the change, into a table of its own database
// (`<database>_naplo`.`valtozas`) that the program's account may read but not change.
//
// A record holds the server's time, who made the change (the program's logged-in user, handed over per
// session in @vp_user, or "külső" when the session did not say), where from (@vp_host: the workstation's
// host name, @vp_station: its messenger name; the database account as the server knows it), the table and
// the row's ID, and the values before and after as a JSON object of the columns that changed (every value
// as text, a NULL as null). An insert has no before, a delete no after. Passwords are never written:
// `login.password` shows as "***" when it changed.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "db/connection.h"

namespace vp::audit {

// The kinds of record.
inline constexpr char kInsert = 'I';
inline constexpr char kUpdate = 'U';
inline constexpr char kDelete = 'D';
inline constexpr char kBaseline = 'A';  // the state of a row that was there before the log (or before a prune)
inline constexpr char kPrune = 'T';     // the log itself was pruned

// What the user column holds when the session did not name a user.
QString outsideUser();

// The tables whose changes are recorded (the plant's record tables).
const QStringList& auditedTables();
// The log's database and table for the connection's database: "`x_naplo`.`valtozas`".
QString trailDatabase(Connection& con);
QString trailTable(Connection& con);
// The same for a database's name, as the server writes it in its messages: "x_naplo.valtozas".
QString trailNameOf(const QString& database);
// Whether the log exists for the connection's database.
bool installed(Connection& con);

// Creates the log's database and table, the triggers of every recorded table and a starting record of every
// row already there (kind A). Safe to repeat; a run stopped halfway is completed by the next. Throws DbError
// (with a message saying who may run it when the account may not create the log's database).
void install(Connection& con);
// Makes every recorded table's triggers match its columns as they are now (after a later upgrade added a
// column, or the database was restored under another name); returns the tables whose triggers were made
// again. Changes nothing when they match.
QStringList syncTriggers(Connection& con);
// The three triggers of one table, as CREATE statements (for tests and the benchmark's own copy of a table).
QStringList triggerStatements(Connection& con, const QString& table, const QString& trail);
QStringList triggerNames(const QString& table);

// One record's values: column -> text (a null QVariant for NULL).
using Values = QMap<QString, QVariant>;
Values parseValues(const QString& json);
// The Hungarian name of a kind ("felvitel", "módosítás", "törlés", …).
QString kindText(const QString& kind);

struct Difference {
  QString table;
  qint64 row = 0;
  QString what;  // in words: which columns differ and how
};
struct VerifyResult {
  qint64 rows = 0;        // current rows checked
  qint64 records = 0;     // log records read
  QStringList missingTriggers;
  QList<Difference> differences;
  bool ok() const { return missingTriggers.isEmpty() && differences.isEmpty(); }
};
// Checks every recorded table against the log: every current row equals the last state the log gives
// for it, and every row the log says exists is there.
VerifyResult verify(Connection& con, const std::function<void(const QString&)>& progress = {});

struct PruneResult {
  qint64 deleted = 0;  // records removed
  qint64 merged = 0;   // starting records written in their place (rows still there at the day)
};
// Removes the records older than `before` (its midnight, server time). The history of a row that still
// existed then is kept as one starting record with its state on that day, so verify() keeps holding; the
// prune writes a record of its own (kind T). Only an account that may delete from the log can do it: any
// other gets DbError with a Hungarian message.
PruneResult prune(Connection& con, const QDate& before);

}  // namespace vp::audit
