// Vezérlőpult: the control panel of the plant.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "app/messages.h"
#include "app/numeric_locale.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/version.h"
#include "main/program.h"
#ifdef VP_HAVE_PRINTING
#include "printing/lrf.h"
#endif

namespace {

void printHelp(QTextStream& out) {
  out << "Használat: vezerlopult [--check | --version | --help]\n\n"
         "A Mirtavo Kft. vezérlőpultja. Kapcsoló nélkül elindul a bejelentkező képernyővel.\n\n"
         "  --check     a telepítés ellenőrzése: a program a szokott módon elindul a bejelentkező képernyőig,\n"
         "              minden üzenetét a szabványos hibakimenetre írja, kiírja, honnan veszi a beállításait,\n"
         "              a nyomtatási sablonokat és a választéklistákat, majd kilép (0: rendben, 1: hiba)\n"
         "  --version   a program verziója\n"
         "  --help      ez a leírás\n";
}

// What `--check` reports once the login screen is on the screen; the number of faults found.
int reportInstallation(QTextStream& out) {
  // Counts faults for the exit code: at most one for the templates together, and one for each
  // unreadable pick list.
  int faults = 0;
  const vp::Places p = vp::places();
  out << "Elrendezés: " << (p.installed ? "telepített program" : "programmappa") << '\n';
  out << "Beállítások: " << vp::settingsFile(QStringLiteral("config.ini")) << '\n';
  const QString templates = vp::dataFile(QStringLiteral("templates/"));
  const QStringList lrf = QDir(templates).entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
  int loaded = 0;
  for (const QString& t : lrf) {
#ifdef VP_HAVE_PRINTING
    // Each template is really loaded, so a damaged one is found here and named, and the loop goes
    // on with the next. Without printing support the files are just counted.
    try {
      vp::print::lrf::load(templates + t);
      ++loaded;
    } catch (const std::exception&) {
      out << "Hibás sablon: " << templates + t << '\n';
    }
#else
    ++loaded;
#endif
  }
  out << "Sablonok: " << templates << " (" << loaded << " betölthető sablon)\n";
  // Finding no template is a fault as well: 0 of 0 counts one, and so does 11 of 12.
  if (loaded == 0 || loaded != lrf.size()) ++faults;
  for (const char* name : {"integrator.txt", "b_rendszam.txt", "b_pot.txt", "mellektermek.txt", "csomagoloanyag.txt"}) {
    const QString file = vp::pickListFile(QString::fromLatin1(name));
    const bool ok = QFileInfo(file).isReadable();
    out << "Választéklista: " << file << (ok ? "" : " (HIÁNYZIK)") << '\n';
    if (!ok) ++faults;
  }
  out << "Felhasználói mappa: " << p.userDir << '\n';
  return faults;
}

// `--check`: the program starts as usual; once the login screen is shown it reports and ends.
void watchForLogin(QTextStream& out, const int& errors) {
  // Checks ten times a second, because the login screen may not exist yet when the event loop
  // starts.
  auto* poll = new QTimer(qApp);
  poll->setInterval(100);
  // out and errors are captured by reference and used later from the event loop, so they must
  // outlive it; main's local variables do.
  QObject::connect(poll, &QTimer::timeout, qApp, [poll, &out, &errors] {
    QWidget* login = vp::longLived(QStringLiteral("Form21"));
    // The native window may be missing at first; isExposed turns true once the window system
    // really shows it.
    if (!login || !login->isVisible() || !login->windowHandle() || !login->windowHandle()->isExposed()) return;
    // Stopped before the report, so that no further tick can report a second time.
    poll->stop();
    out << "Bejelentkező képernyő: " << login->windowTitle() << '\n';
    const int faults = reportInstallation(out);
    out.flush();
    // errors is read at this moment, so messages shown during the whole start are included.
    QCoreApplication::exit(errors + faults > 0 ? 1 : 0);
  });
  poll->start();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt takes this policy only before the application object is created.
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  // On Unix the QApplication constructor sets the C library's locale from the environment, so this
  // has to follow it.
  vp::keepCNumericLocale();
  QTextStream out(stdout);
  const QStringList args = app.arguments().mid(1);
  // Tested before unknown switches are refused, so "--help" together with a misspelt switch still
  // prints the help and returns 0.
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    printHelp(out);
    return 0;
  }
  if (args.contains(QStringLiteral("--version"))) {
    out << "Vezérlőpult " << vp::programVersion() << " (" << vp::buildLabel() << ")\n";
    return 0;
  }
  const bool check = args.contains(QStringLiteral("--check"));
  for (const QString& a : args) {
    if (a != u"--check") {
      QTextStream(stderr) << "Ismeretlen kapcsoló: " << a << "\n\n";
      printHelp(out);
      return 2;
    }
  }
  vp::initApplication(app);
  int errors = 0;
  if (check) {
    // Nobody answers a dialog here: every message goes to the error output, an error counts as a fault.
    vp::msg::setResponder([&errors](const vp::Message& m, QMessageBox::StandardButtons) {
      QTextStream err(stderr);
      err << (m.kind == vp::Message::Error ? "Hiba: " : "Üzenet: ") << m.text;
      if (!m.detail.isEmpty()) err << " (" << m.detail << ')';
      err << '\n';
      if (m.kind == vp::Message::Error) ++errors;
      // A question is answered with No and anything else with Ok, so the start goes on without a
      // user.
      return m.kind == vp::Message::Question ? QMessageBox::No : QMessageBox::Ok;
    });
  }
  // Held in a local variable so that what was started lives as long as the event loop below.
  const auto program = vp::startProgram();
  // The exit code 1 also fits "--check", where it stands for a fault.
  if (!program) return 1;
  if (check) watchForLogin(out, errors);
  return app.exec();
}
