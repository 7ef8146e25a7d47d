/*
 * Fills the shared command table of the admin tool with the database setup, user and change-log
 * commands, and holds the helpers those commands use. Each handler checks its arguments first,
 * then calls connect(), then works on the one connection from Connection::zcon(), so a wrong call
 * ends with 2 before the database is opened. Results go to io.out and complaints to io.err. Apart
 * from connect() and the applySchema call in init-db, nothing here catches exceptions, so other
 * failures reach whoever calls run. The register functions have to run before a command is looked
 * up.
 */
#include <QDate>
#include <QMap>
#include <QSysInfo>

#include "app/settings.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/passwords.h"
#include "db/schema.h"
#include "tools/admin_commands.h"

namespace vp::admin {

// The map is created on the first call and every caller gets the same one, so registration does
// not depend on the order in which globals are initialised. Iterating it gives the names in sorted
// order.
std::map<QString, Command>& commands() {
  static std::map<QString, Command> c;
  return c;
}

// A second registration under the same name replaces the first without a message.
void addCommand(const QString& name, Command c) { commands()[name] = std::move(c); }

// Reading the settings, setting the identity and opening all happen inside the try, so an Error
// from any of them turns into a message and false. Other exception types pass through.
bool connect(Io& io) {
  try {
    // The change log marks what the tool writes as coming from outside the program, from this machine.
    SessionIdentity id;
    id.host = QSysInfo::machineHostName();
    id.source = QStringLiteral("vezerlopult-admin");
    // The identity is set before open(), so the connection already carries it when it is opened.
    Connection::zcon().setIdentity(id);
    Connection::zcon().open(Settings::current().dbParams());
    return true;
  } catch (const Error& e) {
    io.err << e.summary() << '\n';
    // The detail is optional; the check keeps an empty line out of the error output.
    if (!e.detail().isEmpty()) io.err << e.detail() << '\n';
    return false;
  }
}

// Walks the arguments once, left to right. On false, options and positional may already hold what
// came before the bad argument, so callers must drop them.
bool parseOptions(const QStringList& args, const QStringList& known, QMap<QString, QString>* options,
                  QStringList* positional, Io& io) {
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a.startsWith(u"--")) {
      const QString name = a.mid(2);
      if (!known.contains(name)) {
        io.err << "Ismeretlen kapcsoló: " << a << '\n';
        return false;
      }
      // Every option known here takes a value, so a switch without one, such as --dry-run, cannot
      // go through this parser.
      if (i + 1 >= args.size()) {
        io.err << "A(z) " << a << " kapcsolóhoz érték kell.\n";
        return false;
      }
      // The ++i consumes the value, even one that starts with "--". For "--level 3 anna" the map
      // gets level=3 and the loop goes on at "anna". A repeated option keeps its last value.
      options->insert(name, args[++i]);
    } else {
      positional->append(a);
    }
  }
  return true;
}

namespace {

// The size test comes first, so level[0] is never read from an empty string. "3" passes; "05", "6"
// and "-1" do not.
bool validLevel(const QString& level) {
  return level.size() == 1 && level[0] >= u'0' && level[0] <= u'5';
}

// Returns an empty string after printing the reason, so callers only test for empty and exit with
// 1.
QString askNewPassword(Io& io) {
  const QString pw = io.readSecret(QStringLiteral("Jelszó: "));
  if (pw.isEmpty()) {
    io.err << "Üres jelszó nem adható meg.\n";
    return {};
  }
  return pw;
}

}  // namespace

// The handlers capture nothing and fetch the connection when they run, so registering them needs
// no database.
void registerCoreCommands() {
  addCommand(QStringLiteral("init-db"),
             {QStringLiteral("init-db [--dry-run] [--backup-dir DIR]"),
              QStringLiteral("creates the missing tables, brings an existing database to the program's tables "
                             "(keys, utf8mb4, widths, password hashes) every row kept, runs the pending upgrade "
                             "steps (safe to repeat); writes a backup first (default: the program folder's "
                             "mentesek folder); --dry-run only says what it would change"),
              [](const QStringList& args, Io& io) {
                bool dryRun = false;
                QString backupDir;
                // Parsed by hand because --dry-run stands alone while --backup-dir takes a value.
                // A --backup-dir with nothing after it falls to the last branch and gives 2, as
                // does any unknown word.
                for (int i = 0; i < args.size(); ++i) {
                  if (args[i] == u"--dry-run") dryRun = true;
                  else if (args[i] == u"--backup-dir" && i + 1 < args.size()) backupDir = args[++i];
                  else return 2;
                }
                if (!connect(io)) return 1;
                Connection& con = Connection::zcon();
                io.out << "Adatbázis: " << con.params().database << " (séma verzió: " << schemaVersion(con)
                       << ", a programé: " << schemaTargetVersion() << ")\n";
                // Flushed so the heading is visible before the slower work starts; the later
                // flushes do the same for the backup and for each step.
                io.out.flush();
                if (dryRun) {
                  // The dry run only plans and prints. Both of its exits come before the backup
                  // and applySchema, and that is what keeps its promise to change nothing.
                  const UpgradePlan plan = planUpgrade(con);
                const auto printPlan = [&io, &plan](bool rowsOnly) {
                  for (const TableChanges& t : plan.tables) {
                    io.out << "  " << t.table << ": ";
                    if (t.exists) io.out << t.rows << " sor";
                    else io.out << "nincs még";
                    if (!rowsOnly) {
                      if (t.changes.isEmpty()) io.out << "; nem változik";
                      else io.out << "; " << t.changes.join(QStringLiteral("; "));
                    }
                    io.out << '\n';
                  }
                };
                  io.out << "Próbafuttatás: ezt változtatná (az adatbázis most nem változik):\n";
                  printPlan(false);
                  if (!plan.pendingSteps.isEmpty()) {
                    QStringList steps;
                    for (int v : plan.pendingSteps) steps << QString::number(v);
                    io.out << "  függő frissítési lépések: " << steps.join(QStringLiteral(", ")) << '\n';
                  }
                  // A blocker is reported after the plan is printed, so the user sees both; the
                  // exit code 1 tells a script that the upgrade cannot go ahead.
                  if (!plan.blocker.isEmpty()) {
                    io.err << plan.blocker << '\n';
                    return 1;
                  }
                  io.out << (plan.changesAnything() ? "Az init-db ezeket elvégezné.\n" : "Nincs változtatnivaló.\n");
                  return 0;
                }
                const QString dir = backupDir.isEmpty() ? userFile(QStringLiteral("mentesek")) : backupDir;
                // Handed to applySchema as a callback instead of being called here, so this
                // handler does not itself decide when the backup is made. It captures locals by
                // reference and must not outlive this call.
                const auto backupFirst = [&io, &con, &dir] {
                  io.out << "Mentés készül a változtatás előtt…\n";
                  io.out.flush();
                  // The added slash writes the path as a folder, leaving the file name to
                  // writeBackup; b.file then holds the real name for the restore hint. Dividing by
                  // 1048576.0 keeps the fraction: 1572864 bytes print as 1.5 MB.
                  const BackupSummary b = writeBackup(con.params(), dir + u'/', io);
                  io.out << "Mentés a változtatás előtt: " << b.file << " ("
                         << QString::number(b.bytes / 1048576.0, 'f', 1)
                         << " MB); visszaállítás: vezerlopult-admin restore " << b.file << " --force\n";
                  io.out.flush();
                };
                // Counts the lines applySchema reports; still zero at the end means there was
                // nothing to change.
                int changes = 0;
                int v = 0;
                try {
                  v = applySchema(
                      con,
                      [&io, &changes](const QString& line) {
                        io.out << "  " << line << '\n';
                        io.out.flush();
                        ++changes;
                      },
                      backupFirst);
                } catch (const DbError&) {
                  // Handlers are tried in order, so this one has to stand before the Error
                  // handler. A DbError goes on to the caller of run, while any other Error is
                  // printed below and ends with 1.
                  throw;
                } catch (const Error& e) {
                  io.err << e.summary() << '\n';
                  return 1;
                }
                if (changes == 0) io.out << "Nem kellett semmit változtatni.\n";
                io.out << "A táblák sorai:\n";
                // A table name cannot be a bound parameter, so it is put into the text between
                // backticks. The names come from schemaTables(), never from the command line.
                for (const QString& t : schemaTables())
                  io.out << "  " << t << ": "
                         << con.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toLongLong() << " sor\n";
                io.out << "Az adatbázis kész (séma verzió: " << v << ").\n";
                return 0;
              }});

  addCommand(QStringLiteral("user add"),
             {QStringLiteral("user add NAME --level N"),
              QStringLiteral("adds a user with access level 0…5; the password is read from the terminal or stdin"),
              [](const QStringList& args, Io& io) {
                QMap<QString, QString> opt;
                QStringList pos;
                // Exactly one positional argument is accepted, so a name with a space has to be
                // quoted in the shell.
                if (!parseOptions(args, {QStringLiteral("level")}, &opt, &pos, io) || pos.size() != 1 ||
                    !opt.contains(QStringLiteral("level")))
                  return 2;
                const QString level = opt.value(QStringLiteral("level"));
                if (!validLevel(level)) {
                  io.err << "A jogosultsági szint 0 és 5 közötti szám: " << level << '\n';
                  return 2;
                }
                if (!connect(io)) return 1;
                Connection& c = Connection::zcon();
                // Checked before the password is asked for, so nobody types one for a name that is
                // already taken.
                if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM login WHERE user = :puser"),
                             {{QStringLiteral("puser"), pos[0]}})
                        .toInt() > 0) {
                  io.err << "Már van ilyen felhasználó: " << pos[0] << '\n';
                  return 1;
                }
                const QString pw = askNewPassword(io);
                if (pw.isEmpty()) return 1;
                // Only the result of hashPassword is stored; the typed password never enters the
                // SQL text or the output.
                c.execute(QStringLiteral("INSERT INTO login (user, password, level) VALUES (:puser, :ppassword, :plevel)"),
                          {{QStringLiteral("puser"), pos[0]},
                           {QStringLiteral("ppassword"), hashPassword(pw)},
                           {QStringLiteral("plevel"), level}});
                io.out << "Felhasználó felvéve: " << pos[0] << " (szint " << level << ")\n";
                return 0;
              }});

  addCommand(QStringLiteral("user passwd"),
             {QStringLiteral("user passwd NAME"),
              QStringLiteral("sets a new password for a user (read from the terminal or stdin)"),
              [](const QStringList& args, Io& io) {
                if (args.size() != 1) return 2;
                if (!connect(io)) return 1;
                Connection& c = Connection::zcon();
                // An UPDATE that matches no row is not an error in SQL, so without this check a
                // mistyped name would be reported as changed.
                if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM login WHERE user = :puser"),
                             {{QStringLiteral("puser"), args[0]}})
                        .toInt() == 0) {
                  io.err << "Nincs ilyen felhasználó: " << args[0] << '\n';
                  return 1;
                }
                const QString pw = askNewPassword(io);
                if (pw.isEmpty()) return 1;
                c.execute(QStringLiteral("UPDATE login SET password = :ppassword WHERE user = :puser"),
                          {{QStringLiteral("ppassword"), hashPassword(pw)}, {QStringLiteral("puser"), args[0]}});
                io.out << "A jelszó módosítva: " << args[0] << '\n';
                return 0;
              }});

  addCommand(QStringLiteral("user list"),
             {QStringLiteral("user list"), QStringLiteral("lists the users and their levels (never the passwords)"),
              [](const QStringList& args, Io& io) {
                if (!args.isEmpty()) return 2;
                if (!connect(io)) return 1;
                // The password column is read only to tell which form it is in; the loop prints a
                // label for it, never the value.
                QSqlQuery q = Connection::zcon().run(QStringLiteral("SELECT user, level, password FROM login ORDER BY user"));
                while (q.next()) {
                  io.out << q.value(0).toString() << '\t' << q.value(1).toString() << '\t'
                         << (isPasswordHash(q.value(2).toString()) ? "argon2id" : "RÉGI, NEM TITKOSÍTOTT JELSZÓ")
                         << '\n';
                }
                return 0;
              }});
}

void registerAuditCommands() {
  addCommand(QStringLiteral("audit verify"),
             {QStringLiteral("audit verify"),
              QStringLiteral("checks every current row against the last state the change log gives for it; lists "
                             "the rows that differ (exit 1 when any does)"),
              [](const QStringList& args, Io& io) {
                if (!args.isEmpty()) return 2;
                if (!connect(io)) return 1;
                Connection& c = Connection::zcon();
                // Tested first so that a database without the change log gets a hint to run
                // init-db instead of a comparison.
                if (!audit::installed(c)) {
                  io.err << "A változásnapló nincs telepítve; futtassa az init-db parancsot.\n";
                  return 1;
                }
                const audit::VerifyResult r = audit::verify(c);
                for (const QString& t : r.missingTriggers) io.out << "HIÁNYZÓ TRIGGER: " << t << '\n';
                for (const audit::Difference& d : r.differences)
                  io.out << "ELTÉRÉS " << d.table << " ID=" << d.row << ": " << d.what << '\n';
                io.out << "Ellenőrzött sorok: " << r.rows << ", naplóbejegyzések: " << r.records
                       << ", eltérő sorok: " << r.differences.size() << ", hiányzó triggerek: " << r.missingTriggers.size()
                       << '\n';
                io.out << (r.ok() ? "A napló egyezik a táblákkal.\n" : "A napló NEM egyezik a táblákkal.\n");
                // The closing sentence and the exit code both come from r.ok(), so they cannot
                // disagree.
                return r.ok() ? 0 : 1;
              }});

  addCommand(QStringLiteral("audit prune"),
             {QStringLiteral("audit prune --before YYYY-MM-DD"),
              QStringLiteral("removes the change-log records older than the day (database administrator only); each "
                             "row keeps its state on that day, and the prune leaves a record of its own"),
              [](const QStringList& args, Io& io) {
                QMap<QString, QString> opt;
                QStringList pos;
                if (!parseOptions(args, {QStringLiteral("before")}, &opt, &pos, io) || !pos.isEmpty() ||
                    !opt.contains(QStringLiteral("before")))
                  return 2;
                // The format wants two-digit months and days. A one-digit month or 30 February
                // gives an invalid date, which is refused with 2.
                const QDate day = QDate::fromString(opt.value(QStringLiteral("before")), QStringLiteral("yyyy-MM-dd"));
                if (!day.isValid()) {
                  io.err << "A --before értéke ÉÉÉÉ-HH-NN alakú dátum: " << opt.value(QStringLiteral("before")) << '\n';
                  return 2;
                }
                // Today is still accepted; only later days are refused.
                if (day > QDate::currentDate()) {
                  io.err << "A --before napja nem lehet a jövőben: " << opt.value(QStringLiteral("before")) << '\n';
                  return 2;
                }
                if (!connect(io)) return 1;
                Connection& c = Connection::zcon();
                if (!audit::installed(c)) {
                  io.err << "A változásnapló nincs telepítve; futtassa az init-db parancsot.\n";
                  return 1;
                }
                // Reached only with a valid day that is not in the future and with the change log
                // installed. There is no confirmation prompt before the records are removed.
                const audit::PruneResult r = audit::prune(c, day);
                io.out << "Törölt naplóbejegyzések: " << r.deleted << ", a napon még meglévő sorok kiinduló állapota: "
                       << r.merged << ". A tisztításról bejegyzés készült.\n";
                return 0;
              }});
}

}  // namespace vp::admin
