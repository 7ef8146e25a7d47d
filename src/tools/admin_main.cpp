// vezerlopult-admin: sets up the database, manages users, seeds a demo plant, signs updates.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "app/numeric_locale.h"
#include "db/errors.h"
#include "tools/admin_commands.h"

namespace {

// On a terminal the prompt goes to stderr, so output redirected from stdout holds no prompt text.
// With piped input there is no prompt and no terminal change: one line is read as it comes.
QString readSecretFromTerminal(const QString& prompt) {
  QTextStream in(stdin);
  if (isatty(STDIN_FILENO)) {
    QTextStream err(stderr);
    err << prompt;
    err.flush();
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    // Typed characters stay invisible while the other terminal modes keep their values; TCSANOW
    // applies the change before the read starts.
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    const QString line = in.readLine();
    // The saved settings go back at once, otherwise the user's shell would stay without echo. The
    // newline below replaces the one that the silent Enter did not show.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    err << '\n';
    return line;
  }
  return in.readLine();
}

void printHelp(QTextStream& out) {
  out << "Használat: vezerlopult-admin PARANCS [...]\n\nParancsok:\n";
  for (const auto& [name, c] : vp::admin::commands()) out << "  " << c.usage.leftJustified(34) << c.summary << '\n';
  out << "\nMinden parancs a --help kapcsolóval a saját leírását adja. Kilépési kód: 0 rendben, 1 hiba, 2 rossz "
         "használat.\nAz adatbázist a program config.ini, site.ini és secrets.ini fájljából, illetve a "
         "VEZERLOPULT_DB_HOST/_PORT/_NAME/_USER/_PASSWORD változókból veszi.\n";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vp::keepCNumericLocale();
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The registrations must run before commands() is printed or searched below, because both work
  // from what has been registered by then.
  vp::admin::registerCoreCommands();
  vp::admin::registerBackupCommands();
  vp::admin::registerAuditCommands();
  vp::admin::registerSeedCommand();
  vp::admin::registerUpdateCommands();
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args[0] == u"--help" || args[0] == u"-h" || args[0] == u"help") {
    printHelp(out);
    return args.isEmpty() ? 2 : 0;
  }
  // The longest command name that the arguments start with ("user add" before "user").
  QString name;
  int words = 0;
  for (const auto& [n, c] : vp::admin::commands()) {
    const QStringList parts = n.split(u' ');
    // Strictly more words must match, so the longest name wins whatever the iteration order: for
    // "user add x", "user add" (2) beats "user" (1).
    if (parts.size() <= args.size() && args.mid(0, parts.size()) == parts && parts.size() > words) {
      name = n;
      words = int(parts.size());
    }
  }
  if (name.isEmpty()) {
    err << "Ismeretlen parancs: " << args.join(u' ') << "\n\n";
    printHelp(err);
    return 2;
  }
  const vp::admin::Command& cmd = vp::admin::commands().at(name);
  const QStringList rest = args.mid(words);
  // Caught before run(), so asking for help never starts the command itself.
  if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
    out << "Használat: vezerlopult-admin " << cmd.usage << "\n" << cmd.summary << '\n';
    return 0;
  }
  vp::admin::Io io{out, err, readSecretFromTerminal};
  int rc;
  try {
    rc = cmd.run(rest, io);
  } catch (const vp::Error& e) {
    err << "Hiba: " << e.summary() << '\n';
    if (!e.detail().isEmpty()) err << e.detail() << '\n';
    rc = 1;
  } catch (const std::exception& e) {
    err << "Hiba: " << e.what() << '\n';
    rc = 1;
  }
  // A command returns 2 for wrong arguments; its usage line is added here, so commands needn't
  // print it themselves.
  if (rc == 2) err << "Használat: vezerlopult-admin " << cmd.usage << '\n';
  out.flush();
  err.flush();
  return rc;
}
