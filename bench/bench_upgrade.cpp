// Moving a plant over: init-db on the demo plant reshaped into the earlier program's database (MyISAM,
// latin2, no keys but the named ones, clear passwords in a short column), then a backup and a restore of
// the upgraded database, each timed against the server's own clients doing the same amount of work:
//   upgrade_init_db   init-db (backup first, every table rebuilt and checked) / dump + load of the old
//                     database by mariadb-dump | mariadb
//   backup            vezerlopult-admin backup (compressed, rows counted) / mariadb-dump to a plain file
//   restore           vezerlopult-admin restore (file checked whole first, rows checked after) / mariadb
//                     loading that plain file
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>

#include "app/numeric_locale.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/schema.h"

using namespace vp;

namespace {

DbParams g_params;
// std::exit in fail() still runs this object's destructor, so the option file, the log and the
// dumps in the directory go away on failure too.
QTemporaryDir g_dir;
QTemporaryFile* g_options = nullptr;

// Ends the program from inside timed work without returning to main: databases made so far stay on
// the server until the next run clears them through recreate().
void fail(const QString& what) {
  std::fprintf(stderr, "bench_upgrade: %s\n", qPrintable(what));
  std::exit(1);
}

// Writes the login once, on the first call, and names the same file afterwards. Callers put the
// result first in the argument list, since the clients accept --defaults-extra-file only there.
// Quotes keep a # in the password from starting a comment, and protocol=TCP makes the port count
// even for localhost.
QString optionsArg() {
  if (!g_options) {
    g_options = new QTemporaryFile(g_dir.filePath(QStringLiteral("client-XXXXXX.cnf")));
    if (!g_options->open()) fail(QStringLiteral("no option file"));
    g_options->write(QStringLiteral("[client]\nhost=%1\nport=%2\nuser=\"%3\"\npassword=\"%4\"\nprotocol=TCP\n")
                         .arg(g_params.host)
                         .arg(g_params.port)
                         .arg(g_params.user, g_params.password)
                         .toUtf8());
    // The client opens the file by name from another process, so the buffered text has to be
    // written out before the first start.
    g_options->flush();
  }
  return QStringLiteral("--defaults-extra-file=") + g_options->fileName();
}

void sql(const QString& s) { Connection::zcon().execute(s); }

void recreate(const QString& db) {
  sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
  sql(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2").arg(db));
}

// The seeded plant copied into `old` as the earlier program left it.
void reshape(const QString& from, const QString& old) {
  recreate(old);
  const QStringList keyed = {QStringLiteral("beszallitasok"), QStringLiteral("vagas"), QStringLiteral("belsorsz"),
                             QStringLiteral("karbantartas"), QStringLiteral("bdolgozo"), QStringLiteral("chatdb")};
  for (const QString& t : schemaTables()) {
    if (t == u"schema_version") continue;
    QStringList cols;
    QSqlQuery c = Connection::zcon().run(QStringLiteral("SHOW COLUMNS FROM `%1`.`%2`").arg(from, t));
    while (c.next()) {
      const QString n = c.value(0).toString();
      // ID is left out unless the table is in the list or is belsor: vagas keeps it and gets a key
      // below, belsor keeps it as a plain column, other tables lose it.
      if (n.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 && !keyed.contains(t) && t != u"belsor") continue;
      cols << u'`' + n + u'`';
    }
    // CREATE ... AS SELECT copies columns and rows but no indexes and no AUTO_INCREMENT. The rows
    // are sorted by ID only when ID is the first column copied.
    sql(QStringLiteral("CREATE TABLE `%1`.`%2` ENGINE=MyISAM AS SELECT %3 FROM `%4`.`%2`%5")
            .arg(old, t, cols.join(u','), from,
                 cols.first().compare(QStringLiteral("`ID`"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" ORDER BY ID")
                                                                                        : QString()));
    // The copied text columns keep their source character set whatever the database default is, so
    // each table is converted explicitly.
    sql(QStringLiteral("ALTER TABLE `%1`.`%2` CONVERT TO CHARACTER SET latin2").arg(old, t));
    if (keyed.contains(t)) {
      const QString id = t == u"chatdb" ? QStringLiteral("id") : QStringLiteral("ID");
      sql(QStringLiteral("ALTER TABLE `%1`.`%2` MODIFY `%3` INT NOT NULL AUTO_INCREMENT PRIMARY KEY").arg(old, t, id));
    }
  }
  sql(QStringLiteral("ALTER TABLE `%1`.login MODIFY password VARCHAR(20)").arg(old));
  // The é in a user name and in a password is one byte in latin2 and two in utf8mb4, so the
  // upgrade has text to convert here.
  sql(QStringLiteral("INSERT INTO `%1`.login (user, password, level) VALUES ('admin', 'titok', '0'), ('Kiss Éva', "
                     "'répa', '3')")
          .arg(old));
}

// Runs a program of the build or a client; its output to a file or piped into `then`.
double timed(const std::function<void()>& f) {
  // Wall time in milliseconds: 2,500,000 ns give 2.5. A step that calls fail() exits the program,
  // so no time comes back for it.
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e6;
}

// The child inherits the whole environment with only the database name replaced, so calls differ
// just in database and arguments.
void admin(const QStringList& args, const QString& db) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VEZERLOPULT_DB_NAME"), db);
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(g_dir.filePath(QStringLiteral("admin.log")));
  p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vezerlopult-admin"), args);
  p.waitForFinished(-1);
  // A crash shows in exitStatus, as the exit code means nothing then. Standard output went to the
  // log file, while standard error stayed readable for this message.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    fail(QStringLiteral("vezerlopult-admin %1: %2").arg(args.join(u' '), QString::fromUtf8(p.readAllStandardError())));
}

void dumpTo(const QString& db, const QString& file) {
  QProcess d;
  d.setStandardOutputFile(file);
  // One database named without --databases gives a dump with no CREATE DATABASE or USE, so it can
  // be loaded under another name.
  d.start(QStringLiteral("mariadb-dump"), {optionsArg(), QStringLiteral("--single-transaction"),
                                           QStringLiteral("--no-tablespaces"),
                                           QStringLiteral("--default-character-set=utf8mb4"), db});
  d.waitForFinished(-1);
  if (d.exitCode() != 0) fail(QStringLiteral("mariadb-dump: ") + QString::fromUtf8(d.readAllStandardError()));
}

void loadFrom(const QString& file, const QString& db) {
  QProcess l;
  l.setStandardInputFile(file);
  l.start(QStringLiteral("mariadb"), {optionsArg(), QStringLiteral("--default-character-set=utf8mb4"), db});
  l.waitForFinished(-1);
  if (l.exitCode() != 0) fail(QStringLiteral("mariadb: ") + QString::fromUtf8(l.readAllStandardError()));
}

void dumpAndLoad(const QString& from, const QString& to) {
  QProcess d, l;
  // The pipe is set up before either start, and both processes run before the first wait: a dump
  // whose pipe nobody reads would block once it is full.
  d.setStandardOutputProcess(&l);
  d.start(QStringLiteral("mariadb-dump"), {optionsArg(), QStringLiteral("--single-transaction"),
                                           QStringLiteral("--no-tablespaces"),
                                           QStringLiteral("--default-character-set=utf8mb4"), from});
  l.start(QStringLiteral("mariadb"), {optionsArg(), QStringLiteral("--default-character-set=utf8mb4"), to});
  d.waitForFinished(-1);
  l.waitForFinished(-1);
  if (d.exitCode() != 0 || l.exitCode() != 0) fail(QStringLiteral("dump | load failed"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  keepCNumericLocale();  // the RATIO lines with "." whatever the locale
  g_params = Settings::current().dbParams();
  Connection::zcon().open(g_params);
  const QString seeded = g_params.database;
  const QString old = seeded + QStringLiteral("_old");
  const QString copy = seeded + QStringLiteral("_copy");
  const QString restored = seeded + QStringLiteral("_restored");
  const qint64 deliveries = Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toLongLong();
  const int n = bench::runs(1);

  double upgrade = 1e300, upgradeBase = 1e300;
  for (int i = 0; i < n; ++i) {
    // init-db changes old in place, so each round reshapes it again, and the baseline copies it
    // before the upgrade does. The preparation stays outside the timers.
    reshape(seeded, old);
    recreate(copy);
    upgradeBase = std::min(upgradeBase, timed([&] { dumpAndLoad(old, copy); }));
    upgrade = std::min(upgrade, timed([&] {
      admin({QStringLiteral("init-db"), QStringLiteral("--backup-dir"), g_dir.filePath(QStringLiteral("before"))}, old);
    }));
    QDir(g_dir.filePath(QStringLiteral("before"))).removeRecursively();
  }
  std::printf("old-shape plant: %lld deliveries\n", static_cast<long long>(deliveries));
  bench::report("upgrade_init_db", upgrade, upgradeBase);

  double backup = 1e300, backupBase = 1e300, restore = 1e300, restoreBase = 1e300;
  const QString plain = g_dir.filePath(QStringLiteral("plain.sql"));
  const QString ours = g_dir.filePath(QStringLiteral("ours.sql.gz"));
  // old is now the upgraded database left by the loop above, so this loop has to come second.
  for (int i = 0; i < n; ++i) {
    QFile::remove(plain);
    QFile::remove(ours);
    backupBase = std::min(backupBase, timed([&] { dumpTo(old, plain); }));
    backup = std::min(backup, timed([&] { admin({QStringLiteral("backup"), ours}, old); }));
    recreate(restored);
    restoreBase = std::min(restoreBase, timed([&] { loadFrom(plain, restored); }));
    // Emptied again so that the program's restore does not start on the tables the plain load just
    // made.
    recreate(restored);
    restore = std::min(restore, timed([&] { admin({QStringLiteral("restore"), ours}, restored); }));
  }
  std::printf("backup: %.1f MB compressed, %.1f MB plain\n", QFileInfo(ours).size() / 1048576.0,
              QFileInfo(plain).size() / 1048576.0);
  bench::report("backup", backup, backupBase);
  bench::report("restore", restore, restoreBase);
  for (const QString& db : {old, copy, restored}) sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
  return 0;
}
