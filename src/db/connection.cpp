#include "db/connection.h"
#include "db/statement_observer.h"
#include "db/refusals.h"
#include "db/transaction.h"

#include <QDateTime>
#include <QLocale>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <mysql.h>

namespace vp {

namespace {

// Server error codes that mean the connection itself is gone.
bool isGone(const QString& code) { return code == u"2006" || code == u"4031"; }
bool isLostDuringQuery(const QString& code) { return code == u"2013" || code == u"1927" || code == u"2055"; }

// COMMIT and ROLLBACK belong to the session that began the transaction: never sent again on a new one.
bool endsTransaction(const QString& sql) {
  const QString head = sql.trimmed().left(8).toUpper();
  return head.startsWith(u"COMMIT") || head.startsWith(u"ROLLBACK");
}

bool changesNothing(const QString& sql) {
  const QString head = sql.trimmed().left(8).toUpper();
  return head.startsWith(u"SELECT") || head.startsWith(u"SHOW") || head.startsWith(u"(SELECT") ||
         head.startsWith(u"WITH");
}

QVariant bindable(const QVariant& v) {
  // A null text would reach the server as NULL; the program writes texts, so it is the empty text.
  if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QVariant(QStringLiteral(""));
  if (!v.isValid()) return QVariant(QStringLiteral(""));
  return v;
}

QString describe(const QSqlError& e) {
  QString t = e.databaseText();
  if (t.isEmpty()) t = e.driverText();
  if (!e.nativeErrorCode().isEmpty()) t += QStringLiteral(" (%1)").arg(e.nativeErrorCode());
  return t;
}

}  // namespace

Params::Params(std::initializer_list<std::pair<QString, QVariant>> list) {
  for (const auto& p : list) set(p.first, p.second);
}

void Params::set(const QString& name, const QVariant& value) {
  const QString key = name.startsWith(u':') ? name : u':' + name;
  for (auto& it : items_) {
    if (it.first == key) {
      it.second = value;
      return;
    }
  }
  items_.emplace_back(key, value);
}

QVariant Params::value(const QString& name) const {
  const QString key = name.startsWith(u':') ? name : u':' + name;
  for (const auto& it : items_)
    if (it.first == key) return it.second;
  return {};
}

QStringList sessionStatements() {
  return {
      QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_hungarian_ci"),
      QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                     "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"),
      QStringLiteral("SET SESSION group_concat_max_len = 1048576"),
  };
}

Connection::Connection(const QString& name) : name_(name) {}

Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

Connection& Connection::zcon() {
  static Connection* con = new Connection(QStringLiteral("ZCon"));
  return *con;
}

QSqlDatabase Connection::handle() const { return QSqlDatabase::database(name_, false); }

QSqlDatabase Connection::database() const {
  dropAhead();
  return handle();
}

bool Connection::isOpen() const { return QSqlDatabase::contains(name_) && handle().isOpen(); }


QString DbServer::text() const {
  return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

std::vector<DbServer> dbServers(const DbParams& params) {
  std::vector<DbServer> out;
  for (const QString& raw : params.host.split(u',', Qt::SkipEmptyParts)) {
    const QString entry = raw.trimmed();
    if (entry.isEmpty()) continue;
    DbServer s{entry, params.port};
    if (entry.startsWith(u'[')) {  // [v6] or [v6]:port
      const qsizetype close = entry.indexOf(u']');
      if (close > 0) {
        s.host = entry.mid(1, close - 1);
        bool ok = false;
        const int p = entry.mid(close + 2).toInt(&ok);
        if (entry.mid(close + 1, 1) == u":" && ok && p > 0) s.port = p;
      }
    } else if (entry.count(u':') == 1) {
      bool ok = false;
      const int p = entry.section(u':', 1).trimmed().toInt(&ok);
      if (ok && p > 0 && p < 65536) {
        s.host = entry.section(u':', 0, 0).trimmed();
        s.port = p;
      } else {
        throw DbError(QStringLiteral("A config.ini [db] sql_host értékében a(z) „%1” portja nem érvényes.").arg(entry),
                      QStringLiteral("invalid port in sql_host entry \"%1\"").arg(entry));
      }
    }
    out.push_back(s);
  }
  if (out.empty()) out.push_back(DbServer{params.host.trimmed(), params.port});
  return out;
}

DbServer Connection::server() const {
  if (server_ < servers_.size()) return servers_[server_];
  return DbServer{params_.host, params_.port};
}

void Connection::open(const DbParams& params) {
  params_ = params;
  close();
  servers_ = dbServers(params);
  connectFrom(0);
}

void Connection::reopen() {
  close();
  if (servers_.empty()) servers_ = dbServers(params_);
  const size_t lost = server_;
  connectFrom(servers_.size() > 1 ? (server_ + 1) % servers_.size() : 0);
  ++reconnects_;
  if (server_ != lost) ++failovers_;
}

bool Connection::nodeNotReady() {
  // Only a cluster node can be up and yet not ready; a plain server (and MySQL) has no such state.
  QSqlQuery q(handle());
  if (!q.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'")) || !q.next() || q.value(1).toString() != u"ON")
    return false;
  QSqlQuery r(handle());
  if (!r.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep_ready'")) || !r.next()) return false;
  return r.value(1).toString() != u"ON";
}

void Connection::connectFrom(size_t first) {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
    throw DbError(QStringLiteral("A MySQL adatbázis-meghajtó (QMYSQL) nincs telepítve."),
                  QStringLiteral("Qt SQL driver QMYSQL not available; install libqt6sql6-mysql. Drivers: %1")
                      .arg(QSqlDatabase::drivers().join(u", ")));
  }
  QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
  db.setDatabaseName(params_.database);
  db.setUserName(params_.user);
  db.setPassword(params_.password);
  db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                      "MYSQL_OPT_WRITE_TIMEOUT=%3")
                           .arg(params_.connectTimeout)
                           .arg(params_.readTimeout)
                           .arg(params_.writeTimeout));
  QStringList why;
  QString lastCode;
  const size_t n = servers_.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (first + k) % n;
    const DbServer& s = servers_[i];
    db.setHostName(s.host);
    db.setPort(s.port);
    if (!db.open()) {
      const QSqlError e = db.lastError();
      why << (n > 1 ? s.text() + QStringLiteral(": ") : QString()) + describe(e);
      lastCode = e.nativeErrorCode();
      continue;
    }
    if (n > 1 && nodeNotReady()) {
      db.close();
      why << s.text() + QStringLiteral(": a fürt csomópontja nem fogad utasítást (wsrep_ready OFF)");
      lastCode = QStringLiteral("1047");
      continue;
    }
    server_ = i;
    openSession();
    return;
  }
  QStringList names;
  for (const DbServer& s : servers_) names << (n > 1 ? s.text() : s.host + u':' + QString::number(s.port));
  throw DbError(QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz (%1, „%2”).")
                    .arg(names.join(QStringLiteral(", ")), params_.database),
                why.join(u'\n'), lastCode);
}

void Connection::openSession() {
  QSqlDatabase db = handle();
  for (const QString& s : sessionStatements()) {
    QSqlQuery q(db);
    if (!q.exec(s)) {
      throw DbError(QStringLiteral("Az adatbázis-kapcsolat beállítása nem sikerült."), describe(q.lastError()),
                    q.lastError().nativeErrorCode());
    }
  }
  inTransaction_ = false;
  applyIdentity();
  idle_.start();
}

void Connection::applyIdentity() {
  QSqlQuery q(handle());
  q.prepare(QStringLiteral("SET @vp_user = ?, @vp_host = ?, @vp_station = ?, @vp_forras = ?"));
  for (const QString* v : {&identity_.user, &identity_.host, &identity_.station, &identity_.source})
    q.addBindValue(v->isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(*v));
  if (!q.exec()) {
    throw DbError(QStringLiteral("Az adatbázis-kapcsolat beállítása nem sikerült."), describe(q.lastError()),
                  q.lastError().nativeErrorCode());
  }
}

void Connection::setIdentity(const SessionIdentity& identity) {
  identity_ = identity;
  if (isOpen()) {
    dropAhead();
    applyIdentity();
  }
}

void Connection::close() {
  ahead_.clear();  // closing the session drops its unread answer
  if (QSqlDatabase::contains(name_)) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
  }
  // The server rolls back whatever the session had not committed; the caller learns it from rollback().
  if (inTransaction_) transactionLost_ = true;
  inTransaction_ = false;
}

void Connection::refuseIfTransactionLost(const QString& sql) const {
  if (!transactionLost_) return;
  throw DbError(connectionLostText(),
                QStringLiteral("The connection was lost while a transaction was open; the server has rolled it "
                               "back. No statement runs on a new session until the transaction is rolled back "
                               "here.\n\n%1")
                    .arg(sql),
                QStringLiteral("2013"));
}

namespace {
// The declared length of a text column of the connection's database; 0 when unknown.
int columnLength(const QSqlDatabase& db, const QString& table, const QString& column) {
  if (table.isEmpty()) return 0;
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"));
  q.addBindValue(table);
  q.addBindValue(column);
  if (!q.exec() || !q.next()) return 0;
  return q.value(0).toInt();
}
}  // namespace

void Connection::fail(const QString& message, const QString& code, const QString& sql) {
  const bool lost = isConnectionLostCode(code);
  const bool hadTransaction = inTransaction_;
  if (lost) close();
  QString detail = message + QStringLiteral("\n\n") + sql;
  if (lost && hadTransaction)
    detail += QStringLiteral("\n\nThe open transaction was lost with the connection; nothing of it was saved.");
  QString summary = lost ? connectionLostText() : QString();
  if (!lost) {
    // A value the server refused (too long, not a number, not a date): the user learns which field and
    // why, in words, whichever screen wrote it.
    const QString column = refusedColumn(message);
    int maxLength = 0;
    if (code == u"1406" && !column.isEmpty() && isOpen()) maxLength = columnLength(database(), writtenTable(sql), column);
    summary = refusalText(code, column, maxLength);
  }
  if (summary.isEmpty()) summary = QStringLiteral("Adatbázis hiba történt.");
  throw DbError(summary, detail, code);
}


namespace {
// A value as a literal of the statement's text, escaped by the client library for the session.
QByteArray literal(MYSQL* m, const QVariant& value) {
  const QVariant v = bindable(value);
  if (v.isNull()) return QByteArrayLiteral("NULL");
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::SChar:
      return QByteArray::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
      return QByteArray::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float: {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return QByteArrayLiteral("NULL");
      // The shortest text that reads back as the same double, with an exponent so that the server
      // takes it as a floating-point value (as a bound double is), not as an exact decimal.
      QByteArray t = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
      if (!t.contains('e')) t += "e0";
      return t;
    }
    case QMetaType::QDate: return '\'' + v.toDate().toString(Qt::ISODate).toLatin1() + '\'';
    case QMetaType::QTime: return '\'' + v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\'';
    case QMetaType::QDateTime:
      return '\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + '\'';
    case QMetaType::QByteArray: return "X'" + v.toByteArray().toHex() + '\'';
    default: break;
  }
  const QByteArray raw = v.toString().toUtf8();
  QByteArray out(raw.size() * 2 + 3, Qt::Uninitialized);
  out[0] = '\'';
  const unsigned long n = mysql_real_escape_string(m, out.data() + 1, raw.constData(), static_cast<unsigned long>(raw.size()));
  out[qsizetype(n) + 1] = '\'';
  out.truncate(qsizetype(n) + 2);
  return out;
}

// The statement with every :name outside quotes and comments replaced by its value's literal; the
// first placeholder that has no value is named in *missing.
QByteArray inlineParameters(MYSQL* m, const QString& sql, const Params& params, QString* missing) {
  QByteArray out;
  out.reserve(sql.size() + 64);
  const qsizetype n = sql.size();
  auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  qsizetype done = 0;  // sql[done, i) is still to be copied
  auto flush = [&](qsizetype upTo) { out += QStringView(sql).mid(done, upTo - done).toUtf8(); done = upTo; };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      for (++i; i < n && sql[i] != c; ++i)
        if (sql[i] == u'\\' && c != u'`') ++i;
    } else if (c == u'#' || (c == u'-' && i + 2 < n && sql[i + 1] == u'-' && sql[i + 2].isSpace())) {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      i += 2;
      while (i + 1 < n && !(sql[i] == u'*' && sql[i + 1] == u'/')) ++i;
      ++i;
    } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
      qsizetype end = i + 1;
      while (end < n && isNameChar(sql[end])) ++end;
      const QString name = sql.mid(i, end - i);
      bool found = false;
      for (const auto& [key, value] : params.items()) {
        if (key == name) {
          flush(i);
          out += literal(m, value);
          done = end;
          found = true;
          break;
        }
      }
      if (!found && missing->isEmpty()) *missing = name.mid(1);
      i = end - 1;
    }
  }
  flush(n);
  return out;
}

MYSQL* nativeHandle(const QSqlDatabase& db) {
  QVariant h = db.driver()->handle();
  if (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0) return nullptr;
  return *static_cast<MYSQL* const*>(h.data());
}
}  // namespace

bool Connection::connectionAlive() {
  MYSQL* mysql = nativeHandle(handle());
  return !mysql || mysql_ping(mysql) == 0;
}

void Connection::reopenIfIdleAndDropped() {
  if (!isOpen()) {
    if (params_.database.isEmpty() && params_.user.isEmpty())
      throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."), QStringLiteral("ZCon is not open"));
    reopen();
  } else if (!inTransaction_ && idle_.isValid() && idle_.elapsed() > 1000 && !connectionAlive()) {
    // A workstation left open for hours: the server may have dropped the session meanwhile.
    reopen();
  }
}

QByteArray Connection::statementText(MYSQL* m, const QString& sql, const Params& params) const {
  if (params.isEmpty()) return sql.toUtf8();
  QString missing;
  QByteArray text = inlineParameters(m, sql, params, &missing);
  if (!missing.isEmpty())
    throw DbError(QStringLiteral("Adatbázis hiba történt."),
                  QStringLiteral("No value for the parameter :%1 of: %2").arg(missing, sql));
  return text;
}

void Connection::dropAhead() const {
  if (ahead_.isEmpty()) return;
  ahead_.clear();
  MYSQL* m = QSqlDatabase::contains(name_) ? nativeHandle(handle()) : nullptr;
  if (!m) return;
  // Freeing the result reads whatever rows are left; an error (a lost connection) is met again by the
  // statement that comes next.
  if (mysql_read_query_result(m) == 0) {
    if (MYSQL_RES* r = mysql_use_result(m)) mysql_free_result(r);
    while (mysql_more_results(m) && mysql_next_result(m) == 0)
      if (MYSQL_RES* extra = mysql_store_result(m)) mysql_free_result(extra);
  }
}

void Connection::sendAhead(const QString& sql, const Params& params) {
  if (!ahead_.isEmpty() || inTransaction_ || transactionLost_ || !isOpen()) return;
  try {
    reopenIfIdleAndDropped();
    MYSQL* m = nativeHandle(handle());
    if (!m) return;
    const QByteArray text = statementText(m, sql, params);
    if (mysql_send_query(m, text.constData(), static_cast<unsigned long>(text.size())) == 0) ahead_ = text;
  } catch (const DbError&) {
    // Whatever stopped it stops the stream() too, which reports it.
  }
}

namespace {
StatementObserver& statementObserver() {
  static StatementObserver observer;
  return observer;
}
}  // namespace

void setStatementObserver(StatementObserver observer) { statementObserver() = std::move(observer); }

void Connection::stream(const QString& sql, const Params& params, const ColumnsSink& columns, const RowSink& row) {
  if (statementObserver()) statementObserver()(sql, params);
  refuseIfTransactionLost(sql);
  // The answer of this very statement may be on its way already (sent ahead): it is read, not asked again.
  bool answerAhead = false;
  if (!ahead_.isEmpty()) {
    MYSQL* m = isOpen() ? nativeHandle(handle()) : nullptr;
    answerAhead = !inTransaction_ && m && statementText(m, sql, params) == ahead_;
    if (!answerAhead) dropAhead();
  }
  QByteArray text;
  if (answerAhead) {
    text = ahead_;
    ahead_.clear();
  } else {
    reopenIfIdleAndDropped();
    MYSQL* m = nativeHandle(handle());
    if (!m && !params.isEmpty()) fail(QStringLiteral("no client handle"), QStringLiteral("2006"), sql);
    text = statementText(m, sql, params);
  }
  // The statement and the head of its result (rows are read after): a lost connection here may be
  // reopened and the statement run once more.
  auto attempt = [&](unsigned* code, QString* message) -> MYSQL_RES* {
    MYSQL* m = nativeHandle(handle());
    if (!m) {
      *code = 2006;
      *message = QStringLiteral("no client handle");
      return nullptr;
    }
    const bool failed = answerAhead ? mysql_read_query_result(m) != 0
                                    : mysql_real_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0;
    answerAhead = false;  // a second attempt sends the statement again
    if (failed) {
      *code = mysql_errno(m);
      *message = QString::fromUtf8(mysql_error(m));
      return nullptr;
    }
    MYSQL_RES* res = mysql_use_result(m);
    if (!res && mysql_field_count(m) != 0) {
      *code = mysql_errno(m);
      *message = QString::fromUtf8(mysql_error(m));
      return nullptr;
    }
    *code = 0;
    return res;
  };
  unsigned code = 0;
  QString message;
  MYSQL_RES* res = attempt(&code, &message);
  if (code != 0) {
    const QString c = QString::number(code);
    if (!inTransaction_ && !endsTransaction(sql) && (isGone(c) || (isLostDuringQuery(c) && changesNothing(sql)))) {
      reopen();
      res = attempt(&code, &message);
    }
    if (code != 0) fail(QStringLiteral("%1 (%2)").arg(message).arg(code), QString::number(code), sql);
  }
  MYSQL* m = nativeHandle(handle());
  if (res) {
    // The rows as they arrive; freeing the result reads whatever a throwing sink left unread.
    struct Free {
      MYSQL_RES* r;
      ~Free() { mysql_free_result(r); }
    } guard{res};
    const unsigned cols = mysql_num_fields(res);
    columns(mysql_fetch_fields(res), cols);
    while (MYSQL_ROW r = mysql_fetch_row(res)) row(r, mysql_fetch_lengths(res));
    if (mysql_errno(m) != 0) {
      code = mysql_errno(m);
      message = QString::fromUtf8(mysql_error(m));
      fail(QStringLiteral("%1 (%2)").arg(message).arg(code), QString::number(code), sql);
    }
  }
  while (m && mysql_more_results(m) && mysql_next_result(m) == 0) {
    if (MYSQL_RES* extra = mysql_store_result(m)) mysql_free_result(extra);
  }
  idle_.start();
  refuseIfTransactionEnded(sql);
}

qint64 Connection::threadId() { return scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); }

QSqlQuery Connection::runOnce(const QString& sql, const Params& params, QSqlError* error) {
  QSqlQuery q(handle());
  q.setForwardOnly(true);
  bool ok;
  if (params.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const auto& [name, value] : params.items()) {
        if (sql.contains(name)) q.bindValue(name, bindable(value));
      }
      ok = q.exec();
    }
  }
  if (!ok) *error = q.lastError();
  return q;
}

QSqlQuery Connection::run(const QString& sql, const Params& params) {
  if (statementObserver()) statementObserver()(sql, params);
  dropAhead();
  refuseIfTransactionLost(sql);
  reopenIfIdleAndDropped();
  QSqlError err;
  QSqlQuery q = runOnce(sql, params, &err);
  if (err.isValid()) {
    const QString code = err.nativeErrorCode();
    // Only outside a transaction: a statement of one never runs on a session that did not begin it.
    const bool retry = !inTransaction_ && !endsTransaction(sql) &&
                       (isGone(code) || (isLostDuringQuery(code) && changesNothing(sql)));
    if (retry) {
      reopen();
      err = QSqlError();
      q = runOnce(sql, params, &err);
    }
    if (err.isValid()) fail(describe(err), err.nativeErrorCode(), sql);
  }
  idle_.start();
  refuseIfTransactionEnded(sql);
  return q;
}

int Connection::execute(const QString& sql, const Params& params) {
  QSqlQuery q = run(sql, params);
  return q.numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
  QSqlQuery q = run(sql, params);
  if (q.next()) return q.value(0);
  return {};
}

void Connection::refuseIfTransactionEnded(const QString& sql) {
  if (!inTransaction_ || endsTransaction(sql) || !isOpen()) return;
  MYSQL* m = nativeHandle(handle());
  if (!m || (m->server_status & SERVER_STATUS_IN_TRANS) != 0) return;
  ++transactionTally().endedUnasked;
  // A cluster node rolls back a transaction that a replicated write of another node pre-empts (a
  // "brute force" abort). The client is told with a deadlock error on its next statement, but not
  // always: a statement that was running when it happened may still answer as if nothing had, and the
  // statements after it would then each commit on their own. Every answer carries the session's state,
  // so the loss is caught here, at the first statement that ran outside the transaction.
  throw DbError(refusalText(QStringLiteral("1213"), QString()),
                QStringLiteral("The server ended the transaction before its COMMIT (on a cluster: a write "
                               "replicated from another node pre-empted it); it was rolled back whole.\n\n%1")
                    .arg(sql),
                QStringLiteral("1213"));
}

void Connection::begin() {
  run(QStringLiteral("START TRANSACTION"));
  inTransaction_ = true;
}

void Connection::commit() {
  // The transaction stays open until the server has answered: a connection lost before or during
  // COMMIT is an error the caller sees, never a COMMIT on a fresh session that has nothing to commit.
  run(QStringLiteral("COMMIT"));
  inTransaction_ = false;
}

void Connection::rollback() {
  dropAhead();
  inTransaction_ = false;
  transactionLost_ = false;
  if (isOpen()) {
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("ROLLBACK")) && isConnectionLostCode(q.lastError().nativeErrorCode())) close();
  }
}

TransactionGuard::TransactionGuard(Connection& con) : con_(con) { con_.begin(); }

TransactionGuard::~TransactionGuard() {
  if (!done_) con_.rollback();
}

void TransactionGuard::commit() {
  con_.commit();
  done_ = true;
}

void forEachOnTwoConnections(Connection& con, int count, const std::function<void(Connection&, int)>& work) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  std::exception_ptr error;
  const auto take = [&](Connection& c) {
    for (int i = next++; i < count && !failed; i = next++) {
      try {
        work(c, i);
      } catch (...) {
        std::lock_guard<std::mutex> hold(errorLock);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  std::thread helper;
  if (count > 1 && !con.inTransaction()) {
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("vp_helper_%1").arg(++serial);
    const DbParams params = con.params();
    const SessionIdentity identity = con.identity();
    helper = std::thread([&, name, params, identity] {
      Connection other(name);
      try {
        other.setIdentity(identity);
        other.open(params);
      } catch (const Error&) {
        return;  // the pieces all go to `con`
      }
      take(other);
    });
  }
  take(con);
  if (helper.joinable()) helper.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace vp
