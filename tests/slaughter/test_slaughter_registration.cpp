// Form16, slaughter registration: selection, booking, carcass ranges, the head counter, and two
// workstations booking against one delivery at the same time.
#include <QDateEdit>
#include <QElapsedTimer>
#include <atomic>
#include <mutex>
#include <random>
#include <tuple>
#include <future>
#include <thread>

#include "app/dates.h"
#include "fixtures.h"
#include "slaughter/slaughter_booking.h"
#include "slaughter/slaughter_registration.h"

using vp::slaughter::Form16;

// Books through Form16's widgets and reads the result back from vagas and beszallitasok. The rules
// under test are that the issued total is read again when the booking is made, that the delivery
// is closed when the issues reach its head count, and that a refused or failed booking changes
// neither the tables nor the screen's counters.
class TestSlaughterRegistration : public QObject {
  Q_OBJECT
 private:
  // Kept from the set-up so that tests can open further connections to the same database and act
  // as other workstations.
  vp::DbParams params_;

  static void reset() { vp::test::truncate({QStringLiteral("vagas"), QStringLiteral("beszallitasok")}); }
  // SUM over no rows is NULL in SQL, hence the COALESCE to 0. The sum goes by serial, so
  // deliveries sharing a serial would be added together.
  static int issuedFor(const QString& s) {
    return fx::scalar(QStringLiteral("SELECT COALESCE(SUM(db),0) FROM vagas WHERE sorsz_intra=:s"),
                      {{QStringLiteral("s"), s}})
        .toInt();
  }
  // Looks up by serial and reads one value, so it fits tests with unique serials; the
  // shared-serial test looks up by farm name.
  static QString levagott(const QString& s) {
    return fx::scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE sorsz_intra=:s"),
                      {{QStringLiteral("s"), s}})
        .toString();
  }
  // The delivery must be selected beforehand, since the click fills the count field and this then
  // replaces the offered remainder. A booking clears the selection, so each further booking needs
  // a new click.
  static void book(Form16& f, const QString& count) {
    fx::edit(&f, "LabeledEdit4")->setText(count);
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
  }

 private slots:
  void initTestCase() { VP_TRY(params_ = vp::test::setUpDatabase()); }
  void init() { VP_TRY(reset()); }

  // Three deliveries: OLD and NEW are open and must be listed by day, newest first, and DONE is
  // marked levagott "Y" and must be left out.
  void openingState() {
    fx::Delivery a;
    a.sorsz = QStringLiteral("OLD");
    a.datum = QStringLiteral("2026-12-01");
    fx::addDelivery(a);
    fx::Delivery b;
    b.sorsz = QStringLiteral("NEW");
    b.datum = QStringLiteral("2026-12-15");
    fx::addDelivery(b);
    fx::Delivery c;
    c.sorsz = QStringLiteral("DONE");
    c.levagott = QStringLiteral("Y");
    fx::addDelivery(c);
    vp::test::MessageLog log;
    Form16 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Vágás rögzítése"));
    QCOMPARE(fx::label(&f, "Panel4")->text(), QStringLiteral(" -= Vágás rögzítése =- "));
    QCOMPARE(f.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), QDate::currentDate());
    QVERIFY(!fx::button(&f, "BitBtn1")->isEnabled());
    QVERIFY(!fx::edit(&f, "LabeledEdit4")->isEnabled());
    QVERIFY(!fx::edit(&f, "LabeledEdit8")->isEnabled());
    // Until a delivery is selected the name label holds this stand-by text and is hidden; a
    // booking returns it to the same state.
    QCOMPARE(fx::label(&f, "Label4")->text(), QStringLiteral("nev"));
    QVERIFY(fx::label(&f, "Label4")->isHidden());
    QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("0"));
    QTableView* g = fx::grid(&f, "DBGrid1");
    QCOMPARE(g->model()->rowCount(), 2);  // the closed delivery is not listed
    QCOMPARE(g->model()->index(0, 2).data().toString(), QStringLiteral("NEW"));  // newest first
    QStringList cols;
    // Hidden columns are skipped, so the comparison covers just what the clerk sees and in which
    // order.
    for (int c = 0; c < g->model()->columnCount(); ++c)
      if (!g->isColumnHidden(c)) cols << g->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(cols.join(u','), QStringLiteral("datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas,okod,asp"));
    // Inserted after the form was opened: the click has to read the issues from the table at that
    // moment. 12 + 8 issued of 40 leaves 20.
    fx::addIssue(QStringLiteral("NEW"), 12, vp::sqlToday(), QStringLiteral("3"));
    fx::addIssue(QStringLiteral("NEW"), 8, vp::sqlToday(), QStringLiteral("3"));
    fx::clickDelivery(&f, QStringLiteral("NEW"));
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("20"));
    vp::test::screenshot(&f, QStringLiteral("Form16_selected"));
  }

  // The remainder is 40 less the sum of the issues: 10 + 5 leaves 25. When nothing is left the
  // field is empty, not "0", and booking is disabled even though the delivery is still open.
  void selectionShowsIssuedAndRemainder_data() {
    QTest::addColumn<QList<int>>("issues");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QString>("remainder");
    QTest::addColumn<bool>("bookable");
    QTest::newRow("no issue yet") << QList<int>{} << "0" << "40" << true;
    QTest::newRow("partly issued") << QList<int>{10, 5} << "15" << "25" << true;
    QTest::newRow("all issued, still open") << QList<int>{25, 15} << "40" << "" << false;
  }
  void selectionShowsIssuedAndRemainder() {
    QFETCH(QList<int>, issues);
    QFETCH(QString, issued);
    QFETCH(QString, remainder);
    QFETCH(bool, bookable);
    fx::Delivery d;
    d.bervagas = QStringLiteral("Bérvágás");
    fx::addDelivery(d);
    // These rows do not close the delivery, so the third case can still find it in the list and
    // click it.
    for (int n : issues) fx::addIssue(d.sorsz, n);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(log.count(), 0);
    QCOMPARE(fx::edit(&f, "Edit1")->text(), QStringLiteral("40"));
    QCOMPARE(fx::edit(&f, "Edit2")->text(), issued);
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), remainder);
    QCOMPARE(fx::button(&f, "BitBtn1")->isEnabled(), bookable);
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->isEnabled(), bookable);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), d.kod);
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), d.sorsz);
    QCOMPARE(fx::edit(&f, "LabeledEdit5")->text(), d.datum);
    QCOMPARE(fx::edit(&f, "LabeledEdit6")->text(), d.cim);
    QCOMPARE(fx::edit(&f, "LabeledEdit7")->text(), d.szallas);
    QCOMPARE(fx::edit(&f, "LabeledEdit9")->text(), d.bervagas);
    QCOMPARE(fx::label(&f, "Label4")->text(), d.tenyeszet);
    QVERIFY(fx::label(&f, "Label4")->isVisible());
    // The issues grid lists one row per issue of the selected delivery, none in the first case.
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), int(issues.size()));
  }

  // A single stall is copied exactly as stored, outer blanks included. "3 5" names two stalls, so
  // the field stays empty and the clerk has to choose; an empty stall gives an empty field as
  // well.
  void stallPrefill_data() {
    QTest::addColumn<QString>("stalls");
    QTest::addColumn<QString>("prefilled");
    QTest::newRow("one stall") << "3"
                               << "3";
    QTest::newRow("one stall with blanks around") << " 4 "
                                                  << " 4 ";
    QTest::newRow("two stalls") << "3 5"
                                << "";
    QTest::newRow("no stall") << ""
                              << "";
  }
  void stallPrefill() {
    QFETCH(QString, stalls);
    QFETCH(QString, prefilled);
    fx::Delivery d;
    d.szallas = stalls;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form16 f;
    // Leftover text shows that selecting a delivery replaces the field even when there is no
    // single stall to fill in.
    fx::edit(&f, "LabeledEdit8")->setText(QStringLiteral("left over"));
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "LabeledEdit8")->text(), prefilled);
  }

  void keyboardSelection() {
    fx::Delivery a;
    a.sorsz = QStringLiteral("A");
    a.datum = QStringLiteral("2026-12-15");
    a.tenyeszet = QStringLiteral("Első Kft.");
    fx::addDelivery(a);
    fx::Delivery b;
    b.sorsz = QStringLiteral("B");
    // An earlier day than A's, so B stands directly below A and one press of the Down key reaches
    // it.
    b.datum = QStringLiteral("2026-12-10");
    b.db = 30;
    b.szallas = QStringLiteral("7");
    b.tenyeszet = QStringLiteral("Második Bt.");
    fx::addDelivery(b);
    fx::addIssue(QStringLiteral("B"), 12);
    fx::addIssue(QStringLiteral("A"), 2);
    vp::test::MessageLog log;
    Form16 f;
    // The form is shown because the test relies on keyboard focus in the grid.
    f.show();
    QTableView* g = fx::grid(&f, "DBGrid1");
    fx::clickDelivery(&f, QStringLiteral("A"));
    QCOMPARE(fx::edit(&f, "LabeledEdit8")->text(), QStringLiteral("3"));
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), 1);
    // Hidden by hand, so the check after the key press can tell that moving by keyboard leaves the
    // visibility alone, while a mouse click shows the name.
    fx::label(&f, "Label4")->setVisible(false);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    // The fields follow the highlighted row; the stall of the issue, the issues grid and the name's
    // visibility stay as they were, and the grid keeps the focus.
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("B"));
    // The figures follow B: 12 of its 30 head are issued, which leaves 18.
    QCOMPARE(fx::edit(&f, "Edit2")->text(), QStringLiteral("12"));
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("18"));
    QCOMPARE(fx::label(&f, "Label4")->text(), QStringLiteral("Második Bt."));
    QVERIFY(fx::label(&f, "Label4")->isHidden());
    QCOMPARE(fx::edit(&f, "LabeledEdit8")->text(), QStringLiteral("3"));
    // Record numbers count from 0, so 1 is B: the dataset's cursor moved together with the
    // highlight.
    QCOMPARE(vp::ZQuery(7)->recNo(), 1);
    // Still A's issue of 2 head; B's issue would show 12 here.
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->index(0, 1).data().toString(), QStringLiteral("2"));
    QVERIFY(g->hasFocus());
  }

  // 15 head were issued before, and booking the offered 25 brings the total to 40. That closes the
  // delivery and takes it off the list, while the other open delivery stays as it was.
  void bookingWholeRemainderClosesDelivery() {
    fx::Delivery d;
    d.bervagas = QStringLiteral("Bérvágás");
    d.okod = QStringLiteral("SK");
    d.asp = QStringLiteral("I.");
    fx::addDelivery(d);
    fx::Delivery other;
    other.sorsz = QStringLiteral("OTHER");
    fx::addDelivery(other);
    fx::addIssue(d.sorsz, 15);
    vp::test::MessageLog log;
    Form16 f;
    // The picker supplies the issue's datum; the delivery's own day goes into bdatum, so the two
    // must differ for the test to tell them apart.
    f.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 12, 16));
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("25"));
    fx::edit(&f, "LabeledEdit8")->setText(QStringLiteral("3"));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(levagott(d.sorsz), QStringLiteral("Y"));
    QCOMPARE(levagott(other.sorsz), QStringLiteral("N"));
    QCOMPARE(fx::rowOf(fx::grid(&f, "DBGrid1"), QStringLiteral("sorsz_intra"), d.sorsz), -1);
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 1);
    QSqlQuery q = vp::Connection::zcon().run(QStringLiteral(
        "SELECT datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas,okod,asp FROM vagas "
        "ORDER BY ID DESC LIMIT 1"));
    QVERIFY(q.next());
    // The order must match the columns of the SELECT, as the loop compares by position. The range
    // 1 - 25 shows that the 15 head inserted directly do not advance the form's numbering.
    const QStringList expected{QStringLiteral("2026-12-16"), d.kod, d.sorsz, d.tenyeszet, d.cim,
                               QStringLiteral("25"), d.datum, QStringLiteral("3"), QStringLiteral("1 - 25"),
                               d.bervagas, d.okod, d.asp};
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(q.value(i).toString(), expected[i]);
    // The reset after a booking.
    for (const char* name : {"LabeledEdit4", "Edit2", "Edit1", "LabeledEdit1", "LabeledEdit2", "LabeledEdit5",
                             "LabeledEdit6", "LabeledEdit7", "LabeledEdit8", "LabeledEdit9"})
      QVERIFY2(fx::edit(&f, name)->text().isEmpty(), name);
    QCOMPARE(fx::label(&f, "Label4")->text(), QStringLiteral("nev"));
    QVERIFY(fx::label(&f, "Label4")->isHidden());
    // The button stays enabled after a booking, unlike in the opening state. A second press is
    // stopped by the empty count field.
    QVERIFY(fx::button(&f, "BitBtn1")->isEnabled());
    // The counter holds the head booked through this form, so the earlier 15 are not in it.
    QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("25"));
  }

  // 10 and then 12 of 40 head are booked. After each booking the delivery must still be open, and
  // the next click must show the new sums: 10 issued and 30 left, then 22 issued and 18 left.
  void partialBookingsKeepDeliveryOpen() {
    fx::Delivery d;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    fx::edit(&f, "LabeledEdit8")->setText(QStringLiteral("3"));
    book(f, QStringLiteral("10"));
    QCOMPARE(levagott(d.sorsz), QStringLiteral("N"));
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "Edit2")->text(), QStringLiteral("10"));
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("30"));
    fx::edit(&f, "LabeledEdit8")->setText(QStringLiteral("4"));
    book(f, QStringLiteral("12"));
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "Edit2")->text(), QStringLiteral("22"));
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("18"));
    // The columns checked are the day, the head count and the stall, with the older issue first.
    // Each issue keeps the stall typed for it: 3 for the first and 4 for the second.
    QAbstractItemModel* issues = fx::grid(&f, "DBGrid2")->model();
    QCOMPARE(issues->rowCount(), 2);
    QCOMPARE(issues->index(0, 0).data().toString(), vp::sqlDate(QDate::currentDate()));
    QCOMPARE(issues->index(0, 1).data().toString(), QStringLiteral("10"));
    QCOMPARE(issues->index(0, 2).data().toString(), QStringLiteral("3"));
    QCOMPARE(issues->index(1, 1).data().toString(), QStringLiteral("12"));
    QCOMPARE(issues->index(1, 2).data().toString(), QStringLiteral("4"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // The cursor, the highlight and the fields agree: clicking the highlighted delivery again after a
  // booking (the sizing of the list used to put the cursor back on the first row), or after something
  // walked the list's rows (a report, a total), fills the fields from that delivery, and the next booking
  // goes to it.
  void reselectingBooksTheHighlightedDelivery_data() {
    QTest::addColumn<bool>("walked");
    QTest::newRow("after a booking") << false;
    QTest::newRow("after the rows were walked") << true;
  }
  void reselectingBooksTheHighlightedDelivery() {
    QFETCH(bool, walked);
    for (int i = 1; i <= 3; ++i) {
      fx::Delivery d;
      d.sorsz = QStringLiteral("SZ-%1").arg(i);
      // SZ-1 gets the earliest day and so the last row. A cursor that slipped back to the first
      // row would stand on SZ-3, and the booking would visibly go to the wrong delivery.
      d.datum = QStringLiteral("2026-12-1%1").arg(i);  // newest first: SZ-3, SZ-2, SZ-1
      d.tenyeszet = QStringLiteral("Tenyészet %1").arg(i);
      fx::addDelivery(d);
    }
    vp::test::MessageLog log;
    Form16 f;
    QTableView* g = fx::grid(&f, "DBGrid1");
    const int row = fx::rowOf(g, QStringLiteral("sorsz_intra"), QStringLiteral("SZ-1"));
    QCOMPARE(row, 2);
    fx::clickRow(g, row);
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("SZ-1"));
    if (walked) {
      // Walks the very dataset the list uses and leaves its cursor on the first record while the
      // grid still highlights row 2. The next click has to bring the two together again.
      vp::Dataset* q = vp::ZQuery(7);
      for (q->first(); !q->eof(); q->next()) {
      }
      q->first();
    } else {
      book(f, QStringLiteral("10"));
      QCOMPARE(issuedFor(QStringLiteral("SZ-1")), 10);
      // The fields are empty, and so is the highlight.
      QVERIFY(fx::edit(&f, "LabeledEdit2")->text().isEmpty());
      QVERIFY(!g->selectionModel()->hasSelection());
    }
    fx::clickRow(g, row);
    QCOMPARE(g->currentIndex().row(), row);
    // The record number and the grid row both count from 0, so equal numbers mean that cursor and
    // highlight agree.
    QCOMPARE(vp::ZQuery(7)->recNo(), row);
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("SZ-1"));
    QCOMPARE(fx::label(&f, "Label4")->text(), QStringLiteral("Tenyészet 1"));
    fx::edit(&f, "LabeledEdit8")->setText(QStringLiteral("3"));
    book(f, QStringLiteral("5"));
    // The walked case books only these 5 head; the other case booked 10 before, which makes 15.
    QCOMPARE(issuedFor(QStringLiteral("SZ-1")), walked ? 5 : 15);
    QCOMPARE(issuedFor(QStringLiteral("SZ-3")), 0);
    QCOMPARE(issuedFor(QStringLiteral("SZ-2")), 0);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // Bookings of 10, 25 and 5 head give 1 - 10, 11 - 35 and 36 - 40. A range starts at the next
  // carcass number and ends at start + count - 1, so 41 comes next.
  void carcassRangesAndCounter() {
    fx::Delivery a;
    a.sorsz = QStringLiteral("A");
    a.db = 100;
    fx::addDelivery(a);
    vp::test::MessageLog log;
    {
      Form16 f;
      for (const char* n : {"10", "25", "5"}) {
        // Needed in every round: the previous booking cleared the fields and the selection.
        fx::clickDelivery(&f, a.sorsz);
        book(f, QString::fromLatin1(n));
      }
      QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("40"));
      QCOMPARE(f.nextCarcass(), 41);
      QCOMPARE(f.lastRange(), QStringLiteral("36 - 40"));
      f.close();
      // The form object still exists after close(), so these lines show that closing itself resets
      // the counters, not the construction of a new form.
      QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("0"));
      QCOMPARE(f.nextCarcass(), 1);
    }
    QSqlQuery q = vp::Connection::zcon().run(QStringLiteral("SELECT sorszam FROM vagas ORDER BY ID"));
    QStringList ranges;
    while (q.next()) ranges << q.value(0).toString();
    QCOMPARE(ranges, (QStringList{QStringLiteral("1 - 10"), QStringLiteral("11 - 35"), QStringLiteral("36 - 40")}));
    // A new form numbers from 1 again although vagas already holds ranges up to 40; the numbering
    // is not continued from the table.
    Form16 again;
    QCOMPARE(fx::label(&again, "Label3")->text(), QStringLiteral("0"));
    fx::clickDelivery(&again, a.sorsz);
    book(again, QStringLiteral("5"));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT sorszam FROM vagas ORDER BY ID DESC LIMIT 1")).toString(),
             QStringLiteral("1 - 5"));
    QCOMPARE(fx::label(&again, "Label3")->text(), QStringLiteral("5"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // Each row pairs a count with the part of the message that tells the case: the rejected text is
  // quoted back, and an empty field has wording of its own. "1.5" is refused and not rounded.
  void notANumberWritesNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << "abc"
                             << "„abc” nem az";
    QTest::newRow("decimal") << "1.5"
                             << "„1.5” nem az";
    QTest::newRow("empty") << ""
                           << "üres";
  }
  void notANumberWritesNothing() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    fx::Delivery d;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    book(f, typed);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.contains(QStringLiteral("Kiadható")), qPrintable(log.texts()));
    QVERIFY2(log.contains(message), qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), 0);
    // The counter and the next carcass number must not move on a refusal, or the next valid
    // booking would leave a gap in the ranges.
    QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("0"));
    QCOMPARE(f.nextCarcass(), 1);
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), d.sorsz);  // the screen is as it was
  }

  // The first booking empties the count field but leaves the button enabled, so a second press
  // runs into the count check. One row, 5 head and next carcass 6 show that the press had no
  // effect.
  void secondPressAfterBookingWritesNothing() {
    fx::Delivery d;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    book(f, QStringLiteral("5"));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(log.errors(), 1);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), 1);
    QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("5"));
    QCOMPARE(f.nextCarcass(), 6);
  }

  // The issued total is read again at booking time: another workstation's issue since the selection counts.
  void closingUsesIssuedTotalAtBookingTime() {
    fx::Delivery d;
    fx::addDelivery(d);
    fx::addIssue(d.sorsz, 30);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "Edit2")->text(), QStringLiteral("30"));
    fx::addIssue(d.sorsz, 5);  // booked elsewhere meanwhile
    // 30 + 5 + 5 = 40 closes the delivery. Calculated from the 30 shown on the screen the total
    // would be 35, and the delivery would stay open.
    book(f, QStringLiteral("5"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(issuedFor(d.sorsz), 40);
    QCOMPARE(levagott(d.sorsz), QStringLiteral("Y"));
  }

  // Two workstations book the last head of one delivery at the same moment: the other workstation holds
  // the delivery's lock while this screen's booking starts, so this one waits and then sees its issue.
  void twoWorkstationsBookLastHead_data() {
    // 30 of 40 head are issued beforehand. With 5 and 5 the other station reaches 35 and this one
    // closes at 40. With 10 and 10 the other station closes, and this booking, which would make
    // 50, is refused.
    QTest::addColumn<int>("otherCount");
    QTest::addColumn<int>("myCount");
    QTest::addColumn<bool>("otherCloses");
    QTest::addColumn<bool>("mineRefused");
    QTest::addColumn<int>("total");
    QTest::newRow("each books half of the remainder") << 5 << 5 << false << false << 40;
    QTest::newRow("both book the whole remainder") << 10 << 10 << true << true << 40;
  }
  void twoWorkstationsBookLastHead() {
    QFETCH(int, otherCount);
    QFETCH(int, myCount);
    QFETCH(bool, otherCloses);
    QFETCH(bool, mineRefused);
    QFETCH(int, total);
    fx::Delivery d;
    fx::addDelivery(d);
    fx::addIssue(d.sorsz, 30);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("10"));
    fx::edit(&f, "LabeledEdit4")->setText(QString::number(myCount));

    // Tells the main thread that the other station is inside its booking. Clicking before that
    // could let this screen book first, and there would be nothing to wait for.
    std::promise<void> locked;
    std::future<void> lockedNow = locked.get_future();
    std::atomic<bool> sawWait{false};
    vp::slaughter::BookingResult otherResult;
    QString otherError;
    QString diag;
    const vp::DbParams params = params_;
    // The server's id of the session the screen books through, read up front so that the other
    // thread can look for that session in the process list without touching this connection.
    const qint64 mainSession = vp::Connection::zcon().threadId();
    std::thread other([&] {
      // Created inside the thread because Qt allows an SQL connection to be used only from the
      // thread that created it.
      vp::Connection con(QStringLiteral("other-workstation"));
      try {
        con.open(params);
        vp::slaughter::Issue issue;
        issue.datum = QStringLiteral("2026-12-16");
        issue.sorszIntra = d.sorsz;
        issue.db = otherCount;
        issue.sorszam = QStringLiteral("1 - %1").arg(otherCount);
        // The function passed in runs in the middle of the other station's booking. As long as it
        // does not return, that booking stays unfinished and this screen's booking has to wait.
        otherResult = vp::slaughter::bookIssue(con, issue, [&] {
          // Released before the polling starts, since the main thread clicks only after this. The
          // loop makes up to 3000 attempts with pauses of 10 ms, about 30 seconds, so a wait that
          // never shows up ends in a failed check and not in a hang.
          locked.set_value();
          // Hold the lock until this screen's booking is waiting for it.
          for (int i = 0; i < 3000 && !sawWait; ++i) {
            // This screen's statement waiting for the serial's claim (or the delivery's lock).
            sawWait = con.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pid "
                                                "AND (INFO LIKE '%FOR UPDATE%' OR INFO LIKE '%write_claim%')"),
                                 {{QStringLiteral("pid"), mainSession}})
                          .toInt() > 0;
            if (!sawWait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          // If the wait was not seen, the server's process list is kept and becomes the failure
          // text of the check on sawWait.
          if (!sawWait) {
            QSqlQuery t = con.run(QStringLiteral("SELECT ID, STATE, INFO, TIME FROM information_schema.PROCESSLIST"));
            while (t.next())
              diag += t.value(0).toString() + u'|' + t.value(1).toString() + u'|' + t.value(2).toString() + u'|' +
                      t.value(3).toString() + u'\n';
          }
        });
      } catch (const vp::Error& e) {
        // The error is carried out as text and checked in the main thread after the join.
        otherError = e.summary() + u' ' + e.detail();
        // An error before the lock was reached would leave the main thread waiting forever, so the
        // promise is fulfilled here too. If it was fulfilled already, set_value throws, and that
        // exception is dropped.
        try {
          locked.set_value();
        } catch (...) {
        }
      }
    });
    lockedNow.wait();
    // The click does not return until the booking is done or refused, so this thread blocks here
    // while the other station finishes.
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    // The join comes before any check: otherResult, otherError and diag are plain variables
    // written by the thread and may be read only once it has ended.
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QVERIFY2(sawWait, qPrintable(diag));
    QCOMPARE(otherResult.closed, otherCloses);
    QCOMPARE(issuedFor(d.sorsz), total);
    QCOMPARE(levagott(d.sorsz), QStringLiteral("Y"));
    // A refused booking gives one error and leaves the counters at their start values; an accepted
    // one counts just this station's own head, not the other's.
    if (mineRefused) {
      QCOMPARE(log.errors(), 1);
      QVERIFY2(log.contains(QStringLiteral("időközben")), qPrintable(log.texts()));
      QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("0"));
      QCOMPARE(f.nextCarcass(), 1);
    } else {
      QVERIFY2(log.count() == 0, qPrintable(log.texts()));
      QCOMPARE(fx::label(&f, "Label3")->text(), QString::number(myCount));
      QCOMPARE(fx::rowOf(fx::grid(&f, "DBGrid1"), QStringLiteral("sorsz_intra"), d.sorsz), -1);
    }
  }

  // Two open deliveries share a serial (40 and 20 head): the booking reads and closes the delivery the clerk
  // selected, not the serial's first row.
  void sharedSerialClosesSelectedDelivery_data() {
    // Both deliveries are tried, because code that took whichever row the serial finds first would
    // pass for one of them and fail for the other.
    QTest::addColumn<QString>("farm");
    QTest::addColumn<int>("head");
    QTest::newRow("the second delivery") << QStringLiteral("Második Kft.") << 20;
    QTest::newRow("the first delivery") << QStringLiteral("Első Kft.") << 40;
  }
  void sharedSerialClosesSelectedDelivery() {
    QFETCH(QString, farm);
    QFETCH(int, head);
    fx::Delivery first;
    first.sorsz = QStringLiteral("KOZOS-1");
    first.tenyeszet = QStringLiteral("Első Kft.");
    first.datum = QStringLiteral("2026-12-13");
    fx::addDelivery(first);
    // Copied so that the serial and the other fields are identical; only head count, farm and day
    // tell the two rows apart.
    fx::Delivery second = first;
    second.db = 20;
    second.tenyeszet = QStringLiteral("Második Kft.");
    second.datum = QStringLiteral("2026-12-14");
    fx::addDelivery(second);
    vp::test::MessageLog log;
    Form16 f;
    QTableView* g = fx::grid(&f, "DBGrid1");
    // The row is found by farm name, as the serial would match both deliveries.
    fx::clickRow(g, fx::rowOf(g, QStringLiteral("tenyeszet"), farm));
    QCOMPARE(fx::edit(&f, "Edit1")->text(), QString::number(head));
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QString::number(head));
    book(f, QString::number(head));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // Reads the closing mark by farm name for the same reason: a lookup by serial could return
    // either row.
    const auto mark = [](const QString& t) {
      return fx::scalar(QStringLiteral("SELECT levagott FROM beszallitasok WHERE tenyeszet = :t"), {{QStringLiteral("t"), t}})
          .toString();
    };
    const QString other = farm == first.tenyeszet ? second.tenyeszet : first.tenyeszet;
    QCOMPARE(mark(farm), QStringLiteral("Y"));
    QCOMPARE(mark(other), QStringLiteral("N"));
    QCOMPARE(fx::rowOf(g, QStringLiteral("tenyeszet"), farm), -1);
    QVERIFY(fx::rowOf(g, QStringLiteral("tenyeszet"), other) >= 0);
    // The comparison works in both directions: the ID column must be hidden, and every other
    // column must be visible.
    for (int c = 0; c < g->model()->columnCount(); ++c)  // the key travels with the row, unseen
      QCOMPARE(g->isColumnHidden(c), g->model()->headerData(c, Qt::Horizontal).toString() == u"ID");
  }

  // Another workstation booked since this screen showed the remainder: a booking that would now take the
  // delivery past its head received is refused with the new remainder, and nothing is written. A booking
  // that still fits goes through; a count above the remainder typed on one workstation alone is booked.
  void staleRemainder_data() {
    // 40 head received. With 30 booked elsewhere, 40 more would make 70 and is refused with 10
    // left, while 10 more makes exactly 40. With nothing booked elsewhere, 50 is accepted as
    // typed, although it exceeds the 40 received.
    QTest::addColumn<int>("elsewhere");
    QTest::addColumn<int>("mine");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("total");
    QTest::newRow("other booked 30, mine 40 refused") << 30 << 40 << true << 30;
    QTest::newRow("other booked 30, mine 10 fits") << 30 << 10 << false << 40;
    QTest::newRow("nobody else, mine 50 as typed") << 0 << 50 << false << 50;
  }
  void staleRemainder() {
    QFETCH(int, elsewhere);
    QFETCH(int, mine);
    QFETCH(bool, refused);
    QFETCH(int, total);
    fx::Delivery d;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    // The screen now shows 40 as the remainder and is not refreshed, so the booking below starts
    // from an outdated figure whenever the other station books.
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("40"));
    if (elsewhere > 0) {
      // A second connection in the same thread is enough here: the other booking is complete
      // before this screen books, so nothing has to overlap.
      vp::Connection other(QStringLiteral("other-workstation"));
      VP_TRY({
        other.open(params_);
        vp::slaughter::Issue issue;
        issue.sorszIntra = d.sorsz;
        issue.db = elsewhere;
        issue.shownIssued = 0;
        vp::slaughter::bookIssue(other, issue);
      });
    }
    book(f, QString::number(mine));
    QCOMPARE(issuedFor(d.sorsz), total);
    // The mark is expected only at a total of exactly 40; totals of 30 and 50 leave it at "N".
    QCOMPARE(levagott(d.sorsz), QString(total == 40 ? "Y" : "N"));
    if (refused) {
      QCOMPARE(log.errors(), 1);
      QVERIFY2(log.contains(QStringLiteral("még kiadható 10 db")), qPrintable(log.texts()));
      QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("0"));
      QCOMPARE(f.nextCarcass(), 1);
    } else {
      QVERIFY2(log.count() == 0, qPrintable(log.texts()));
      QCOMPARE(fx::label(&f, "Label3")->text(), QString::number(mine));
    }
  }

  // Six workstations, each its own connection, book against the same few open deliveries for a bounded
  // time, each booking the remainder (or a part of it) it has just read, as the screen shows it. No
  // delivery may end over-issued, and every delivery whose issues reach its head is closed.
  void sixWorkstationsNeverOverIssue() {
    // There are many more deliveries than the stations look at together, so that closed ones are
    // replaced by new ones further down the list.
    constexpr int kDeliveries = 400;
    constexpr int kWorkstations = 6;
    // All rows go in with one statement. Each serial, S-0 to S-399, occurs once, which lets the
    // final checks add up issues by serial and still get totals per delivery.
    VP_TRY({
      QStringList values;
      for (int i = 0; i < kDeliveries; ++i)
        values << QStringLiteral("('2026-12-14', 8, 'Tenyészet %1', 40, 'HU1', 'S-%1', '3', 'N')").arg(i);
      vp::test::sql(QStringLiteral("INSERT INTO beszallitasok (datum,ora,tenyeszet,db,kod,sorsz_intra,szallas,levagott) "
                                   "VALUES ") + values.join(u','));
    });
    std::atomic<int> operations{0};
    std::atomic<int> refusals{0};
    // Filled by the threads under failMutex and checked in the main thread after the joins.
    QStringList failures;
    std::mutex failMutex;
    const vp::DbParams params = params_;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> stations;
    for (int w = 0; w < kWorkstations; ++w) {
      stations.emplace_back([&, w] {
        vp::Connection con(QStringLiteral("workstation-%1").arg(w));
        // The seed depends only on the station's number, so each station draws the same random
        // sequence in every run; how the stations interleave still varies.
        std::mt19937 rnd(unsigned(w) * 7919u + 1u);
        try {
          con.open(params);
          // Every station works until the common clock passes 4 seconds or no open delivery is
          // left. All six choose among the same three oldest open rows, which makes them collide
          // often.
          while (clock.elapsed() < 4000) {
            // The open list as the screen loads it; the clerks pick among its first rows.
            QSqlQuery open = con.run(QStringLiteral(
                "SELECT ID, sorsz_intra, db FROM beszallitasok WHERE levagott = 'N' ORDER BY ID LIMIT 3"));
            std::vector<std::tuple<qint64, QString, int>> rows;
            while (open.next()) rows.emplace_back(open.value(0).toLongLong(), open.value(1).toString(), open.value(2).toInt());
            if (rows.empty()) break;
            // The names refer to the element inside rows, which lives until the end of this pass
            // through the loop.
            const auto& [id, serial, received] = rows[rnd() % rows.size()];
            const QString shown = vp::slaughter::issuedText(con, serial);
            // An empty text means that nothing has been issued yet, so it counts as 0.
            const int issued = shown.isEmpty() ? 0 : shown.toInt();
            const int remainder = received - issued;
            // Another station can book the last head between the list query and this total. Such a
            // delivery is skipped, and the list is read again without counting an operation.
            if (remainder <= 0) continue;
            vp::slaughter::Issue issue;
            issue.datum = QStringLiteral("2026-12-16");
            issue.sorszIntra = serial;
            issue.deliveryId = id;
            // The total this station saw goes along with the booking, so that a remainder that has
            // become outdated since can be noticed and refused.
            issue.shownIssued = issued;
            // About half the draws take the whole remainder and close the delivery if nobody else
            // gets in between. The others take 1 up to the remainder: with 25 left, 1 + (0 to 24).
            issue.db = rnd() % 2 ? remainder : 1 + int(rnd() % unsigned(remainder));
            // A pause of under 2 ms between reading and booking gives the other stations time to
            // change the total just read.
            std::this_thread::sleep_for(std::chrono::microseconds(rnd() % 2000));  // the clerk types
            try {
              vp::slaughter::bookIssue(con, issue);
            } catch (const vp::DbError&) {
              // Handled ahead of the general error, so that a database failure is not counted as
              // an ordinary refusal. It goes on to the outer handler, is recorded in failures and
              // ends this station.
              throw;
            } catch (const vp::Error&) {
              ++refusals;  // refused with a message, nothing written
            }
            // Counts refused bookings as well as accepted ones.
            ++operations;
          }
        } catch (const vp::Error& e) {
          std::lock_guard<std::mutex> lock(failMutex);
          failures << e.summary() + u' ' + e.detail();
        }
      });
    }
    for (std::thread& t : stations) t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // Starting at -1 means that a query that never ran cannot pass for a result of 0.
    int overissued = -1, unclosed = -1, closedShort = -1;
    // Adds up the issues per delivery. The LEFT JOIN keeps deliveries without an issue, and
    // COALESCE gives them 0 in place of NULL so that the comparisons also work for them.
    VP_TRY({
      const QString totals = QStringLiteral(
          "(SELECT b.ID, b.db, b.levagott, COALESCE(SUM(v.db), 0) AS kiadott FROM beszallitasok b "
          "LEFT JOIN vagas v ON v.sorsz_intra = b.sorsz_intra GROUP BY b.ID) t");
      overissued = fx::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE kiadott > db").arg(totals)).toInt();
      unclosed = fx::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE kiadott = db AND levagott <> 'Y'").arg(totals)).toInt();
      closedShort = fx::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE kiadott < db AND levagott = 'Y'").arg(totals)).toInt();
    });
    const int closed = fx::scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE levagott = 'Y'")).toInt();
    qInfo("workstations=%d operations=%d refused=%d closed=%d overissued=%d unclosed=%d closed_short=%d", kWorkstations,
          operations.load(), refusals.load(), closed, overissued, unclosed, closedShort);
    // Guards against an idle run: the three zeros below would also hold if hardly anything had
    // been booked.
    QVERIFY(operations > kWorkstations);
    // Together the three checks tie the mark to the total: no delivery gets more than its head, a
    // full one is closed, and none is closed while head remain.
    QCOMPARE(overissued, 0);
    QCOMPARE(unclosed, 0);
    QCOMPARE(closedShort, 0);
  }

  void bookingErrorRollsBackEverything() {
    // A database error after the vagas row went in (here: the closing update refused by a trigger)
    // leaves neither the row nor the closing behind, and the screen's counters untouched.
    fx::Delivery d;
    fx::addDelivery(d);
    // Created after the delivery was inserted. It rejects each UPDATE on the table, while the
    // insert into vagas still succeeds, so the failure comes in the middle of the booking.
    vp::test::sql(QStringLiteral("CREATE TRIGGER no_close BEFORE UPDATE ON beszallitasok FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'closing refused'"));
    vp::test::MessageLog log;
    Form16 f;
    fx::clickDelivery(&f, d.sorsz);
    // All 40 head are booked so that the booking has to close the delivery and meets the trigger.
    book(f, QStringLiteral("40"));
    // Dropped before the first check, because a failing check leaves the function at once and the
    // trigger would then break the bookings of later tests.
    vp::test::sql(QStringLiteral("DROP TRIGGER no_close"));
    QCOMPARE(log.errors(), 1);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), 0);
    QCOMPARE(levagott(d.sorsz), QStringLiteral("N"));
    QCOMPARE(fx::label(&f, "Label3")->text(), QStringLiteral("0"));
    QCOMPARE(f.nextCarcass(), 1);
  }
};

QTEST_MAIN(TestSlaughterRegistration)
#include "test_slaughter_registration.moc"
