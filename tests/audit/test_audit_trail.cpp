// The change log: what a change through the screens records (a recording, a correction and a delete in
// an editable list, a booking in a transaction, a rolled-back one), a direct SQL change from outside, the
// program's account refused any change of the log, six workstations writing at once, the check of the
// log against the tables, the prune, and the triggers following the tables' columns.
#include <QDateEdit>
#include <QRandomGenerator>
#include <QToolButton>
#include <QSysInfo>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "app/editable_grid.h"
#include "app/startup.h"
#include "db/audit.h"
#include "db/schema.h"
#include "hygiene/stunning_checks.h"
#include "slaughter/slaughter_booking.h"
#include "slaughter/slaughter_registration.h"
#include "../slaughter/fixtures.h"

namespace {

struct Record {
  qint64 id = 0;
  QString user, source, host, station, account, table, kind;
  qint64 row = 0;
  qint64 session = 0;
  vp::audit::Values before, after;
  bool hasBefore = false, hasAfter = false;
};

QList<Record> records(const QString& where = QStringLiteral("1"), const vp::Params& p = {},
                      vp::Connection& con = vp::Connection::zcon()) {
  QSqlQuery q = con.run(QStringLiteral("SELECT id, felhasznalo, forras, gep, allomas, fiok, tabla, sor, muvelet, kapcsolat, "
                                       "elotte, utana FROM %1 WHERE %2 ORDER BY id")
                            .arg(vp::audit::trailTable(con), where),
                        p);
  QList<Record> out;
  while (q.next()) {
    Record r;
    r.id = q.value(0).toLongLong();
    r.user = q.value(1).toString();
    r.source = q.value(2).toString();
    r.host = q.value(3).toString();
    r.station = q.value(4).toString();
    r.account = q.value(5).toString();
    r.table = q.value(6).toString();
    r.row = q.value(7).toLongLong();
    r.kind = q.value(8).toString();
    r.session = q.value(9).toLongLong();
    r.hasBefore = !q.value(10).isNull();
    r.hasAfter = !q.value(11).isNull();
    r.before = vp::audit::parseValues(q.value(10).toString());
    r.after = vp::audit::parseValues(q.value(11).toString());
    out << r;
  }
  return out;
}

qint64 lastId() {
  return vp::Connection::zcon().scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1").arg(vp::audit::trailTable(vp::Connection::zcon()))).toLongLong();
}

QList<Record> since(qint64 id) { return records(QStringLiteral("id > :pid"), {{QStringLiteral("pid"), id}}); }

QString keys(const vp::audit::Values& v) { return QStringList(v.keys()).join(u','); }

}  // namespace

class TestAuditTrail : public QObject {
  Q_OBJECT
  vp::test::ProgramDir dir_;
  vp::DbParams params_;

 private slots:
  void initTestCase() {
    dir_.write(QStringLiteral("config.ini"), "[CHAT]\nusername=Porta-1\n");
    vp::Settings::current().reload();
    VP_TRY(params_ = vp::test::setUpDatabase());
    vp::identifyWorkstation(vp::Connection::zcon(), QStringLiteral("Teszt Elek"));
  }
  void init() {
    VP_TRY(vp::test::truncate({QStringLiteral("kabito"), QStringLiteral("vagas"), QStringLiteral("beszallitasok"),
                               QStringLiteral("kobzas")}));
  }

  // A check recorded on the screen, corrected in its list and deleted there: three records, each naming
  // the user, the workstation and the row; the correction holds only the column that changed.
  void recordingCorrectionDelete() {
    vp::test::MessageLog log;
    vp::hygiene::Form56 f;
    f.show();
    fx::child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 12, 1));
    fx::edit(&f, "LabeledEdit2")->setText(QStringLiteral("228"));
    fx::edit(&f, "LabeledEdit3")->setText(QStringLiteral("1.31"));
    const qint64 start = lastId();
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    const qint64 row = fx::scalar(QStringLiteral("SELECT ID FROM kabito")).toLongLong();
    auto* g = fx::child<vp::EditableGrid>(&f, "DBGrid1");
    auto* nav = fx::child<vp::DBNavigator>(&f, "DBNavigator1");
    QVERIFY(g->selectId(row));
    g->setCurrentValue(QStringLiteral("feszultseg"), QStringLiteral("231"));
    nav->button(vp::DBNavigator::Post)->click();
    log.answers.push_back(QMessageBox::Yes);
    nav->button(vp::DBNavigator::Delete)->click();
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM kabito")).toInt(), 0);

    const QList<Record> r = since(start);
    QCOMPARE(r.size(), 3);
    for (const Record& x : r) {
      QCOMPARE(x.user, QStringLiteral("Teszt Elek"));
      QCOMPARE(x.source, QStringLiteral("program"));
      QCOMPARE(x.host, QSysInfo::machineHostName().left(255));
      QCOMPARE(x.station, QStringLiteral("Porta-1"));
      QCOMPARE(x.table, QStringLiteral("kabito"));
      QCOMPARE(x.row, row);
    }
    QCOMPARE(r[0].kind, QStringLiteral("I"));
    QVERIFY(!r[0].hasBefore);
    QCOMPARE(keys(r[0].after), QStringLiteral("aramer,datum,fenyhang,feszultseg,frekvencia,kabmertek"));
    QCOMPARE(r[0].after.value(QStringLiteral("datum")).toString(), QStringLiteral("2026-12-01"));
    QCOMPARE(r[0].after.value(QStringLiteral("feszultseg")).toString(), QStringLiteral("228"));
    QCOMPARE(r[1].kind, QStringLiteral("U"));
    QCOMPARE(keys(r[1].before), QStringLiteral("feszultseg"));
    QCOMPARE(r[1].before.value(QStringLiteral("feszultseg")).toString(), QStringLiteral("228"));
    QCOMPARE(r[1].after.value(QStringLiteral("feszultseg")).toString(), QStringLiteral("231"));
    QCOMPARE(r[2].kind, QStringLiteral("D"));
    QVERIFY(!r[2].hasAfter);
    QCOMPARE(r[2].before.value(QStringLiteral("feszultseg")).toString(), QStringLiteral("231"));
    QCOMPARE(r[2].before.value(QStringLiteral("aramer")).toString(), QStringLiteral("1.31"));
    f.close();
  }

  // A correction that changes only the case, an accent or trailing blanks of a text is a change (the
  // collation would call them equal), and so is an empty text becoming NULL or back; an update that
  // changes nothing leaves no record. A null QString stands for NULL.
  void byteChangesOnly_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("records");
    QTest::newRow("case") << "megfelelő" << "Megfelelő" << 1;
    QTest::newRow("trailing blank") << "nem" << "nem " << 1;
    QTest::newRow("accent") << "fel" << "fél" << 1;
    QTest::newRow("empty to null") << "" << QString() << 1;
    QTest::newRow("null to empty") << QString() << "" << 1;
    QTest::newRow("same") << "igen" << "igen" << 0;
    QTest::newRow("null stays null") << QString() << QString() << 0;
  }
  void byteChangesOnly() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, records);
    auto value = [](const QString& v) { return v.isNull() ? QStringLiteral("NULL") : QStringLiteral(":p"); };
    auto param = [](const QString& v) { return v.isNull() ? vp::Params{} : vp::Params{{QStringLiteral("p"), v}}; };
    VP_TRY(vp::test::sql(QStringLiteral("INSERT INTO kabito (datum, kabmertek) VALUES ('2026-12-01', %1)").arg(value(from)), param(from)));
    const qint64 start = lastId();
    VP_TRY(vp::test::sql(QStringLiteral("UPDATE kabito SET kabmertek = %1").arg(value(to)), param(to)));
    const QList<Record> r = since(start);
    QCOMPARE(r.size(), records);
    if (!records) return;
    QCOMPARE(keys(r[0].before), QStringLiteral("kabmertek"));
    const QVariant was = r[0].before.value(QStringLiteral("kabmertek")), now = r[0].after.value(QStringLiteral("kabmertek"));
    QCOMPARE(was.isNull(), from.isNull());
    QCOMPARE(now.isNull(), to.isNull());
    QCOMPARE(was.toString(), from);
    QCOMPARE(now.toString(), to);
  }

  // A booking writes the issue and closes the delivery in one transaction: both records, from one session.
  // A booking whose closing the database refuses rolls back, and leaves no record either.
  void bookingInTransaction_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("booked") << false;
    QTest::newRow("rolled back") << true;
  }
  void bookingInTransaction() {
    QFETCH(bool, refused);
    fx::Delivery d;
    fx::addDelivery(d);
    if (refused)
      vp::test::sql(QStringLiteral("CREATE TRIGGER no_close BEFORE UPDATE ON beszallitasok FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'closing refused'"));
    const qint64 start = lastId();
    {
      vp::test::MessageLog log;
      vp::slaughter::Form16 f;
      fx::clickDelivery(&f, d.sorsz);
      fx::edit(&f, "LabeledEdit4")->setText(QStringLiteral("40"));
      QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
      QCOMPARE(log.errors(), refused ? 1 : 0);
    }
    if (refused) vp::test::sql(QStringLiteral("DROP TRIGGER no_close"));
    const QList<Record> r = since(start);
    if (refused) {
      QCOMPARE(r.size(), 0);
      QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), 0);
      return;
    }
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].table + r[0].kind, QStringLiteral("vagasI"));
    QCOMPARE(r[0].after.value(QStringLiteral("db")).toString(), QStringLiteral("40"));
    QCOMPARE(r[1].table + r[1].kind, QStringLiteral("beszallitasokU"));
    QCOMPARE(r[1].before.value(QStringLiteral("levagott")).toString(), QStringLiteral("N"));
    QCOMPARE(r[1].after.value(QStringLiteral("levagott")).toString(), QStringLiteral("Y"));
    QCOMPARE(r[0].session, r[1].session);
    QCOMPARE(r[1].user, QStringLiteral("Teszt Elek"));
  }

  // A change made with plain SQL, by a session that named nobody, is recorded as from outside the
  // program, with the database account that made it.
  void directSqlIsOutside() {
    VP_TRY(vp::test::sql(QStringLiteral("INSERT INTO kabito (datum, aramer) VALUES ('2026-12-02', '1.30')")));
    const qint64 start = lastId();
    vp::Connection raw(QStringLiteral("direct-sql"));
    VP_TRY({
      raw.open(params_);
      raw.execute(QStringLiteral("UPDATE kabito SET aramer = '1.50'"));
    });
    const QList<Record> r = since(start);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].user, vp::audit::outsideUser());
    QCOMPARE(r[0].source, vp::audit::outsideUser());
    QCOMPARE(r[0].station, QString());
    QVERIFY2(r[0].account.startsWith(params_.user + u'@'), qPrintable(r[0].account));
    QCOMPARE(r[0].after.value(QStringLiteral("aramer")).toString(), QStringLiteral("1.50"));
  }

  // The program's account, with every right on the plant's database and only reading on the log's, writes
  // the plant's tables (its changes recorded through the triggers) but may not change the log.
  void programAccountCannotAlterTheLog_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("update") << "UPDATE %1 SET felhasznalo = 'senki'";
    QTest::newRow("delete") << "DELETE FROM %1";
    QTest::newRow("insert") << "INSERT INTO %1 (ido, tabla, sor, muvelet) VALUES (NOW(), 'kabito', 1, 'I')";
    QTest::newRow("truncate") << "TRUNCATE TABLE %1";
    QTest::newRow("drop") << "DROP TABLE %1";
  }
  void programAccountCannotAlterTheLog() {
    QFETCH(QString, statement);
    vp::Connection& admin = vp::Connection::zcon();
    const QString account = QStringLiteral("vp_prog_naplo");
    const QString password = QStringLiteral("Pw%1x").arg(QRandomGenerator::global()->generate());
    const QString db = params_.database;
    VP_TRY({
      admin.execute(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(account));
      admin.execute(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(account, password));
      admin.execute(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'127.0.0.1'").arg(db, account));
      admin.execute(QStringLiteral("GRANT SELECT ON `%1_naplo`.* TO '%2'@'127.0.0.1'").arg(db, account));
    });
    const qint64 before = fx::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(vp::audit::trailTable(admin))).toLongLong();
    const qint64 start = lastId();
    {
      vp::Connection prog(QStringLiteral("program-account"));
      vp::DbParams p = params_;
      p.user = account;
      p.password = password;
      vp::SessionIdentity id;
      id.user = QStringLiteral("Kiss Anna");
      id.source = QStringLiteral("program");
      prog.setIdentity(id);
      VP_TRY({
        prog.open(p);
        prog.execute(QStringLiteral("INSERT INTO kabito (datum) VALUES ('2026-12-03')"));
      });
      QString code;
      try {
        prog.execute(statement.arg(vp::audit::trailTable(prog)));
      } catch (const vp::DbError& e) {
        code = e.nativeCode();
      }
      QVERIFY2(code == u"1142" || code == u"1044", qPrintable(QStringLiteral("not refused: ") + code));
      QString pruneRefusal;
      try {
        vp::audit::prune(prog, QDate::currentDate());
      } catch (const vp::DbError& e) {
        pruneRefusal = e.summary();
      }
      QVERIFY2(pruneRefusal.contains(QStringLiteral("csak az adatbázis rendszergazdája")), qPrintable(pruneRefusal));
      // Nor does it make triggers that would write the log with its own rights (and so refuse every write).
      VP_TRY(admin.execute(QStringLiteral("DROP TRIGGER vp_naplo_kabito_u")));
      QString syncRefusal;
      try {
        vp::audit::syncTriggers(prog);
      } catch (const vp::DbError& e) {
        syncRefusal = e.summary();
      }
      QVERIFY2(syncRefusal.contains(QStringLiteral("rendszergazdájának fiókjával")), qPrintable(syncRefusal));
      QStringList remade;
      VP_TRY(remade = vp::audit::syncTriggers(admin));
      QCOMPARE(remade, QStringList{QStringLiteral("kabito")});
      // What it read of the log is still what the triggers wrote.
      const QList<Record> mine = records(QStringLiteral("felhasznalo = 'Kiss Anna' AND id > :pid"), {{QStringLiteral("pid"), start}}, prog);
      QCOMPARE(mine.size(), 1);
      QVERIFY(mine[0].account.startsWith(account + u'@'));
    }
    VP_TRY(admin.execute(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(account)));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(vp::audit::trailTable(admin))).toLongLong(), before + 1);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE felhasznalo = 'senki'").arg(vp::audit::trailTable(admin))).toInt(), 0);
  }

  // Six workstations, each with its own connection, raise counters of the same few rows, add rows and roll
  // some of their transactions back, all at once. Every committed change has exactly one record, named
  // after its workstation, and each row's records follow its commits: the counter goes 1, 2, 3, … .
  void sixWorkstationsAtOnce() {
    constexpr int kStations = 6;
    constexpr int kOps = 40;
    constexpr int kRows = 4;
    VP_TRY({
      for (int i = 0; i < kRows; ++i) vp::test::sql(QStringLiteral("INSERT INTO kobzas (datum, sorintra, db) VALUES ('2026-12-01', 'számláló', 0)"));
    });
    const qint64 start = lastId();
    std::vector<int> committed(kStations, 0), inserted(kStations, 0);
    QStringList failures;
    std::mutex failMutex;
    std::vector<std::thread> threads;
    const vp::DbParams params = params_;
    const qint64 firstRow = fx::scalar(QStringLiteral("SELECT MIN(ID) FROM kobzas")).toLongLong();
    for (int w = 0; w < kStations; ++w) {
      threads.emplace_back([&, w] {
        vp::Connection con(QStringLiteral("station-%1").arg(w));
        vp::SessionIdentity id;
        id.user = QStringLiteral("felhasználó %1").arg(w);
        id.station = QStringLiteral("állomás %1").arg(w);
        id.source = QStringLiteral("program");
        con.setIdentity(id);
        std::mt19937 rnd(unsigned(w) * 31u + 7u);
        try {
          con.open(params);
          for (int i = 0; i < kOps; ++i) {
            const qint64 row = firstRow + qint64(rnd() % kRows);
            const vp::Params p{{QStringLiteral("pid"), row}};
            switch (i % 4) {
              case 0:  // a plain correction
                con.execute(QStringLiteral("UPDATE kobzas SET db = db + 1 WHERE ID = :pid"), p);
                ++committed[size_t(w)];
                break;
              case 1: {  // a new row and a correction in one transaction
                vp::TransactionGuard tx(con);
                con.execute(QStringLiteral("INSERT INTO kobzas (datum, sorintra, db) VALUES ('2026-12-02', :ps, 1)"),
                            {{QStringLiteral("ps"), QStringLiteral("új %1").arg(w)}});
                con.execute(QStringLiteral("UPDATE kobzas SET db = db + 1 WHERE ID = :pid"), p);
                tx.commit();
                ++committed[size_t(w)];
                ++inserted[size_t(w)];
                break;
              }
              case 2: {  // given up: rolled back
                vp::TransactionGuard tx(con);
                con.execute(QStringLiteral("UPDATE kobzas SET db = db + 1 WHERE ID = :pid"), p);
                break;
              }
              default:
                std::this_thread::sleep_for(std::chrono::microseconds(rnd() % 500));
                con.execute(QStringLiteral("UPDATE kobzas SET db = db + 1 WHERE ID = :pid"), p);
                ++committed[size_t(w)];
            }
          }
        } catch (const vp::Error& e) {
          std::lock_guard<std::mutex> lock(failMutex);
          failures << e.summary() + u' ' + e.detail();
        }
      });
    }
    for (std::thread& t : threads) t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

    const QList<Record> r = since(start);
    int updates = 0, inserts = 0;
    QHash<QString, int> perUser;
    QHash<qint64, int> counter;  // row -> the last counter value its records gave
    for (const Record& x : r) {
      QCOMPARE(x.table, QStringLiteral("kobzas"));
      QVERIFY2(x.user == QString(x.station).replace(QStringLiteral("állomás"), QStringLiteral("felhasználó")), qPrintable(x.user));
      if (x.kind == u"I") {
        ++inserts;
        continue;
      }
      QCOMPARE(x.kind, QStringLiteral("U"));
      ++updates;
      ++perUser[x.user];
      const int was = x.before.value(QStringLiteral("db")).toInt();
      const int now = x.after.value(QStringLiteral("db")).toInt();
      QCOMPARE(was, counter.value(x.row, 0));
      QCOMPARE(now, was + 1);
      counter[x.row] = now;
    }
    int totalCommitted = 0, totalInserted = 0;
    for (int w = 0; w < kStations; ++w) {
      totalCommitted += committed[size_t(w)];
      totalInserted += inserted[size_t(w)];
      QCOMPARE(perUser.value(QStringLiteral("felhasználó %1").arg(w)), committed[size_t(w)]);
    }
    QCOMPARE(updates, totalCommitted);
    QCOMPARE(inserts, totalInserted);
    for (auto it = counter.begin(); it != counter.end(); ++it)
      QCOMPARE(fx::scalar(QStringLiteral("SELECT db FROM kobzas WHERE ID = :p"), {{QStringLiteral("p"), it.key()}}).toInt(), it.value());
    qInfo("stations=%d committed=%d inserted=%d records=%d", kStations, totalCommitted, totalInserted, int(r.size()));
  }

  // The check finds a change the log missed (made while a trigger was away) and a row deleted unseen;
  // a log that agrees passes. The prune keeps each row's state on the day as one starting record, writes a
  // record of its own, and the check still passes.
  void verifyAndPrune() {
    vp::Connection& con = vp::Connection::zcon();
    VP_TRY({
      for (int i = 0; i < 3; ++i) vp::test::sql(QStringLiteral("INSERT INTO kabito (datum, aramer) VALUES ('2026-12-05', :p)"), {{QStringLiteral("p"), QString::number(i)}});
      vp::test::sql(QStringLiteral("UPDATE kabito SET fenyhang = 'igen'"));
    });
    QVERIFY(vp::audit::verify(con).ok());
    const qint64 first = fx::scalar(QStringLiteral("SELECT MIN(ID) FROM kabito")).toLongLong();
    VP_TRY({
      con.execute(QStringLiteral("DROP TRIGGER vp_naplo_kabito_u"));
      con.execute(QStringLiteral("DROP TRIGGER vp_naplo_kabito_d"));
      con.execute(QStringLiteral("UPDATE kabito SET aramer = 'kézzel' WHERE ID = :p"), {{QStringLiteral("p"), first}});
      con.execute(QStringLiteral("DELETE FROM kabito WHERE ID = :p"), {{QStringLiteral("p"), first + 1}});
    });
    vp::audit::VerifyResult bad;
    VP_TRY(bad = vp::audit::verify(con));
    QCOMPARE(bad.missingTriggers, (QStringList{QStringLiteral("vp_naplo_kabito_u"), QStringLiteral("vp_naplo_kabito_d")}));
    QCOMPARE(bad.differences.size(), 2);
    QCOMPARE(bad.differences[0].row, first);
    QVERIFY2(bad.differences[0].what.contains(QStringLiteral("aramer")) && bad.differences[0].what.contains(QStringLiteral("kézzel")),
             qPrintable(bad.differences[0].what));
    QCOMPARE(bad.differences[1].row, first + 1);
    QStringList remade;
    VP_TRY(remade = vp::audit::syncTriggers(con));
    QCOMPARE(remade, QStringList{QStringLiteral("kabito")});
    // Put right by an administrator, in the open: the log then agrees again.
    VP_TRY({
      con.execute(QStringLiteral("UPDATE kabito SET aramer = '0' WHERE ID = :p"), {{QStringLiteral("p"), first}});
      con.execute(QStringLiteral("INSERT INTO kabito (ID, datum, aramer, fenyhang) VALUES (:p, '2026-12-05', '1', 'igen')"),
                  {{QStringLiteral("p"), first + 1}});
    });
    QVERIFY(vp::audit::verify(con).ok());

    // Age the records of the first two rows and prune them.
    const QString trail = vp::audit::trailTable(con);
    VP_TRY(con.execute(QStringLiteral("UPDATE %1 SET ido = '2020-01-01' WHERE tabla = 'kabito' AND sor IN (:a, :b)").arg(trail),
                       {{QStringLiteral("a"), first}, {QStringLiteral("b"), first + 1}}));
    vp::audit::PruneResult pr;
    VP_TRY(pr = vp::audit::prune(con, QDate(2021, 1, 1)));
    QVERIFY(pr.deleted >= 4);
    QCOMPARE(pr.merged, 2);
    const QList<Record> kept = records(QStringLiteral("tabla = 'kabito' AND sor = :p"), {{QStringLiteral("p"), first}});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].kind, QStringLiteral("A"));
    QCOMPARE(kept[0].after.value(QStringLiteral("aramer")).toString(), QStringLiteral("0"));
    QCOMPARE(kept[0].after.value(QStringLiteral("fenyhang")).toString(), QStringLiteral("igen"));
    const QList<Record> pruned = records(QStringLiteral("muvelet = 'T'"));
    QCOMPARE(pruned.size(), 1);
    QCOMPARE(pruned[0].after.value(QStringLiteral("nap_elott")).toString(), QStringLiteral("2021-01-01"));
    QVERIFY(vp::audit::verify(con).ok());
  }

  // The log on a database whose rows were there before it: each row gets a starting record once, whether the
  // log holds records of the table already or none at all (the first run); running the schema again changes
  // nothing; a column added later is recorded once the triggers follow it.
  void upgradeAndColumns_data() {
    QTest::addColumn<bool>("logKnowsTable");
    QTest::newRow("log with records of the table") << true;
    QTest::newRow("log without any") << false;
  }
  void upgradeAndColumns() {
    QFETCH(bool, logKnowsTable);
    vp::Connection& con = vp::Connection::zcon();
    const QString trail = vp::audit::trailTable(con);
    VP_TRY({
      vp::test::sql(QStringLiteral("DELETE FROM kobzas"));
      for (const QString& t : vp::audit::triggerNames(QStringLiteral("kobzas"))) con.execute(QStringLiteral("DROP TRIGGER ") + t);
      con.execute(QStringLiteral("DELETE FROM %1 WHERE tabla = 'kobzas'").arg(trail));
      if (logKnowsTable)
        con.execute(QStringLiteral("INSERT INTO %1 (ido, tabla, sor, muvelet, elotte) VALUES (NOW(), 'kobzas', -1, 'D', '{}')").arg(trail));
      vp::test::sql(QStringLiteral("INSERT INTO kobzas (datum, leiras, db) VALUES ('2019-03-04', 'régi sor', 2), "
                                   "('2019-03-05', 'régi sor', 2)"));
    });
    const QList<qint64> old = {fx::scalar(QStringLiteral("SELECT MIN(ID) FROM kobzas")).toLongLong(),
                               fx::scalar(QStringLiteral("SELECT MAX(ID) FROM kobzas")).toLongLong()};
    const qint64 start = lastId();
    VP_TRY(vp::audit::install(con));
    VP_TRY(vp::applySchema(con));
    const QList<Record> r = since(start);
    QCOMPARE(r.size(), 2);
    QSet<qint64> rows;
    for (const Record& one : r) {
      QCOMPARE(one.kind, QStringLiteral("A"));
      QCOMPARE(one.after.value(QStringLiteral("leiras")).toString(), QStringLiteral("régi sor"));
      rows << one.row;
    }
    QCOMPARE(rows, QSet<qint64>(old.cbegin(), old.cend()));
    const qint64 second = lastId();
    VP_TRY(vp::audit::install(con));
    QCOMPARE(since(second).size(), 0);
    QStringList again;
    VP_TRY(again = vp::audit::syncTriggers(con));
    QVERIFY2(again.isEmpty(), qPrintable(again.join(u',')));

    VP_TRY(con.execute(QStringLiteral("ALTER TABLE kobzas ADD COLUMN megjegyzes VARCHAR(40) NOT NULL DEFAULT ''")));
    VP_TRY(again = vp::audit::syncTriggers(con));
    QCOMPARE(again, QStringList{QStringLiteral("kobzas")});
    const qint64 mid = lastId();
    VP_TRY(vp::test::sql(QStringLiteral("UPDATE kobzas SET megjegyzes = 'pótolva' WHERE ID = %1").arg(old[0])));
    const QList<Record> u = since(mid);
    QCOMPARE(u.size(), 1);
    QCOMPARE(u[0].after.value(QStringLiteral("megjegyzes")).toString(), QStringLiteral("pótolva"));
    VP_TRY({
      con.execute(QStringLiteral("ALTER TABLE kobzas DROP COLUMN megjegyzes"));
      vp::audit::syncTriggers(con);
    });
  }
};

QTEST_MAIN(TestAuditTrail)
#include "test_audit_trail.moc"
