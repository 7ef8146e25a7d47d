// The database layer against the real server: the comparison rules the program relies on, the
// connection surviving a server-side kill, the schema's idempotence and the password hashes.
#include <QtTest>

#include "app/messages.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/passwords.h"
#include "db/schema.h"
#include "support/testsupport.h"

using namespace vp;

class TestDb : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { test::setUpDatabase(); }

  void emptyDateEqualsOneBlank() {
    test::truncate({QStringLiteral("belsorsz")});
    test::sql(QStringLiteral("INSERT INTO belsorsz (sorszam, lezarva) VALUES ('1/26', ''), ('2/26', '2026-05-01')"));
    Dataset ds;
    ds.setSql(QStringLiteral("SELECT sorszam FROM belsorsz WHERE lezarva = :plezarva"));
    ds.setParam(QStringLiteral("plezarva"), QStringLiteral(" "));
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.text(0, QStringLiteral("sorszam")), QStringLiteral("1/26"));
  }

  void periodFilters_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QStringList>("expected");
    const QString like = QStringLiteral("SELECT datum FROM atev WHERE datum LIKE :a ORDER BY datum");
    const QString between = QStringLiteral("SELECT datum FROM atev WHERE datum BETWEEN :a AND :b ORDER BY datum");
    QTest::newRow("year") << like << "2023%" << "" << QStringList{"2023-01-01", "2023-06-15", "2023-12-31"};
    QTest::newRow("month") << like << "2023-12%" << "" << QStringList{"2023-12-31"};
    QTest::newRow("both ends") << between << "2023-01-01" << "2023-12-31"
                               << QStringList{"2023-01-01", "2023-06-15", "2023-12-31"};
  }
  void periodFilters() {
    QFETCH(QString, sql);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QStringList, expected);
    test::truncate({QStringLiteral("atev")});
    for (const char* d : {"2022-12-31", "2023-01-01", "2023-06-15", "2023-12-31", "2024-01-01"})
      test::sql(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES (:pd, 'K3', '10')"),
                {{QStringLiteral("pd"), QString::fromLatin1(d)}});
    Dataset ds;
    ds.setSql(sql);
    ds.setParam(QStringLiteral("a"), a);
    if (sql.contains(u":b")) ds.setParam(QStringLiteral("b"), b);
    ds.open();
    QStringList got;
    for (int r = 0; r < ds.recordCount(); ++r) got << ds.text(r, QStringLiteral("datum"));
    QCOMPARE(got, expected);
  }

  void newestFirstAndHungarianOrder() {
    test::truncate({QStringLiteral("bdolgozo")});
    for (const char* n : {"Dobos", "Csonka", "Cica", "Ábel", "Abonyi"})
      test::sql(QStringLiteral("INSERT INTO bdolgozo (nev) VALUES (:pnev)"), {{QStringLiteral("pnev"), QString::fromUtf8(n)}});
    Dataset ds;
    ds.setSql(QStringLiteral("SELECT nev FROM bdolgozo ORDER BY ID DESC"));
    ds.open();
    QCOMPARE(ds.text(0, QStringLiteral("nev")), QStringLiteral("Abonyi"));
    ds.setSql(QStringLiteral("SELECT nev FROM bdolgozo ORDER BY nev"));
    ds.open();
    QStringList got;
    for (ds.first(); !ds.eof(); ds.next()) got << ds.fieldText(QStringLiteral("nev"));
    // C < Cs < D, and A/Á sort together.
    QCOMPARE(got, (QStringList{"Ábel", "Abonyi", "Cica", "Csonka", "Dobos"}));
  }

  void emptyTextIsNotNull() {
    test::truncate({QStringLiteral("tceg")});
    test::sql(QStringLiteral("INSERT INTO tceg (ceg) VALUES (:pceg)"), {{QStringLiteral("pceg"), QString()}});
    QCOMPARE(Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM tceg WHERE ceg = ''")).toInt(), 1);
  }

  void survivesServerKill() { VP_TRY(survivesServerKillBody()) }

  // The session killed in the middle of a transaction: COMMIT is never sent again on a new session, the
  // caller sees the loss (in the clerk's words), nothing of the transaction is saved, and a caller that
  // catches the error cannot go on writing in autocommit until it has rolled back.
  void killedBeforeCommit_data() {
    QTest::addColumn<int>("idleMs");
    QTest::newRow("commit after an idle second") << 1100;
    QTest::newRow("commit at once") << 0;
  }
  void killedBeforeCommit() {
    QFETCH(int, idleMs);
    Connection& con = Connection::zcon();
    VP_TRY(test::truncate({QStringLiteral("tceg")}));
    const int reconnectsBefore = con.reconnects();
    QString summary;
    bool goingOnRefused = false;
    bool committed = false;
    {
      TransactionGuard tx(con);
      VP_TRY({
        con.execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('első')"));
        con.execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('második')"));
        Connection killer(QStringLiteral("killer"));
        killer.open(test::serverParams());
        killer.execute(QStringLiteral("KILL %1").arg(con.threadId()));
      });
      if (idleMs > 0) QTest::qWait(idleMs);
      try {
        tx.commit();
        committed = true;
      } catch (const DbError& e) {
        summary = e.summary();
        try {
          con.execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('harmadik')"));
        } catch (const DbError&) {
          goingOnRefused = true;
        }
      }
      QVERIFY(con.transactionLost() || committed);
    }  // the guard rolls back: the loss is acknowledged
    QVERIFY2(!committed, "commit() returned normally on a killed session");
    QCOMPARE(summary, connectionLostText());
    QVERIFY(goingOnRefused);
    QCOMPARE(con.reconnects(), reconnectsBefore);  // nothing was sent on a new session
    QVERIFY(!con.transactionLost());
    // After the rollback the connection comes back for the next command, and nothing was saved.
    int rows = -1;
    VP_TRY(rows = con.scalar(QStringLiteral("SELECT COUNT(*) FROM tceg")).toInt());
    QCOMPARE(rows, 0);
    QCOMPARE(con.reconnects(), reconnectsBefore + 1);
  }

  // A write refused for a lost connection tells the clerk so; the technical detail stays behind "Részletek".
  void lostConnectionMessage() {
    Connection& con = Connection::zcon();
    test::MessageLog log;
    const bool ok = guarded(nullptr, [&] {
      TransactionGuard tx(con);
      con.execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('x')"));
      Connection killer(QStringLiteral("killer"));
      killer.open(test::serverParams());
      killer.execute(QStringLiteral("KILL %1").arg(con.threadId()));
      con.execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('y')"));
      tx.commit();
    });
    QVERIFY(!ok);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown[0].text, QStringLiteral("A kapcsolat az adatbázissal megszakadt, próbálja újra."));
    QVERIFY2(log.shown[0].detail.contains(u"INSERT INTO tceg"), qPrintable(log.shown[0].detail));
    QVERIFY(!con.transactionLost());
  }

 private:
  void survivesServerKillBody() {
    Connection& con = Connection::zcon();
    con.execute(QStringLiteral("SET SESSION group_concat_max_len = 1024"));
    const qint64 before = con.threadId();
    {
      Connection killer(QStringLiteral("killer"));
      killer.open(test::serverParams());
      killer.execute(QStringLiteral("KILL %1").arg(before));
    }
    // Reads and writes both go through once the connection is back.
    QCOMPARE(con.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    QVERIFY(con.threadId() != before);
    QCOMPARE(con.scalar(QStringLiteral("SELECT @@SESSION.group_concat_max_len")).toLongLong(), 1048576LL);
    QCOMPARE(con.scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains(u"ONLY_FULL_GROUP_BY"), false);
    QCOMPARE(con.scalar(QStringLiteral("SELECT @@SESSION.collation_connection")).toString(),
             QStringLiteral("utf8mb4_hungarian_ci"));
    const qint64 second = con.threadId();
    {
      Connection killer(QStringLiteral("killer"));
      killer.open(test::serverParams());
      killer.execute(QStringLiteral("KILL %1").arg(second));
    }
    // A list without parameters (kept as the client library's own result) also comes back.
    Dataset list;
    list.setSql(QStringLiteral("SELECT 1 AS egy"));
    list.open();
    QCOMPARE(list.value(0, QStringLiteral("egy")).toInt(), 1);
    const qint64 third = con.threadId();
    QVERIFY(third != second);
    {
      Connection killer(QStringLiteral("killer"));
      killer.open(test::serverParams());
      killer.execute(QStringLiteral("KILL %1").arg(third));
    }
    QTest::qWait(1100);  // idle long enough for the liveness check before a write
    test::truncate({QStringLiteral("tceg")});
    QCOMPARE(con.execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('Kft')")), 1);
  }

 private slots:
  // A statement keeps its rows as the client library returned them and converts cells when read,
  // with parameters or without: both must give the same values.
  void bothResultPathsAgree() {
    test::truncate({QStringLiteral("beszallitasok")});
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, db, kg) VALUES "
                             "('2026-01-02', 7, 'Őri Ödön Kft.', 25, '12,5'), ('2026-01-03', NULL, '', 40, '')"));
    const QString select = QStringLiteral(
        "SELECT datum, ora, tenyeszet, db, SUM(db) OVER () AS osszes, COUNT(*) OVER () AS n, kg, "
        "CAST('2026-05-06' AS DATE) AS nap, 2.5 AS tort FROM beszallitasok %1 ORDER BY ID");
    Dataset plain;
    plain.setSql(select.arg(QString()));
    plain.open();
    Dataset bound;
    bound.setSql(select.arg(QStringLiteral("WHERE 1 = :pone")));
    bound.setParam(QStringLiteral("pone"), 1);
    bound.open();
    QCOMPARE(plain.recordCount(), 2);
    QCOMPARE(plain.fieldNames(), bound.fieldNames());
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < plain.fieldNames().size(); ++c) {
        const QVariant a = plain.value(r, c);
        const QVariant b = bound.value(r, c);
        QVERIFY2(a.toString() == b.toString() && a.isNull() == b.isNull(),
                 qPrintable(QStringLiteral("row %1 %2: '%3' vs '%4'").arg(r).arg(plain.fieldNames()[c], a.toString(), b.toString())));
      }
    }
    QCOMPARE(plain.value(0, QStringLiteral("tenyeszet")).toString(), QStringLiteral("Őri Ödön Kft."));
    QCOMPARE(plain.value(0, QStringLiteral("db")).typeId(), int(QMetaType::Int));
    QCOMPARE(plain.value(0, QStringLiteral("osszes")).toDouble(), 65.0);
    QVERIFY(plain.value(1, QStringLiteral("ora")).isNull());
    QCOMPARE(plain.data(plain.index(1, 1)).toString(), QString());
    const char* raw = nullptr;
    int bytes = 0;
    QVERIFY(plain.rawText(0, 2, &raw, &bytes));
    QCOMPARE(QString::fromUtf8(raw, bytes), QStringLiteral("Őri Ödön Kft."));
    QVERIFY(bound.rawText(0, 2, &raw, &bytes));
    QVERIFY(!plain.rawText(0, 8, &raw, &bytes));  // a decimal is shown in a form of its own
  }

  // Parameter values are written into the statement as literals: whatever a text holds comes back
  // verbatim and changes nothing of the statement; numbers, dates and NULL keep their meaning.
  void parameterValuesAsLiterals_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quotes") << QVariant(QStringLiteral("O'Brien \"Kft\" `x`")) << "O'Brien \"Kft\" `x`";
    QTest::newRow("backslash") << QVariant(QStringLiteral("C:\\temp\\'")) << "C:\\temp\\'";
    QTest::newRow("injection") << QVariant(QStringLiteral("' OR 1=1; DROP TABLE atev; -- ")) << "' OR 1=1; DROP TABLE atev; -- ";
    QTest::newRow("comment and placeholder") << QVariant(QStringLiteral("/* :b */ # :c")) << "/* :b */ # :c";
    QTest::newRow("wildcards") << QVariant(QStringLiteral("100%_")) << "100%_";
    QTest::newRow("emoji, combining") << QVariant(QStringLiteral("🐖 e\u0301")) << QStringLiteral("🐖 e\u0301");
    QTest::newRow("control bytes") << QVariant(QString::fromUtf8("a\0b\nc\x1a", 7)) << QString::fromUtf8("a\0b\nc\x1a", 7);
    QTest::newRow("null text") << QVariant(QString()) << "";
    QTest::newRow("whole number") << QVariant(-42) << "-42";
    QTest::newRow("fraction") << QVariant(0.1) << "0.1";
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "2024-02-29";
    QTest::newRow("null number") << QVariant(QMetaType(QMetaType::Int)) << "NULL";
  }
  void parameterValuesAsLiterals() {
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    Dataset ds;
    ds.setSql(QStringLiteral("SELECT ':v -- :v' AS kept, IFNULL(:v, 'NULL') AS v, :v = :v AS same, "
                             "CAST(:v AS CHAR) = CAST(:v AS CHAR) AS twice /* :nincs */"));
    ds.setParam(QStringLiteral("v"), value);
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.text(0, QStringLiteral("kept")), QStringLiteral(":v -- :v"));
    QString got = ds.text(0, QStringLiteral("v"));
    if (value.typeId() == QMetaType::Double) got = QString::number(got.toDouble());
    QCOMPARE(got, expected);
  }
  void parameterTypesCompareAsBound() {
    test::truncate({QStringLiteral("atev")});
    test::sql(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-02-29', 'K3', '10'), ('2024-03-01', 'K1', '5')"));
    Dataset ds;
    ds.setSql(QStringLiteral("SELECT kategoria FROM atev WHERE datum = :d AND ID > :id AND 0.1 = :f ORDER BY ID"));
    ds.setParam(QStringLiteral("d"), QDate(2024, 2, 29));
    ds.setParam(QStringLiteral("id"), 0);
    ds.setParam(QStringLiteral("f"), 0.1);
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.text(0, QStringLiteral("kategoria")), QStringLiteral("K3"));
    // A placeholder without a value is refused before anything runs.
    Dataset missing;
    missing.setSql(QStringLiteral("SELECT kategoria FROM atev WHERE datum = :d AND kategoria = :k"));
    missing.setParam(QStringLiteral("d"), QDate(2024, 2, 29));
    QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
  }

  // A statement sent ahead is answered once and read by the open() of the same statement; anything
  // else on the connection meanwhile (a write, a transaction, other parameters, a lost session) drops
  // the answer, and the list then shows what the server holds at that moment.
  void statementSentAhead() {
    Connection& con = Connection::zcon();
    test::truncate({QStringLiteral("atev")});
    test::sql(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-02-29', 'K3', '10')"));
    const auto selects = [&] {
      QSqlQuery q = con.run(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
      return q.next() ? q.value(1).toLongLong() : -1;
    };
    Dataset ds;
    ds.setSql(QStringLiteral("SELECT kategoria FROM atev WHERE datum = :d ORDER BY ID"));
    ds.setParam(QStringLiteral("d"), QDate(2024, 2, 29));
    auto categories = [&] {
      QStringList out;
      for (int r = 0; r < ds.recordCount(); ++r) out << ds.text(r, QStringLiteral("kategoria"));
      return out;
    };
    // Read, not asked again.
    qint64 before = selects();
    ds.sendAhead();
    VP_TRY(ds.open());
    QCOMPARE(selects() - before, 1);
    QCOMPARE(categories(), QStringList{QStringLiteral("K3")});
    // A write in between: dropped, and the list run again sees the new row.
    ds.sendAhead();
    QCOMPARE(con.execute(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-02-29', 'K1', '5')")), 1);
    VP_TRY(ds.open());
    QCOMPARE(categories(), (QStringList{QStringLiteral("K3"), QStringLiteral("K1")}));
    // A transaction in between, and a list of other parameters.
    ds.sendAhead();
    {
      TransactionGuard tx(con);
      QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM atev")).toInt(), 2);
    }
    ds.sendAhead();
    Dataset other;
    other.setSql(ds.sql());
    other.setParam(QStringLiteral("d"), QDate(2024, 3, 1));
    VP_TRY(other.open());
    QCOMPARE(other.recordCount(), 0);
    VP_TRY(ds.open());
    QCOMPARE(categories().size(), 2);
    // The session lost after sending: the list comes back on a new one.
    const qint64 session = con.threadId();
    ds.sendAhead();
    {
      Connection killer(QStringLiteral("killer"));
      killer.open(test::serverParams());
      killer.execute(QStringLiteral("KILL %1").arg(session));
    }
    VP_TRY(ds.open());
    QCOMPARE(categories().size(), 2);
    QCOMPARE(con.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
  }

  void schemaTwiceChangesNothing() {
    Connection& con = Connection::zcon();
    const auto snapshot = [&] {
      QStringList out;
      QSqlQuery q = con.run(QStringLiteral(
          "SELECT table_name, column_name, column_type, collation_name FROM information_schema.columns "
          "WHERE table_schema = DATABASE() ORDER BY table_name, ordinal_position"));
      while (q.next()) out << q.value(0).toString() + u'.' + q.value(1).toString() + u' ' + q.value(2).toString() + u' ' + q.value(3).toString();
      out << con.scalar(QStringLiteral("SELECT COUNT(*) FROM belsor")).toString();
      return out;
    };
    const QStringList before = snapshot();
    QCOMPARE(applySchema(con), schemaTargetVersion());
    QCOMPARE(snapshot(), before);
    QCOMPARE(con.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toInt(), 1);
    QVERIFY(before.contains(QStringLiteral("beszallitasok.szallosszeg varchar(30) utf8mb4_hungarian_ci")));
  }

  void passwordHashes() {
    const QString h = hashPassword(QStringLiteral("titok "));
    QVERIFY(isPasswordHash(h));
    QVERIFY(!h.contains(u"titok"));
    QVERIFY(verifyPassword(h, QStringLiteral("titok ")));
    QVERIFY(!verifyPassword(h, QStringLiteral("titok")));  // a trailing blank matters
    QVERIFY(!verifyPassword(QStringLiteral("titok "), QStringLiteral("titok ")));  // clear text is no hash
  }
};

QTEST_GUILESS_MAIN(TestDb)
#include "test_db.moc"
