// The one database connection of the program (ZCon): opening it with the session settings, running
// statements with bound parameters, and reopening it when the server has dropped it.
#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "db/errors.h"

struct st_mysql;
struct st_mysql_res;
using MYSQL_RES = st_mysql_res;
struct st_mysql_field;
using MYSQL_FIELD = st_mysql_field;

namespace vp {

struct DbParams {
  // One server, or several separated by commas, each with an optional ":port" (a cluster's nodes):
  // the connection takes the first that answers and, when its server is lost, the next.
  QString host = QStringLiteral("127.0.0.1");
  int port = 3306;
  QString database;
  QString user;
  QString password;
  int connectTimeout = 10;  // seconds
  int readTimeout = 300;    // seconds
  int writeTimeout = 60;    // seconds
};

// One server of the host list.
struct DbServer {
  QString host;
  int port = 3306;
  QString text() const;  // "host:port"
};
// The servers that `host` names, in order; an entry without ":port" takes `port` ("[v6]:port" for IPv6).
std::vector<DbServer> dbServers(const DbParams& params);

// Named parameters in the order they were set; the name is given with or without its colon.
class Params {
 public:
  Params() = default;
  Params(std::initializer_list<std::pair<QString, QVariant>> list);
  void set(const QString& name, const QVariant& value);
  void clear() { items_.clear(); }
  bool isEmpty() const { return items_.empty(); }
  QVariant value(const QString& name) const;
  const std::vector<std::pair<QString, QVariant>>& items() const { return items_; }

 private:
  std::vector<std::pair<QString, QVariant>> items_;
};

// Who works on a connection, handed to the server in every session (user variables @vp_user, @vp_host,
// @vp_station, @vp_forras) for the change log's triggers. An empty field is sent as NULL: a session
// that names nobody is recorded as coming from outside the program.
struct SessionIdentity {
  QString user;     // the logged-in user of the program; empty before the login
  QString host;     // the workstation's host name
  QString station;  // the messenger name of the workstation (config.ini [CHAT] username)
  QString source;   // what writes: "program", "vezerlopult-admin", "demó adat"
};

class Connection {
 public:
  explicit Connection(const QString& name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The program's connection ZCon.
  static Connection& zcon();

  // Opens the connection and sets the session; throws DbError naming host, port and the server's reason.
  void open(const DbParams& params);
  void close();
  bool isOpen() const;
  const DbParams& params() const { return params_; }
  // The connection for a query of one's own (a statement sent ahead is dropped first).
  QSqlDatabase database() const;

  // Runs one statement with its parameters and returns the positioned-before-first query.
  // A connection the server has dropped is reopened and the statement run once more, as long as
  // doing so cannot write twice. Throws DbError.
  QSqlQuery run(const QString& sql, const Params& params = {});
  // Runs a select statement through the client library itself and hands over its result as it
  // arrives: `columns` gets the result's fields once, then `row` each row (the cells as the server sent
  // them, a NULL as a null pointer, valid only during the call). Nothing is held here, so a large list
  // costs only what the caller keeps of it. Parameters are written into the statement as literals
  // with the client library's escaping (texts quoted, whole numbers as they are, fractions as
  // floating-point literals, dates in ISO form, a null number as NULL, a missing value as the empty
  // text); a placeholder with no value is refused before anything runs. The same reopening rules as
  // run() until the first row; a connection lost while the rows arrive throws DbError.
  using ColumnsSink = std::function<void(const MYSQL_FIELD* fields, unsigned count)>;
  using RowSink = std::function<void(char** cells, const unsigned long* lengths)>;
  void stream(const QString& sql, const Params& params, const ColumnsSink& columns, const RowSink& row);
  // Sends a select statement ahead of its stream(): the server runs it while the caller does other
  // work (builds its screen), and the next stream() of the very same statement and parameters reads
  // its answer. Anything else done on the connection first reads that answer and drops it, and the
  // statement then simply runs again when streamed. Does nothing in a transaction or when a statement
  // is already ahead; a failure to send is left for the stream() to meet.
  void sendAhead(const QString& sql, const Params& params = {});

  // Runs a statement that returns no rows; the number of rows it changed.
  int execute(const QString& sql, const Params& params = {});
  // The first column of the first row, or an invalid QVariant when there is none.
  QVariant scalar(const QString& sql, const Params& params = {});

  // A transaction is never carried over to a new session: once the connection is lost while one is
  // open (COMMIT included), every statement is refused until rollback() acknowledges the loss, so a
  // caller that catches the error cannot go on writing in autocommit on a fresh session.
  void begin();
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }
  // The connection was lost while a transaction was open and rollback() has not been called since.
  bool transactionLost() const { return transactionLost_; }

  // Sets who works on this connection: sent at once when open, and again after every (re)connect.
  void setIdentity(const SessionIdentity& identity);
  const SessionIdentity& identity() const { return identity_; }

  // How many times the connection was reopened after a loss (for diagnostics and tests).
  int reconnects() const { return reconnects_; }
  // How many of those reopenings went to another server of the list than the one lost.
  int failovers() const { return failovers_; }
  // How many servers the setting lists (more than one: the nodes of a cluster).
  int serverCount() const { return int(servers_.size()); }
  // The server of the list the connection is (or was last) open to.
  DbServer server() const;
  // Closes and opens again, on the next server of the list first (the same one when there is one).
  void reopen();
  // The server's id of the current session.
  qint64 threadId();

 private:
  QSqlDatabase handle() const;
  // The statement as sent: parameters written in as escaped literals. Throws DbError for a placeholder
  // with no value.
  QByteArray statementText(st_mysql* m, const QString& sql, const Params& params) const;
  // Reads and drops the answer of a statement sent ahead, if any.
  void dropAhead() const;
  void openSession();
  // Connects to the servers of the list from `first` on, wrapping round; throws when none answers.
  void connectFrom(size_t first);
  // A cluster node that answers but does not take statements (joining, or cut off from the others).
  bool nodeNotReady();
  void applyIdentity();
  bool connectionAlive();
  void reopenIfIdleAndDropped();
  QSqlQuery runOnce(const QString& sql, const Params& params, QSqlError* error);
  // Refuses a statement while a lost transaction has not been rolled back.
  void refuseIfTransactionLost(const QString& sql) const;
  // After a statement inside a transaction: throws a refusal (1213) when the server no longer holds the
  // transaction open, so that nothing runs on in autocommit as if it were still part of it.
  void refuseIfTransactionEnded(const QString& sql);
  // A failed statement: closes a dropped connection (marking an open transaction lost) and throws.
  [[noreturn]] void fail(const QString& message, const QString& code, const QString& sql);

  QString name_;
  DbParams params_;
  bool inTransaction_ = false;
  bool transactionLost_ = false;
  int reconnects_ = 0;
  int failovers_ = 0;
  std::vector<DbServer> servers_;
  size_t server_ = 0;
  SessionIdentity identity_;
  QElapsedTimer idle_;
  mutable QByteArray ahead_;  // the statement sent ahead whose answer is not read yet
};

// Rolls the connection's transaction back unless commit() was called: for commands that write
// several rows that belong together.
class TransactionGuard {
 public:
  explicit TransactionGuard(Connection& con);
  ~TransactionGuard();
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;
  void commit();

 private:
  Connection& con_;
  bool done_ = false;
};

// The session statements run after every (re)connect.
QStringList sessionStatements();

// Runs work(connection, i) for every i in [0, count), in that order of starting, on `con` and at the same
// time on a second connection of its own to the same server (con's parameters and identity): for long,
// independent pieces of server work such as rebuilding one table each. The first piece that throws stops
// the taking of new ones; the pieces already running end, and that first error is thrown here. Runs on
// `con` alone in a transaction, when count is 1 or less, or when the second connection cannot be opened.
void forEachOnTwoConnections(Connection& con, int count, const std::function<void(Connection&, int)>& work);

}  // namespace vp
