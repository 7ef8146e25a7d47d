// Workstations on a three-node Galera cluster, one node lost mid-shift: six workstations (threads, each
// with its own connection listing all three nodes, two starting on each node) book slaughter against the
// same deliveries, issue container serials, append ticket operations and send messages through the
// modules' own write paths for a fixed time. Midway node 3 is killed (SIGKILL) just as one of its
// workstations sends a COMMIT; later it is started again and rejoins through state transfer. The
// workstations that were on it carry on through the others. Afterwards: every operation a workstation was
// told succeeded is there once, nothing it was told failed is there, no serial twice, no delivery
// over-issued, and the three nodes hold identical checksums of every table.
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "casings/containers.h"
#include "cluster_under_test.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "maintenance/ticket_window.h"
#include "messaging/messenger.h"
#include "slaughter/slaughter_booking.h"

namespace {

constexpr int kWorkstations = 6;
// The loss begins at second 9 and may take until second 11, because the main thread waits two more
// seconds for a COMMIT. The restart time has to lie beyond that. With 15, about half of the 30
// seconds remain for the node to rejoin under load.
constexpr int kSeconds = 30;
constexpr int kKillAfter = 9;     // seconds
constexpr int kRestartAfter = 15;  // seconds
constexpr int kDeliveries = 8;
constexpr int kTickets = 3;
constexpr int kKilledNode = 3;  // unless the workstation met at its COMMIT is on another node then

QString deliverySerial(int i) { return QStringLiteral("CL-%1").arg(i); }
// Gives 60, 110 and so on up to 410 head, 1,880 in all. The fixtures and the final checks both use
// it, so the received figure cannot drift between them.
int deliveryHead(int i) { return 60 + 50 * i; }

// A booking the workstation was told had succeeded. The closed flag is what bookIssue returned,
// and it is later compared with the mark stored on the delivery.
struct Booking {
  QString sorsz, tag;
  int db = 0;
  bool closed = false;
};

// Each thread writes to its own tally, and the main thread reads them after joining, so no lock is
// needed. The entries of serials and serialTags belong together by index and have to be appended
// as a pair.
struct Tally {
  int operations = 0;
  int refused = 0;     // refusals the clerk is shown, nothing written
  int failovers = 0;
  QStringList errors;  // anything else
  QList<Booking> bookings;
  QStringList serials, serialTags, ticketLines, messages;
};

// Whoever exchanges true for false does the killing, be it a workstation at its COMMIT or the main
// thread after its wait. That makes the loss happen once.
std::atomic<bool> killArmed{false};
std::atomic<bool> killed{false};
std::atomic<int> killedNode{kKilledNode};

// Runs in its own thread and opens its connection there, as Qt requires a database connection to
// be used in the thread that made it. A tag is recorded as saved after the write path has returned
// normally, so the lists hold what the workstation was told and not what it attempted.
void workstation(int n, const vp::DbParams& params, std::chrono::steady_clock::time_point until,
                 const QList<int>& tickets, rel::ClusterUnderTest* cluster, Tally* t) {
  // An exception leaving a thread function would end the whole program, so whatever fails outside
  // the loop is noted as an error instead.
  try {
    vp::Connection con(QStringLiteral("clws%1").arg(n));
    con.open(params);
    // The first workstation to send a COMMIT once the loss is due takes its own node down right then (node 3
    // as a rule, where two workstations start; another when a transaction moved them off it meanwhile).
    vp::setBeforeCommitHook([cluster, &con] {
      // Almost all calls end here. The exchange also disarms the trigger, so a later COMMIT does
      // not kill a second node.
      if (!killArmed.exchange(false)) return;
      int node = kKilledNode;
      for (int i = 1; i <= 3; ++i)
        if (con.server().text() == cluster->paramsOnly(i).host) node = i;
      // Stored before the kill, so that the main thread restarts the node that really went down
      // and not the default one.
      killedNode = node;
      cluster->kill(node);
      killed = true;
    });
    // A different seed for each workstation gives each its own repeatable sequence of choices; the
    // interleaving still depends on timing.
    QRandomGenerator rng(quint32(104729 * n + 7));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int k = 0; std::chrono::steady_clock::now() < until; ++k) {
      // "C2-5" is round 5 of workstation 2. The round number moves on after a refusal too, so a
      // tag is not used again, and a write that was reported as failed can be recognised if it
      // turns up in the database.
      const QString tag = QStringLiteral("C%1-%2").arg(n).arg(k);
      try {
        switch (k % 4) {
          case 0: {
            const QString sorsz = deliverySerial(int(rng.bounded(kDeliveries)));
            QSqlQuery q = con.run(QStringLiteral("SELECT ID, db, levagott FROM beszallitasok WHERE sorsz_intra = :ps"),
                                  {{QStringLiteral("ps"), sorsz}});
            // A break here leaves the switch, and the loop goes on with the next kind of
            // operation. A closed delivery thus costs a round but counts neither as an operation
            // nor as a refusal.
            if (!q.next() || q.value(2).toString() == u"Y") break;
            const int received = q.value(1).toInt();
            const qint64 id = q.value(0).toLongLong();
            // The figure is read before the booking starts, so another workstation may issue from
            // the same delivery in between. It travels along as shownIssued, just as a clerk would
            // act on what the screen shows.
            const int issued = vp::slaughter::issuedText(con, sorsz).toInt();
            if (issued >= received) break;
            vp::slaughter::Issue issue;
            issue.datum = today;
            issue.sorszIntra = sorsz;
            issue.deliveryId = id;
            issue.shownIssued = issued;
            // One round in eight takes all that is left, so that deliveries get closed during the
            // run. Otherwise it is 1 to 12 head, capped at the rest: with 60 received and 55
            // issued, a draw of 10 becomes 5.
            issue.db = rng.bounded(8) == 0 ? received - issued : std::min(received - issued, 1 + int(rng.bounded(12)));
            issue.sorszam = tag;
            const auto r = vp::slaughter::bookIssue(con, issue);
            t->bookings.append({sorsz, tag, issue.db, r.closed});
            ++t->operations;
            break;
          }
          case 1: {
            vp::casings::IssueRequest r;
            // Two workstations can read the same counter value here, which is the race the check
            // for duplicate serials is after.
            r.counterShown = vp::casings::readCounter(con);
            r.typedNumber = QString::number(r.counterShown);
            r.issueDate = QDate::currentDate();
            r.tartalom = QStringLiteral("vékonybél");
            r.tarolo = QStringLiteral("hordó");
            // The tag goes in as the maker and is read back from the keszito column, which ties a
            // stored serial to the workstation that was given it.
            r.makers = tag;
            const auto res = vp::casings::issueContainer(con, r);
            t->serials << res.serial;
            t->serialTags << tag;
            ++t->operations;
            break;
          }
          case 2: {
            // Six workstations share three tickets, so appends to the same row collide often, and
            // a line overwritten by another would show up as lost.
            const int id = tickets[int(rng.bounded(tickets.size()))];
            bool found = false;
            vp::maintenance::appendTicketOperations(con, QString::number(id), {tag}, &found);
            // Without this, an append that found no ticket would be counted as saved and later
            // look like a lost operation.
            if (!found) throw vp::DbError(QStringLiteral("ticket %1 not found").arg(id), QString());
            t->ticketLines << tag;
            ++t->operations;
            break;
          }
          case 3: {
            vp::sendChatMessage(con, QDateTime::currentDateTime(), QStringLiteral("Gép%1").arg(n),
                                QStringLiteral("Központ"), tag);
            // The stored text is the one messageText makes of the tag, so the expectation is built
            // with the same function.
            t->messages << vp::Form34::messageText(tag);
            ++t->operations;
            break;
          }
        }
      } catch (const vp::DbError& e) {
        // 1213 is the server's deadlock error, which Galera also uses for a transaction that lost
        // against one from another node. Any other database error goes to the error list, which
        // must be empty at the end.
        if (e.nativeCode() == u"1213") {
          ++t->refused;  // refused whole after its retries: the clerk is told nothing was saved
        } else {
          t->errors << tag + u' ' + e.summary() + u' ' + e.detail();
        }
      } catch (const vp::Error&) {
        ++t->refused;
      }
    }
    t->failovers = con.failovers();
    // The hook refers to the local connection, so it is cleared while that connection still
    // exists.
    vp::setBeforeCommitHook({});
  } catch (const vp::Error& e) {
    t->errors << e.summary() + u' ' + e.detail();
  }
}

QStringList column(vp::Connection& con, const QString& sql) {
  QStringList out;
  QSqlQuery q = con.run(sql);
  while (q.next()) out << q.value(0).toString();
  return out;
}

// Compares what was reported with what is stored. With A and B expected and A, A, C stored, A
// counts as doubled, B as lost, and C, which nobody was told about, as doubled too. The expected
// values must be unique, since take removes an entry the first time it is asked for.
int lostOrDoubled(const QStringList& expected, const QStringList& stored, const QString& what, int* lost, int* doubled,
                  QStringList* report) {
  QHash<QString, int> seen;
  for (const QString& s : stored) ++seen[s];
  int bad = 0;
  for (const QString& e : expected) {
    const int c = seen.take(e);
    if (c == 0) ++*lost;
    if (c > 1) ++*doubled;
    if (c != 1) {
      ++bad;
      *report << QStringLiteral("%1 %2 stored %3 times").arg(what, e).arg(c);
    }
  }
  // What is left was stored although its workstation was told it had failed, or was told nothing.
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    ++bad;
    ++*doubled;
    *report << QStringLiteral("%1 %2 stored but never reported saved").arg(what, it.key());
  }
  return bad;
}

}  // namespace

class TestCluster : public QObject {
  Q_OBJECT
  rel::ClusterUnderTest cluster_;

 private slots:
  void initTestCase() {
    // Skipping in initTestCase skips the test function as well, so a machine without Galera
    // reports a skip and not a failure.
    if (!rel::ClusterUnderTest::available()) QSKIP("galera-4 is not installed (scripts/setup installs it)");
    QString why;
    QVERIFY2(cluster_.start(QStringLiteral("vpcluster"), &why), qPrintable(why));
  }

  void nodeLostMidShift() {
    vp::Connection& admin = vp::Connection::zcon();
    QList<int> tickets;
    try {
      admin.open(cluster_.params());
      vp::applySchema(admin);
      for (int i = 0; i < kDeliveries; ++i)
        admin.execute(QStringLiteral("INSERT INTO beszallitasok (datum, tenyeszet, db, sorsz_intra, levagott) "
                                     "VALUES ('2026-12-14', 'Tenyészet', :pdb, :ps, 'N')"),
                      {{"pdb", deliveryHead(i)}, {"ps", deliverySerial(i)}});
      for (int i = 0; i < kTickets; ++i)
        admin.execute(QStringLiteral("INSERT INTO karbantartas (kod, megnev, hiba, bdatum, muvelet) "
                                     "VALUES ('K1', 'Kábító', 'Nem indul', '2026-12-14', '16.12.2026 -> első')"));
      // The IDs are read back because a Galera node by default steps its automatic numbers by the
      // size of the cluster, so they need not be 1, 2, 3.
      for (const QString& id : column(admin, QStringLiteral("SELECT ID FROM karbantartas"))) tickets << id.toInt();
    } catch (const vp::Error& e) {
      QFAIL(qPrintable(e.summary() + u' ' + e.detail()));
    }
    admin.close();
    // Every node has applied the schema and the fixtures before the shift starts (DDL and rows reach the
    // other nodes a moment after the node that ran them answered).
    try {
      for (int n = 1; n <= 3; ++n) {
        vp::Connection node(QStringLiteral("ready%1").arg(n));
        node.open(cluster_.paramsOnly(n));
        // The value is a bit mask, and 15 makes reads, updates, inserts and SHOW statements wait
        // until the node has caught up. The tickets were inserted last, so a node that shows all
        // of them has the deliveries too.
        node.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 15"));
        QCOMPARE(node.scalar(QStringLiteral("SELECT COUNT(*) FROM karbantartas")).toInt(), kTickets);
      }
    } catch (const vp::Error& e) {
      QFAIL(qPrintable(e.summary() + u' ' + e.detail()));
    }

    vp::TransactionTally& tally = vp::transactionTally();
    // The counters belong to the whole process, so the starting values are kept and the report
    // prints the differences.
    const int retriedBefore = tally.retried, savedBefore = tally.unknownSaved, notSavedBefore = tally.unknownNotSaved,
              endedBefore = tally.endedUnasked, triggerBefore = tally.triggerFaults, stalledBefore = tally.stalled;
    // Sized in advance, because each thread keeps a pointer to its element and a growing vector
    // would move them.
    std::vector<Tally> tallies(kWorkstations);
    std::vector<std::thread> threads;
    const auto t0 = std::chrono::steady_clock::now();
    const auto until = t0 + std::chrono::seconds(kSeconds);
    // The remainder spreads workstations 1 to 6 over nodes 1, 2, 3, 1, 2, 3, so workstations 3 and
    // 6 start on node 3.
    for (int n = 0; n < kWorkstations; ++n)
      threads.emplace_back(workstation, n + 1, cluster_.paramsFrom(n % 3 + 1), until, tickets, &cluster_,
                           &tallies[size_t(n)]);

    // Midway the node goes down at a workstation's COMMIT; should that workstation not commit within two
    // seconds, the node is killed all the same.
    std::this_thread::sleep_for(std::chrono::seconds(kKillAfter));
    killArmed = true;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Still armed means that nobody committed in those two seconds. If a workstation took the
    // trigger in the meantime, the exchange returns false and nothing is killed here.
    if (killArmed.exchange(false)) {
      cluster_.kill(kKilledNode);
      killed = true;
    }
    std::this_thread::sleep_until(t0 + std::chrono::seconds(kRestartAfter));
    QString restartError;
    bool restarted = false;
    // The node is started beside the running workstations, so its state transfer has to cope with
    // writes that keep coming.
    std::thread restart([&] { restarted = cluster_.startNode(killedNode, &restartError); });
    for (auto& th : threads) th.join();
    restart.join();
    // The checks wait until the threads are joined: a failing QVERIFY returns from the function,
    // and destroying a thread that is still joinable would end the program.
    QVERIFY2(killed, "the node was never killed");
    QVERIFY2(restarted, qPrintable(QStringLiteral("node %1 did not rejoin: %2").arg(int(killedNode)).arg(restartError)));
    for (int n = 1; n <= 3; ++n) QVERIFY(cluster_.waitSynced(n));

    Tally all;
    for (const Tally& t : tallies) {
      all.operations += t.operations;
      all.refused += t.refused;
      all.failovers += t.failovers;
      all.errors += t.errors;
      all.bookings += t.bookings;
      all.serials += t.serials;
      all.serialTags += t.serialTags;
      all.ticketLines += t.ticketLines;
      all.messages += t.messages;
    }

    QStringList report;
    int lost = 0, doubled = 0, overIssued = 0, duplicates = 0;
    QStringList checksums[3];
    try {
      admin.open(cluster_.paramsOnly(1));
      // Makes each SELECT wait until node 1 has applied what the cluster committed before it,
      // otherwise a late row could be taken for a lost one.
      admin.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
      QStringList bookingTags;
      for (const Booking& b : all.bookings) bookingTags << b.tag;
      lostOrDoubled(bookingTags, column(admin, QStringLiteral("SELECT sorszam FROM vagas")), QStringLiteral("booking"),
                    &lost, &doubled, &report);
      lostOrDoubled(all.messages, column(admin, QStringLiteral("SELECT message FROM chatdb")), QStringLiteral("message"),
                    &lost, &doubled, &report);
      QStringList opLines;
      // A ticket keeps its operations as lines of one text, so it is split and the line from the
      // fixture is left out. That line has to match the inserted one exactly.
      for (const QString& log : column(admin, QStringLiteral("SELECT muvelet FROM karbantartas")))
        for (const QString& line : log.split(u'\n'))
          if (line != u"16.12.2026 -> első") opLines << line;
      lostOrDoubled(all.ticketLines, opLines, QStringLiteral("ticket operation"), &lost, &doubled, &report);
      lostOrDoubled(all.serialTags, column(admin, QStringLiteral("SELECT keszito FROM belsorsz")),
                    QStringLiteral("container"), &lost, &doubled, &report);
      // Each serial a workstation was given is the one stored with its tag.
      for (int i = 0; i < all.serials.size(); ++i) {
        const QString stored = admin.scalar(QStringLiteral("SELECT sorszam FROM belsorsz WHERE keszito = :pk"),
                                            {{"pk", all.serialTags[i]}})
                                   .toString();
        if (stored != all.serials[i]) report << QStringLiteral("serial %1 given, %2 stored").arg(all.serials[i], stored);
      }
      // Lists the rows behind a repeated serial with their IDs and makers, so a failure names the
      // workstations that collided.
      const QStringList twice = column(
          admin, QStringLiteral("SELECT CONCAT(sorszam, ': ', GROUP_CONCAT(CONCAT(ID, ' ', keszito) SEPARATOR ', ')) "
                                "FROM belsorsz GROUP BY sorszam HAVING COUNT(*) > 1"));
      duplicates = int(twice.size());
      for (const QString& d : twice) report << QStringLiteral("serial issued twice: ") + d;
      // Takes the part before the slash as a number, so that 10 ranks above 9. The counter holds
      // the next number to issue: after a highest serial of 57 it must be 58, and with no
      // containers at all it must be 1.
      const int highest =
          column(admin, QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTRING_INDEX(sorszam,'/',1) AS UNSIGNED)),0) FROM belsorsz"))
              .value(0)
              .toInt();
      const int counter = column(admin, QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).value(0).toInt();
      if (counter != highest + 1) report << QStringLiteral("counter %1 after serial %2").arg(counter).arg(highest);
      for (int i = 0; i < kDeliveries; ++i) {
        const QString s = deliverySerial(i);
        const int issued = admin.scalar(QStringLiteral("SELECT COALESCE(SUM(db),0) FROM vagas WHERE sorsz_intra = :ps"),
                                        {{"ps", s}})
                               .toInt();
        const QString mark =
            admin.scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :ps"), {{"ps", s}}).toString();
        int closings = 0;
        for (const Booking& b : all.bookings) closings += b.sorsz == s && b.closed;
        if (issued > deliveryHead(i)) {
          ++overIssued;
          report << QStringLiteral("%1: %2 issued of %3").arg(s).arg(issued).arg(deliveryHead(i));
        }
        const bool full = issued == deliveryHead(i);
        // A delivery is marked closed exactly when it is fully issued, and one booking reported
        // closing it. For the first delivery, 60 of 60 needs the mark and one closing, while 55 of
        // 60 needs no mark and none.
        if ((mark == u"Y") != full || closings != (full ? 1 : 0))
          report << QStringLiteral("%1: %2 of %3 issued, mark %4, closed by %5 bookings")
                        .arg(s)
                        .arg(issued)
                        .arg(deliveryHead(i))
                        .arg(mark)
                        .arg(closings);
      }
      // The names are sorted, so the same index means the same table in the lists of all three
      // nodes.
      const QStringList tables = column(admin, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                                              "TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"));
      admin.close();
      // Every node, after it has applied everything the cluster committed: the checksum of every table.
      for (int n = 1; n <= 3; ++n) {
        vp::Connection node(QStringLiteral("node%1").arg(n));
        node.open(cluster_.paramsOnly(n));
        node.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        for (const QString& table : tables) {
          QSqlQuery q = node.run(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
          checksums[n - 1] << table + u'=' + (q.next() ? q.value(1).toString() : QStringLiteral("?"));
        }
      }
    } catch (const vp::Error& e) {
      QFAIL(qPrintable(e.summary() + u' ' + e.detail()));
    }
    int differing = 0;
    // value(i) gives an empty text for a missing entry, so a shorter list from nodes 2 or 3 counts
    // as a difference instead of reading past its end.
    for (int i = 0; i < checksums[0].size(); ++i)
      if (checksums[0][i] != checksums[1].value(i) || checksums[0][i] != checksums[2].value(i)) {
        ++differing;
        report << QStringLiteral("checksums differ: %1 / %2 / %3")
                      .arg(checksums[0][i], checksums[1].value(i), checksums[2].value(i));
      }

    const int retried = tally.retried - retriedBefore;
    // Adds up the COMMITs whose outcome was unknown at first and was then settled either way. At
    // least one is required below, as proof that the loss really met a COMMIT.
    const int unknown = (tally.unknownSaved - savedBefore) + (tally.unknownNotSaved - notSavedBefore);
    std::printf("RELIABILITY cluster nodes=3 workstations=%d seconds=%d operations=%d failovers=%d retried=%d "
                "unknown-resolved=%d ended-unasked=%d trigger-faults=%d stalled=%d refused=%d errors=%d tables=%d differing-checksums=%d lost=%d "
                "doubled=%d duplicate-serials=%d over-issued=%d\n",
                kWorkstations, kSeconds, all.operations, all.failovers, retried, unknown,
                int(tally.endedUnasked - endedBefore), int(tally.triggerFaults - triggerBefore),
                int(tally.stalled - stalledBefore), all.refused,
                int(all.errors.size()), int(checksums[0].size()), differing, lost, doubled, duplicates, overIssued);
    std::fflush(stdout);
    qInfo("unknown outcomes: %d saved, %d not saved", int(tally.unknownSaved - savedBefore),
          int(tally.unknownNotSaved - notSavedBefore));
    for (const QString& e : all.errors.mid(0, 10)) qWarning("error: %s", qPrintable(e));
    for (const QString& r : report.mid(0, 20)) qWarning("%s", qPrintable(r));
    QVERIFY(all.operations > 0);
    // Two workstations start on each node, so losing one should move at least two connections.
    QVERIFY2(all.failovers >= 2, "the workstations of the lost node did not carry on through the others");
    QVERIFY2(unknown >= 1, "no COMMIT was met by the node's loss");
    QCOMPARE(all.errors.size(), 0);
    QCOMPARE(lost, 0);
    QCOMPARE(doubled, 0);
    QCOMPARE(duplicates, 0);
    QCOMPARE(overIssued, 0);
    QCOMPARE(differing, 0);
    // An empty or very short table list would compare as equal, so a minimum is demanded before
    // the matching checksums mean anything.
    QVERIFY(checksums[0].size() >= 20);
    QVERIFY2(report.isEmpty(), qPrintable(report.join(u'\n')));
  }

  void cleanupTestCase() { cluster_.stop(); }
};

// The workstations use no widgets, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestCluster)
#include "test_cluster.moc"
