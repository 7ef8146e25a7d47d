// Memory of the delivery browser: the peak resident size that opening Form2 adds (the opening
// statement, the grid filled and sized), beside the raw bytes of the rows it shows (the cells' texts
// as the server sends them). Once on the plant, once on a stress copy with every delivery ten times
// over (a database of its own next to the plant's, made here and dropped again): the cost must grow
// with the rows shown and no worse. Each measurement is a fresh process of this program.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <cstdio>

#include "app/messages.h"
#include "app/numeric_locale.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "intake/delivery_browser.h"

using namespace vp;

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray want = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(want)) return line.mid(want.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The bytes of every cell of the statement's rows as the server sends them.
qint64 rawBytes(const QString& statement) {
  const DbParams p = Settings::current().dbParams();
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, p.host.toUtf8().constData(), p.user.toUtf8().constData(), p.password.toUtf8().constData(),
                          p.database.toUtf8().constData(), unsigned(p.port), nullptr, 0))
    return -1;
  mysql_set_character_set(m, "utf8mb4");
  const QByteArray q = statement.toUtf8();
  qint64 total = 0;
  if (mysql_real_query(m, q.constData(), q.size()) == 0) {
    if (MYSQL_RES* r = mysql_use_result(m)) {
      const unsigned cols = mysql_num_fields(r);
      while (mysql_fetch_row(r)) {
        const unsigned long* len = mysql_fetch_lengths(r);
        for (unsigned c = 0; c < cols; ++c) total += qint64(len[c]);
      }
      mysql_free_result(r);
    }
  }
  mysql_close(m);
  return total;
}

int measureMode(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vp::keepCNumericLocale();
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(m.text), qPrintable(m.detail));
    return QMessageBox::Ok;
  });
  try {
    Connection::zcon().open(Settings::current().dbParams());
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  {
    // What the screen costs once (its classes' statics, styles, fonts): not the rows'. The instance's
    // own memory comes back when it closes, so the one measured below still pays for its widgets.
    Form2 warm;
    QApplication::processEvents();
  }
  const qint64 before = statusKb("VmRSS");
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");  // the peak starts again from here
  reset.close();
  int rows = 0;
  {
    Form2 f;
    f.FormActivate();
    rows = f.DBGrid1->model()->rowCount();
    const qint64 peak = statusKb("VmHWM");
    const qint64 raw = rawBytes(QStringLiteral("SELECT * FROM beszallitasok ORDER BY datum DESC, ora DESC"));
    std::printf("ROWS %d RAW %lld ADDED %lld\n", rows, raw, (peak - before) * 1024);
  }
  return 0;
}

struct Figures {
  int rows = 0;
  qint64 raw = 0, added = 0;
};

Figures measureIn(const QString& database) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VEZERLOPULT_DB_NAME"), database);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("measure")});
  child.waitForFinished(600000);
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  const auto m = QRegularExpression(QStringLiteral("ROWS (\\d+) RAW (\\d+) ADDED (-?\\d+)")).match(out);
  if (child.exitCode() != 0 || !m.hasMatch()) {
    std::fprintf(stderr, "measurement in %s failed:\n%s\n", qPrintable(database), qPrintable(out));
    std::exit(1);
  }
  return {m.captured(1).toInt(), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
}

void report(const char* name, const Figures& f) {
  std::printf("%-22s %7d rows, raw %8.1f MB, peak added %8.1f MB\n", name, f.rows, f.raw / 1048576.0,
              f.added / 1048576.0);
  std::printf("RATIO %s %.3f\n", name, f.raw > 0 ? double(f.added) / double(f.raw) : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "measure") == 0) return measureMode(argc, argv);
  QCoreApplication app(argc, argv);
  vp::keepCNumericLocale();  // the figures are printed with "."
  const QString plant = Settings::current().dbParams().database;
  const QString stress = plant + QStringLiteral("_stress");
  report("form2_memory", measureIn(plant));
  try {
    Connection& con = Connection::zcon();
    con.open(Settings::current().dbParams());
    // The stress plant: the same deliveries ten times over, in a database of its own.
    con.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(stress));
    con.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(stress));
    con.execute(QStringLiteral("CREATE TABLE `%1`.beszallitasok LIKE beszallitasok").arg(stress));
    QStringList cols;
    QSqlQuery q = con.run(QStringLiteral("SELECT * FROM beszallitasok LIMIT 0"));
    for (int i = 0; i < q.record().count(); ++i)
      if (q.record().fieldName(i).compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0) cols << q.record().fieldName(i);
    const QString list = cols.join(QStringLiteral(", "));
    for (int i = 0; i < 10; ++i)
      con.execute(QStringLiteral("INSERT INTO `%1`.beszallitasok (%2) SELECT %2 FROM beszallitasok").arg(stress, list));
  } catch (const Error& e) {
    std::fprintf(stderr, "stress plant: %s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  const Figures big = measureIn(stress);
  Connection::zcon().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(stress));
  report("form2_memory_stress", big);
  return 0;
}
