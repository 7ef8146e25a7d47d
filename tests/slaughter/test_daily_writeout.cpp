// Form24, the daily write-out: the over-allocation message, running ranges and total, the line's country
// code, "Törlés" and the template choice, the automatic reload countdown, and the printed sheet.
#include <QDateEdit>
#include <QTimer>

#include "app/dates.h"
#include "fixtures.h"
#include "slaughter/daily_writeout.h"

using vp::slaughter::Form24;

// Drives Form24 through its widgets as a clerk would, then checks three places: the widgets, the
// lines in temp_kiir, and the values handed to the printed sheet. Two counters have different
// lifetimes here: the carcass numbering belongs to one form instance, while the running total is
// read through a static method and outlives the instance.
class TestDailyWriteout : public QObject {
  Q_OBJECT
 private:
  // temp_kiir is emptied along with the other two because its lines stay in the database after a
  // form is closed, and tests count them from zero.
  static void reset() {
    vp::test::truncate({QStringLiteral("vagas"), QStringLiteral("beszallitasok"), QStringLiteral("temp_kiir")});
  }
  // Presses the form's own clear button, which empties temp_kiir and also sets the running total
  // to 0 and the numbering back to 1. Tests that expect an absolute total call it first, since the
  // total can carry over from an earlier form.
  static void clearAll(Form24& f) { QTest::mouseClick(fx::button(&f, "BitBtn3"), Qt::LeftButton); }
  // The delivery has to be clicked before the count is set: the click fills Edit5 with the
  // remainder and would overwrite a count typed earlier.
  static void writeOut(Form24& f, const QString& sorsz, const QString& count) {
    fx::clickDelivery(&f, sorsz);
    fx::edit(&f, "Edit5")->setText(count);
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
  }
  static int lines() { return fx::scalar(QStringLiteral("SELECT COUNT(*) FROM temp_kiir")).toInt(); }

 private slots:
  void initTestCase() { VP_TRY(vp::test::setUpDatabase()); }
  void init() { VP_TRY(reset()); }

  // 40 head received and 10 issued leave 30. Writing 30 gives 10 + 30 = 40 and passes; 31 gives 41
  // and is refused. An empty message stands for an accepted line.
  void overAllocation_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("written");
    QTest::newRow("the whole remainder passes") << "30" << QString() << 1;
    QTest::newRow("one over") << "31"
                              << "A kiírás több, mint amennyi beérkezett: 10 + 31 = 41 Beérkezett: 40" << 0;
    QTest::newRow("fifty") << "50"
                           << "A kiírás több, mint amennyi beérkezett: 10 + 50 = 60 Beérkezett: 40" << 0;
  }
  void overAllocation() {
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(int, written);
    fx::Delivery d;
    fx::addDelivery(d);
    fx::addIssue(d.sorsz, 10);
    vp::test::MessageLog log;
    Form24 f;
    fx::clickDelivery(&f, d.sorsz);
    // The click offers the remainder, 40 - 10 = 30, as the count; Label1 shows the issued head and
    // Label4 the received head.
    QCOMPARE(fx::edit(&f, "Edit5")->text(), QStringLiteral("30"));
    QCOMPARE(fx::label(&f, "Label1")->text(), QStringLiteral("10"));
    QCOMPARE(fx::label(&f, "Label4")->text(), QStringLiteral("40"));
    QVERIFY(fx::button(&f, "BitBtn2")->isEnabled());
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), 1);
    fx::edit(&f, "Edit5")->setText(count);
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(lines(), written);
    if (message.isEmpty()) {
      QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    } else {
      QCOMPARE(log.count(), 1);
      QCOMPARE(log.shown.first().text, message);
      // A refusal puts the remainder back into the field in place of the count that was typed.
      QCOMPARE(fx::edit(&f, "Edit5")->text(), QStringLiteral("30"));
    }
  }

  // With 40 of 40 issued the remainder is shown as "0", and both the field and the button are
  // disabled, so no line can be started.
  void fullyIssuedOffersNothing() {
    fx::Delivery d;
    fx::addDelivery(d);
    fx::addIssue(d.sorsz, 40);
    vp::test::MessageLog log;
    Form24 f;
    fx::clickDelivery(&f, d.sorsz);
    QCOMPARE(fx::edit(&f, "Edit5")->text(), QStringLiteral("0"));
    QVERIFY(!fx::edit(&f, "Edit5")->isEnabled());
    QVERIFY(!fx::button(&f, "BitBtn2")->isEnabled());
  }

  // The numbering runs on across deliveries: 30 and 20 head from A and 5 from B give 1 - 30, 31 -
  // 50 and 51 - 55. Each range starts one after the previous end.
  void rangesAndRunningTotal() {
    fx::Delivery a;
    a.sorsz = QStringLiteral("A");
    a.db = 60;
    fx::addDelivery(a);
    fx::Delivery b;
    b.sorsz = QStringLiteral("B");
    b.db = 25;
    b.bervagas = QStringLiteral("Bérvágás");
    fx::addDelivery(b);
    vp::test::MessageLog log;
    {
      // The inner scope destroys this form before the second one is opened, so whatever the second
      // one still knows was not held by the first instance.
      Form24 f;
      clearAll(f);
      writeOut(f, QStringLiteral("A"), QStringLiteral("30"));
      writeOut(f, QStringLiteral("A"), QStringLiteral("20"));
      // Enter in "Kiadható: " writes the line too.
      fx::clickDelivery(&f, QStringLiteral("B"));
      // The blanks are deliberate: the count is accepted with them around it and stored as 5.
      fx::edit(&f, "Edit5")->setText(QStringLiteral(" 5 "));
      QTest::keyClick(fx::edit(&f, "Edit5"), Qt::Key_Return);
      QVERIFY2(log.count() == 0, qPrintable(log.texts()));
      QCOMPARE(fx::edit(&f, "Edit8")->text(), QStringLiteral("55"));
      QCOMPARE(f.nextCarcass(), 56);
      QCOMPARE(fx::grid(&f, "DBGrid3")->model()->rowCount(), 3);
      vp::test::screenshot(&f, QStringLiteral("Form24_lines"));
      f.close();
    }
    QSqlQuery q = vp::Connection::zcon().run(
        QStringLiteral("SELECT sorszam, kdb, sorsz_intra, bervagas, ktenyeszto, kcim, kod FROM temp_kiir ORDER BY ID"));
    QStringList got;
    while (q.next()) got << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
    // Each entry reads range/count/serial, and ordering by ID gives the lines in the order they
    // were written.
    QCOMPARE(got, (QStringList{QStringLiteral("1 - 30/30/A"), QStringLiteral("31 - 50/20/A"),
                               QStringLiteral("51 - 55/5/B")}));
    QCOMPARE(Form24::runningTotal(), 55);
    // A new opening: numbering from 1 again, the total kept but not shown until the next line.
    Form24 again;
    QVERIFY(fx::edit(&again, "Edit8")->text().isEmpty());
    QCOMPARE(again.templateName(), QStringLiteral("kobzas.lrf"));
    // Two more head take the kept total from 55 to 57, while the line itself is numbered 1 - 2
    // because the new instance counts carcasses from 1.
    writeOut(again, QStringLiteral("B"), QStringLiteral("2"));
    QCOMPARE(fx::edit(&again, "Edit8")->text(), QStringLiteral("57"));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT sorszam FROM temp_kiir ORDER BY ID DESC LIMIT 1")).toString(),
             QStringLiteral("1 - 2"));
  }

  // SK, CZ and HR in megye are taken over as the country code; a county name or an empty megye
  // gives HU.
  void countryCode_data() {
    QTest::addColumn<QString>("megye");
    QTest::addColumn<QString>("code");
    QTest::newRow("Slovakia") << "SK"
                              << "SK";
    QTest::newRow("Czechia") << "CZ"
                             << "CZ";
    QTest::newRow("Croatia") << "HR"
                             << "HR";
    QTest::newRow("a county") << "Hajdú-Bihar"
                              << "HU";
    QTest::newRow("empty") << ""
                           << "HU";
  }
  void countryCode() {
    QFETCH(QString, megye);
    QFETCH(QString, code);
    fx::Delivery d;
    d.megye = megye;
    // A value that is none of the expected codes, so the test fails if the line takes its code
    // from the delivery's okod and not from megye.
    d.okod = QStringLiteral("XX");
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form24 f;
    // No line has been written yet, so there is no country code; the first write-out sets it.
    QVERIFY(f.countryCode().isEmpty());
    writeOut(f, d.sorsz, QStringLiteral("4"));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT okod FROM temp_kiir")).toString(), code);
    QCOMPARE(f.frReport1GetValue(QStringLiteral("okod")), code);
  }

  void clearingAndTemplateChoice() {
    fx::Delivery d;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form24 f;
    writeOut(f, d.sorsz, QStringLiteral("7"));
    QCOMPARE(f.templateName(), QStringLiteral("kobzas.lrf"));
    // Compared with the field and not with "7", because the running total may still include lines
    // written through earlier form instances.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesen")), fx::edit(&f, "Edit8")->text());
    f.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 12, 18));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("bdatum")), vp::shortDate(QDate(2026, 12, 18)));
    // A name the report does not know yields an empty string.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("unknown")), QString());
    clearAll(f);
    QCOMPARE(lines(), 0);
    QCOMPARE(fx::edit(&f, "Edit8")->text(), QStringLiteral("0"));
    QCOMPARE(Form24::runningTotal(), 0);
    QCOMPARE(f.nextCarcass(), 1);
    QCOMPARE(fx::grid(&f, "DBGrid3")->model()->rowCount(), 0);
    // Clearing switches the sheet to the other template; up to then this form used kobzas.lrf.
    QCOMPARE(f.templateName(), QStringLiteral("ukobzas.lrf"));
    // Clearing also restarts the numbering inside the same instance: this line is 1 - 3, where
    // without the reset it would begin at 8.
    writeOut(f, d.sorsz, QStringLiteral("3"));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT sorszam FROM temp_kiir")).toString(), QStringLiteral("1 - 3"));
  }

  // A tick first shows the countdown and then lowers it. Tick 1 shows 120 and leaves 119, tick 120
  // shows 1 and leaves 0, and tick 121 shows 0, reloads the list and sets the countdown back to
  // 120.
  void countdownReloads() {
    fx::Delivery d;
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form24 f;
    QTimer* timer = f.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(fx::label(&f, "Label8")->text().isEmpty());
    f.show();
    timer->stop();  // the test drives the ticks itself
    f.Timer1Timer();
    QCOMPARE(fx::label(&f, "Label8")->text(), QStringLiteral("120 mp"));
    fx::Delivery late;
    late.sorsz = QStringLiteral("LATE");
    // Inserted behind the form's back, so the list keeps its single record until a reload reads
    // the table again.
    fx::addDelivery(late);
    for (int i = 0; i < 119; ++i) f.Timer1Timer();
    QCOMPARE(fx::label(&f, "Label8")->text(), QStringLiteral("1 mp"));
    QCOMPARE(f.countdown(), 0);
    QCOMPARE(vp::ZQuery(9)->recordCount(), 1);  // not reloaded yet
    f.Timer1Timer();                            // shows 0 mp, and the countdown runs out
    QCOMPARE(vp::ZQuery(9)->recordCount(), 2);
    QCOMPARE(fx::label(&f, "Label8")->text(), QStringLiteral("120"));
    QCOMPARE(f.countdown(), 120);
    // The test stopped the timer itself, so an active timer here shows that the reload started it
    // again.
    QVERIFY(timer->isActive());
    f.Timer1Timer();
    QCOMPARE(fx::label(&f, "Label8")->text(), QStringLiteral("120 mp"));
    // "Frissít..." reloads at once and starts the countdown again.
    fx::Delivery later;
    later.sorsz = QStringLiteral("LATER");
    fx::addDelivery(later);
    // Moves the countdown from 119 down to 109, so that 120 after the button press can only come
    // from the restart.
    for (int i = 0; i < 10; ++i) f.Timer1Timer();
    QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
    QCOMPARE(vp::ZQuery(9)->recordCount(), 3);
    QCOMPARE(fx::label(&f, "Label8")->text(), QStringLiteral("120"));
    QCOMPARE(f.countdown(), 120);
    f.close();
    QVERIFY(!timer->isActive());
  }

  // The second case clears the written line before printing and expects the other template and a
  // sheet without the farm's name.
  void printedSheet_data() {
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("templateFile");
    QTest::newRow("lines written") << false << "kobzas.lrf";
    QTest::newRow("after clearing") << true << "ukobzas.lrf";
  }
  void printedSheet() {
    QFETCH(bool, cleared);
    QFETCH(QString, templateFile);
    vp::test::ProgramDir dir;
    const QString pdfDir = dir.file(QStringLiteral("pdf"));
    fx::preparePrinting(dir, pdfDir);
    // Without the template file there is nothing to render, so the case is skipped and not failed.
    if (!QFile::exists(dir.file(QStringLiteral("templates/") + templateFile))) QSKIP("template not shipped yet");
    fx::Delivery d;
    d.megye = QStringLiteral("SK");
    d.tenyeszet = QStringLiteral("Poprad Farma s.r.o.");
    fx::addDelivery(d);
    vp::test::MessageLog log;
    Form24 f;
    clearAll(f);
    writeOut(f, d.sorsz, QStringLiteral("12"));
    if (cleared) clearAll(f);
    f.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 12, 18));
    QCOMPARE(f.templateName(), templateFile);
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    const QString pdf = fx::newestPdf(pdfDir);
    QVERIFY(!pdf.isEmpty());
    // Named after the template, so the two cases do not keep their sheets under one name.
    fx::keepPdf(pdf, QStringLiteral("Form24_") + templateFile);
    const QString text = fx::pdfText(pdf);
    QVERIFY2(text.contains(vp::shortDate(QDate(2026, 12, 18))), qPrintable(text));
    if (!cleared) {
      QVERIFY2(text.contains(QStringLiteral("Poprad Farma s.r.o.")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("1 - 12")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("SK")), qPrintable(text));
    } else {
      QVERIFY2(!text.contains(QStringLiteral("Poprad Farma s.r.o.")), qPrintable(text));
    }
  }
};

QTEST_MAIN(TestDailyWriteout)
#include "test_daily_writeout.moc"
