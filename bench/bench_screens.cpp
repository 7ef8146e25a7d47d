// Every screen of the program on the demo plant: each ribbon command's screen and each long-lived screen,
// opened in turn as the ribbon opens it, timed until it is on the screen with its lists filled and sized;
// against the same statements (recorded while the screen opened) run bare through the plain client library
// and fetched whole, plus an empty window of the same size shown bare (what any screen costs Qt); and the
// memory the screen adds while it is open. One RATIO line a screen.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "app/messages.h"
#include "app/numeric_locale.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/statement_observer.h"
#include "main/program.h"

using namespace vp;

namespace {

// Resident memory of the process, in KiB.
long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Lets the screen finish what it left to the event loop (deferred loads, column sizing, first paint).
void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// The statement with its parameters written in as quoted, escaped literals: what the baseline sends.
QString inlined(MYSQL* m, const QString& sql, const Params& params) {
  std::vector<std::pair<QString, QVariant>> items = params.items();
  // The longest names first, so that :pdatum2 is not taken for :pdatum followed by "2".
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  QString out = sql;
  for (const auto& [rawName, value] : items) {
    const QString name = rawName.startsWith(u':') ? rawName : u':' + rawName;
    const QByteArray v = value.toString().toUtf8();
    QByteArray esc(v.size() * 2 + 1, '\0');
    esc.resize(int(mysql_real_escape_string(m, esc.data(), v.constData(), static_cast<unsigned long>(v.size()))));
    const QString literal = u'\'' + QString::fromUtf8(esc) + u'\'';
    const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral("(?![A-Za-z0-9_])"));
    out.replace(re, literal);
  }
  return out;
}

// A connection of the plain client library with the program's session settings.
MYSQL* plainConnect() {
  const DbParams p = Settings::current().dbParams();
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, p.host.toUtf8().constData(), p.user.toUtf8().constData(), p.password.toUtf8().constData(),
                          p.database.toUtf8().constData(), unsigned(p.port), nullptr, 0)) {
    std::fprintf(stderr, "baseline connect failed: %s\n", mysql_error(m));
    std::exit(1);
  }
  mysql_set_character_set(m, "utf8mb4");
  for (const QString& s : sessionStatements()) {
    const QByteArray q = s.toUtf8();
    if (mysql_real_query(m, q.constData(), q.size()) == 0) {
      if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
    }
  }
  return m;
}

// Runs the statements bare and fetches every row, as the program's own streaming does.
double bareRun(MYSQL* m, const QStringList& statements) {
  QElapsedTimer t;
  t.start();
  for (const QString& s : statements) {
    const QByteArray q = s.toUtf8();
    if (mysql_real_query(m, q.constData(), q.size()) != 0) {
      std::fprintf(stderr, "baseline statement failed: %s\n  %s\n", mysql_error(m), q.constData());
      continue;
    }
    if (MYSQL_RES* r = mysql_use_result(m)) {
      while (mysql_fetch_row(r)) {
      }
      mysql_free_result(r);
    }
  }
  return t.nsecsElapsed() / 1e6;
}

// An empty window of the size given, shown and painted: the part of a screen's time that is Qt's alone.
double bareWindow(const QSize& size) {
  QElapsedTimer t;
  t.start();
  {
    QDialog d;
    d.resize(size);
    d.show();
    settle();
    d.hide();
  }
  return t.nsecsElapsed() / 1e6;
}

// The rows the screen's lists show.
int shownRows(QWidget* w) {
  int rows = 0;
  for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
    if (v->model() && (qobject_cast<QTableView*>(v) || qobject_cast<QTreeView*>(v))) rows += v->model()->rowCount();
  return rows;
}

struct Recorder {
  bool on = false;
  QStringList statements;  // as written, with their parameters inlined
  MYSQL* m = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vp::keepCNumericLocale();
  // No one answers here: a message is printed, a question answered "No", and the run goes on.
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons buttons) {
    std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    return (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
  });

  Recorder rec;
  std::unique_ptr<Form1> main;
  try {
    Connection::zcon().open(Settings::current().dbParams());
    rec.m = plainConnect();
    registerShellScreens();
    registerSubsystems();
    main.reset(new Form1(Form1::Startup{true, false, false}));
    main->applyLevel(QStringLiteral("0"));
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  setStatementObserver([&rec](const QString& sql, const Params& params) {
    if (rec.on) rec.statements << inlined(rec.m, sql, params);
  });

  // Each screen once, as its first ribbon command opens it; the long-lived ones that no command opens after.
  struct Entry {
    QString form;
    const RibbonCommand* command;
  };
  std::vector<Entry> entries;
  QStringList seen;
  for (const RibbonCommand& c : ribbonCommands()) {
    if (seen.contains(c.form)) continue;
    const bool reused = c.pattern == ScreenPattern::ReusedModal || c.pattern == ScreenPattern::ReusedModeless;
    if (reused ? !hasLongLived(c.form) : !hasScreen(c.form)) continue;
    seen << c.form;
    entries.push_back({c.form, &c});
  }
  for (const QString& f : longLivedOrder())
    if (hasLongLived(f) && !seen.contains(f)) {
      seen << f;
      entries.push_back({f, nullptr});
    }

  // The main window is on the screen before any command, as at the plant.
  main->show();
  settle();
  const int runs = bench::runs(3);
  std::printf("%-8s %8s %6s %11s %9s %11s %9s %9s  %s\n", "screen", "rows", "stmts", "program ms", "built ms", "bare ms",
              "window ms", "memory", "title");
  int failed = 0;
  // VP_BENCH_ONLY=Form56,Form58 times those screens alone (to profile one screen over many runs).
  const QStringList only = qEnvironmentVariable("VP_BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
  for (const Entry& e : entries) {
    if (!only.isEmpty() && !only.contains(e.form)) continue;
    const bool reused = !e.command || e.command->pattern == ScreenPattern::ReusedModal ||
                        e.command->pattern == ScreenPattern::ReusedModeless;
    double best = 1e300, buildMs = 0;
    long memory = 0;
    int rows = 0;
    QStringList statements;
    QString title;
    QSize size;
    // A long-lived screen is built once in a run: its first opening is what is timed.
    const int n = reused ? 1 : runs;
    try {
      for (int i = 0; i < n; ++i) {
        settle();
        const long before = residentKiB();
        rec.statements.clear();
        rec.on = true;
        QElapsedTimer t;
        t.start();
        QWidget* w = reused ? longLived(e.form) : createScreen(e.form);
        if (!w) throw Error(QStringLiteral("%1 was not built").arg(e.form));
        const double built = t.nsecsElapsed() / 1e6;
        if (e.command && !e.command->windowCaption.isNull()) w->setWindowTitle(e.command->windowCaption);
        if (e.command && !e.command->bannerPanel.isNull()) setBanner(w, e.command->bannerPanel, e.command->bannerText);
        w->show();
        settle();
        const double ms = t.nsecsElapsed() / 1e6;
        rec.on = false;
        memory = std::max(memory, residentKiB() - before);
        if (ms < best) {
          best = ms;
          buildMs = built;
          statements = rec.statements;
        }
        rows = shownRows(w);
        title = w->windowTitle();
        // VP_BENCH_SHOTS=DIR keeps a picture of each screen as it was timed (to compare two builds' looks).
        if (const QString shots = qEnvironmentVariable("VP_BENCH_SHOTS"); !shots.isEmpty() && i == n - 1)
          w->grab().save(shots + u'/' + e.form + QStringLiteral(".png"));
        size = w->size();
        w->hide();
        if (!reused) delete w;
      }
    } catch (const Error& err) {
      rec.on = false;
      std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(e.form), qPrintable(err.summary()), qPrintable(err.detail()));
      ++failed;
      continue;
    }
    double bare = 1e300, window = 1e300;
    for (int i = 0; i < runs; ++i) {
      bare = std::min(bare, bareRun(rec.m, statements));
      window = std::min(window, bareWindow(size));
    }
    std::printf("%-8s %8d %6lld %11.2f %9.2f %11.2f %9.2f %7ld K  %s\n", qPrintable(e.form), rows,
                qlonglong(statements.size()), best, buildMs, bare, window, memory, qPrintable(title));
    std::printf("RATIO screen_%s %.3f\n", qPrintable(e.form), best / (bare + window));
    std::fflush(stdout);
  }
  setStatementObserver({});
  mysql_close(rec.m);
  std::printf("%zu screens, %d failed\n", entries.size(), failed);
  return failed == 0 ? 0 : 1;
}
