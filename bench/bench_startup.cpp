// Start-up to the login screen: the program started as the plant starts it (every screen registered,
// connected, the schema checked, the login screen shown; the main window and the long-lived screens
// follow it) until the login screen is on the screen, against a bare Qt program that opens the same connection and shows one empty dialog.
// Each is a fresh process of this program, timed from its start to the line it prints when ready.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

#include "app/numeric_locale.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/startup.h"
#include "bench_support.h"
#include "main/program.h"

using namespace vp;

namespace {

QElapsedTimer g_clock;

void mark(const char* what) { std::fprintf(stderr, "  %-34s %7.1f ms\n", what, g_clock.nsecsElapsed() / 1e6); }

// Waits until the window is exposed on the screen, then says so and ends the process at once.
void readyWhenShown(QWidget* w) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [w] {
    if (w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) {
      mark("shown");
      std::printf("READY\n");
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(0);
    }
  });
  poll->start(0);
}

int programMode(int argc, char** argv) {
  g_clock.start();
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  vp::keepCNumericLocale();
  vp::initApplication(app);
  mark("application");
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(m.text), qPrintable(m.detail));
    return QMessageBox::Ok;
  });
  const auto program = startProgram();
  if (!program) return 1;
  mark("connected, login screen built");
  QWidget* login = longLived(QStringLiteral("Form21"));
  if (!login) return 1;
  readyWhenShown(login);
  return app.exec();
}

int baselineMode(int argc, char** argv) {
  g_clock.start();
  QApplication app(argc, argv);
  mark("application");
  const DbParams p = Settings::current().dbParams();
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
  db.setHostName(p.host);
  db.setPort(p.port);
  db.setDatabaseName(p.database);
  db.setUserName(p.user);
  db.setPassword(p.password);
  if (!db.open()) {
    std::fprintf(stderr, "baseline connect failed: %s\n", qPrintable(db.lastError().text()));
    return 1;
  }
  mark("connected");
  auto* dialog = new QDialog;
  dialog->show();
  readyWhenShown(dialog);
  return app.exec();
}

// Runs this program in the given mode; the milliseconds from its start to its READY line.
double timeChild(const QString& mode, bool print) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({mode});
  QElapsedTimer t;
  t.start();
  child.start();
  if (!child.waitForStarted(10000)) {
    std::fprintf(stderr, "%s did not start\n", qPrintable(mode));
    std::exit(1);
  }
  QByteArray out;
  while (!out.contains("READY") && child.state() != QProcess::NotRunning) {
    child.waitForReadyRead(100);
    out += child.readAllStandardOutput();
  }
  const double ms = t.nsecsElapsed() / 1e6;
  child.waitForFinished(10000);
  const QByteArray err = child.readAllStandardError();
  if (!out.contains("READY")) {
    std::fprintf(stderr, "%s never got ready:\n%s\n", qPrintable(mode), err.constData());
    std::exit(1);
  }
  if (print) std::printf("%s (from its own start):\n%s", qPrintable(mode), err.constData());
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "program") == 0) return programMode(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "baseline") == 0) return baselineMode(argc, argv);
  QCoreApplication app(argc, argv);
  vp::keepCNumericLocale();  // the figures are printed with "."
  const int runs = bench::runs(5);
  double program = 1e300, baseline = 1e300;
  // Alternated, so that both see the same state of the machine; the first run of each warms the caches.
  timeChild(QStringLiteral("program"), false);
  timeChild(QStringLiteral("baseline"), false);
  for (int i = 0; i < runs; ++i) {
    program = std::min(program, timeChild(QStringLiteral("program"), i == 0));
    baseline = std::min(baseline, timeChild(QStringLiteral("baseline"), i == 0));
  }
  bench::report("startup_login", program, baseline);
  return 0;
}
