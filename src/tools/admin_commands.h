// The commands of vezerlopult-admin. Each returns the exit code: 0 done, 1 failed, 2 wrong usage.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>

#include "db/connection.h"

namespace vp::admin {

struct Io {
  QTextStream& out;
  QTextStream& err;
  // Reads a password: from the terminal without echo, or one line of standard input.
  std::function<QString(const QString& prompt)> readSecret;
};

struct Command {
  QString usage;    // "user add NAME --level N"
  QString summary;  // one line
  std::function<int(const QStringList& args, Io& io)> run;
};

// Every command by its name ("init-db", "user add", …); subsystems add theirs at start.
std::map<QString, Command>& commands();
void addCommand(const QString& name, Command c);

// Connects ZCon the way the program does (config.ini, site.ini, secrets.ini, VEZERLOPULT_DB_*).
// On failure writes the reason to io.err and returns false.
bool connect(Io& io);

// Parses "--name value" options; the rest stays in positional. False with a message on an unknown option.
bool parseOptions(const QStringList& args, const QStringList& known, QMap<QString, QString>* options,
                  QStringList* positional, Io& io);

// A backup of the whole database (backup, and init-db before it changes anything).
struct BackupSummary {
  QString file;
  qint64 bytes = 0;
  QMap<QString, qint64> rows;  // per table
};
// Writes the backup to `fileOrDir` (a file, a folder, or empty: the working folder) under a name with
// the date and time. Throws Error.
BackupSummary writeBackup(const DbParams& params, const QString& fileOrDir, Io& io);
void printBackupSummary(Io& io, const BackupSummary& s);

void registerCoreCommands();
void registerBackupCommands();
void registerAuditCommands();
void registerSeedCommand();
void registerUpdateCommands();

}  // namespace vp::admin
