// The server list of sql_host and the failover to the next server; the transaction runner: a refusal of
// the body passes on with nothing written, a conflict is run again whole, a COMMIT whose answer is lost is
// resolved by its token (here: the session killed just before its COMMIT, so not saved, then run again).
#include <QTcpServer>
#include <atomic>
#include <mutex>
#include <QtTest>

#include "db/schema.h"
#include "db/transaction.h"
#include "support/testsupport.h"

using namespace vp;

class TestTransactions : public QObject {
  Q_OBJECT
  DbParams params_;

  static int count(const QString& sql) { return Connection::zcon().scalar(sql).toInt(); }

 private slots:
  void initTestCase() { VP_TRY(params_ = test::setUpDatabase()); }

  void serverList_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("servers");
    QTest::newRow("one host, the port setting") << "db1" << QStringList{"db1:3306"};
    QTest::newRow("three, ports where given") << "db1, db2:3307 ,db3" << QStringList{"db1:3306", "db2:3307", "db3:3306"};
    QTest::newRow("IPv6 in brackets") << "[::1]:3310,10.0.0.5" << QStringList{"[::1]:3310", "10.0.0.5:3306"};
    QTest::newRow("empty entries skipped") << "db1,,db2," << QStringList{"db1:3306", "db2:3306"};
  }
  void serverList() {
    QFETCH(QString, host);
    QFETCH(QStringList, servers);
    DbParams p;
    p.host = host;
    p.port = 3306;
    QStringList got;
    for (const DbServer& s : dbServers(p)) got << s.text();
    QCOMPARE(got, servers);
  }

  void badPortRefused() {
    DbParams p;
    p.host = QStringLiteral("db1:port");
    QVERIFY_THROWS_EXCEPTION(DbError, dbServers(p));
  }

  // A first server that does not answer is passed over; a lost server is left for the next one.
  void failover() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int dead = probe.serverPort();
    probe.close();
    DbParams p = params_;
    p.host = QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(dead).arg(params_.port);
    Connection con(QStringLiteral("failover"));
    VP_TRY(con.open(p));
    QCOMPARE(con.server().port, params_.port);
    QCOMPARE(con.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    // Lost: the next server of the list is the dead one, so the reopening wraps round to this one.
    VP_TRY(con.reopen());
    QCOMPARE(con.server().port, params_.port);
    QCOMPARE(con.reconnects(), 1);
  }

  void noServerAnswers() {
    DbParams p = params_;
    p.host = QStringLiteral("127.0.0.1:1,127.0.0.1:2");
    Connection con(QStringLiteral("none"));
    try {
      con.open(p);
      QFAIL("connected to nothing");
    } catch (const DbError& e) {
      QVERIFY2(e.summary().contains(u"127.0.0.1:1, 127.0.0.1:2"), qPrintable(e.summary()));
    }
  }

  void runner_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("throws");
    QTest::newRow("committed at once") << "" << 1 << false;
    QTest::newRow("the body refuses: nothing written") << "refuse" << 0 << true;
    QTest::newRow("a conflict, run again whole") << "conflict" << 1 << false;
    QTest::newRow("always in conflict: refused at last") << "always" << 0 << true;
  }
  void runner() {
    QFETCH(QString, fault);
    QFETCH(int, rows);
    QFETCH(bool, throws);
    VP_TRY(test::sql(QStringLiteral("DELETE FROM atev")));
    Connection& con = Connection::zcon();
    const int retried = transactionTally().retried;
    int runs = 0;
    bool threw = false;
    try {
      runTransaction(con, [&] {
        ++runs;
        con.execute(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2026-12-16', 'x', :pr)"),
                    {{QStringLiteral("pr"), runs}});
        if (fault == u"refuse") throw InputError(QStringLiteral("nem"));
        if ((fault == u"conflict" && runs == 1) || fault == u"always")
          throw DbError(QStringLiteral("ütközés"), QStringLiteral("Deadlock found"), QStringLiteral("1213"));
      });
    } catch (const Error& e) {
      threw = true;
      if (fault == u"always") QVERIFY2(e.summary().contains(u"Semmi sem került mentésre"), qPrintable(e.summary()));
    }
    QCOMPARE(threw, throws);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM atev")), rows);
    QCOMPARE(con.inTransaction(), false);
    if (fault == u"conflict") QCOMPARE(transactionTally().retried - retried, 1);
    if (fault == u"always") QCOMPARE(runs, kTransactionAttempts);
  }

  // A trigger on one node of a cluster that did not find the change log: run again on the next node (here
  // the same server twice in the list) and saved once; on a single server the same fault is the clerk's error.
  void missingLogOnNode_data() {
    QTest::addColumn<bool>("cluster");
    QTest::newRow("a server list: the next node") << true;
    QTest::newRow("one server: an error") << false;
  }
  void missingLogOnNode() {
    QFETCH(bool, cluster);
    VP_TRY(test::sql(QStringLiteral("DELETE FROM atev")));
    DbParams p = params_;
    if (cluster) p.host = QStringLiteral("127.0.0.1:%1,127.0.0.1:%1").arg(params_.port);
    Connection con(QStringLiteral("node"));
    VP_TRY(con.open(p));
    const int faults = transactionTally().triggerFaults;
    int runs = 0;
    bool threw = false;
    try {
      runTransaction(con, [&] {
        ++runs;
        con.execute(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2026-12-16', 'napló', '1')"));
        if (runs == 1)
          throw DbError(QStringLiteral("Adatbázis hiba történt."),
                        QStringLiteral("Table '%1_naplo.valtozas' doesn't exist").arg(params_.database),
                        QStringLiteral("1146"));
      });
    } catch (const DbError& e) {
      threw = true;
      QCOMPARE(e.nativeCode(), QStringLiteral("1146"));
    }
    QCOMPARE(threw, !cluster);
    QCOMPARE(runs, cluster ? 2 : 1);
    QCOMPARE(transactionTally().triggerFaults - faults, cluster ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM atev WHERE kategoria = 'napló'")), cluster ? 1 : 0);
  }

  // The session is killed right before its COMMIT: the COMMIT meets a lost connection, the outcome is
  // asked on a new session by the token (not saved: the fence goes in), and the transaction is run again
  // and saved once.
  void lostCommitResolved() {
    VP_TRY(test::sql(QStringLiteral("DELETE FROM atev")));
    Connection con(QStringLiteral("victim"));
    VP_TRY(con.open(params_));
    Connection killer(QStringLiteral("killer"));
    VP_TRY(killer.open(params_));
    const int notSaved = transactionTally().unknownNotSaved;
    int runs = 0;
    setBeforeCommitHook([&] {
      if (runs == 1) killer.execute(QStringLiteral("KILL %1").arg(con.threadId()));
    });
    VP_TRY(runTransaction(con, [&] {
      ++runs;
      con.execute(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2026-12-16', 'tok', '1')"));
    }));
    setBeforeCommitHook({});
    QCOMPARE(runs, 2);
    QCOMPARE(transactionTally().unknownNotSaved - notSaved, 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM atev WHERE kategoria = 'tok'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM commit_token WHERE origin = 'F'")), 1);
  }

  // Pieces of server work on two connections at once: each piece runs once, on both sessions; the first
  // error stops the taking of new pieces and reaches the caller; in a transaction all run on the caller's.
  void twoConnections() {
    Connection& con = Connection::zcon();
    for (const bool inTransaction : {false, true}) {
      std::mutex lock;
      QList<int> done;
      QSet<qint64> sessions;
      if (inTransaction) con.begin();
      VP_TRY(forEachOnTwoConnections(con, 12, [&](Connection& c, int i) {
        const qint64 id = c.scalar(QStringLiteral("SELECT CONNECTION_ID() + SLEEP(0.02) * 0")).toLongLong();
        std::lock_guard<std::mutex> hold(lock);
        done << i;
        sessions << id;
      }));
      if (inTransaction) con.rollback();
      std::sort(done.begin(), done.end());
      QCOMPARE(done.size(), 12);
      for (int i = 0; i < 12; ++i) QCOMPARE(done[i], i);
      QCOMPARE(sessions.size(), inTransaction ? 1 : 2);
    }
    std::atomic<int> ran{0};
    try {
      forEachOnTwoConnections(con, 40, [&](Connection& c, int i) {
        ++ran;
        c.scalar(QStringLiteral("SELECT SLEEP(0.01)"));
        if (i == 2) throw Error(QStringLiteral("a harmadik nem sikerült"));
      });
      QFAIL("the error did not reach the caller");
    } catch (const Error& e) {
      QCOMPARE(e.summary(), QStringLiteral("a harmadik nem sikerült"));
    }
    QVERIFY2(ran < 40, qPrintable(QString::number(ran)));
  }

  // init-db names the tables a cluster could not hold (it refuses only on a cluster).
  void clusterUnfit() {
    VP_TRY({
      test::sql(QStringLiteral("CREATE TABLE old_list (nev VARCHAR(20)) ENGINE=MyISAM"));
      const QStringList unfit = clusterUnfitTables(Connection::zcon());
      QCOMPARE(unfit.size(), 1);
      QVERIFY2(unfit[0].startsWith(u"old_list") && unfit[0].contains(u"MyISAM") && unfit[0].contains(u"elsődleges kulcs"),
               qPrintable(unfit[0]));
      test::sql(QStringLiteral("DROP TABLE old_list"));
      QVERIFY(clusterUnfitTables(Connection::zcon()).isEmpty());
    });
  }
};

QTEST_GUILESS_MAIN(TestTransactions)
#include "test_transactions.moc"
