// Form42 (serial issue), Form54 (worker register), Form46 (tracking window) and Form43 (daily fills).
#include "app/messages.h"
#include "app/screens.h"
#include "app/subsystems.h"
#include "casings/container_tracking.h"
#include "casings/containers.h"
#include "casings/daily_fills.h"
#include "casings/serial_issue.h"
#include "casings/worker_register.h"
#include "fixtures.h"

#include <QToolButton>
#include <algorithm>
#include <thread>

using namespace vp::casings;

// Drives the casing screens through their widgets, found by object name, and checks the outcome
// both on screen and by reading the database back with SQL. Issuing a container starts with a
// click on Form42, which writes a row to belsorsz and moves the counter in belsor; fills go
// through Form43 to beltetel, while Form46 and Form54 are opened from Form42. The database is
// shared by the tests, so it is emptied and the counter set again before each of them. MessageLog
// collects the messages the screens raise and feeds them queued answers. Other workstations are
// played by extra connections, in one test on a second thread.
class TestCasingSerials : public QObject {
  Q_OBJECT
 private:
  // The default of 57 is the number the expected serials start from, so changing it breaks the
  // literals in most tests below.
  static void reset(int counter = 57) {
    vp::test::truncate({QStringLiteral("belsorsz"), QStringLiteral("beltetel"), QStringLiteral("bdolgozo"),
                        QStringLiteral("vagas")});
    // An UPDATE, not an INSERT: the counter row with ID 1 has to exist already, and belsor is
    // therefore left out of the truncated tables.
    vp::test::sql(QStringLiteral("UPDATE belsor SET sor = :p WHERE ID = 1"), {{QStringLiteral("p"), counter}});
  }
  static int counter() { return fx::scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toInt(); }
  static int containers() { return fx::scalar(QStringLiteral("SELECT COUNT(*) FROM belsorsz")).toInt(); }
  // QTest::mouseClick delivers the click before it returns, so callers may check the database on
  // the very next line.
  static void issue(QWidget* f) { QTest::mouseClick(fx::button(f, "BitBtn1"), Qt::LeftButton); }

 private slots:
  void initTestCase() { VP_TRY(vp::test::setUpDatabase()); }
  // Qt Test calls init before each data row too, so a row never sees containers or a counter left
  // by the row before it.
  void init() { VP_TRY(reset()); }

  void registry() {
    vp::registerCasingsScreens();
    for (const char* form : {"Form42", "Form43", "Form44", "Form55", "Form57"}) QVERIFY(vp::hasScreen(QString::fromLatin1(form)));
    for (const char* form : {"Form46", "Form54", "Form57"}) QVERIFY(vp::hasLongLived(QString::fromLatin1(form)));
    // Compares addresses: the registry has to hand out the same window as Form46::instance(), not
    // a second copy with its own state.
    QCOMPARE(vp::longLived(QStringLiteral("Form46")), static_cast<QWidget*>(&Form46::instance()));
  }

  // The serial: typed number (or the offered counter), slash, the picker's two-digit year.
  void issueSerial_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("serial");
    // An empty typed value means that the field is left alone and the offered 57 is issued.
    // Issuing a field that is really empty is covered by refusedInput.
    QTest::newRow("offered counter") << "" << QDate(2024, 5, 2) << "57/24";
    QTest::newRow("overwritten") << "100" << QDate(2024, 5, 2) << "100/24";
    QTest::newRow("blanks around") << " 100 " << QDate(2024, 5, 2) << "100/24";
    // The year comes from the picker, not from today, and keeps its leading zero: 2005 % 100 is 5,
    // written as 05.
    QTest::newRow("previous year, padded") << "" << QDate(2005, 12, 31) << "57/05";
  }
  void issueSerial() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, serial);
    vp::test::MessageLog log;
    Form42 f;
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("57"));
    QCOMPARE(fx::combo(&f, "ComboBox1")->currentText(), QStringLiteral("gyomor"));
    QCOMPARE(fx::combo(&f, "ComboBox2")->currentText(), QStringLiteral("hordó"));
    if (!typed.isEmpty()) fx::edit(&f, "LabeledEdit1")->setText(typed);
    fx::picker(&f, "DateTimePicker1")->setDate(date);
    issue(&f);
    // A plain issue is silent; a message here would mean a refusal or a changed number.
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT sorszam FROM belsorsz")).toString(), serial);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT kdatum FROM belsorsz")).toString(), date.toString(Qt::ISODate));
    // CONCAT gives NULL as soon as one argument is NULL, so this also proves that lezarva and db
    // are stored as empty strings in an open container.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT CONCAT(gyarto,'|',gyartazon,'|',lezarva,'|',db) FROM belsorsz")).toString(),
             QStringLiteral("Mirtavo Kft.|M-TV1||"));
    // The counter goes on by one from where it stood, whatever was typed: issuing 100 also takes
    // it from 57 to 58, not to 101.
    QCOMPARE(counter(), 58);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("58"));
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->index(0, fx::column(fx::grid(&f, "DBGrid1"), QStringLiteral("sorszam"))).data().toString(), serial);
  }

  // A number issued once is refused the next time; the counter never moves back.
  void duplicateRefused() {
    vp::test::MessageLog log;
    Form42 f;
    fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("100"));
    // The year is part of the serial, so the date is fixed here to make both attempts ask for the
    // same 100/24.
    fx::picker(&f, "DateTimePicker1")->setDate(QDate(2024, 1, 10));
    issue(&f);
    QCOMPARE(counter(), 58);
    // Moves the counter behind the back of the open screen, which still offers 58. The typed 100
    // therefore differs from the number shown and counts as the user's own choice, which is
    // refused rather than replaced.
    vp::test::sql(QStringLiteral("UPDATE belsor SET sor = 100 WHERE ID = 1"));
    fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("100"));
    issue(&f);
    QVERIFY2(log.contains(QStringLiteral("100/24 sorszám már ki van adva")), qPrintable(log.texts()));
    QCOMPARE(containers(), 1);
    // The refused click adds no row and leaves the stored counter at 100. Only the offer on the
    // screen skips ahead.
    QCOMPARE(counter(), 100);
    // The counter stands on an issued serial: the offer is the next free one, and the screen says why.
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("101"));
    QVERIFY(fx::label(&f, "OfferNote")->text().contains(QStringLiteral("100/24")));
  }

  void refusedInput_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "Meg kell adni a sorszámot!!!";
    // Blanks alone count as nothing typed and get the same message as an empty field.
    QTest::newRow("blanks") << "   " << "Meg kell adni a sorszámot!!!";
    // The whole text has to be a number; the leading 12 is not picked out of it.
    QTest::newRow("letters") << "12a" << "pozitív egész szám";
    QTest::newRow("zero") << "0" << "pozitív egész szám";
    QTest::newRow("negative") << "-5" << "pozitív egész szám";
  }
  void refusedInput() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    vp::test::MessageLog log;
    Form42 f;
    fx::edit(&f, "LabeledEdit1")->setText(typed);
    issue(&f);
    QVERIFY2(log.contains(message), qPrintable(log.texts()));
    // A refusal must use up nothing: no container row is written and the number 57 stays
    // available.
    QCOMPARE(containers(), 0);
    QCOMPARE(counter(), 57);
  }

  // Two workstations offered the same counter get different serials; the counter moves by two.
  void twoWorkstations() {
    vp::test::MessageLog log;
    Form42 f;  // offers 57
    fx::picker(&f, "DateTimePicker1")->setDate(QDate(2024, 3, 1));
    // Qt tells database connections apart by name, so the second workstation needs its own; it
    // opens the same database with the parameters of the first.
    vp::Connection other(QStringLiteral("other"));
    VP_TRY(other.open(vp::Connection::zcon().params()));
    IssueRequest r;
    // The typed number equals the counter shown, which marks the request as an accepted offer.
    // Such a request moves to the next free number if its own has gone, unlike a number the user
    // typed.
    r.typedNumber = QStringLiteral("57");
    r.counterShown = 57;
    r.issueDate = QDate(2024, 3, 1);
    r.tartalom = QStringLiteral("gyomor");
    r.tarolo = QStringLiteral("hordó");
    IssueResult got;
    VP_TRY(got = issueContainer(other, r));
    QCOMPARE(got.serial, QStringLiteral("57/24"));
    // The screen still shows 57, taken a moment ago by the other connection. The click issues
    // 58/24 instead and the message tells the user which number was really given.
    issue(&f);
    QVERIFY2(log.contains(QStringLiteral("58/24")), qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT GROUP_CONCAT(sorszam ORDER BY ID SEPARATOR ' ') FROM belsorsz")).toString(),
             QStringLiteral("57/24 58/24"));
    QCOMPARE(counter(), 59);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("59"));
    other.close();
  }

  // A serial typed a few numbers ahead does not trap the counter: the workstation that reaches it is
  // told and the counter steps over it; then two workstations issue at once until the counter has passed
  // a second typed-ahead serial, and every number is issued once, none refused.
  void typedAheadSerialPassed() {
    const QDate day(2024, 3, 1);
    vp::test::MessageLog log;
    Form42 f;
    fx::picker(&f, "DateTimePicker1")->setDate(day);
    // Issues 60/24 while the counter stands at 57 and moves it only to 58, so 60 now lies in the
    // counter's way.
    fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("60"));
    issue(&f);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("58"));  // the counter went on from 57
    // Issuing 58 leads to 59. Issuing 59 would lead to 60, which is taken, so the counter stops at
    // 61 and the screen reports the step.
    for (const char* offered : {"58", "59"}) {
      QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QString::fromLatin1(offered));
      issue(&f);
    }
    QVERIFY2(log.contains(QStringLiteral("A(z) 60/24 sorszám már ki van adva, ezért a számláló továbblépett")),
             qPrintable(log.texts()));
    QCOMPARE(counter(), 61);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("61"));
    QVERIFY(!log.contains(QStringLiteral("nem adható ki")));

    // Workstation A types 66 (five ahead); then A (this screen) and B (its own connection, offered as
    // its screen offers) issue six containers each at the same time.
    fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("66"));
    issue(&f);
    constexpr int kEach = 6;
    // Both lists are filled by the second thread and may be read only after the join, as nothing
    // else guards them.
    QStringList bIssued, bErrors;
    // Copied before the thread starts, so that the thread never has to touch the connection
    // belonging to this one.
    const vp::DbParams params = vp::Connection::zcon().params();
    // The connection is created, used and closed inside the thread because a Qt database
    // connection may be used only by the thread that created it.
    std::thread b([&] {
      vp::Connection con(QStringLiteral("workstation-b"));
      // An exception leaving a thread function ends the whole program, so errors are carried out
      // as text and checked after the join.
      try {
        con.open(params);
        for (int i = 0; i < kEach; ++i) {
          // The offer is read afresh in each round, and the other side may take the number before
          // it is issued. That race is what the test is after.
          const Offer offer = readOffer(con, day);
          IssueRequest r;
          r.typedNumber = QString::number(offer.number);
          r.counterShown = offer.number;
          r.issueDate = day;
          r.tartalom = QStringLiteral("vékonybél");
          r.tarolo = QStringLiteral("láda");
          bIssued << issueContainer(con, r).serial;
        }
      } catch (const vp::Error& e) {
        bErrors << e.summary() + u' ' + e.detail();
      }
      con.close();
    });
    // No check may stand between the start of the thread and the join: a failed one returns from
    // the test, and destroying a thread that is still joinable terminates the process.
    for (int i = 0; i < kEach; ++i) issue(&f);
    b.join();
    QVERIFY2(bErrors.isEmpty(), qPrintable(bErrors.join(u'\n')));
    QCOMPARE(bIssued.size(), kEach);
    QVERIFY2(!log.contains(QStringLiteral("nem adható ki")), qPrintable(log.texts()));
    // 58 … 60, then 62 … 74 (each typed number moved the counter on by one, so 57 and 61 are left out
    // as before): each number once, the typed 66 among them.
    QStringList expected;
    // Sixteen serials: 58, 59, 60 and 66 from the first part, then the twelve issued at once,
    // which take 62 to 65 and 67 to 74.
    for (int n = 58; n <= 74; ++n)
      if (n != 61) expected << QStringLiteral("%1/24").arg(n);
    QStringList got;
    QSqlQuery q = vp::Connection::zcon().run(QStringLiteral("SELECT sorszam FROM belsorsz"));
    while (q.next()) got << q.value(0).toString();
    // The rows come in no set order and 60 was issued first, so they are sorted by the number
    // before the slash. Duplicates survive the sort and would make the lists differ.
    std::sort(got.begin(), got.end(), [](const QString& a, const QString& b) { return a.section(u'/', 0, 0).toInt() < b.section(u'/', 0, 0).toInt(); });
    QCOMPARE(got, expected);
    QCOMPARE(counter(), 75);
  }

  // A counter left on an issued serial (set by hand) is offered past it when the screen opens.
  void offerPastIssuedSerial() {
    // Uses the current year because the screen opens on today's date and looks for a clash within
    // that year. The padding turns a year such as 2005 into 05.
    fx::addContainer(QStringLiteral("57/%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')),
                     QStringLiteral("gyomor"), QString());
    vp::test::MessageLog log;
    Form42 f;
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("58"));
    QVERIFY(fx::label(&f, "OfferNote")->text().contains(QStringLiteral("57/")));
    vp::test::screenshot(&f, QStringLiteral("Form42_offer_past_issued"));
    issue(&f);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(containers(), 2);
    // The counter follows the number really issued: it was still 57 in the table, 58 was given
    // out, so it becomes 59.
    QCOMPARE(counter(), 59);
    // isHidden reads the label's own flag, so the check does not depend on whether the form itself
    // is shown.
    QVERIFY(fx::label(&f, "OfferNote")->isHidden());
  }

  // The makers: appended names joined by ", " (the last comma dropped), a typed text kept whole.
  void makers_data() {
    QTest::addColumn<QStringList>("append");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("A then B") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << "" << "A, B";
    QTest::newRow("typed") << QStringList{} << "Kovács" << "Kovács";
    QTest::newRow("none") << QStringList{} << "" << "";
  }
  void makers() {
    QFETCH(QStringList, append);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Inserted before the form is built, since its list of workers is checked straight after
    // construction.
    vp::test::sql(QStringLiteral("INSERT INTO bdolgozo (nev) VALUES ('B'), ('A')"));
    vp::test::MessageLog log;
    Form42 f;
    QComboBox* workers = fx::combo(&f, "DBLookupComboBox1");
    QCOMPARE(workers->count(), 2);
    for (const QString& name : append) {
      // Chosen by name, so the order in which the list sorts the workers does not matter; the
      // order of the clicks decides the stored text.
      workers->setCurrentIndex(workers->findText(name));
      QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    }
    if (!typed.isEmpty()) fx::edit(&f, "Edit1")->setText(typed);
    issue(&f);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT keszito FROM belsorsz")).toString(), stored);
    // The field is cleared after an issue, so the makers of one container do not slip into the
    // next.
    QVERIFY(fx::edit(&f, "Edit1")->text().isEmpty());
  }

  // The makers are a long text: many names joined by ", " are stored whole.
  void makersLongTextStoredWhole() {
    vp::test::MessageLog log;
    Form42 f;
    // Sixty names of 18 characters and 59 separators of two make 1198 characters, far more than a
    // 255-character column could hold.
    const QString makers = QStringList(60, QStringLiteral("Kovácsné Szabó Éva")).join(QStringLiteral(", "));
    fx::edit(&f, "Edit1")->setText(makers);
    issue(&f);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(containers(), 1);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT keszito FROM belsorsz")).toString(), makers);
  }

  // A bought-in container is recorded closed with its dates, quantity and identifier; blank dates refuse it.
  void boughtIn_data() {
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("useBy");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("stored");   // the quantity as stored; empty: refused with `refusal`
    QTest::addColumn<QString>("refusal");
    const QString missing = QStringLiteral("Vásárolt tárolónál");
    const QString notNumber = QStringLiteral("csak szám lehet");
    QTest::newRow("complete") << "2024-02-10" << "2026-02-10" << "120" << "120" << "";
    // The quantity is trimmed and its comma becomes a point: " 12,5 " is stored as 12.5.
    QTest::newRow("decimal comma") << "2024-02-10" << "2026-02-10" << " 12,5 " << "12.5" << "";
    QTest::newRow("blank dates") << "" << "" << "120" << "" << missing;
    QTest::newRow("no use-by") << "2024-02-10" << "" << "120" << "" << missing;
    // The digits fit the input mask, but 30 February is no date, so it is refused with the same
    // message as a missing one.
    QTest::newRow("impossible day") << "2024-02-30" << "2026-02-10" << "120" << "" << missing;
    QTest::newRow("no quantity") << "2024-02-10" << "2026-02-10" << "" << "" << missing;
    QTest::newRow("quantity in words") << "2024-02-10" << "2026-02-10" << "negyven" << "" << notNumber;
    QTest::newRow("quantity with a unit") << "2024-02-10" << "2026-02-10" << "40 köteg" << "" << notNumber;
  }
  void boughtIn() {
    QFETCH(QString, made);
    QFETCH(QString, useBy);
    QFETCH(QString, quantity);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    const bool written = !stored.isEmpty();
    vp::test::MessageLog log;
    Form42 f;
    // The form has to be shown, because isVisible is false for a widget whose window is not on
    // screen.
    f.show();
    QVERIFY(fx::edit(&f, "Edit2")->isHidden());
    // Index 1 is Farlena s.r.o., the bought-in producer; choosing it brings up the extra fields.
    fx::combo(&f, "ComboBox3")->setCurrentIndex(1);
    QVERIFY(fx::edit(&f, "Edit2")->isVisible());
    QVERIFY(fx::edit(&f, "MaskEdit1")->isVisible());
    QCOMPARE(fx::edit(&f, "MaskEdit2")->displayText(), QStringLiteral("    -  -  "));
    fx::edit(&f, "Edit2")->setText(quantity);
    // Keys go in where the cursor stands, so it is first put at the start of the mask.
    QTest::keyClick(fx::edit(&f, "MaskEdit2"), Qt::Key_Home);
    // The mask supplies the dashes itself, so only digits are typed: 2024-02-10 goes in as
    // 20240210.
    QTest::keyClicks(fx::edit(&f, "MaskEdit2"), QString(made).remove(u'-'));
    QTest::keyClick(fx::edit(&f, "MaskEdit1"), Qt::Key_Home);
    QTest::keyClicks(fx::edit(&f, "MaskEdit1"), QString(useBy).remove(u'-'));
    // Typed in small letters to show that the field turns them into capitals.
    QTest::keyClicks(fx::edit(&f, "Edit3"), QStringLiteral("sk-f12"));
    QCOMPARE(fx::edit(&f, "Edit3")->text(), QStringLiteral("SK-F12"));
    // Checked only for accepted rows: an empty masked field still returns its dashes, which would
    // not equal the empty string of the blank rows.
    if (written) QCOMPARE(fx::edit(&f, "MaskEdit2")->text(), made);
    fx::picker(&f, "DateTimePicker1")->setDate(QDate(2024, 3, 5));
    issue(&f);
    if (!written) {
      QVERIFY2(log.contains(refusal), qPrintable(log.texts()));
      QCOMPARE(containers(), 0);
      QCOMPARE(counter(), 57);
      return;
    }
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // lezarva takes the production date, while the serial takes its year from the picker.
    // CONCAT_WS leaves out NULL values, so a column stored as NULL would shorten the text and fail
    // the comparison.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT CONCAT_WS('|',sorszam,lezarva,fogyaszthato,db,gyarto,gyartazon) FROM belsorsz")).toString(),
             QStringLiteral("57/24|%1|%2|%3|Farlena s.r.o.|SK-F12").arg(made, useBy, stored));
    // The fields hide while the producer stays chosen; they come back only with a new choice.
    QCOMPARE(fx::combo(&f, "ComboBox3")->currentText(), QStringLiteral("Farlena s.r.o."));
    QVERIFY(fx::edit(&f, "Edit2")->isHidden());
    QCOMPARE(fx::edit(&f, "MaskEdit1")->displayText(), QStringLiteral("    -  -  "));
    // Recorded closed: listed in stock, not among the open containers.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE lezarva = ' '")).toInt(), 0);
  }

  // Deleting asks first and is refused while the container has fills or is closed.
  void deleteContainer_data() {
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("empty, open") << false << false << true;
    QTest::newRow("with a fill") << true << false << false;
    QTest::newRow("closed") << false << true << false;
  }
  void deleteContainer() {
    QFETCH(bool, fill);
    QFETCH(bool, closed);
    QFETCH(bool, deleted);
    fx::addContainer(QStringLiteral("5/24"), QStringLiteral("gyomor"), closed ? QStringLiteral("2024-03-01") : QString());
    if (fill) fx::addFill(QStringLiteral("5/24"), QStringLiteral("2024-02-28"));
    vp::test::MessageLog log;
    Form42 f;
    fx::clickSerial(&f, "DBGrid1", QStringLiteral("5/24"));
    // For the open, empty container the first click uses up this No and must delete nothing; the
    // second click is the one that removes it.
    log.answers.push_back(QMessageBox::No);
    QTest::mouseClick(fx::button(&f, "DBNavigator1Delete"), Qt::LeftButton);
    QCOMPARE(containers(), 1);
    QTest::mouseClick(fx::button(&f, "DBNavigator1Delete"), Qt::LeftButton);
    QCOMPARE(containers(), deleted ? 0 : 1);
    // The refusal has to appear exactly when the container stays, so a silent refusal fails as
    // well.
    QCOMPARE(log.contains(QStringLiteral("nem törölhető")), !deleted);
  }

  // The worker register and the tracking window take clicks while Form42 is modal.
  void windowsOverModalScreen() {
    // A container already closed on 5 March and shipped to KOVA on 9 March with a quantity of 80,
    // so that unlocking has something to clear.
    const int id = fx::addContainer(QStringLiteral("7/24"), QStringLiteral("gyomor"), QStringLiteral("2024-03-05"),
                                    QStringLiteral("2024-03-09"), QStringLiteral("80"), QStringLiteral("KOVA"));
    fx::addFill(QStringLiteral("7/24"), QStringLiteral("2024-03-01"));
    fx::addFill(QStringLiteral("7/24"), QStringLiteral("2024-03-04"));
    fx::addIssue(QStringLiteral("2024-03-04"), QStringLiteral("SZ-44"), 30);
    vp::test::MessageLog log;
    // Made with new because WA_DeleteOnClose deletes the form when it closes; a form on the stack
    // would be destroyed twice. The pointer must not be used after the close at the end.
    auto* f = new Form42;
    f->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show, since Qt ignores a change of modality on a window that is already visible.
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));

    // Form54: a new worker reaches the makers list of Form42.
    fx::windowClick(fx::button(f, "BitBtn3"));
    Form54& workers = Form54::instance();
    QVERIFY(workers.isVisible());
    fx::edit(&workers, "LabeledEdit1")->setText(QStringLiteral("Nagy Péter"));
    fx::windowClick(fx::button(&workers, "BitBtn1"));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT nev FROM bdolgozo")).toString(), QStringLiteral("Nagy Péter"));
    // findText returns the position, so 0 means found as the first entry and a missing name would
    // give -1.
    QCOMPARE(fx::combo(f, "DBLookupComboBox1")->findText(QStringLiteral("Nagy Péter")), 0);
    QVERIFY(fx::edit(&workers, "LabeledEdit1")->text().isEmpty());
    fx::windowClick(fx::button(&workers, "BitBtn1"));
    QVERIFY2(log.contains(QStringLiteral("Nevet kell megadni a rögzítéshez")), qPrintable(log.texts()));
    // A name corrected in the register's grid (Enter writes it) reaches the makers list too; the key
    // stays hidden.
    QTableView* names = fx::grid(&workers, "DBGrid1");
    QVERIFY(names->isColumnHidden(fx::column(names, QStringLiteral("ID"))));
    log.clear();
    QVERIFY(fx::typeIntoCell(names, fx::rowOf(names, QStringLiteral("nev"), QStringLiteral("Nagy Péter")), QStringLiteral("nev"),
                             QStringLiteral("Nagy Pál")));
    // Retried, because the cell may be written only after control returns to the event loop.
    // GROUP_CONCAT would list two names if the correction had added a row instead of changing one.
    QTRY_COMPARE(fx::scalar(QStringLiteral("SELECT GROUP_CONCAT(nev) FROM bdolgozo")).toString(), QStringLiteral("Nagy Pál"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::combo(f, "DBLookupComboBox1")->findText(QStringLiteral("Nagy Pál")), 0);
    // A name of blanks only is refused and the earlier name stays in the table.
    QVERIFY(fx::typeIntoCell(names, 0, QStringLiteral("nev"), QStringLiteral("  ")));
    QTRY_VERIFY2(log.contains(QStringLiteral("nem fogadható el")), qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT GROUP_CONCAT(nev) FROM bdolgozo")).toString(), QStringLiteral("Nagy Pál"));
    vp::test::screenshot(&workers, QStringLiteral("Form54"));
    // Form54 and Form46 are single shared instances, so the test hides them and leaves their
    // lifetime alone.
    workers.hide();

    // Form46 from a double-click: the record, the fill days, a day's slaughter, unlocking.
    fx::clickSerial(f, "DBGrid1", QStringLiteral("7/24"), true);
    Form46& track = Form46::instance();
    QVERIFY(track.isVisible());
    QCOMPARE(fx::label(&track, "Label1")->text(), QStringLiteral("7/24"));
    QCOMPARE(fx::label(&track, "LabelTartalom")->text(), QStringLiteral("gyomor (M-TV1)"));
    QCOMPARE(fx::label(&track, "LabelKeszito")->text(), QStringLiteral("Kiss Anna"));
    QCOMPARE(fx::label(&track, "LabelCimzett")->text(), QStringLiteral("KOVA"));
    QTableView* days = fx::grid(&track, "DBGrid1");
    QCOMPARE(fx::columnTexts(days, QStringLiteral("tdatum")), (QStringList{QStringLiteral("2024-03-04"), QStringLiteral("2024-03-01")}));
    // Row 0 is the newest fill day, 2024-03-04, the one that SZ-44 was added for; the lower grid
    // has to follow this choice.
    fx::windowClick(days->viewport(), days->visualRect(days->model()->index(0, 1)).center());
    QCOMPARE(fx::columnTexts(fx::grid(&track, "DBGrid2"), QStringLiteral("sorsz_intra")), QStringList{QStringLiteral("SZ-44")});
    vp::test::screenshot(&track, QStringLiteral("Form46"));
    // Cleared before the click so that shown.first() below is the first box raised by the unlock
    // button.
    log.clear();
    log.answers.push_back(QMessageBox::No);
    fx::windowClick(fx::button(&track, "Button1"));
    QCOMPARE(fx::field(id, QStringLiteral("kidatum")), QStringLiteral("2024-03-09"));
    fx::windowClick(fx::button(&track, "Button1"));
    QVERIFY2(log.contains(QStringLiteral("A 7/24 sorszámú tároló lezárása feloldva.")), qPrintable(log.texts()));
    QCOMPARE(log.shown.first().title, QStringLiteral("Feloldás"));
    // Five empty strings joined give exactly four bars. A NULL would be skipped with its bar, so
    // the fields must be emptied, not set to NULL.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT CONCAT_WS('|',lezarva,fogyaszthato,cimzett,kidatum,db) FROM belsorsz")).toString(),
             QStringLiteral("||||"));
    QCOMPARE(fx::label(&track, "LabelCimzett")->text(), QStringLiteral("-"));
    QCOMPARE(fx::label(&track, "LabelElszallitva")->text(), QStringLiteral("-"));
    QCOMPARE(fx::label(&track, "LabelMennyiseg")->text(), QStringLiteral("80"));
    // Unlocking changes only the container's own record; its two fills remain.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel")).toInt(), 2);
    track.hide();
    vp::test::screenshot(f, QStringLiteral("Form42"));
    f->close();
  }

  // Daily fills: booked while open, refused once closed elsewhere, one of two equal days deleted.
  void dailyFills() {
    fx::addContainer(QStringLiteral("8/24"), QStringLiteral("vakbél"));
    // The ID is kept because closing and unlocking further down go by ID, while the fills refer to
    // the serial.
    const int open = fx::addContainer(QStringLiteral("9/24"), QStringLiteral("gyomor"), {}, {}, {}, {}, QStringLiteral("2024-03-01"));
    fx::addContainer(QStringLiteral("10/24"), QStringLiteral("csont"), QStringLiteral("2024-03-02"));
    fx::addIssue(QStringLiteral("2024-03-04"), QStringLiteral("SZ-44"), 30);
    vp::test::MessageLog log;
    Form43 f;
    f.show();
    QComboBox* box = fx::combo(&f, "DBLookupComboBox1");
    QCOMPARE(box->count(), 2);  // the open ones, newest first
    QCOMPARE(box->itemText(0), QStringLiteral("9/24"));
    QVERIFY(!fx::button(&f, "BitBtn1")->isEnabled());
    QVERIFY(fx::label(&f, "Label9")->isHidden());
    box->setCurrentIndex(0);
    // setCurrentIndex does not raise activated, which Qt sends only for a choice made by the user,
    // so the test raises it itself.
    emit box->activated(0);
    QVERIFY(fx::button(&f, "BitBtn1")->isEnabled());
    QCOMPARE(fx::label(&f, "Label9")->text(), QStringLiteral("9/24"));
    QCOMPARE(fx::label(&f, "Label6")->text(), QStringLiteral("2024-03-01"));
    QCOMPARE(fx::label(&f, "Label7")->text(), QStringLiteral("gyomor"));
    fx::picker(&f, "DateTimePicker1")->setDate(QDate(2024, 3, 4));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    // The second click books the same day again on purpose: two equal fills are allowed and give
    // two rows.
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel WHERE sorszam='9/24' AND tdatum='2024-03-04'")).toInt(), 2);
    QTableView* fills = fx::grid(&f, "DBGrid2");
    QCOMPARE(fills->model()->rowCount(), 2);
    fx::clickRow(fills, 0);
    QCOMPARE(fx::columnTexts(fx::grid(&f, "DBGrid1"), QStringLiteral("sorsz_intra")), QStringList{QStringLiteral("SZ-44")});
    vp::test::screenshot(&f, QStringLiteral("Form43"));
    log.answers.push_back(QMessageBox::Yes);
    auto* del = f.findChild<QToolButton*>(QStringLiteral("DBNavigator1Delete"));
    QVERIFY(del && del->isEnabled());
    QTest::mouseClick(del, Qt::LeftButton);
    QCOMPARE(log.count(), 1);  // asked once
    // The two fills share serial and day, so a delete going by those values alone would remove
    // both; exactly one must remain.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel WHERE sorszam='9/24'")).toInt(), 1);
    QCOMPARE(fills->model()->rowCount(), 1);

    // Another workstation closes the container: the next fill is refused and the list reloads.
    vp::Connection other(QStringLiteral("other"));
    VP_TRY(other.open(vp::Connection::zcon().params()));
    // Done on another connection, so the open Form43 learns nothing of it and still offers 9/24 as
    // open.
    VP_TRY(closeContainer(other, open, QStringLiteral("2024-03-05"), QStringLiteral("2025-03-05"), QStringLiteral("50"), false));
    other.close();
    log.clear();
    // The state is checked again when the fill is booked, not only when the list is loaded. After
    // the refusal only 8/24 is listed and nothing is chosen, so the button is disabled.
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("közben lezárták")), qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel WHERE sorszam='9/24'")).toInt(), 1);
    QCOMPARE(box->count(), 1);
    QVERIFY(!fx::button(&f, "BitBtn1")->isEnabled());
    // Unlocked, it is open again.
    vp::casings::unlockContainer(vp::Connection::zcon(), open);
    // A new form reads the list afresh and finds both 8/24 and 9/24 open.
    Form43 again;
    QCOMPARE(fx::combo(&again, "DBLookupComboBox1")->count(), 2);
  }
  // The day to book starts from today each time the user comes back to the screen; the program's own
  // message box over it leaves the chosen day alone.
  void dailyFillDayBackToToday() {
    fx::addContainer(QStringLiteral("8/24"), QStringLiteral("vakbél"));
    Form43 f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QDateEdit* day = fx::picker(&f, "DateTimePicker1");
    // Retried because the activation that sets today's date may be handled a little later in the
    // event loop.
    QTRY_COMPARE(day->date(), QDate::currentDate());
    day->setDate(QDate(2024, 3, 4));

    // Without a responder the message opens as a real modal box, which is needed here to take the
    // activation away from the form.
    vp::msg::setResponder({});
    // Scheduled before the message because info() blocks until its box is closed. The timer fires
    // inside the box's own event loop, waits for the box to appear and closes it.
    QTimer::singleShot(0, [] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      QApplication::activeModalWidget()->close();
    });
    vp::msg::info(QStringLiteral("Üzenet"), &f);
    // Not all window systems give the activation back to the form by themselves once the box has
    // gone.
    if (QApplication::activeWindow() != &f) f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Lets any pending handling of the activation run first; otherwise a late jump to today would
    // go unnoticed by the next check.
    QApplication::processEvents();
    QCOMPARE(day->date(), QDate(2024, 3, 4));

    // The user goes to another screen and comes back.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTRY_COMPARE(day->date(), QDate::currentDate());
  }
};

// Supplies a main with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCasingSerials)
#include "test_casing_serials.moc"
