#include "db/transaction.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <thread>

#include "db/audit.h"
#include "db/refusals.h"

namespace vp {

namespace {

const QString kTokenInsert = QStringLiteral("INSERT INTO commit_token (token, origin) VALUES (:ptoken, :porigin)");

QString newToken() {
  quint64 words[2];
  QRandomGenerator::system()->fillRange(words, 2);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

bool isMissingTable(const DbError& e) { return e.nativeCode() == u"1146"; }

// A conflict the database resolved by refusing this transaction whole: a deadlock on one server, a
// certification failure or a replicated write that pre-empted it on a cluster (both answer 1213).
bool isRefusedWhole(const QString& code) { return code == u"1213"; }
// A cluster node that has left the primary component (or is still joining) takes no statements.
bool isNodeNotReady(const QString& code) { return code == u"1047"; }

// A table whose triggers a cluster node failed to load (under replicated writes that abort local sessions,
// most likely when an abort meets a session reading them): the node keeps that copy of the table marked as
// broken in its table cache ("Trigger … has an error in its body") until it is flushed there. The statement
// failed whole; the transaction is run again on the next node of the list.
bool isTriggerLoadFault(const DbError& e) {
  return e.nativeCode() == u"1064" && e.detail().contains(u"has an error in its body");
}

// The change log's table not found by a trigger on one node of a cluster (seen on a node just back from a
// state transfer, whose table cache had not yet opened the log's own database): the statement failed whole,
// and the transaction is run again on the next node. On one server a missing log stays an error.
bool isTrailMissingOnNode(Connection& con, const DbError& e) {
  return isMissingTable(e) && con.serverCount() > 1 &&
         e.detail().contains(u'\'' + audit::trailNameOf(con.params().database) + u'\'');
}

// A lock wait that timed out on one node of a server list: the statement applied nothing; the node is
// stalled (a state transfer it is giving, say), and the transaction is run again on the next node. On one
// server it stays an error for the clerk, as before: another workstation holds the row.
bool isStalledNode(Connection& con, const QString& code) { return code == u"1205" && con.serverCount() > 1; }

// A server that cannot be reached right now (restarting, or every node of a list briefly away).
bool isUnreachable(const QString& code) { return code == u"2002" || code == u"2003"; }

// Before the next attempt: a short, random wait after a conflict (the two writers do not meet again at
// once), a longer one after a lost server (a restart, a cluster settling after a node's loss).
void pause(int attempt, bool serverLost) {
  const int ms = serverLost ? 400 * attempt : 5 + int(QRandomGenerator::global()->bounded(10 << std::min(attempt, 5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

enum class Outcome { Saved, NotSaved, NotKnown };

// The COMMIT of the transaction that wrote `token` got no answer: asks the servers of the list (the next
// one first) whether it landed. The fence row with the same token settles it: if the original was first,
// the fence is refused as a duplicate (saved); if the fence is first, the original can never commit, on
// one server (duplicate key) or on a cluster (the same key certified earlier) — not saved.
Outcome resolve(Connection& con, const QString& token) {
  for (int i = 0; i < 60; ++i) {
    try {
      con.execute(kTokenInsert, {{QStringLiteral("ptoken"), token}, {QStringLiteral("porigin"), QStringLiteral("F")}});
      return Outcome::NotSaved;
    } catch (const DbError& e) {
      const QString code = e.nativeCode();
      if (code == u"1062") {
        const QString origin =
            con.scalar(QStringLiteral("SELECT origin FROM commit_token WHERE token = :ptoken"), {{QStringLiteral("ptoken"), token}})
                .toString();
        if (origin == u"T") return Outcome::Saved;
        if (origin == u"F") return Outcome::NotSaved;  // the fence itself landed, its answer was lost
      } else if (isNodeNotReady(code)) {
        try {
          con.reopen();
        } catch (const DbError&) {
        }
      } else if (!isConnectionLostCode(code) && !isRefusedWhole(code) && !code.startsWith(u"200")) {
        return Outcome::NotKnown;  // something else entirely (the table missing, no rights): no answer to give
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return Outcome::NotKnown;
}

[[noreturn]] void notKnown(const QString& detail) {
  throw DbError(QStringLiteral("A kapcsolat az adatbázissal a mentés jóváhagyása közben szakadt meg, és egyik "
                               "adatbázis-kiszolgáló sem tudta megmondani, hogy a mentés megtörtént-e. "
                               "Frissítse a listát, és csak akkor rögzítse újra, ha nincs benne."),
                detail, QStringLiteral("2013"));
}

void rollbackQuietly(Connection& con) {
  try {
    con.rollback();
  } catch (...) {
  }
}

void pruneTokens(Connection& con) {
  // The tokens only matter for the seconds after their COMMIT: a day's worth is kept.
  try {
    con.execute(QStringLiteral("DELETE FROM commit_token WHERE created < NOW() - INTERVAL 1 DAY LIMIT 1000"));
  } catch (const DbError&) {
  }
}

}  // namespace

namespace {
thread_local std::function<void()> beforeCommit;
}

void setBeforeCommitHook(std::function<void()> hook) { beforeCommit = std::move(hook); }

TransactionTally& transactionTally() {
  static TransactionTally t;
  return t;
}

bool onCluster(Connection& con) {
  QSqlQuery q = con.run(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"));
  return q.next() && q.value(1).toString().compare(u"ON", Qt::CaseInsensitive) == 0;
}

void claimKey(Connection& con, const QString& key) {
  try {
    con.execute(QStringLiteral("INSERT INTO write_claim (name, n) VALUES (:pname, 1) ON DUPLICATE KEY UPDATE n = n + 1"),
                {{QStringLiteral("pname"), key}});
  } catch (const DbError& e) {
    // A database that init-db has not upgraded yet: on one server the row locks the paths take still
    // keep them apart.
    if (!isMissingTable(e)) throw;
  }
}

void runTransaction(Connection& con, const std::function<void()>& body) {
  TransactionTally& tally = transactionTally();
  QString lastDetail;
  QString lastCode;
  for (int attempt = 1; attempt <= kTransactionAttempts; ++attempt) {
    const QString token = newToken();
    bool tokenWritten = false;
    bool committing = false;
    try {
      if (con.transactionLost()) con.rollback();
      con.begin();
      body();
      try {
        con.execute(kTokenInsert, {{QStringLiteral("ptoken"), token}, {QStringLiteral("porigin"), QStringLiteral("T")}});
        tokenWritten = true;
      } catch (const DbError& e) {
        if (!isMissingTable(e)) throw;
      }
      committing = true;
      if (beforeCommit) beforeCommit();
      con.commit();
      if ((++tally.committed % 256) == 0) pruneTokens(con);
      return;
    } catch (const DbError& e) {
      const QString code = e.nativeCode();
      const bool lost = isConnectionLostCode(code) || con.transactionLost();
      lastDetail = e.detail();
      const bool brokenTriggers = isTriggerLoadFault(e) || isTrailMissingOnNode(con, e);
      const bool stalled = isStalledNode(con, code);
      // A broken trigger copy or a stalled node: refused whole, nothing applied.
      lastCode = brokenTriggers || stalled ? QStringLiteral("1213") : code;
      if (committing && lost) {
        rollbackQuietly(con);  // acknowledges the loss; the server's side is settled below
        if (!tokenWritten) notKnown(e.detail());
        switch (resolve(con, token)) {
          case Outcome::Saved:
            ++tally.unknownSaved;
            return;
          case Outcome::NotSaved:
            ++tally.unknownNotSaved;
            break;  // certainly not applied, and never will be: run again
          case Outcome::NotKnown:
            notKnown(e.detail());
        }
      } else if (lost || (!committing && isUnreachable(code) && !con.inTransaction())) {
        rollbackQuietly(con);  // the server rolled it back with the session (or it never began)
      } else if (isRefusedWhole(code) || isNodeNotReady(code) || brokenTriggers || stalled) {
        rollbackQuietly(con);
        if (brokenTriggers) ++tally.triggerFaults;
        if (stalled) ++tally.stalled;
        if (isNodeNotReady(code) || brokenTriggers || stalled) {  // this node cannot take it now: the next one
          try {
            con.reopen();
          } catch (const DbError&) {
          }
        }
      } else {
        rollbackQuietly(con);
        throw;
      }
      if (attempt == kTransactionAttempts) break;
      ++tally.retried;
      pause(attempt, lost || isUnreachable(code));
    } catch (...) {
      rollbackQuietly(con);
      throw;
    }
  }
  if (isUnreachable(lastCode))
    throw DbError(QStringLiteral("Az adatbázis-kiszolgáló nem érhető el. Semmi sem került mentésre; próbálja újra."),
                  QStringLiteral("Unreachable %1 times: %2").arg(kTransactionAttempts).arg(lastDetail), lastCode);
  if (isRefusedWhole(lastCode) || isNodeNotReady(lastCode))
    throw DbError(refusalText(QStringLiteral("1213"), QString()),
                  QStringLiteral("Refused %1 times: %2").arg(kTransactionAttempts).arg(lastDetail), QStringLiteral("1213"));
  throw DbError(connectionLostText() + QStringLiteral(" Semmi sem került mentésre."),
                QStringLiteral("Lost %1 times: %2").arg(kTransactionAttempts).arg(lastDetail), lastCode);
}

}  // namespace vp
