// A plant's existing database (the earlier program's tables: keys only where it had them, MyISAM and
// InnoDB, latin1, latin2, utf8mb3 and utf8mb4 side by side, texts stored under the wrong character set,
// clear passwords in a short column, the container counter without a key) brought over by
// vezerlopult-admin init-db as an administrator runs it: every row read back the same, the tables
// exactly those of a new database, a stopped run completed by the next, a database that cannot be
// brought over left as it was, and backups that restore what they saved.
#include <QDirIterator>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "db/connection.h"
#include "db/passwords.h"
#include "db/schema.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

struct Result {
  int code = -1;
  QString out;
  QString err;
};

QProcessEnvironment envFor(const QString& database) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VEZERLOPULT_DB_NAME"), database);
  return env;
}

Result admin(const QStringList& args, const QString& database) {
  QProcess p;
  p.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vezerlopult-admin"));
  p.setArguments(args);
  p.setProcessEnvironment(envFor(database));
  p.start();
  if (!p.waitForStarted()) return {};
  p.closeWriteChannel();
  p.waitForFinished(-1);
  Result r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

Connection& con() { return Connection::zcon(); }

QStringList tableNames() {
  QStringList names;
  QSqlQuery t = con().run(QStringLiteral("SHOW TABLES"));
  while (t.next()) names << t.value(0).toString();
  names.sort();
  return names;
}

// Every row of every table, as text (NULL told apart), in the order the table holds them (by its key
// where it has one); the columns of the table as it was before.
using Rows = QMap<QString, QList<QStringList>>;
Rows readRows(const QMap<QString, QStringList>& columns, bool byId) {
  Rows out;
  for (auto it = columns.begin(); it != columns.end(); ++it) {
    QStringList cols;
    for (const QString& c : it.value()) cols << u'`' + c + u'`';
    const bool hasId = it.value().contains(QStringLiteral("ID"), Qt::CaseInsensitive);
    QSqlQuery q = con().run(QStringLiteral("SELECT %1 FROM `%2`%3")
                                .arg(cols.join(u','), it.key(),
                                     byId || hasId ? QStringLiteral(" ORDER BY ID") : QString()));
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < cols.size(); ++i)
        row << (q.value(i).isNull() ? QStringLiteral("<NULL>") : u'=' + q.value(i).toString());
      out[it.key()] << row;
    }
  }
  return out;
}

// The columns of each table; the passwords apart (they become hashes, checked by logging in).
QMap<QString, QStringList> columnsOf(const QStringList& tables) {
  QMap<QString, QStringList> out;
  for (const QString& t : tables) {
    QSqlQuery q = con().run(QStringLiteral("SHOW COLUMNS FROM `%1`").arg(t));
    while (q.next())
      if (!(t == u"login" && q.value(0).toString() == u"password")) out[t] << q.value(0).toString();
  }
  return out;
}

// The definition of every table and column and index as the server reports it.
QStringList schemaOf() {
  QStringList out;
  QSqlQuery t = con().run(QStringLiteral(
      "SELECT CONCAT_WS(' ', table_name, engine, table_collation) FROM information_schema.tables WHERE "
      "table_schema = DATABASE() ORDER BY table_name"));
  while (t.next()) out << t.value(0).toString();
  QSqlQuery c = con().run(QStringLiteral(
      "SELECT CONCAT_WS(' ', table_name, column_name, column_type, IFNULL(collation_name, '-'), is_nullable, "
      "IFNULL(column_default, '<none>'), extra) FROM information_schema.columns WHERE table_schema = DATABASE() "
      "ORDER BY table_name, column_name"));
  while (c.next()) out << c.value(0).toString();
  QSqlQuery i = con().run(QStringLiteral(
      "SELECT CONCAT_WS(' ', table_name, index_name, non_unique, seq_in_index, column_name) FROM "
      "information_schema.statistics WHERE table_schema = DATABASE() ORDER BY table_name, index_name, seq_in_index"));
  while (i.next()) out << i.value(0).toString();
  return out;
}

// What the database holds, for "nothing changed": its definitions and every row.
QStringList fingerprint() {
  QStringList out;
  for (const QString& t : tableNames()) {
    QSqlQuery q = con().run(QStringLiteral("SHOW CREATE TABLE `%1`").arg(t));
    q.next();
    out << q.value(1).toString();
    QSqlQuery r = con().run(QStringLiteral("SELECT * FROM `%1`").arg(t));
    while (r.next()) {
      QStringList row;
      for (int k = 0; k < r.record().count(); ++k) row << (r.value(k).isNull() ? QStringLiteral("<NULL>") : r.value(k).toString());
      out << row.join(u'|');
    }
  }
  return out;
}

// Every table's rows in an order-free digest of all their values.
QMap<QString, QString> tableChecksums() {
  QMap<QString, QString> out;
  for (const QString& t : tableNames()) {
    QSqlQuery q = con().run(QStringLiteral("CHECKSUM TABLE `%1` EXTENDED").arg(t));
    q.next();
    out[t] = q.value(1).toString() + u'/' +
             con().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toString();
  }
  return out;
}

// Texts the earlier program stored under the wrong character set, as the old database reads them, and
// what they are.
const QMap<QString, QString> kMisStored = {
    {QStringLiteral("=BÅ‘rÃ¶s Gazda"), QStringLiteral("=Bőrös Gazda")},
    {QStringLiteral("=BÃ©l tasak, fÅ±szeres"), QStringLiteral("=Bél tasak, fűszeres")},
};

}  // namespace

class TestUpgrade : public QObject {
  Q_OBJECT
  test::ProgramDir dir_;
  DbParams base_;

  // A new database named after the test holding the earlier program's tables and rows (plus `extra`
  // statements); ZCon is left on it.
  DbParams makeOld(const QString& suffix, const QStringList& extra = {}) {
    DbParams p = base_;
    p.database = base_.database + suffix;
    con().open(base_);
    con().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(p.database));
    con().execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2").arg(p.database));
    con().open(p);
    QFile f(qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/tests/tools/old_plant.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("old_plant.sql missing"));
    for (const QString& s : QString::fromUtf8(f.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty()) con().execute(s.trimmed());
    for (const QString& s : extra) con().execute(s);
    return p;
  }

 private slots:
  void initTestCase() { VP_TRY(base_ = test::setUpDatabase()); }

  // The whole road: a dry run that changes nothing, the upgrade with its backup, every row read back the
  // same, the tables exactly a new database's, the users logging in with their old passwords, the
  // plant's own counter kept, and a second run that finds nothing to do.
  void upgradesTheOldDatabase() {
    DbParams p;
    VP_TRY(p = makeOld(QStringLiteral("_old")));
    QMap<QString, QStringList> columns;
    Rows before;
    QStringList untouched;
    VP_TRY({
      columns = columnsOf(tableNames());
      before = readRows(columns, false);
      untouched = fingerprint();
    });
    int rows = 0;
    for (const auto& t : before) rows += int(t.size());
    QVERIFY2(rows >= 300 && columns.size() == 26, qPrintable(QString::number(rows)));
    // The program refuses the old database before its login.
    try {
      checkSchemaAtStart(con());
      QFAIL("the old database was accepted");
    } catch (const Error& e) {
      QVERIFY2(e.summary().contains(QStringLiteral("vezerlopult-admin init-db")), qPrintable(e.summary()));
    }

    const Result dry = admin({QStringLiteral("init-db"), QStringLiteral("--dry-run")}, p.database);
    QVERIFY2(dry.code == 0, qPrintable(dry.out + dry.err));
    for (const QString& t : columns.keys())
      QVERIFY2(dry.out.contains(QStringLiteral("  %1: %2 sor; ").arg(t).arg(before[t].size())), qPrintable(t + dry.out));
    QVERIFY(dry.out.contains(QStringLiteral("login: 4 sor; ")) && dry.out.contains(QStringLiteral("3 nyílt jelszó")));
    QVERIFY(dry.out.contains(QStringLiteral("új rejtett kulcs: ID")));
    QVERIFY(!QDir(dir_.file(QStringLiteral("mentesek"))).exists());
    VP_TRY(QCOMPARE(fingerprint(), untouched));

    const Result run = admin({QStringLiteral("init-db")}, p.database);
    QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
    const QStringList backups = QDir(dir_.file(QStringLiteral("mentesek"))).entryList({QStringLiteral("*.sql.gz")});
    QCOMPARE(backups.size(), 1);
    QVERIFY2(run.out.contains(QStringLiteral("Mentés a változtatás előtt: ") + dir_.file(QStringLiteral("mentesek/")) + backups[0]),
             qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("ellenőrző összeg egyezik")));
    for (const QString& t : columns.keys())
      QVERIFY2(run.out.contains(QStringLiteral("  %1: %2 sor\n").arg(t).arg(before[t].size())), qPrintable(t));

    // Every row as it was (the texts under a wrong character set now as they were meant), in the same
    // order, the new keys numbering them.
    Rows after;
    VP_TRY(after = readRows(columns, true));
    for (auto it = before.begin(); it != before.end(); ++it) {
      QList<QStringList> expected = it.value();
      for (QStringList& row : expected)
        for (QString& cell : row) cell = kMisStored.value(cell, cell);
      QCOMPARE(after.value(it.key()), expected);
    }
    VP_TRY({
      QCOMPARE(con().scalar(QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM kobzas")).toString(),
               QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"));
      QCOMPARE(con().scalar(QStringLiteral("SELECT COUNT(*) FROM vagas WHERE tenyeszet = 'Bőrös Gazda'")).toInt(), 1);
      QCOMPARE(con().scalar(QStringLiteral("SELECT COUNT(*) FROM kobzas WHERE leiras = 'Ikerpár: őrölt ű'")).toInt(), 2);
      // The counter: the plant's own row, no second one.
      QCOMPARE(con().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, '/', sor)) FROM belsor")).toString(),
               QStringLiteral("1/347"));
    });

    // The same tables as a new database's, but for the columns that were wider than ours and stay so.
    QStringList upgraded, fresh;
    VP_TRY({
      upgraded = schemaOf();
      checkSchemaAtStart(con());
      DbParams n = base_;
      n.database = base_.database + QStringLiteral("_fresh");
      con().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(n.database));
      con().execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(n.database));
      con().open(n);
      applySchema(con());
      fresh = schemaOf();
      con().open(p);
    });
    for (QString& line : fresh) {
      if (line.startsWith(QStringLiteral("beszallitasok tenyeszet varchar(150)")))
        line.replace(QStringLiteral("varchar(150)"), QStringLiteral("varchar(200)"));
      if (line.startsWith(QStringLiteral("chatdb message varchar(4000)")))
        line.replace(QStringLiteral("varchar(4000)"), QStringLiteral("text"));
    }
    QCOMPARE(upgraded, fresh);

    // The users log in with their passwords of old (a trailing blank included); an empty one stays empty.
    const QList<std::pair<QString, QString>> users = {{QStringLiteral("admin"), QStringLiteral("titok")},
                                                      {QStringLiteral("Kiss Éva"), QStringLiteral("Répa 12 ")},
                                                      {QStringLiteral("ürögi"), QStringLiteral("álom")}};
    for (const auto& [user, password] : users) {
      QString stored;
      VP_TRY(stored = con().scalar(QStringLiteral("SELECT password FROM login WHERE user = :pu"), {{QStringLiteral("pu"), user}})
                          .toString());
      QVERIFY2(isPasswordHash(stored) && verifyPassword(stored, password), qPrintable(user));
      QVERIFY(!verifyPassword(stored, password.trimmed() + u'x'));
    }
    VP_TRY(QCOMPARE(con().scalar(QStringLiteral("SELECT password FROM login WHERE user = 'vendég'")).toString(), QString()));

    // Again: nothing to do, no backup, nothing changed.
    QStringList done;
    VP_TRY(done = fingerprint());
    const Result again = admin({QStringLiteral("init-db")}, p.database);
    QVERIFY2(again.code == 0, qPrintable(again.out + again.err));
    QVERIFY2(again.out.contains(QStringLiteral("Nem kellett semmit változtatni.")), qPrintable(again.out));
    QCOMPARE(QDir(dir_.file(QStringLiteral("mentesek"))).entryList({QStringLiteral("*.sql.gz")}).size(), 1);
    VP_TRY(QCOMPARE(fingerprint(), done));
    const Result dryAgain = admin({QStringLiteral("init-db"), QStringLiteral("--dry-run")}, p.database);
    QVERIFY(dryAgain.out.contains(QStringLiteral("Nincs változtatnivaló.")));

    // Undone with the backup init-db wrote: the earlier database exactly as it was.
    const Result undo = admin({QStringLiteral("restore"), dir_.file(QStringLiteral("mentesek/")) + backups[0],
                               QStringLiteral("--force")},
                              p.database);
    QVERIFY2(undo.code == 0, qPrintable(undo.out + undo.err));
    VP_TRY({
      con().open(p);
      QCOMPARE(fingerprint(), untouched);
    });
  }

  // The process killed while it works: the next run completes the database, every row kept.
  void stoppedRunIsCompleted() {
    DbParams p;
    Rows before;
    QMap<QString, QStringList> columns;
    VP_TRY({
      p = makeOld(QStringLiteral("_killed"));
      columns = columnsOf(tableNames());
      before = readRows(columns, false);
    });
    QProcess run;
    run.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vezerlopult-admin"));
    run.setArguments({QStringLiteral("init-db")});
    run.setProcessEnvironment(envFor(p.database));
    run.start();
    QVERIFY(run.waitForStarted());
    QByteArray seen;
    while (!seen.contains("  atev: ") && run.state() == QProcess::Running) {
      run.waitForReadyRead(100);
      seen += run.readAllStandardOutput();
    }
    run.kill();  // in the middle of the next table's copy, or between two statements
    run.waitForFinished();
    QVERIFY2(seen.contains("  atev: "), seen.constData());
    QVERIFY(!seen.contains("Az adatbázis kész"));
    const Result next = admin({QStringLiteral("init-db")}, p.database);
    QVERIFY2(next.code == 0, qPrintable(next.out + next.err));
    Rows after;
    VP_TRY(after = readRows(columns, true));
    for (auto it = before.begin(); it != before.end(); ++it) {
      QList<QStringList> expected = it.value();
      for (QStringList& row : expected)
        for (QString& cell : row) cell = kMisStored.value(cell, cell);
      QCOMPARE(after.value(it.key()), expected);
    }
    VP_TRY({
      QCOMPARE(tableNames().filter(QStringLiteral("__vp")), QStringList());
      QCOMPARE(schemaVersion(con()), schemaTargetVersion());
    });
  }

  // What a new key refuses stops the upgrade before anything changes, with the table, the rows and what
  // to do; a count column holding a text that is no number likewise.
  void blockedUpgradeChangesNothing_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("the same user twice (case and trailing blank do not count)")
        << QStringList{QStringLiteral("INSERT INTO login VALUES ('Admin ', 'más', '1')")}
        << QStringList{QStringLiteral("„login”"), QStringLiteral("„admin”"), QStringLiteral("(2 sor)"),
                       QStringLiteral("vezerlopult-admin init-db"), QStringLiteral("nem változott")};
    QTest::newRow("a count that is no number")
        << QStringList{QStringLiteral("INSERT INTO kobzas VALUES ('2024-01-01', 'HU', 'X1', 'hiba', 'két')")}
        << QStringList{QStringLiteral("„kobzas”"), QStringLiteral("db"), QStringLiteral("„két”"),
                       QStringLiteral("nem változott")};
  }
  void blockedUpgradeChangesNothing() {
    QFETCH(QStringList, extra);
    QFETCH(QStringList, named);
    DbParams p;
    QStringList untouched;
    VP_TRY({
      p = makeOld(QStringLiteral("_blocked"), extra);
      untouched = fingerprint();
    });
    QDir(dir_.file(QStringLiteral("mentesek"))).removeRecursively();
    for (const QStringList& args : {QStringList{QStringLiteral("init-db"), QStringLiteral("--dry-run")},
                                    QStringList{QStringLiteral("init-db")}}) {
      const Result r = admin(args, p.database);
      QCOMPARE(r.code, 1);
      for (const QString& n : named) QVERIFY2(r.err.contains(n), qPrintable(n + QStringLiteral(" / ") + r.err));
    }
    QVERIFY(!QDir(dir_.file(QStringLiteral("mentesek"))).exists());
    VP_TRY(QCOMPARE(fingerprint(), untouched));
  }

  // The start of the program: one look at the version, and a clear word when it is not the program's.
  void schemaCheckAtStart_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("the program's version") << "" << "";
    QTest::newRow("below") << "UPDATE schema_version SET version = 3" << "vezerlopult-admin init-db";
    QTest::newRow("no version") << "DROP TABLE schema_version" << "vezerlopult-admin init-db";
    QTest::newRow("above") << "UPDATE schema_version SET version = 999" << "Ez a program régebbi, mint az adatbázis";
  }
  void schemaCheckAtStart() {
    QFETCH(QString, statement);
    QFETCH(QString, message);
    VP_TRY({
      DbParams p = base_;
      p.database = base_.database + QStringLiteral("_version");
      con().open(base_);
      con().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(p.database));
      con().execute(QStringLiteral("CREATE DATABASE `%1`").arg(p.database));
      con().open(p);
      applySchema(con());
      if (!statement.isEmpty()) con().execute(statement);
    });
    QString said;
    try {
      checkSchemaAtStart(con());
    } catch (const Error& e) {
      said = e.summary();
    }
    QVERIFY2(message.isEmpty() ? said.isEmpty() : said.contains(message), qPrintable(said));
  }

  // A backup restores into an empty database with every table's rows and checksums; a database holding
  // rows is refused without --force; a damaged file is refused before anything changes; the password
  // is on no command line and in no output.
  void backupAndRestore() {
    DbParams src;
    VP_TRY({
      src = makeOld(QStringLiteral("_bk"));
      applySchema(con());
    });
    QMap<QString, QString> sums;
    VP_TRY(sums = tableChecksums());
    const QString file = dir_.file(QStringLiteral("plant.sql.gz"));
    std::atomic<bool> running{true};
    int leaks = 0;
    QThread* watch = QThread::create([&] {
      const QByteArray pw = base_.password.toUtf8();
      while (running) {
        QDirIterator it(QStringLiteral("/proc"));
        while (it.hasNext()) {
          QFile c(it.next() + QStringLiteral("/cmdline"));
          if (c.open(QIODevice::ReadOnly) && c.readAll().contains(pw)) ++leaks;
        }
      }
    });
    watch->start();
    const Result b = admin({QStringLiteral("backup"), file}, src.database);
    running = false;
    watch->wait();
    delete watch;
    QVERIFY2(b.code == 0, qPrintable(b.out + b.err));
    QCOMPARE(leaks, 0);
    QVERIFY(!b.out.contains(base_.password) && !b.err.contains(base_.password));
    QVERIFY2(b.out.contains(QStringLiteral("Mentés kész: ") + file) && b.out.contains(QStringLiteral("kobzas")) &&
                 b.out.contains(QStringLiteral("20 sor")),
             qPrintable(b.out));
    QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // Named by the tool: two backups into one folder within the same second both land; a file the user
    // named is never overwritten.
    const QString folder = dir_.file(QStringLiteral("same-second/"));
    const Result first = admin({QStringLiteral("backup"), folder}, src.database);
    const Result second = admin({QStringLiteral("backup"), folder}, src.database);
    QVERIFY2(first.code == 0 && second.code == 0, qPrintable(first.err + second.err));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.sql.gz")}, QDir::Files).size(), 2);
    const Result again = admin({QStringLiteral("backup"), file}, src.database);
    QVERIFY2(again.code != 0 && again.err.contains(QStringLiteral("már létezik")), qPrintable(again.out + again.err));

    DbParams dst = base_;
    dst.database = base_.database + QStringLiteral("_restored");
    VP_TRY({
      con().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(dst.database));
      con().execute(QStringLiteral("CREATE DATABASE `%1`").arg(dst.database));
    });
    const Result r = admin({QStringLiteral("restore"), file}, dst.database);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    VP_TRY({
      con().open(dst);
      QCOMPARE(tableChecksums(), sums);
    });
    // Holding rows now: refused, then replaced with --force.
    VP_TRY(con().execute(QStringLiteral("DELETE FROM kobzas WHERE ID = 1")));
    const Result refused = admin({QStringLiteral("restore"), file}, dst.database);
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("--force")) && refused.err.contains(QStringLiteral("nem üres")), qPrintable(refused.err));
    const Result forced = admin({QStringLiteral("restore"), file, QStringLiteral("--force")}, dst.database);
    QVERIFY2(forced.code == 0, qPrintable(forced.out + forced.err));
    VP_TRY(QCOMPARE(tableChecksums(), sums));

    // Damaged files: a byte changed, the end cut off. Nothing of the database changes.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    QByteArray flipped = whole;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    const QList<std::pair<QString, QByteArray>> damaged = {{QStringLiteral("flipped.sql.gz"), flipped},
                                                           {QStringLiteral("cut.sql.gz"), whole.left(whole.size() - 40)}};
    VP_TRY(con().execute(QStringLiteral("DELETE FROM kobzas WHERE ID = 2")));
    QStringList now;
    VP_TRY(now = fingerprint());
    for (const auto& [name, bytes] : damaged) {
      dir_.write(name, bytes);
      const Result bad = admin({QStringLiteral("restore"), dir_.file(name), QStringLiteral("--force")}, dst.database);
      QCOMPARE(bad.code, 1);
      QVERIFY2(bad.err.contains(QStringLiteral("nem tölthető vissza")), qPrintable(bad.err));
    }
    VP_TRY(QCOMPARE(fingerprint(), now));
  }

  // A backup taken while six connections write pairs of rows in one transaction each holds every pair
  // whole or not at all.
  void backupWhileSixConnectionsWrite() {
    DbParams p = base_;
    p.database = base_.database + QStringLiteral("_busy");
    VP_TRY({
      con().open(base_);
      con().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(p.database));
      con().execute(QStringLiteral("CREATE DATABASE `%1`").arg(p.database));
      con().open(p);
      applySchema(con());
    });
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    QList<QThread*> writers;
    for (int w = 0; w < 6; ++w) {
      writers << QThread::create([&, w] {
        const QString name = QStringLiteral("writer%1").arg(w);
        {
          QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
          db.setHostName(p.host);
          db.setPort(p.port);
          db.setDatabaseName(p.database);
          db.setUserName(p.user);
          db.setPassword(p.password);
          if (!db.open()) return;
          QSqlQuery q(db);
          q.exec(QStringLiteral("SET NAMES utf8mb4"));
          for (int n = 0; !stop; ++n) {
            const QString serial = QStringLiteral("W%1-%2").arg(w).arg(n);
            db.transaction();
            q.exec(QStringLiteral("INSERT INTO beszallitasok (sorsz_intra, db, tenyeszet) VALUES ('%1', %2, 'Írógép Ödön')").arg(serial).arg(n % 50 + 1));
            q.exec(QStringLiteral("INSERT INTO vagas (sorsz_intra, db) VALUES ('%1', %2)").arg(serial).arg(n % 50 + 1));
            q.exec(QStringLiteral("UPDATE belsor SET sor = sor + 1 WHERE ID = 1"));
            db.commit();
            ++written;
          }
        }
        QSqlDatabase::removeDatabase(name);
      });
      writers.last()->start();
    }
    while (written < 200) QThread::msleep(20);
    const QString file = dir_.file(QStringLiteral("busy.sql.gz"));
    const Result b = admin({QStringLiteral("backup"), file}, p.database);
    const int atBackup = written;
    QThread::msleep(200);
    stop = true;
    for (QThread* t : writers) {
      t->wait();
      delete t;
    }
    QVERIFY2(b.code == 0, qPrintable(b.out + b.err));
    DbParams dst = base_;
    dst.database = base_.database + QStringLiteral("_busy_restored");
    VP_TRY({
      con().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(dst.database));
      con().execute(QStringLiteral("CREATE DATABASE `%1`").arg(dst.database));
    });
    const Result r = admin({QStringLiteral("restore"), file}, dst.database);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    VP_TRY({
      con().open(dst);
      const int pairs = con().scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
      QVERIFY2(pairs >= 200 && pairs <= atBackup + 50, qPrintable(QString::number(pairs)));
      QCOMPARE(con().scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), pairs);
      QCOMPARE(con().scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok b JOIN vagas v ON v.sorsz_intra = "
                                           "b.sorsz_intra AND v.db = b.db")).toInt(),
               pairs);
      QCOMPARE(con().scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toInt(), pairs + 1);
    });
  }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "test_upgrade.moc"
