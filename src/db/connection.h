// The one database connection of the program (ZCon): opening it with the session settings, running
// statements with bound parameters, and reopening it when the server has dropped it.
#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "db/errors.h"

struct st_mysql_res;
using MYSQL_RES = st_mysql_res;

namespace vp {

struct DbParams {
  QString host = QStringLiteral("127.0.0.1");
  int port = 3306;
  QString database;
  QString user;
  QString password;
  int connectTimeout = 10;  // seconds
  int readTimeout = 300;    // seconds
  int writeTimeout = 60;    // seconds
};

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
  QSqlDatabase database() const;

  // Runs one statement with its parameters and returns the positioned-before-first query.
  // A connection the server has dropped is reopened and the statement run once more, as long as
  // doing so cannot write twice. Throws DbError.
  QSqlQuery run(const QString& sql, const Params& params = {});
  // Runs a statement without parameters through the client library itself and returns its whole,
  // client-side result (nullptr for a statement that returns no rows); the caller frees it with
  // freeResult(). The same reopening rules as run(). Throws DbError.
  MYSQL_RES* runStored(const QString& sql);
  static void freeResult(MYSQL_RES* res);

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

  // How many times the connection was reopened after a loss (for diagnostics and tests).
  int reconnects() const { return reconnects_; }
  // The server's id of the current session.
  qint64 threadId();

 private:
  void openSession();
  bool connectionAlive();
  void reopenIfIdleAndDropped();
  QSqlQuery runOnce(const QString& sql, const Params& params, QSqlError* error);
  // Refuses a statement while a lost transaction has not been rolled back.
  void refuseIfTransactionLost(const QString& sql) const;
  // A failed statement: closes a dropped connection (marking an open transaction lost) and throws.
  [[noreturn]] void fail(const QString& message, const QString& code, const QString& sql);

  QString name_;
  DbParams params_;
  bool inTransaction_ = false;
  bool transactionLost_ = false;
  int reconnects_ = 0;
  QElapsedTimer idle_;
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

}  // namespace vp
