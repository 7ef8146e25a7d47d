// Backups of the whole database and their restore: the server's own dump client in one transaction's
// snapshot (the workstations go on writing), compressed as it arrives, with the rows of every table
// counted from the dump itself and written at its end, so that a restore can check the file whole before
// it touches the database.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <unistd.h>
#include <zlib.h>

#include "app/settings.h"
#include "db/connection.h"
#include "tools/admin_commands.h"

namespace vp::admin {

namespace {

// Both marks begin with "-- ", which makes the lines SQL comments that the client skips on
// restore. A table's line is the mark, the name, a space and the number, such as "--
// vezerlopult-mentes sorok vagas 120".
const QByteArray kRowsMark = "-- vezerlopult-mentes sorok ";
// Followed by the sum of all the table counts; its presence also shows that the file was written
// to its end.
const QByteArray kEndMark = "-- vezerlopult-mentes vege ";

// Follows a dump as it streams: which table's rows it is in, and how many rows each table's INSERT
// statements carry (a row is a parenthesis opened at the top level of the VALUES list; texts are read
// with their quotes and backslash escapes, so no character inside a text counts).
class DumpScanner {
 public:
  // May be given the dump in pieces cut anywhere, even between a backslash and the character it
  // escapes: the state lives in the members, not in this call. The pieces have to come in order.
  void feed(const char* p, qint64 n) {
    for (qint64 i = 0; i < n; ++i) {
      const char c = p[i];
      if (state_ == Values) {
        if (inString_) {
          // The character after a backslash is passed over, so `\'` does not end the text. A
          // doubled quote closes the text and opens it again at once, which comes to the same.
          if (escape_) escape_ = false;
          else if (c == '\\') escape_ = true;
          else if (c == '\'') inString_ = false;
        } else if (c == '\'') {
          inString_ = true;
        } else if (c == '(') {
          // Only a parenthesis opened at depth 0 is a row: "(1,'a)'),(2,'b');" counts two, because
          // the one inside the text is never looked at.
          if (depth_++ == 0) ++rows_[table_];
        } else if (c == ')') {
          --depth_;
        } else if (c == ';' && depth_ == 0) {
          // A semicolon outside texts and parentheses ends the statement; from here on the bytes
          // are gathered as lines again.
          state_ = Line;
          line_.clear();
        }
        continue;
      }
      if (c == '\n') {
        // The dump client writes "INSERT INTO `t` VALUES" alone on its line, the rows below it.
        if (!startValues("` VALUES")) endLine();
        line_.clear();
        continue;
      }
      // Just the start of a line is needed to recognise it, so 512 bytes are kept and a long line
      // takes no more memory.
      if (line_.size() < 512) line_ += c;
      // Tested after each byte for the form with the rows on the same line: the space after VALUES
      // switches the state at once, before the first parenthesis arrives.
      startValues("` VALUES ");
    }
  }
  // Call at the end: the last line, if it has no line break.
  void finish() {
    // Without this a closing line that has no line break would go unnoticed and the dump would
    // look incomplete. In the middle of a VALUES list there is no line to finish.
    if (state_ == Line && !line_.isEmpty()) endLine();
  }

  QMap<QString, qint64> rows_;       // counted from the INSERT statements
  QMap<QString, qint64> declared_;   // from the end of a backup
  QStringList tablesSeen_;           // "Dumping data for table" in order
  bool completed_ = false;           // the dump client's closing line
  // -1 means that no end line was read, which keeps it apart from a backup with a true total of 0.
  qint64 declaredTotal_ = -1;

 private:
  void endLine() {
    static const QByteArray dumping = "-- Dumping data for table `";
    if (line_.startsWith(dumping)) {
      const QByteArray name = line_.mid(dumping.size(), line_.lastIndexOf('`') - dumping.size());
      tablesSeen_ << QString::fromUtf8(name);
      // Enters the table with 0 unless it already has a count, so a table without rows is listed
      // too. The trailer and checkBackup's comparison of the table lists depend on that.
      rows_.insert(QString::fromUtf8(name), rows_.value(QString::fromUtf8(name)));
    } else if (line_.startsWith("-- Dump completed")) {
      completed_ = true;
    } else if (line_.startsWith(kRowsMark)) {
      const QList<QByteArray> parts = line_.mid(kRowsMark.size()).split(' ');
      // A line that does not split into exactly a name and a number is not recorded.
      if (parts.size() == 2) declared_.insert(QString::fromUtf8(parts[0]), parts[1].toLongLong());
    } else if (line_.startsWith(kEndMark)) {
      declaredTotal_ = line_.mid(kEndMark.size()).trimmed().toLongLong();
    }
  }

  // Recognises the head of an INSERT and changes to counting rows. The opening "INSERT INTO `" is
  // 13 bytes long: "INSERT INTO `vagas` VALUES" has 26, and taking off 13 and the 8 of the ending
  // leaves the 5 of the name.
  bool startValues(const QByteArray& end) {
    if (line_.size() < 13 + end.size() || !line_.startsWith("INSERT INTO `") || !line_.endsWith(end)) return false;
    table_ = QString::fromUtf8(line_.mid(13, line_.size() - 13 - end.size()));
    // A large table is spread over several INSERT statements, so its earlier count is kept and
    // counted on.
    rows_.insert(table_, rows_.value(table_));
    state_ = Values;
    depth_ = 0;
    inString_ = escape_ = false;
    return true;
  }

  enum State { Line, Values } state_ = Line;
  QByteArray line_;
  QString table_;
  int depth_ = 0;
  bool inString_ = false;
  bool escape_ = false;
};

// A client option file with the account, readable by the user only, so that the password is on no
// command line and in no environment.
class ClientOptions {
 public:
  // The X's are replaced by a unique name, and the file is deleted with this object. It must
  // therefore outlive the client program that reads it.
  explicit ClientOptions(const DbParams& p) : file_(QDir::tempPath() + QStringLiteral("/vezerlopult-client-XXXXXX.cnf")) {
    if (!file_.open()) throw Error(QStringLiteral("Nem hozható létre átmeneti fájl a kapcsolat adataihoz."));
    // Narrowed before anything is written, so the password is never in the file with wider
    // permissions.
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled too. The value a\b"c becomes "a\\b\"c".
    const auto quoted = [](const QString& v) -> QString {
      QString s = v;
      s.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
      return u'"' + s + u'"';
    };
    // TCP is named outright because the client would otherwise use the local socket for the host
    // "localhost" and pass over the port.
    const QString text = QStringLiteral("[client]\nhost=%1\nport=%2\nuser=%3\npassword=%4\nprotocol=TCP\n")
                             .arg(quoted(p.host))
                             .arg(p.port)
                             .arg(quoted(p.user), quoted(p.password));
    file_.write(text.toUtf8());
    // The file stays open here while another process reads it, so the text has to leave this
    // process's buffer first.
    file_.flush();
  }
  // The client programs accept this option only as the first argument, so it must stay at the head
  // of their argument lists.
  QString argument() const { return QStringLiteral("--defaults-extra-file=") + file_.fileName(); }

 private:
  QTemporaryFile file_;
};

// Takes the first name found in the search path, so the order of the list is the order of
// preference. Throws when none is installed.
QString clientProgram(const QStringList& names) {
  for (const QString& n : names) {
    const QString path = QStandardPaths::findExecutable(n);
    if (!path.isEmpty()) return path;
  }
  throw Error(QStringLiteral("A MariaDB ügyfélprogram (%1) nincs telepítve.").arg(names.join(QStringLiteral(", "))));
}

// Counts 1048576 bytes to the MB: 1572864 bytes give "1.5 MB".
QString megabytes(qint64 bytes) { return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB"); }

// One line on the error output, rewritten in place. It keeps silent when that output is not a
// terminal, so a log or a pipe gets no carriage returns.
class Progress {
 public:
  explicit Progress(Io& io) : io_(io), on_(isatty(STDERR_FILENO)) { clock_.start(); }
  void show(const QString& text) {
    // At most one redraw in 200 ms, since the callers report after every block. last_ starts at
    // -1000 so that the first call shows at once.
    if (!on_ || clock_.elapsed() < last_ + 200) return;
    last_ = clock_.elapsed();
    // The text is padded to the widest one so far, otherwise the tail of a longer line would stay
    // visible behind a shorter one.
    io_.err << '\r' << text.leftJustified(width_) << Qt::flush;
    width_ = std::max<int>(width_, int(text.size()));
  }
  // Blanks the line and returns to its start, so that the next message does not land on its
  // remains.
  void done() {
    if (on_ && width_) io_.err << '\r' << QString(width_, u' ') << '\r' << Qt::flush;
  }

 private:
  Io& io_;
  bool on_;
  QElapsedTimer clock_;
  qint64 last_ = -1000;
  int width_ = 0;
};

// Counts the base tables and leaves the views out; writeBackup uses the number for its progress
// line alone.
qint64 tableCount(Connection& con) {
  return con
      .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                             "table_type = 'BASE TABLE'"))
      .toLongLong();
}

// The map is ordered by key, so the tables come out sorted by name.
void printRows(Io& io, const QMap<QString, qint64>& rows) {
  qint64 total = 0;
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    io.out << "  " << it.key().leftJustified(20) << ' ' << QString::number(it.value()).rightJustified(10) << " sor\n";
    total += it.value();
  }
  io.out << "  " << QStringLiteral("összesen").leftJustified(20) << ' ' << QString::number(total).rightJustified(10)
         << " sor\n";
}

// Reads a backup whole (every byte through the compression's checksum) and checks that the dump was
// complete and that every table holds the rows written at its end. The reason when it is not.
QString checkBackup(const QString& file, DumpScanner* scan, Io& io) {
  gzFile gz = gzopen(QFile::encodeName(file).constData(), "rb");
  if (!gz) return QStringLiteral("a fájl nem nyitható meg");
  // The larger buffer has to be asked for before the first read; zlib refuses it afterwards.
  gzbuffer(gz, 1 << 20);
  Progress progress(io);
  QByteArray buf(1 << 20, Qt::Uninitialized);
  QString problem;
  qint64 total = 0;
  for (;;) {
    const int n = gzread(gz, buf.data(), unsigned(buf.size()));
    // gzread gives a negative number for damaged data, 0 at the end and otherwise the bytes read.
    // The message is copied here because it is gone once the file is closed.
    if (n < 0) {
      int code = 0;
      problem = QStringLiteral("a tömörített adat sérült (%1)").arg(QString::fromUtf8(gzerror(gz, &code)));
      break;
    }
    if (n == 0) break;
    scan->feed(buf.constData(), n);
    total += n;
    progress.show(QStringLiteral("ellenőrzés: %1").arg(megabytes(total)));
  }
  progress.done();
  // The close has something to say as well: it reports an error when the last read ended in the
  // middle of the compressed stream, which is how a file cut short shows itself.
  const int closed = gzclose_r(gz);
  if (problem.isEmpty() && closed != Z_OK) problem = QStringLiteral("a tömörített adat csonka vagy sérült");
  if (!problem.isEmpty()) return problem;
  scan->finish();
  // Two ends are required: the dump client's closing line and our own line with the total.
  if (!scan->completed_ || scan->declaredTotal_ < 0)
    return QStringLiteral("a mentés nem teljes (hiányzik a vége)");
  qint64 sum = 0;
  for (auto it = scan->declared_.begin(); it != scan->declared_.end(); ++it) {
    sum += it.value();
    // The default of -1 makes a table that is declared but absent from the dump differ even from a
    // declared 0.
    if (scan->rows_.value(it.key(), -1) != it.value())
      return QStringLiteral("a(z) %1 tábla sorainak száma nem egyezik (a mentés végén %2, a fájlban %3)")
          .arg(it.key())
          .arg(it.value())
          .arg(scan->rows_.value(it.key(), 0));
  }
  // The sizes are compared because the loop walks the declared tables only: a table in the dump
  // that the trailer does not name would slip through. The sum is checked too, so counts of 120
  // and 80 need an end line of 200.
  if (sum != scan->declaredTotal_ || scan->declared_.size() != scan->rows_.size())
    return QStringLiteral("a táblák listája nem egyezik a mentés végén írottal");
  return {};
}

}  // namespace

// An empty argument puts a generated name in the current folder, an existing folder or a path
// ending in "/" gets that name inside it, and anything else is the file itself. Throws on failure
// and removes the partial file, so a file under the final name is a finished backup.
BackupSummary writeBackup(const DbParams& params, const QString& fileOrDir, Io& io) {
  QString file = fileOrDir;
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
  const QString name = QStringLiteral("vezerlopult-%1-%2.sql.gz").arg(params.database, stamp);
  const bool named = !file.isEmpty() && !QFileInfo(file).isDir() && !file.endsWith(u'/');
  if (file.isEmpty()) file = name;
  else if (!named) file = QDir(file).filePath(name);
  // Missing folders on the way are created, so a target folder need not exist if it is written
  // with a closing "/".
  QDir().mkpath(QFileInfo(file).absolutePath());
  file = QFileInfo(file).absoluteFilePath();
  // A name of our own that a backup of the same second already took (init-db run again at once) gets a
  // number; a file the user named is never overwritten.
  if (!named) {
    // The ending is taken off so that the number goes before it: x.sql.gz, then x-2.sql.gz,
    // x-3.sql.gz, until a name is free.
    const QString stem = file.chopped(int(qstrlen(".sql.gz")));
    for (int n = 2; QFileInfo::exists(file); ++n) file = QStringLiteral("%1-%2.sql.gz").arg(stem).arg(n);
  }
  if (QFileInfo::exists(file)) throw Error(QStringLiteral("A mentés fájlja már létezik: %1").arg(file));

  Connection& con = Connection::zcon();
  const qint64 tables = tableCount(con);
  // Stays alive to the end of the function, so the option file is there for as long as the dump
  // client runs.
  ClientOptions options(params);
  QProcess dump;
  dump.setProgram(clientProgram({QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")}));
  // One transaction's snapshot while the workstations write; no LOCK TABLES in the file; every table
  // dropped and made again on restore; texts in utf8mb4.
  dump.setArguments({options.argument(), QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                     QStringLiteral("--skip-lock-tables"), QStringLiteral("--skip-add-locks"),
                     QStringLiteral("--no-tablespaces"), QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("--hex-blob"), QStringLiteral("--max-allowed-packet=256M"),
                     QStringLiteral("--net-buffer-length=1M"), params.database});
  // The dump grows under a name of its own and gets the final one at the very end; if the program
  // is stopped halfway, a .part file is left and no seeming backup.
  const QString part = file + QStringLiteral(".part");
  QFile out(part);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Error(QStringLiteral("A mentés fájlja nem írható: %1").arg(file));
  // The backup holds the whole database, so only its owner may read it; this is set before the
  // first byte goes in.
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  z_stream z{};
  // Level 1 is the fastest, so that compression holds up the dump as little as possible. 15 is the
  // largest window, and adding 16 asks for the gzip format with its header and checksum, which
  // gzopen reads back.
  deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  QByteArray zbuf(1 << 18, Qt::Uninitialized);
  bool writeFailed = false;
  // Compresses one piece and writes what comes out. As long as the output buffer comes back full
  // there may be more waiting, so the loop goes on until some of it is left free. A failed write
  // is only remembered here and looked at after the dump.
  const auto compress = [&](const QByteArray& data, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(zbuf.data());
      z.avail_out = uInt(zbuf.size());
      deflate(&z, flush);
      const qint64 have = zbuf.size() - z.avail_out;
      if (have && out.write(zbuf.constData(), have) != have) writeFailed = true;
    } while (z.avail_out == 0);
  };
  DumpScanner scan;
  Progress progress(io);
  qint64 raw = 0;
  dump.start();
  if (!dump.waitForStarted()) {
    deflateEnd(&z);
    out.remove();
    throw Error(QStringLiteral("A MariaDB mentőprogramja nem indult el."));
  }
  // The end of the process is not the end of its output: what is still in the pipe has to be read
  // too, hence both conditions.
  while (dump.state() != QProcess::NotRunning || dump.bytesAvailable()) {
    if (!dump.bytesAvailable()) dump.waitForReadyRead(500);
    const QByteArray chunk = dump.readAllStandardOutput();
    if (chunk.isEmpty()) continue;
    raw += chunk.size();
    // The scanner gets the same bytes as the compressor, so the counts describe what is in the
    // file and not a later state of the tables.
    scan.feed(chunk.constData(), chunk.size());
    compress(chunk, Z_NO_FLUSH);
    progress.show(QStringLiteral("mentés: %1/%2 tábla (%3), %4")
                      .arg(scan.tablesSeen_.size())
                      .arg(tables)
                      .arg(scan.tablesSeen_.isEmpty() ? QString() : scan.tablesSeen_.last(), megabytes(raw)));
  }
  // -1 waits without a time limit; the exit code below is valid only once the process has ended.
  dump.waitForFinished(-1);
  progress.done();
  scan.finish();
  const QString errors = QString::fromUtf8(dump.readAllStandardError()).trimmed();
  // A crash, an error code or a missing closing line each make the dump useless, and the client's
  // own error text goes along with the exception.
  if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0 || !scan.completed_) {
    deflateEnd(&z);
    out.remove();
    throw Error(QStringLiteral("A mentés nem sikerült; fájl nem készült."), errors);
  }
  QByteArray trailer;
  qint64 total = 0;
  for (auto it = scan.rows_.begin(); it != scan.rows_.end(); ++it) {
    // One line for each table, also for those with 0 rows, in the form that endLine takes apart on
    // reading.
    trailer += kRowsMark + it.key().toUtf8() + ' ' + QByteArray::number(it.value()) + '\n';
    total += it.value();
  }
  trailer += kEndMark + QByteArray::number(total) + '\n';
  // Z_FINISH empties the compressor and writes the gzip checksum and length; without it
  // checkBackup would find the file cut short.
  compress(trailer, Z_FINISH);
  deflateEnd(&z);
  // The flush comes before the verdict because the last bytes may still be in the buffer, and a
  // full disk would show itself only then.
  if (writeFailed || !out.flush()) {
    out.remove();
    throw Error(QStringLiteral("A mentés fájlja nem írható végig (megtelt a lemez?): %1").arg(file));
  }
  out.close();
  // QFile::rename does not replace an existing file, so one that appeared under this name during
  // the dump is kept and the backup fails instead.
  if (!QFile::rename(part, file)) {
    QFile::remove(part);
    throw Error(QStringLiteral("A mentés fájlja nem nevezhető át: %1").arg(file));
  }
  BackupSummary s;
  s.file = file;
  // The size of the compressed file, not of the dump's text.
  s.bytes = QFileInfo(file).size();
  s.rows = scan.rows_;
  return s;
}

void printBackupSummary(Io& io, const BackupSummary& s) {
  io.out << "Mentés kész: " << s.file << " (" << megabytes(s.bytes) << ")\n";
  printRows(io, s.rows);
}

// The handlers return 0 when done, 1 when the work failed or was refused, and 2 for wrong
// arguments.
void registerBackupCommands() {
  addCommand(QStringLiteral("backup"),
             {QStringLiteral("backup [FILE]"),
              QStringLiteral("writes a compressed, consistent copy of the whole database (default: "
                             "vezerlopult-DB-DATE_TIME.sql.gz here, or in FILE when it is a folder)"),
              [](const QStringList& args, Io& io) {
                // An argument that starts with "--" is not taken for a file name, since this
                // command has no options.
                if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(u"--"))) return 2;
                if (!connect(io)) return 1;
                const BackupSummary s =
                    writeBackup(Connection::zcon().params(), args.isEmpty() ? QString() : args[0], io);
                printBackupSummary(io, s);
                return 0;
              }});

  addCommand(QStringLiteral("restore"),
             {QStringLiteral("restore FILE [--force]"),
              QStringLiteral("loads a backup into the database, after checking the file whole; refuses a "
                             "database that holds rows unless --force, which also drops the tables the backup "
                             "does not hold"),
              [](const QStringList& args, Io& io) {
                QStringList pos;
                bool force = false;
                // The option may stand before or after the file; exactly one file must remain.
                for (const QString& a : args) {
                  if (a == u"--force") force = true;
                  else if (a.startsWith(u"--")) return 2;
                  else pos << a;
                }
                if (pos.size() != 1) return 2;
                const QString file = pos[0];
                if (!QFileInfo(file).isFile()) {
                  io.err << "Nincs ilyen mentésfájl: " << file << '\n';
                  return 1;
                }
                // Kept beyond the check: its declared tables decide which others are dropped, and
                // its counts are compared with the database at the end.
                DumpScanner scan;
                // Done before connecting, so a damaged or incomplete file is turned away while the
                // database is still untouched.
                const QString problem = checkBackup(file, &scan, io);
                if (!problem.isEmpty()) {
                  io.err << "A mentés nem tölthető vissza, mert " << problem << ": " << file
                         << "\nAz adatbázis nem változott.\n";
                  return 1;
                }
                io.out << "A mentés ép: " << file << " (" << scan.declared_.size() << " tábla)\n";
                if (!connect(io)) return 1;
                Connection& con = Connection::zcon();
                QStringList filled, names;
                {
                  QSqlQuery t = con.run(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                       "table_schema = DATABASE() AND table_type = 'BASE TABLE' "
                                                       "ORDER BY table_name"));
                  while (t.next()) names << t.value(0).toString();
                  // EXISTS stops at the first row, so large tables cost no full count. A backtick
                  // in a name is doubled to stay inside the quoted name: a`b is written `a``b`.
                  for (const QString& n : names)
                    if (con.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM `%1`)").arg(QString(n).replace(u'`', QStringLiteral("``"))))
                            .toInt())
                      filled << n;
                }
                // The last point at which nothing has changed: after it come the DROP statements
                // and the load.
                if (!filled.isEmpty() && !force) {
                  io.err << "Az adatbázis (" << con.params().database << ") nem üres, ezekben a táblákban vannak sorok: "
                         << filled.join(QStringLiteral(", "))
                         << ".\nA visszatöltés felülírná őket. Üres adatbázisba töltse vissza, vagy ha biztosan "
                            "felülírná, adja meg a --force kapcsolót.\nAz adatbázis nem változott.\n";
                  return 1;
                }
                // The database as the backup holds it: tables that it does not hold go (a backup taken
                // before an upgrade gives back the earlier tables, without the upgrade's own).
                QStringList dropped;
                for (const QString& n : names) {
                  // Tables that the backup does hold are left to the dump, which drops and makes
                  // them again itself.
                  if (scan.declared_.contains(n)) continue;
                  con.execute(QStringLiteral("DROP TABLE `%1`").arg(QString(n).replace(u'`', QStringLiteral("``"))));
                  dropped << n;
                }
                if (!dropped.isEmpty()) io.out << "A mentésben nem szereplő táblák törölve: " << dropped.join(QStringLiteral(", ")) << '\n';
                // A copy, because the connection is closed and opened again with it after the
                // load.
                const DbParams params = con.params();
                ClientOptions options(params);
                QProcess load;
                load.setProgram(clientProgram({QStringLiteral("mariadb"), QStringLiteral("mysql")}));
                load.setArguments({options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
                                   QStringLiteral("--max-allowed-packet=256M"), QStringLiteral("--batch"),
                                   params.database});
                // Keeps the client's errors apart from its output, so that the failure message
                // below can quote them alone.
                load.setProcessChannelMode(QProcess::SeparateChannels);
                load.start();
                if (!load.waitForStarted()) {
                  io.err << "A MariaDB ügyfélprogramja nem indult el.\n";
                  return 1;
                }
                // The file is read a second time from its start; the check kept the counts, not
                // the contents.
                gzFile gz = gzopen(QFile::encodeName(file).constData(), "rb");
                gzbuffer(gz, 1 << 20);
                QByteArray buf(1 << 20, Qt::Uninitialized);
                Progress progress(io);
                qint64 sent = 0;
                const qint64 size = QFileInfo(file).size();
                for (;;) {
                  const int n = gzread(gz, buf.data(), unsigned(buf.size()));
                  if (n <= 0) break;
                  load.write(buf.constData(), n);
                  sent += n;
                  // write only queues the data in memory. Waiting while more than 4 MB are pending
                  // keeps a large backup from piling up here when the server is slower than the
                  // disk.
                  while (load.bytesToWrite() > (4 << 20) && load.state() == QProcess::Running)
                    load.waitForBytesWritten(1000);
                  // The client stops at the first SQL error; there is no use in sending it the
                  // rest, and its exit code is judged below.
                  if (load.state() != QProcess::Running) break;
                  // gzoffset is the position in the compressed file, so it can be set against the
                  // file's size; `sent` counts the uncompressed text.
                  progress.show(QStringLiteral("visszatöltés: %1 (tömörítve %2 MB)")
                                    .arg(megabytes(sent))
                                    .arg(QString::number(gzoffset(gz) / 1048576.0, 'f', 1) + u'/' +
                                         QString::number(size / 1048576.0, 'f', 1)));
                }
                gzclose_r(gz);
                // The client reads its input until the end. Without closing the channel it would
                // wait for more, and the wait without limit below would not return.
                load.closeWriteChannel();
                load.waitForFinished(-1);
                progress.done();
                // The load is not one transaction, so some tables may already be replaced at this
                // point; that is why the message says to restore again with --force.
                if (load.exitStatus() != QProcess::NormalExit || load.exitCode() != 0) {
                  io.err << "A visszatöltés megszakadt: "
                         << QString::fromUtf8(load.readAllStandardError()).trimmed()
                         << "\nA mentés ép; javítsa a hibát, és töltse vissza újra (--force).\n";
                  return 1;
                }
                // The counting starts on a fresh connection, as the old one has been idle for the
                // length of the load.
                con.close();
                con.open(params);
                QMap<QString, qint64> now;
                QStringList wrong;
                for (auto it = scan.declared_.begin(); it != scan.declared_.end(); ++it) {
                  // An exact count; the row figures in information_schema are estimates for InnoDB
                  // tables.
                  const qint64 n = con.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(it.key())).toLongLong();
                  now.insert(it.key(), n);
                  if (n != it.value()) wrong << it.key();
                }
                // The client ended without an error but the contents differ, so the command still
                // reports failure and names the tables.
                if (!wrong.isEmpty()) {
                  io.err << "A visszatöltés után ezekben a táblákban más a sorok száma, mint a mentésben: "
                         << wrong.join(QStringLiteral(", ")) << '\n';
                  return 1;
                }
                io.out << "Visszatöltve: " << file << " → " << params.database << '\n';
                printRows(io, now);
                return 0;
              }});
}

}  // namespace vp::admin
