// The messenger's 6-second refresh (Form34: the recipient list and the messages that are new since the
// last read) on a chat table of 100,000 rows, against the plain client library reading the same new rows.
// The refresh must cost the same on a small and on a large table; the whole-table reload is shown beside.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include "app/numeric_locale.h"
#include "app/messages.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "messaging/messenger.h"

using namespace vp;

namespace {

// Times `Form34`'s refresh with five freshly inserted messages waiting before each run, first on a
// chat table filled to 10,000 rows and then on the same table topped up to 100,000. `main` empties
// `chatuser` and `chatdb` and rewrites `config.ini`, so it destroys whatever the configured
// database held there. The program side works through `Connection::zcon()`, while `measure`
// inserts new messages through a second connection, as another workstation would. `Button3Click`
// must come before `measure`, so that the first full read stays out of the refresh figures. The
// RATIO line is taken from the large table only.
constexpr int kRows = 100000;
constexpr int kNew = 5;  // messages written by the other workstations between two refreshes

// Tops the table up to `total` rather than adding that many, and does nothing if it is already
// that long. With 15 runs the small measurement leaves 10,000 + 2 * 15 * 5 = 10,150 rows, so the
// second call starts at i = 10150 and adds 89,850, the last batch holding 850.
void fillChat(int total) {
  Connection& con = Connection::zcon();
  const int have = con.scalar(QStringLiteral("SELECT COUNT(*) FROM chatdb")).toInt();
  const QStringList names = {"Anna", "Béla", "Csaba", "Dénes", "Erzsébet", "Ferenc", "Gábor", "Hajnalka"};
  TransactionGuard tx(con);
  for (int start = have; start < total; start += 1000) {
    QString sql = QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) VALUES ");
    for (int i = start; i < std::min(total, start + 1000); ++i)
      sql += QStringLiteral("('2026.%1.%2. %3:%4:%5','%6','=>','%7','@  Üzenet %8: a hűtő ajtaja nyitva maradt'),")
                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .arg(i % 24)
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg((i / 7) % 60, 2, 10, QLatin1Char('0'))
                 .arg(names[i % names.size()], names[(i / 3) % names.size()])
                 .arg(i);
    // Each row was appended with a trailing comma, and the last one would make the INSERT invalid.
    sql.chop(1);
    con.execute(sql);
  }
  tx.commit();
}

void addNew(Connection& other) {
  for (int i = 0; i < kNew; ++i)
    other.execute(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) "
                                 "VALUES ('2026.12.16. 9:00:00','Anna','=>','Béla','@  friss üzenet')"));
}

qint64 maxId() { return Connection::zcon().scalar(QStringLiteral("SELECT MAX(id) FROM chatdb")).toLongLong(); }

struct Figures {
  double program, baseline;
};

// Returns the fastest run of each side in milliseconds. Inserts stay outside the timers. The
// baseline time includes opening a connection, because `plainFetch` connects anew on each call.
Figures measure(Form34& f, Connection& other, int runs) {
  double program = 1e300, baseline = 1e300;
  for (int i = 0; i < runs; ++i) {
    addNew(other);
    QElapsedTimer t;
    t.start();
    f.refreshLists();
    program = std::min(program, t.nsecsElapsed() / 1e6);
  }
  for (int i = 0; i < runs; ++i) {
    // Read before the insert, so that `id > seen` selects just the rows this run adds; read
    // afterwards, it would leave the baseline nothing to fetch.
    const qint64 seen = maxId();
    addNew(other);
    baseline = std::min(baseline, bench::bestOf(1, [&] {
                          bench::plainFetch({QStringLiteral("SELECT user FROM chatuser WHERE user<>'Béla' ORDER BY user ASC"),
                                             QStringLiteral("SELECT id,time,sender,delim,receiver,message FROM chatdb "
                                                            "WHERE id > %1 ORDER BY id DESC")
                                                 .arg(seen)});
                        }));
  }
  return {program, baseline};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vp::keepCNumericLocale();  // figures with a decimal point under any locale
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    return QMessageBox::Ok;
  });
  // An unset, non-numeric, zero or negative value gives 15, so `measure` has at least one run and
  // never returns its 1e300 start value.
  const int runs = qEnvironmentVariableIntValue("VP_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("VP_BENCH_RUNS") : 15;
  Settings& s = Settings::current();
  Connection::zcon().open(s.dbParams());
  Connection other(QStringLiteral("bench_other"));
  other.open(s.dbParams());
  QFile cfg(programFile(QStringLiteral("config.ini")));
  // The same name that the baseline's recipient query leaves out; the file is written before
  // either form is constructed.
  if (cfg.open(QIODevice::WriteOnly)) cfg.write("[CHAT]\nusername=Béla\n");
  cfg.close();
  Connection::zcon().execute(QStringLiteral("DELETE FROM chatuser"));
  for (const char* n : {"Anna", "Béla", "Csaba", "Dénes", "Erzsébet", "Ferenc", "Gábor", "Hajnalka"})
    Connection::zcon().execute(QStringLiteral("INSERT INTO chatuser (user, active) VALUES (:u, 'N')"),
                               {{QStringLiteral("u"), QString::fromUtf8(n)}});

  // The same refresh on a table of 10,000 rows and of 100,000 rows.
  Connection::zcon().execute(QStringLiteral("DELETE FROM chatdb"));
  fillChat(kRows / 10);
  Figures small;
  {
    // The block destroys this form before the table grows, so the large measurement starts with a
    // new one.
    Form34 f;
    f.Button3Click();
    small = measure(f, other, runs);
    f.Button4Click();
  }
  fillChat(kRows);
  // Counted before `measure` adds its own rows, so the printed size is the one at the start of the
  // refreshes.
  const int rows = Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM chatdb")).toInt();
  Form34 f;
  QElapsedTimer open;
  open.start();
  f.Button3Click();
  const double connectMs = open.nsecsElapsed() / 1e6;
  const Figures large = measure(f, other, runs);
  const double wholeTable = bench::bestOf(3, [] {
    bench::plainFetch({QStringLiteral("SELECT time,sender,delim,receiver,message FROM chatdb  ORDER BY id DESC")});
  });
  std::printf("chat table: %d rows, %d new messages per refresh; connecting (every row read once): %.1f ms\n", rows,
              kNew, connectMs);
  std::printf("refresh on %6d rows: program %.2f ms, baseline %.2f ms\n", kRows / 10, small.program, small.baseline);
  std::printf("refresh on %6d rows: program %.2f ms, baseline %.2f ms\n", rows, large.program, large.baseline);
  std::printf("the whole table read again (plain client library): %.1f ms\n", wholeTable);
  bench::report("messenger_refresh", large.program, large.baseline);
  f.Button4Click();
  return 0;
}
