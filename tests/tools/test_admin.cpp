// vezerlopult-admin run as a process, the way an installer or an operator runs it: init-db is safe to
// repeat, users get Argon2id hashes and never a clear password, and seed-demo builds a consistent
// plant (every rule the screens rely on holds in the generated rows), the same plant for the same seed.
#include <QProcess>
#include <QtTest>

#include "db/audit.h"
#include "db/connection.h"
#include "db/passwords.h"
#include "db/schema.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// The code stays -1 when the tool did not start or did not exit normally, so it cannot be mistaken
// for one of the exit codes 0, 1 and 2 that the tests expect.
struct Result {
  int code = -1;
  QString out;
  QString err;
};

// Runs the tool to its end and collects its exit code and both outputs. Without env the child
// inherits this process's environment, where setUpDatabase has put the connection data, so it
// works on the database named there last. A test that wants another database passes an environment
// of its own.
Result admin(const QStringList& args, const QByteArray& input = {}, const QProcessEnvironment& env = {}) {
  QProcess p;
  p.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vezerlopult-admin"));
  p.setArguments(args);
  if (!env.isEmpty()) p.setProcessEnvironment(env);
  p.start();
  if (!p.waitForStarted()) return {};
  p.write(input);
  // Closing the channel sends end of file, so a command that reads its standard input does not
  // wait for more after the given bytes.
  p.closeWriteChannel();
  // -1 waits without a time limit, because seeding a year may take longer than the default 30
  // seconds. QProcess goes on reading both outputs while it waits, so a long output does not block
  // the child.
  p.waitForFinished(-1);
  Result r;
  // After a crash exitCode() has no valid value, hence the separate -1.
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Asks whichever database ZCon has open at the moment, which need not be the one the tool works
// on: tests that switch databases must reopen ZCon before they use this.
QVariant scalar(const QString& sql) { return Connection::zcon().scalar(sql); }

// Every table's definition and row count: what init-db must leave alone.
QStringList schemaSnapshot() {
  QStringList out;
  QSqlQuery tables = Connection::zcon().run(QStringLiteral("SHOW TABLES"));
  QStringList names;
  while (tables.next()) names << tables.value(0).toString();
  names.sort();
  for (const QString& t : names) {
    // The answer has the table's name in column 0 and its CREATE statement in column 1.
    QSqlQuery q = Connection::zcon().run(QStringLiteral("SHOW CREATE TABLE `%1`").arg(t));
    q.next();
    QString create = q.value(1).toString();
    // The statement also carries the next automatic key, such as " AUTO_INCREMENT=42". That number
    // can move without any change to the definition or the rows, so it is cut out before the
    // comparison.
    create.remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
    out << create << scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toString();
  }
  // These rows are compared by value and not only counted, so a second run that rewrote the
  // version or its applied time would show.
  QSqlQuery v = Connection::zcon().run(QStringLiteral("SELECT ID, version, applied FROM schema_version ORDER BY ID"));
  while (v.next()) out << v.value(0).toString() + u'/' + v.value(1).toString() + u'/' + v.value(2).toString();
  // The container counter is one row whose value matters: resetting it would leave the row count
  // at 1 and go unnoticed above.
  out << scalar(QStringLiteral("SELECT CONCAT(ID, '/', sor) FROM belsor")).toString();
  return out;
}

// A digest of the generated plant, without the automatic keys.
QString plantDigest() {
  // The server cuts GROUP_CONCAT off at this limit, and with a small one the MD5 would cover just
  // the first rows. The setting belongs to the session, so it is made on each call, as the tests
  // reopen ZCon in between.
  Connection::zcon().execute(QStringLiteral("SET SESSION group_concat_max_len = 1073741824"));
  QStringList parts;
  // Each statement folds one table into a single MD5. ORDER BY on the key fixes the row order
  // while the key itself stays out of the text, so two databases with different key values but the
  // same rows in the same order agree. A column that is not listed here can change without
  // changing the digest.
  for (const QString& sql :
       {QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', datum, ora, tenyeszet, cim, rendszam, pot, db, "
                       "bervagas, kod, sorsz_intra, szallas, integrator, levagott, orszag, ht, kg, megye, asp, "
                       "szallito, szallszla) ORDER BY ID SEPARATOR ';')) FROM beszallitasok"),
        QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', datum, sorsz_intra, db, szallas, sorszam) ORDER BY "
                       "ID SEPARATOR ';')) FROM vagas"),
        QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', sorszam, kdatum, tartalom, lezarva, kidatum, cimzett, "
                       "keszito) ORDER BY ID SEPARATOR ';')) FROM belsorsz"),
        QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', bdatum, ldatum, kod, muvelet) ORDER BY ID SEPARATOR "
                       "';')) FROM karbantartas"),
        QStringLiteral("SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', time, sender, receiver, message) ORDER BY id "
                       "SEPARATOR ';')) FROM chatdb")})
    parts << scalar(sql).toString();
  return parts.join(u',');
}

// The last day is fixed so that the plant does not depend on the day the test runs. The position
// of the values matters: seedIsDeterministic replaces element 4, the "7" after --seed. The date
// also stands in the rules of seedIsConsistent_data, and the two must change together.
const QStringList kSeedArgs = {QStringLiteral("seed-demo"), QStringLiteral("--years"), QStringLiteral("1"),
                               QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--until"),
                               QStringLiteral("2026-12-16")};

}  // namespace

// The slots share one seeded database and run in the order they are declared, which Qt Test keeps.
// initTestCase seeds it, userAdd creates the logins that userPasswd and seedIsDeterministic need,
// and seedIsDeterministic replaces the plant, so tests that rely on the first plant's digest must
// stand before it. auditVerifyAndPrune then works on the replaced plant. Tests that open another
// database on ZCon go back to the seeded one at their end.
class TestAdmin : public QObject {
  Q_OBJECT
  test::ProgramDir dir_;  // no config.ini of a developer's machine is read
  // The digest taken right after the first seeding; later tests compare with it to show that the
  // plant is untouched or has been reproduced.
  QString seededDigest_;

 private slots:
  void initTestCase() {
    VP_TRY(test::setUpDatabase());
    const Result r = admin(kSeedArgs);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM login")).toInt(), 0);  // no login is made up
    seededDigest_ = plantDigest();
  }

  void helpOnEveryCommand_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("init-db") << QStringList{"init-db", "--help"};
    QTest::newRow("user add") << QStringList{"user", "add", "--help"};
    QTest::newRow("seed-demo") << QStringList{"seed-demo", "--help"};
    QTest::newRow("audit prune") << QStringList{"audit", "prune", "--help"};
  }
  void helpOnEveryCommand() {
    QFETCH(QStringList, args);
    const Result r = admin(args);
    QCOMPARE(r.code, 0);
    // The expected usage line is built from the arguments without the final --help: {"user",
    // "add", "--help"} gives "Használat: vezerlopult-admin user add".
    QVERIFY(r.out.contains(QStringLiteral("Használat: vezerlopult-admin ") + args.mid(0, args.size() - 1).join(u' ')));
  }

  void initDbTwiceChangesNothing() {
    // A database of its own, empty: the first init-db creates, the second one finds nothing to do.
    const QString name = Connection::zcon().params().database + QStringLiteral("_init");
    VP_TRY(Connection::zcon().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)));
    VP_TRY(Connection::zcon().execute(
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(name)));
    // Starts from this process's environment, so the host, port and account remain those of the
    // test server and only the database name differs. The change reaches the child alone; this
    // process still names the seeded database.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEZERLOPULT_DB_NAME"), name);
    const DbParams seeded = Connection::zcon().params();
    DbParams p = seeded;
    p.database = name;

    QCOMPARE(admin({QStringLiteral("init-db")}, {}, env).code, 0);
    // ZCon follows the tool into the new database, since schemaSnapshot reads through ZCon.
    VP_TRY(Connection::zcon().open(p));
    const QStringList first = schemaSnapshot();
    // Guards against comparing two nearly empty lists. Each table adds two entries, its definition
    // and its row count, so ten tables, one version row and the counter give 20 + 1 + 1 = 22.
    QVERIFY(first.size() > 20);
    const Result again = admin({QStringLiteral("init-db")}, {}, env);
    QCOMPARE(again.code, 0);
    QCOMPARE(schemaSnapshot(), first);
    // The seeded database as well: its rows and its counter stay as they were.
    VP_TRY(Connection::zcon().open(seeded));
    const QStringList seededBefore = schemaSnapshot();
    // No environment is passed here, so the tool works on the seeded database that this process's
    // variables name.
    QCOMPARE(admin({QStringLiteral("init-db")}).code, 0);
    QCOMPARE(schemaSnapshot(), seededBefore);
  }

  // A database left at version 1 (short text columns, rows in them): init-db turns the operations log,
  // the fault text and the container makers into long texts, keeps the rows, and a second run finds
  // nothing to do.
  void initDbUpgradesVersionOne() {
    const QString name = Connection::zcon().params().database + QStringLiteral("_v1");
    const DbParams seeded = Connection::zcon().params();
    DbParams p = seeded;
    p.database = name;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEZERLOPULT_DB_NAME"), name);
    VP_TRY({
      Connection::zcon().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
      Connection::zcon().execute(
          QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(name));
    });
    // The current schema is created first and then taken back to the old column types below, so
    // the test needs no stored copy of the version 1 schema.
    QCOMPARE(admin({QStringLiteral("init-db")}, {}, env).code, 0);
    // Lists type and nullability of the three columns that the upgrade changes. DATABASE() is the
    // database ZCon has open, so this may be called only after ZCon has moved to the new one.
    const auto types = [] {
      QStringList out;
      QSqlQuery q = Connection::zcon().run(QStringLiteral(
          "SELECT CONCAT(table_name, '.', column_name, ' ', column_type, ' ', is_nullable) FROM "
          "information_schema.columns WHERE table_schema = DATABASE() AND ((table_name = 'karbantartas' AND "
          "column_name IN ('hiba', 'muvelet')) OR (table_name = 'belsorsz' AND column_name = 'keszito')) "
          "ORDER BY table_name, column_name"));
      while (q.next()) out << q.value(0).toString();
      return out;
    };
    VP_TRY({
      Connection::zcon().open(p);
      // Back to version 1 as an existing plant has it.
      test::sql(QStringLiteral("ALTER TABLE karbantartas MODIFY hiba VARCHAR(4000) NOT NULL DEFAULT '', "
                               "MODIFY muvelet VARCHAR(4000) NOT NULL DEFAULT ''"));
      test::sql(QStringLiteral("ALTER TABLE belsorsz MODIFY keszito VARCHAR(255) NOT NULL DEFAULT ''"));
      test::sql(QStringLiteral("UPDATE schema_version SET version = 1"));
      test::sql(QStringLiteral("INSERT INTO karbantartas (kod, hiba, muvelet) VALUES ('G1', 'szivárog', 'tömítés csere')"));
      test::sql(QStringLiteral("INSERT INTO belsorsz (sorszam, keszito) VALUES ('1/26', 'Kiss Éva, Nagy Ödön')"));
    });
    // Shows that the columns really have their old types; without this check the comparison after
    // init-db could pass with nothing upgraded.
    QCOMPARE(types(), (QStringList{"belsorsz.keszito varchar(255) NO", "karbantartas.hiba varchar(4000) NO",
                                   "karbantartas.muvelet varchar(4000) NO"}));
    const Result r = admin({QStringLiteral("init-db")}, {}, env);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QCOMPARE(types(), (QStringList{"belsorsz.keszito text YES", "karbantartas.hiba mediumtext YES",
                                   "karbantartas.muvelet mediumtext YES"}));
    // Compared with the schema code's own target, so a later schema version does not break this
    // line.
    QCOMPARE(scalar(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt(), schemaTargetVersion());
    // Without a WHERE clause this reads the only row, which is why it comes before the second
    // ticket is inserted. The accented letters also show that the change of type kept the text
    // intact.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(hiba, '|', muvelet) FROM karbantartas")).toString(),
             QStringLiteral("szivárog|tömítés csere"));
    QCOMPARE(scalar(QStringLiteral("SELECT keszito FROM belsorsz")).toString(), QStringLiteral("Kiss Éva, Nagy Ödön"));
    // A log far past the old limit is saved whole; a row that names none of them gets the empty text.
    const QString log = QString(QStringLiteral("2026-12-16 csere, ")).repeated(20000);
    // The repeated text is 18 characters long, so the log has 18 x 20000 = 360000. That is beyond
    // VARCHAR(4000) and also beyond the 65535 bytes of TEXT, so only the larger type holds it. The
    // UPDATE has no WHERE clause and must run before G2 is inserted, or G2 would get the log as
    // well.
    VP_TRY({
      test::sql(QStringLiteral("UPDATE karbantartas SET muvelet = :pm"), {{QStringLiteral("pm"), log}});
      test::sql(QStringLiteral("INSERT INTO karbantartas (kod) VALUES ('G2')"));
      test::sql(QStringLiteral("INSERT INTO belsorsz (sorszam) VALUES ('2/26')"));
    });
    QCOMPARE(scalar(QStringLiteral("SELECT muvelet FROM karbantartas WHERE kod = 'G1'")).toString(), log);
    // CONCAT gives NULL as soon as one part is NULL, so "[]" proves that both columns hold an
    // empty text although they now allow NULL.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT('[', hiba, muvelet, ']') FROM karbantartas WHERE kod = 'G2'")).toString(),
             QStringLiteral("[]"));
    // Taken after the inserts, because the snapshot contains the row counts.
    const QStringList upgraded = schemaSnapshot();
    QCOMPARE(admin({QStringLiteral("init-db")}, {}, env).code, 0);
    QCOMPARE(schemaSnapshot(), upgraded);
    // The tests that follow query the seeded plant through ZCon, so it has to be open again here.
    VP_TRY(Connection::zcon().open(seeded));
  }

  // The rows build on each other: "same name again" is refused only because "new user" has already
  // created anna. Exit code 1 stands for a request the tool refuses, 2 for wrong arguments, such
  // as level 9.
  void userAdd_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::newRow("new user") << "anna" << "3" << "Titkos-jelszó 1" << 0;
    QTest::newRow("administrator") << "gergő" << "0" << "Ő-admin jelszava 9" << 0;
    QTest::newRow("same name again") << "anna" << "2" << "más" << 1;
    QTest::newRow("level out of range") << "bela" << "9" << "jelszo" << 2;
    QTest::newRow("empty password") << "cecil" << "1" << "" << 1;
  }
  void userAdd() {
    QFETCH(QString, name);
    QFETCH(QString, level);
    QFETCH(QString, password);
    QFETCH(int, code);
    const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM login")).toInt();
    // The password goes in through standard input as one line, so it does not appear among the
    // process's arguments. The row with the empty password sends only the line end.
    const Result r = admin({QStringLiteral("user"), QStringLiteral("add"), name, QStringLiteral("--level"), level},
                           password.toUtf8() + '\n');
    QVERIFY2(r.code == code, qPrintable(r.out + r.err));
    // Each string contains the empty one, so for the empty password the check looks for a control
    // character instead; otherwise that row would fail whatever the tool printed.
    QVERIFY(!r.out.contains(password.isEmpty() ? QStringLiteral("\x01") : password));
    if (code != 0) {
      // A refused call must leave no half-made login behind; the count taken before the call shows
      // it.
      QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM login")).toInt(), before);
      return;
    }
    const QString stored = Connection::zcon()
                               .scalar(QStringLiteral("SELECT password FROM login WHERE user = :puser"),
                                       {{QStringLiteral("puser"), name}})
                               .toString();
    QVERIFY(stored != password);
    // Being different from the password is not enough: the stored text must not carry it inside a
    // longer one either.
    QVERIFY(!stored.contains(password));
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(isPasswordHash(stored));
    // The hash made by the tool must be accepted by the same function the other code can call, and
    // the next line shows that it does not accept just anything: one added letter is refused.
    QVERIFY(verifyPassword(stored, password));
    QVERIFY(!verifyPassword(stored, password + u'x'));
    QCOMPARE(Connection::zcon()
                 .scalar(QStringLiteral("SELECT level FROM login WHERE user = :puser"), {{QStringLiteral("puser"), name}})
                 .toString(),
             level);
    // The listing must show the name but neither the hash nor the password, so an operator can
    // pass it on.
    const Result list = admin({QStringLiteral("user"), QStringLiteral("list")});
    QCOMPARE(list.code, 0);
    QVERIFY(list.out.contains(name));
    QVERIFY(!list.out.contains(stored));
    QVERIFY(!list.out.contains(password));
  }

  // Needs the login anna from userAdd, with its password from there. The new password must open
  // the account and the old one must no longer do so; a name without a login gives exit code 1.
  void userPasswd() {
    const Result r = admin({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("anna")}, "Új jelszó 2\n");
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QString stored = scalar(QStringLiteral("SELECT password FROM login WHERE user = 'anna'")).toString();
    QVERIFY(verifyPassword(stored, QStringLiteral("Új jelszó 2")));
    QVERIFY(!verifyPassword(stored, QStringLiteral("Titkos-jelszó 1")));
    QCOMPARE(admin({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("senki")}, "x\n").code, 1);
  }

  // Each statement counts the rows that break a rule of the plant; none may.
  void seedIsConsistent_data() {
    QTest::addColumn<QString>("sql");
    // A delivery without issues has no row in the subquery, and IFNULL counts it as 0 issued. With
    // 100 animals delivered, issues of 60 and 40 require 'Y', while 60 alone requires 'N'. Issuing
    // more than was delivered breaks the rule in either state.
    QTest::newRow("levagott Y exactly when the issues close the delivery")
        << "SELECT COUNT(*) FROM beszallitasok b LEFT JOIN (SELECT sorsz_intra, SUM(db) s FROM vagas GROUP BY "
           "sorsz_intra) v ON v.sorsz_intra = b.sorsz_intra WHERE (b.levagott = 'Y') <> (IFNULL(v.s, 0) = b.db) "
           "OR IFNULL(v.s, 0) > b.db OR b.levagott NOT IN ('Y', 'N')";
    // The LEFT JOIN keeps issues whose delivery is missing, and b.ID IS NULL counts them. Dates
    // are compared as YYYY-MM-DD text, whose order is the order of the days, so no issue may
    // precede its delivery.
    QTest::newRow("issues copy their delivery")
        << "SELECT COUNT(*) FROM vagas v LEFT JOIN beszallitasok b ON b.sorsz_intra = v.sorsz_intra WHERE b.ID IS "
           "NULL OR b.kod <> v.kod OR b.tenyeszet <> v.tenyeszet OR b.cim <> v.cim OR b.datum <> v.bdatum OR "
           "v.datum < b.datum OR b.asp <> v.asp OR b.okod <> v.okod OR b.bervagas <> v.bervagas OR v.db <= 0";
    // sorszam holds a range such as "1 - 60". The two ends are cut out as numbers; 60 - 1 + 1 must
    // equal db, and the next range of the day must start at the previous end + 1, here 61. LAG is
    // NULL for the first row of a day, so IFNULL makes each day begin at 1.
    QTest::newRow("carcass ranges contiguous per day")
        << "SELECT COUNT(*) FROM (SELECT sorszam, db, CAST(SUBSTRING_INDEX(sorszam, ' - ', 1) AS SIGNED) f, "
           "CAST(SUBSTRING_INDEX(sorszam, ' - ', -1) AS SIGNED) l, LAG(CAST(SUBSTRING_INDEX(sorszam, ' - ', -1) AS "
           "SIGNED)) OVER (PARTITION BY datum ORDER BY ID) prev FROM vagas) x WHERE sorszam NOT REGEXP "
           "'^[1-9][0-9]* - [1-9][0-9]*$' OR l - f + 1 <> db OR f <> IFNULL(prev, 0) + 1";
    // Here one sequence runs through the whole table, with no restart per day. The remainder is
    // computed from the delivery: 100 delivered and 60 issued require kdb = 40 and a range of 40
    // numbers. A line without a delivery has a NULL remainder and is counted by rest IS NULL.
    QTest::newRow("write-out: the open remainders, contiguous")
        << "SELECT COUNT(*) FROM (SELECT k.sorszam, k.kdb, CAST(SUBSTRING_INDEX(k.sorszam, ' - ', 1) AS SIGNED) f, "
           "CAST(SUBSTRING_INDEX(k.sorszam, ' - ', -1) AS SIGNED) l, LAG(CAST(SUBSTRING_INDEX(k.sorszam, ' - ', -1) "
           "AS SIGNED)) OVER (ORDER BY k.ID) prev, b.db - IFNULL((SELECT SUM(v.db) FROM vagas v WHERE v.sorsz_intra "
           "= k.sorsz_intra), 0) rest, b.levagott FROM temp_kiir k LEFT JOIN beszallitasok b ON b.sorsz_intra = "
           "k.sorsz_intra) x WHERE l - f + 1 <> kdb OR f <> IFNULL(prev, 0) + 1 OR rest IS NULL OR rest <> kdb OR "
           "levagott <> 'N'";
    // The reverse of the rule before it: together they say that the open deliveries and the
    // written-out serials are the same set. NOT IN matches nothing if the list contains a NULL,
    // but such a line already fails the previous rule.
    QTest::newRow("every open delivery is written out")
        << "SELECT COUNT(*) FROM beszallitasok WHERE levagott = 'N' AND sorsz_intra NOT IN (SELECT sorsz_intra FROM "
           "temp_kiir)";
    // The difference is the number of surplus rows: three rows with two distinct serials give 1.
    QTest::newRow("serials unique") << "SELECT COUNT(*) - COUNT(DISTINCT sorsz_intra) FROM beszallitasok";
    QTest::newRow("intrakabo is the serial") << "SELECT COUNT(*) FROM beszallitasok WHERE intrakabo <> sorsz_intra";
    // Comparing two conditions with <> counts the rows where only one of them holds, so the rule
    // works in both directions. For a foreign lot megye holds a country code, okod repeats it and
    // bervagas stays empty.
    QTest::newRow("foreign lots exactly the INTRA.EU. serials")
        << "SELECT COUNT(*) FROM beszallitasok WHERE (orszag = 'K') <> (sorsz_intra LIKE 'INTRA.EU.%') OR orszag "
           "NOT IN ('K', 'B') OR (orszag = 'K' AND (megye NOT IN ('SK', 'CZ', 'PL', 'HR', 'DE') OR okod <> megye "
           "OR bervagas <> ''))";
    // The code is cast to a number because as text '99' would sort after '101'.
    QTest::newRow("household lots are contract codes from 101")
        << "SELECT COUNT(*) FROM beszallitasok WHERE (ht = 'I') <> (bervagas = 'Bérvágás' AND CAST(kod AS SIGNED) "
           ">= 101) OR bervagas NOT IN ('', 'Bérvágás') OR ht NOT IN ('I', 'N') OR fert NOT IN ('I', 'N')";
    // Name, place and county must all match one register row with the same code. The value of
    // bervagas decides which register counts, so a match in the wrong one does not help.
    QTest::newRow("suppliers come from their register")
        << "SELECT COUNT(*) FROM beszallitasok b WHERE NOT EXISTS (SELECT 1 FROM bervagas r WHERE r.kod = b.kod "
           "AND r.beszallito = b.tenyeszet AND r.helyseg = b.cim AND r.megye = b.megye AND b.bervagas = 'Bérvágás') "
           "AND NOT EXISTS (SELECT 1 FROM sajatvagas r WHERE r.kod = b.kod AND r.beszallito = b.tenyeszet AND "
           "r.helyseg = b.cim AND r.megye = b.megye AND b.bervagas = '')";
    // The upper date is the --until day of kSeedArgs. szallas is a list of numbers from 1 to 8
    // with single spaces between them, such as "3 4 7", and pot may be empty while rendszam may
    // not.
    QTest::newRow("value forms")
        << "SELECT COUNT(*) FROM beszallitasok WHERE datum NOT REGEXP '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' OR kidatum "
           "NOT REGEXP '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' OR datum > '2026-12-16' OR asp NOT IN ('0.', 'I.', 'II.') "
           "OR rendszam NOT REGEXP '^[A-Z]{3}-[0-9]{3}$' OR pot NOT REGEXP '^([A-Z]{3}-[0-9]{3})?$' OR szallas NOT "
           "REGEXP '^[1-8]( [1-8])*$' OR bizt NOT IN ('BEJELENTES', 'MODOSITAS', 'TORLES') OR ora NOT BETWEEN 0 "
           "AND 23 OR tkod <> '4731902'";
    // A fill must lie between the container's kdatum and the last seeded day. The closing day
    // limits it for only one of the two gyarto values, so fills after lezarva are accepted for the
    // other.
    QTest::newRow("fills belong to containers, from their issue on")
        << "SELECT COUNT(*) FROM beltetel t LEFT JOIN belsorsz c ON c.sorszam = t.sorszam WHERE c.ID IS NULL OR "
           "t.tdatum < c.kdatum OR t.tdatum > '2026-12-16' OR (c.lezarva <> '' AND c.gyarto = 'Mirtavo Kft.' AND "
           "t.tdatum > c.lezarva)";
    // The states follow each other: a container is dispatched only after closing and then names a
    // registered customer, and an open one has neither db nor fogyaszthato yet. The serial ends in
    // the year of kdatum: for 2026-12-16, SUBSTRING(kdatum, 3, 2) is "26", as in "12/26".
    QTest::newRow("container states")
        << "SELECT COUNT(*) FROM belsorsz WHERE (kidatum <> '' AND lezarva = '') OR (kidatum <> '' AND cimzett NOT "
           "IN (SELECT vneve FROM bvevo)) OR (kidatum = '' AND cimzett <> '') OR (lezarva = '' AND (db <> '' OR "
           "fogyaszthato <> '')) OR sorszam NOT REGEXP '^[0-9]+/[0-9]{2}$' OR RIGHT(sorszam, 2) <> "
           "SUBSTRING(kdatum, 3, 2) OR gyarto NOT IN ('Mirtavo Kft.', 'Farlena s.r.o.') OR (gyarto = 'Mirtavo Kft.' "
           "AND gyartazon <> 'M-TV1') OR tarolo NOT IN ('hordó', 'láda', 'rekesz', 'kád')";
    // The highest number is taken across all years, without the part after the slash: with
    // "412/26" as the highest serial, sor must be 413. As text, "99/26" would come out above it,
    // hence the cast.
    QTest::newRow("container counter is the next serial")
        << "SELECT COUNT(*) FROM belsor WHERE ID = 1 AND sor <> (SELECT MAX(CAST(SUBSTRING_INDEX(sorszam, '/', 1) "
           "AS SIGNED)) + 1 FROM belsorsz)";
    QTest::newRow("container serials unique") << "SELECT COUNT(*) - COUNT(DISTINCT sorszam) FROM belsorsz";
    // eltelt is the number of days between the two dates: opened on 2026-12-01 and closed on
    // 2026-12-04 gives 3. An open ticket must leave both lezarva and eltelt empty.
    QTest::newRow("tickets: closed ones complete, open ones empty")
        << "SELECT COUNT(*) FROM karbantartas WHERE (ldatum <> '' AND (lezarva = '' OR eltelt <> DATEDIFF(ldatum, "
           "bdatum) OR ldatum < bdatum)) OR (ldatum = '' AND (lezarva <> '' OR eltelt <> ''))";
    QTest::newRow("messenger posts between registered names")
        << "SELECT COUNT(*) FROM chatdb WHERE delim <> '=>' OR sender = receiver OR sender NOT IN (SELECT user FROM "
           "chatuser) OR receiver NOT IN (SELECT user FROM chatuser)";
    // Times have a fixed width and a leading zero, so comparing them as text compares them as
    // times. The minutes end in 0, as the entries fall on ten-minute steps.
    QTest::newRow("gate times") << "SELECT COUNT(*) FROM tszemelyek WHERE erkezes NOT REGEXP '^[0-2][0-9]:[0-5]0$' "
                                   "OR tavozas NOT REGEXP '^[0-2][0-9]:[0-5]0$' OR tavozas < erkezes";
    QTest::newRow("stunning checks")
        << "SELECT COUNT(*) FROM kabito WHERE fenyhang NOT IN ('igen', 'nem') OR kabmertek NOT IN ('megfelelő', "
           "'nem megfelelő')";
  }
  void seedIsConsistent() {
    QFETCH(QString, sql);
    QCOMPARE(scalar(sql).toInt(), 0);
  }

  // What the plant must hold so that every screen has something to show.
  void seedHoldsEverything_data() {
    // Both bounds are included and fit one seeded year; with another --years value in kSeedArgs
    // they would have to be set anew.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // seedIsDeterministic uses the same range for the plant of seed 8, so a change here belongs
    // there too.
    QTest::newRow("a year of deliveries") << "SELECT COUNT(*) FROM beszallitasok" << 4000 << 5000;
    QTest::newRow("a few open deliveries") << "SELECT COUNT(*) FROM beszallitasok WHERE levagott = 'N'" << 1 << 40;
    QTest::newRow("partly slaughtered lots")
        << "SELECT COUNT(*) FROM beszallitasok b WHERE levagott = 'N' AND EXISTS (SELECT 1 FROM vagas v WHERE "
           "v.sorsz_intra = b.sorsz_intra)"
        << 1 << 40;
    QTest::newRow("lots issued in several bookings")
        << "SELECT COUNT(*) FROM (SELECT sorsz_intra FROM vagas GROUP BY sorsz_intra HAVING COUNT(*) > 1) x" << 100
        << 100000;
    QTest::newRow("contract farms below 101") << "SELECT COUNT(*) FROM bervagas WHERE CAST(kod AS SIGNED) < 101" << 1
                                              << 100;
    QTest::newRow("household keepers from 101") << "SELECT COUNT(*) FROM bervagas WHERE CAST(kod AS SIGNED) >= 101"
                                                << 1 << 1000;
    // Equal bounds ask for an exact number: 5 distinct codes out of the 5 listed means that no
    // country is missing.
    QTest::newRow("foreign suppliers of five countries")
        << "SELECT COUNT(DISTINCT megye) FROM sajatvagas WHERE megye IN ('SK', 'CZ', 'PL', 'HR', 'DE')" << 5 << 5;
    QTest::newRow("own suppliers with county names")
        << "SELECT COUNT(*) FROM sajatvagas WHERE megye NOT IN ('SK', 'CZ', 'PL', 'HR', 'DE', '')" << 1 << 1000;
    QTest::newRow("foreign lots") << "SELECT COUNT(*) FROM beszallitasok WHERE orszag = 'K'" << 50 << 1000;
    QTest::newRow("household lots") << "SELECT COUNT(*) FROM beszallitasok WHERE ht = 'I'" << 50 << 3000;
    QTest::newRow("Dorvik Truck") << "SELECT COUNT(*) FROM beszallitasok WHERE szallito = 'Dorvik Truck'" << 1
                                  << 5000;
    QTest::newRow("every ASP category") << "SELECT COUNT(DISTINCT asp) FROM beszallitasok" << 3 << 3;
    QTest::newRow("own domestic lots with the integrator -")
        << "SELECT COUNT(*) FROM beszallitasok WHERE integrator = '-' AND bervagas = '' AND orszag = 'B'" << 50 << 4000;
    QTest::newRow("unreported animals now and then") << "SELECT COUNT(*) FROM beszallitasok WHERE nemjel <> '0'" << 1
                                                     << 500;
    QTest::newRow("haulier invoices") << "SELECT COUNT(*) FROM beszallitasok WHERE szallosszeg <> ''" << 1 << 5000;
    // With both bounds at 0 this row is a rule and not a quantity: no filled-in amount may lie
    // outside 10 to 1000. An amount entered in whole forints, such as 45000 for 45, would be
    // counted.
    QTest::newRow("invoice amounts in thousands of forints")
        << "SELECT COUNT(*) FROM beszallitasok WHERE szallosszeg <> '' AND CAST(szallosszeg AS UNSIGNED) NOT BETWEEN "
           "10 AND 1000" << 0 << 0;
    QTest::newRow("write-out lines") << "SELECT COUNT(*) FROM temp_kiir" << 1 << 40;
    // The collation the database is created with ignores trailing spaces when comparing, so = ' '
    // finds the same rows as = ''. The rows below use both forms.
    QTest::newRow("open containers") << "SELECT COUNT(*) FROM belsorsz WHERE lezarva = ' '" << 1 << 100;
    QTest::newRow("closed containers in stock")
        << "SELECT COUNT(*) FROM belsorsz WHERE lezarva <> ' ' AND kidatum = ' '" << 1 << 1000;
    QTest::newRow("dispatched containers") << "SELECT COUNT(*) FROM belsorsz WHERE kidatum <> ''" << 1 << 5000;
    QTest::newRow("bought-in containers") << "SELECT COUNT(*) FROM belsorsz WHERE gyarto = 'Farlena s.r.o.'" << 1
                                          << 100;
    QTest::newRow("fills") << "SELECT COUNT(*) FROM beltetel" << 100 << 100000;
    QTest::newRow("open tickets") << "SELECT COUNT(*) FROM karbantartas WHERE ldatum = ' '" << 1 << 50;
    QTest::newRow("closed tickets") << "SELECT COUNT(*) FROM karbantartas WHERE ldatum <> ''" << 10 << 1000;
    QTest::newRow("messenger users") << "SELECT COUNT(*) FROM chatuser" << 2 << 50;
    QTest::newRow("messenger posts") << "SELECT COUNT(*) FROM chatdb" << 10 << 100000;
    QTest::newRow("customers") << "SELECT COUNT(*) FROM bvevo" << 2 << 100;
    QTest::newRow("casing workers") << "SELECT COUNT(*) FROM bdolgozo" << 2 << 100;
    QTest::newRow("personnel gate") << "SELECT COUNT(*) FROM tszemelyek" << 100 << 100000;
    QTest::newRow("clean-zone gate") << "SELECT COUNT(*) FROM tisztaovezeti" << 100 << 100000;
    QTest::newRow("dirty-zone gate, domestic") << "SELECT COUNT(*) FROM szennyesbelfold" << 100 << 100000;
    QTest::newRow("dirty-zone gate, foreign") << "SELECT COUNT(*) FROM szennyeskulfold" << 10 << 100000;
    QTest::newRow("stunning checks") << "SELECT COUNT(*) FROM kabito" << 100 << 100000;
    QTest::newRow("by-product loads") << "SELECT COUNT(*) FROM atev" << 50 << 100000;
    QTest::newRow("packaging purchases") << "SELECT COUNT(*) FROM csomagolo" << 5 << 10000;
    QTest::newRow("confiscations") << "SELECT COUNT(*) FROM kobzas" << 5 << 10000;
  }
  void seedHoldsEverything() {
    QFETCH(QString, sql);
    QFETCH(int, min);
    QFETCH(int, max);
    const int n = scalar(sql).toInt();
    QVERIFY2(n >= min && n <= max, qPrintable(QStringLiteral("%1 not in %2…%3").arg(n).arg(min).arg(max)));
  }

  // Runs the seeding again without --force. The refusal must name the option that would allow it,
  // and the digest shows that existing rows were not changed, which the row count alone would
  // miss.
  void seedRefusesAFilledDatabase() {
    const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
    const Result r = admin(kSeedArgs);
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("--force")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt(), before);
    QCOMPARE(plantDigest(), seededDigest_);
  }

  // These run against the filled database, where a correct call without --force ends with 1. Exit
  // code 2 therefore also shows that wrong arguments are reported ahead of that refusal.
  void seedWrongUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no years") << QStringList{"seed-demo"};
    QTest::newRow("years not a number") << QStringList{"seed-demo", "--years", "két"};
    QTest::newRow("bad last day") << QStringList{"seed-demo", "--years", "1", "--until", "2026-13-01"};
    QTest::newRow("unknown option") << QStringList{"seed-demo", "--years", "1", "--colour", "red"};
  }
  void seedWrongUsage() {
    QFETCH(QStringList, args);
    QCOMPARE(admin(args).code, 2);
  }

  // Last: the same seed gives the same plant in another database; --force replaces the plant and
  // keeps the users.
  void seedIsDeterministic() {
    // Kept before setUpDatabase moves both ZCon and the environment to the second database; the
    // way back below needs it.
    const DbParams first = Connection::zcon().params();
    VP_TRY(test::setUpDatabase(QStringLiteral("_again")));
    const Result r = admin(kSeedArgs);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QCOMPARE(plantDigest(), seededDigest_);

    VP_TRY(Connection::zcon().open(first));
    // Reopening ZCon is not enough, since the tool finds its database through the environment.
    // Only the name has to be put back, because both databases are on the same server with the
    // same account.
    qputenv("VEZERLOPULT_DB_NAME", first.database.toUtf8());
    const int users = scalar(QStringLiteral("SELECT COUNT(*) FROM login")).toInt();
    // With no logins the comparison after --force would be 0 against 0 and prove nothing; they
    // come from userAdd.
    QVERIFY(users > 0);
    QStringList other = kSeedArgs;
    // Element 4 is the value after --seed. Another seed must give another digest, which also shows
    // that --force really replaced the plant instead of leaving it.
    other[4] = QStringLiteral("8");
    const Result f = admin(other + QStringList{QStringLiteral("--force")});
    QVERIFY2(f.code == 0, qPrintable(f.out + f.err));
    QVERIFY(plantDigest() != seededDigest_);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM login")).toInt(), users);
    const int n = scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
    QVERIFY(n >= 4000 && n <= 5000);
    // The counter table must still hold a single row, not one from each seeding.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM belsor")).toInt(), 1);
  }

  // The seeded plant's change log agrees with its tables (seed-demo wrote through it, marked as demo data);
  // a record taken away shows in verify with its row; a prune leaves a record of its own, from outside the
  // program; a day to come is refused.
  void auditVerifyAndPrune() {
    // Works on the plant that --force wrote with seed 8, so this also shows that the change log
    // agrees with the tables after a replacement.
    Result r = admin({QStringLiteral("audit"), QStringLiteral("verify")});
    QVERIFY2(r.code == 0 && r.out.contains(QStringLiteral("A napló egyezik")), qPrintable(r.out + r.err));
    const QString trail = audit::trailTable(Connection::zcon());
    QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE forras = 'demó adat' AND felhasznalo = 'demó adat'").arg(trail))
                .toInt() > 1000);
    qint64 id = 0;
    // The insert is itself written to the change log. Removing that one record leaves a row the
    // log knows nothing about, which is the difference verify has to find. The id is taken from
    // MAX(ID) right after the insert, when the new row has the highest key.
    VP_TRY({
      test::sql(QStringLiteral("INSERT INTO kabito (datum) VALUES ('2026-12-16')"));
      id = scalar(QStringLiteral("SELECT MAX(ID) FROM kabito")).toLongLong();
      test::sql(QStringLiteral("DELETE FROM %1 WHERE tabla = 'kabito' AND sor = :p").arg(trail), {{QStringLiteral("p"), id}});
    });
    // A difference gives exit code 1, and the output must name the table and the key so that the
    // row can be found.
    r = admin({QStringLiteral("audit"), QStringLiteral("verify")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(QStringLiteral("ELTÉRÉS kabito ID=%1: a sor nincs a naplóban").arg(id)), qPrintable(r.out));
    // The odd row is removed before the prune, so that the last verify can be expected to succeed.
    VP_TRY(test::sql(QStringLiteral("DELETE FROM kabito WHERE ID = :p"), {{QStringLiteral("p"), id}}));
    // Today is the latest day used here that the tool accepts; the last line of this test shows a
    // future day refused.
    r = admin({QStringLiteral("audit"), QStringLiteral("prune"), QStringLiteral("--before"),
               QDate::currentDate().toString(Qt::ISODate)});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // Exactly one record may carry this mark: the prune logs itself once, under the tool's name as
    // source and as a user from outside the program.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE muvelet = 'T' AND forras = 'vezerlopult-admin' AND "
                                   "felhasznalo = 'külső'")
                        .arg(trail))
                 .toInt(),
             1);
    // The tables still hold rows whose older records may have been pruned, and verify must not
    // take those for differences. On failure only the last 2000 characters of its output are
    // shown, as the list can be long.
    r = admin({QStringLiteral("audit"), QStringLiteral("verify")});
    QVERIFY2(r.code == 0, qPrintable(r.out.right(2000) + r.err));
    QCOMPARE(admin({QStringLiteral("audit"), QStringLiteral("prune"), QStringLiteral("--before"), QStringLiteral("2999-01-01")}).code, 2);
  }
};

// A QCoreApplication is enough, since the tests only run a process and query the database; no
// display is needed.
QTEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
