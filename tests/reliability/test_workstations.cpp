// Workstations at once: several workstations (threads, each with its own connection) for a few seconds
// book slaughter against the same deliveries, write the daily write-out, issue container serials, append
// ticket operations and send messages, through the modules' own write paths. Afterwards: no duplicate
// serial, every delivery never over-issued and closed exactly when (and exactly once as) it was fully
// slaughtered, and every operation a workstation was told succeeded is there, once.
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "casings/containers.h"
#include "db/dataset.h"
#include "maintenance/ticket_window.h"
#include "messaging/messenger.h"
#include "slaughter/daily_writeout.h"
#include "slaughter/slaughter_booking.h"
#include "support/testsupport.h"

namespace {

// Six threads go through the five kinds of write in turn until a shared deadline, and each thread
// notes in its own Tally only what a call confirmed by returning. Every write carries a unique
// tag, or receives a serial, that can be found again in the database. After all threads are
// joined, the tallies are merged and compared with the stored rows in both directions, so a lost
// row, a doubled row and an unreported row each count as a fault. Deliveries and the serial
// counter are then checked from the tables themselves. The tables must start empty, because these
// comparisons are exact.
constexpr int kWorkstations = 6;
constexpr int kSeconds = 4;
constexpr int kDeliveries = 8;
constexpr int kTickets = 3;

struct Booking {
  QString sorsz;
  QString tag;
  int db = 0;
  // The answer this one booking got; the final check adds these up per delivery to see that a
  // single booking was told it closed it.
  bool closed = false;
};

// What one workstation did and was told.
struct Tally {
  // Counts calls that returned normally; a booking turn skipped because the delivery is already
  // full or closed counts neither here nor as refused.
  int operations = 0;
  int refused = 0;  // refusals the clerk is shown (another workstation was first)
  QStringList errors;  // anything else
  QList<Booking> bookings;
  QStringList writeOuts, serials, ticketLines, messages;
};

QString deliverySerial(int i) { return QStringLiteral("WS-%1").arg(i); }
// Gives 40, 100, 160 up to 460 head for i = 0 to 7, so the small deliveries can fill up within the
// run while the large ones keep taking bookings.
int deliveryHead(int i) { return 40 + 60 * i; }

// Runs on its own thread and writes only to *t, so no lock is needed. The deadline is tested
// between operations, so one already begun still finishes and is tallied.
void workstation(int n, const vp::DbParams& params, std::chrono::steady_clock::time_point until,
                 const QList<int>& tickets, Tally* t) {
  try {
    // Opened inside the thread because a Qt SQL connection may be used only by the thread that
    // created it; the number keeps the connection names apart.
    vp::Connection con(QStringLiteral("workstation%1").arg(n));
    con.open(params);
    // Declared after con, so it is destroyed before the connection it works on.
    vp::Dataset writeOut(nullptr, &con);  // the write-out's insert query of this workstation
    // A fixed seed per workstation (7920 for the first) repeats the same random stream on each
    // run; the interleaving of the threads still varies.
    QRandomGenerator rng(quint32(7919 * n + 1));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int k = 0; std::chrono::steady_clock::now() < until; ++k) {
      // Unique over the whole run, for example W3-17 for workstation 3 on turn 17. A refused turn
      // uses its tag up, since k still advances.
      const QString tag = QStringLiteral("W%1-%2").arg(n).arg(k);
      // The try is inside the loop so that one failed operation does not end the workstation's
      // run.
      try {
        switch (k % 5) {
          case 0: {  // slaughter registration: the clerk picks an open delivery and books part or all of it
            const QString sorsz = deliverySerial(int(rng.bounded(kDeliveries)));
            QSqlQuery q = con.run(QStringLiteral("SELECT ID, db, levagott FROM beszallitasok WHERE sorsz_intra = :ps"),
                                  {{QStringLiteral("ps"), sorsz}});
            // This break leaves the switch, not the loop: the workstation goes on with its next
            // kind of work.
            if (!q.next() || q.value(2).toString() == u"Y") break;
            const int received = q.value(1).toInt();
            // Text that is no number, an empty one included, becomes 0 here, which means nothing
            // issued yet.
            const int issued = vp::slaughter::issuedText(con, sorsz).toInt();
            if (issued >= received) break;
            vp::slaughter::Issue issue;
            issue.datum = today;
            issue.sorszIntra = sorsz;
            issue.deliveryId = q.value(0).toLongLong();
            // Other workstations may book between this read and bookIssue, so the figure can
            // already be out of date when it is handed over.
            issue.shownIssued = issued;
            // About one booking in ten takes all that is left; the others take 1 to 12, capped at
            // the remainder. With 40 received and 35 issued, a draw of 9 becomes 5, so the request
            // never exceeds what this workstation saw as free.
            issue.db = rng.bounded(10) == 0 ? received - issued : std::min(received - issued, 1 + int(rng.bounded(12)));
            issue.sorszam = tag;
            const auto r = vp::slaughter::bookIssue(con, issue);
            t->bookings.append({sorsz, tag, issue.db, r.closed});
            ++t->operations;
            break;
          }
          case 1: {  // the daily write-out: one line of the list
            vp::slaughter::WriteOutLine line;
            line.tenyeszto = QStringLiteral("Tenyészet %1").arg(n);
            line.kdb = QString::number(1 + rng.bounded(30));
            line.sorszIntra = deliverySerial(int(rng.bounded(kDeliveries)));
            line.sorszam = tag;
            line.okod = QStringLiteral("HU");
            vp::slaughter::writeOutLine(&writeOut, line);
            t->writeOuts << tag;
            ++t->operations;
            break;
          }
          case 2: {  // container serial issue: the counter as the screen offered it
            vp::casings::IssueRequest r;
            // Several workstations can read the same counter before one of them issues, which is
            // the collision wanted here.
            r.counterShown = vp::casings::readCounter(con);
            r.typedNumber = QString::number(r.counterShown);
            r.issueDate = QDate::currentDate();
            r.tartalom = QStringLiteral("vékonybél");
            r.tarolo = QStringLiteral("hordó");
            r.makers = tag;
            const auto res = vp::casings::issueContainer(con, r);
            // The serial handed back is recorded, not the number typed, because that is what the
            // clerk would write on the container.
            t->serials << res.serial;
            ++t->operations;
            break;
          }
          case 3: {  // a ticket's operation log
            // Six workstations share three tickets, so appends often meet in the same muvelet
            // text, where an overwrite would lose another's line.
            const int id = tickets[int(rng.bounded(tickets.size()))];
            bool found = false;
            vp::maintenance::appendTicketOperations(con, QString::number(id), {tag}, &found);
            if (!found) throw vp::Error(QStringLiteral("ticket %1 not found").arg(id));
            t->ticketLines << tag;
            ++t->operations;
            break;
          }
          case 4: {  // the messenger
            vp::sendChatMessage(con, QDateTime::currentDateTime(), QStringLiteral("Gép%1").arg(n),
                                QStringLiteral("Központ"), tag);
            // Kept in the form messageText gives it, because the later comparison with the message
            // column is exact.
            t->messages << vp::Form34::messageText(tag);
            ++t->operations;
            break;
          }
        }
      } catch (const vp::DbError& e) {
        // Any database error ends up here and fails the test, unlike a refusal, which is only
        // counted and printed.
        t->errors << tag + u' ' + e.summary() + u' ' + e.detail();
      } catch (const vp::Error&) {
        ++t->refused;  // a refusal in the clerk's words, nothing written
      }
    }
  } catch (const vp::Error& e) {
    // Reached when the connection cannot be set up, for instance. An exception leaving a thread
    // function would end the whole process, so it is turned into a reported error.
    t->errors << e.summary() + u' ' + e.detail();
  }
}

// Reads the first field of each row as text; an SQL NULL becomes an empty string. Called from the
// test's own thread, after the workstations have stopped or before they start.
QStringList column(const QString& sql) {
  QStringList out;
  QSqlQuery q = vp::Connection::zcon().run(sql);
  while (q.next()) out << q.value(0).toString();
  return out;
}

// Each expected text present exactly once among `stored`; the rest of `stored` is unexpected.
int lostOrDoubled(const QStringList& expected, const QStringList& stored, QStringList* report, const QString& what) {
  QHash<QString, int> seen;
  for (const QString& s : stored) ++seen[s];
  int bad = 0;
  for (const QString& e : expected) {
    // take() removes the entry and gives 0 if there is none, so what remains in seen was not
    // expected. Expected a, b against stored a, a, c gives 2 for a, 0 for b and c left over: three
    // faults.
    const int c = seen.take(e);
    if (c != 1) {
      ++bad;
      *report << QStringLiteral("%1 %2 stored %3 times").arg(what, e).arg(c);
    }
  }
  // A leftover text counts once, however many rows hold it. A write that was stored although its
  // caller got an exception shows up here.
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    ++bad;
    *report << QStringLiteral("%1 %2 stored but never reported").arg(what, it.key());
  }
  return bad;
}

}  // namespace

// Keeps the connection parameters, not a connection, because each thread opens its own from them.
class TestWorkstations : public QObject {
  Q_OBJECT
  vp::DbParams params_;

 private slots:
  // Qt Test runs this before the test functions, so params_ is filled when the threads copy it.
  void initTestCase() { VP_TRY(params_ = vp::test::setUpDatabase()); }

  void atOnce() {
    QList<int> tickets;
    // Counter 1 with an empty belsorsz already satisfies the later rule that the counter is the
    // highest serial plus one, even if no serial is issued.
    VP_TRY({
      vp::test::truncate({"beszallitasok", "vagas", "temp_kiir", "belsorsz", "karbantartas", "chatdb"});
      vp::test::sql("UPDATE belsor SET sor = 1 WHERE ID = 1");
      for (int i = 0; i < kDeliveries; ++i)
        vp::test::sql("INSERT INTO beszallitasok (datum, tenyeszet, db, sorsz_intra, levagott) "
                      "VALUES ('2026-12-14', 'Tenyészet', :pdb, :ps, 'N')",
                      {{"pdb", deliveryHead(i)}, {"ps", deliverySerial(i)}});
      for (int i = 0; i < kTickets; ++i)
        vp::test::sql("INSERT INTO karbantartas (kod, megnev, hiba, bdatum, muvelet) "
                      "VALUES ('K1', 'Kábító', 'Nem indul', '2026-12-14', '16.12.2026 -> első')");
      for (const QString& id : column(QStringLiteral("SELECT ID FROM karbantartas"))) tickets << id.toInt();
    });

    // Sized once and not grown afterwards, so the element addresses given to the threads stay
    // valid.
    std::vector<Tally> tallies(kWorkstations);
    std::vector<std::thread> threads;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    for (int n = 0; n < kWorkstations; ++n)
      threads.emplace_back(workstation, n + 1, params_, until, tickets, &tallies[size_t(n)]);
    // The tallies may be read only after this; joining also makes each thread's writes visible
    // here.
    for (auto& th : threads) th.join();

    Tally all;
    for (const Tally& t : tallies) {
      all.operations += t.operations;
      all.refused += t.refused;
      all.errors += t.errors;
      all.bookings += t.bookings;
      all.writeOuts += t.writeOuts;
      all.serials += t.serials;
      all.ticketLines += t.ticketLines;
      all.messages += t.messages;
    }

    QStringList report;
    int lost = 0;
    QStringList bookingTags;
    for (const Booking& b : all.bookings) bookingTags << b.tag;
    lost += lostOrDoubled(bookingTags, column(QStringLiteral("SELECT sorszam FROM vagas")), &report,
                          QStringLiteral("booking"));
    lost += lostOrDoubled(all.writeOuts, column(QStringLiteral("SELECT sorszam FROM temp_kiir")), &report,
                          QStringLiteral("write-out line"));
    lost += lostOrDoubled(all.messages, column(QStringLiteral("SELECT message FROM chatdb")), &report,
                          QStringLiteral("message"));
    QStringList opLines;
    // Each log is cut into lines and the seeded first entry dropped, so every other line must be
    // exactly one tag. Two tags run together on one line would count as three faults: two lost and
    // one unexpected.
    for (const QString& log : column(QStringLiteral("SELECT muvelet FROM karbantartas")))
      for (const QString& line : log.split(u'\n'))
        if (line != u"16.12.2026 -> első") opLines << line;
    lost += lostOrDoubled(all.ticketLines, opLines, &report, QStringLiteral("ticket operation"));
    lost += lostOrDoubled(all.serials, column(QStringLiteral("SELECT sorszam FROM belsorsz")), &report,
                          QStringLiteral("container serial"));

    // Serials: none twice, and the counter stands after the highest one.
    const int duplicates =
        column(QStringLiteral("SELECT sorszam FROM belsorsz GROUP BY sorszam HAVING COUNT(*) > 1")).size();
    // Compares the part before the slash as a number, since as text 9 would rank above 10; an
    // empty table gives 0.
    const int highest = column(QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTRING_INDEX(sorszam,'/',1) AS UNSIGNED)),0) "
                                              "FROM belsorsz"))
                            .value(0)
                            .toInt();
    const int counter = column(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).value(0).toInt();
    // This mismatch has no count of its own; it fails the test through the final check that the
    // report is empty.
    if (counter != highest + 1) report << QStringLiteral("counter %1 after serial %2").arg(counter).arg(highest);

    // Deliveries: never over-issued; closed exactly when fully issued, by exactly one booking.
    int overIssued = 0, wrongClosings = 0, closed = 0;
    for (int i = 0; i < kDeliveries; ++i) {
      const QString s = deliverySerial(i);
      const int issued = vp::Connection::zcon()
                             .scalar(QStringLiteral("SELECT COALESCE(SUM(db),0) FROM vagas WHERE sorsz_intra = :ps"),
                                     {{"ps", s}})
                             .toInt();
      const QString mark = vp::Connection::zcon()
                               .scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :ps"),
                                       {{"ps", s}})
                               .toString();
      int closings = 0;
      // Adds 1 for each booking of this delivery that was told it closed it.
      for (const Booking& b : all.bookings) closings += b.sorsz == s && b.closed;
      if (issued > deliveryHead(i)) {
        ++overIssued;
        report << QStringLiteral("%1: %2 issued of %3").arg(s).arg(issued).arg(deliveryHead(i));
      }
      const bool full = issued == deliveryHead(i);
      closed += full;
      // With 100 head, 100 issued, mark Y and one closing booking is right, and so is 95 issued
      // with another mark and none. Two closing bookings at 100 are wrong, and so is mark Y on an
      // over-issued delivery, because full means exact equality.
      if ((mark == u"Y") != full || closings != (full ? 1 : 0)) {
        ++wrongClosings;
        report << QStringLiteral("%1: %2 of %3 issued, mark %4, closed by %5 bookings")
                      .arg(s)
                      .arg(issued)
                      .arg(deliveryHead(i))
                      .arg(mark)
                      .arg(closings);
      }
    }

    // Printed before the checks, because a failing check returns from the function at once and the
    // figures would be lost.
    std::printf("RELIABILITY workstations workstations=%d seconds=%d operations=%d bookings=%d write-outs=%d "
                "serials=%d ticket-operations=%d messages=%d refused=%d closed=%d errors=%d lost=%d "
                "duplicate-serials=%d over-issued=%d wrong-closings=%d\n",
                kWorkstations, kSeconds, all.operations, int(all.bookings.size()), int(all.writeOuts.size()),
                int(all.serials.size()), int(all.ticketLines.size()), int(all.messages.size()), all.refused, closed,
                int(all.errors.size()), lost, duplicates, overIssued, wrongClosings);
    std::fflush(stdout);
    for (const QString& e : all.errors.mid(0, 10)) qWarning("error: %s", qPrintable(e));
    for (const QString& r : report.mid(0, 20)) qWarning("%s", qPrintable(r));
    // These two keep an idle run from passing: with no operations or no delivery filled, the zero
    // counts below would prove nothing.
    QVERIFY(all.operations > 0);
    QVERIFY(closed > 0);
    QCOMPARE(all.errors.size(), 0);
    QCOMPARE(lost, 0);
    QCOMPARE(duplicates, 0);
    QCOMPARE(overIssued, 0);
    QCOMPARE(wrongClosings, 0);
    QVERIFY2(report.isEmpty(), qPrintable(report.join(u'\n')));
  }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "test_workstations.moc"
