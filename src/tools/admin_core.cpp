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

std::map<QString, Command>& commands() {
  static std::map<QString, Command> c;
  return c;
}

void addCommand(const QString& name, Command c) { commands()[name] = std::move(c); }

bool connect(Io& io) {
  try {
    // The change log marks what the tool writes as coming from outside the program, from this machine.
    SessionIdentity id;
    id.host = QSysInfo::machineHostName();
    id.source = QStringLiteral("vezerlopult-admin");
    Connection::zcon().setIdentity(id);
    Connection::zcon().open(Settings::current().dbParams());
    return true;
  } catch (const Error& e) {
    io.err << e.summary() << '\n';
    if (!e.detail().isEmpty()) io.err << e.detail() << '\n';
    return false;
  }
}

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
      if (i + 1 >= args.size()) {
        io.err << "A(z) " << a << " kapcsolóhoz érték kell.\n";
        return false;
      }
      options->insert(name, args[++i]);
    } else {
      positional->append(a);
    }
  }
  return true;
}

namespace {

bool validLevel(const QString& level) {
  return level.size() == 1 && level[0] >= u'0' && level[0] <= u'5';
}

QString askNewPassword(Io& io) {
  const QString pw = io.readSecret(QStringLiteral("Jelszó: "));
  if (pw.isEmpty()) {
    io.err << "Üres jelszó nem adható meg.\n";
    return {};
  }
  return pw;
}

}  // namespace

void registerCoreCommands() {
  addCommand(QStringLiteral("init-db"),
             {QStringLiteral("init-db"),
              QStringLiteral("creates the missing tables and runs the pending upgrade steps (safe to repeat)"),
              [](const QStringList& args, Io& io) {
                if (!args.isEmpty()) return 2;
                if (!connect(io)) return 1;
                const int v = applySchema(Connection::zcon());
                io.out << "Az adatbázis kész (séma verzió: " << v << ").\n";
                return 0;
              }});

  addCommand(QStringLiteral("user add"),
             {QStringLiteral("user add NAME --level N"),
              QStringLiteral("adds a user with access level 0…5; the password is read from the terminal or stdin"),
              [](const QStringList& args, Io& io) {
                QMap<QString, QString> opt;
                QStringList pos;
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
                if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM login WHERE user = :puser"),
                             {{QStringLiteral("puser"), pos[0]}})
                        .toInt() > 0) {
                  io.err << "Már van ilyen felhasználó: " << pos[0] << '\n';
                  return 1;
                }
                const QString pw = askNewPassword(io);
                if (pw.isEmpty()) return 1;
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
                const QDate day = QDate::fromString(opt.value(QStringLiteral("before")), QStringLiteral("yyyy-MM-dd"));
                if (!day.isValid()) {
                  io.err << "A --before értéke ÉÉÉÉ-HH-NN alakú dátum: " << opt.value(QStringLiteral("before")) << '\n';
                  return 2;
                }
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
                const audit::PruneResult r = audit::prune(c, day);
                io.out << "Törölt naplóbejegyzések: " << r.deleted << ", a napon még meglévő sorok kiinduló állapota: "
                       << r.merged << ". A tisztításról bejegyzés készült.\n";
                return 0;
              }});
}

}  // namespace vp::admin
