// Form17 (tracking a delivery to its slaughter issues) and Form30 (the weekend list).
#include "app/screens.h"
#include "app/subsystems.h"
#include "fixtures.h"
#include "slaughter/slaughter_tracking.h"
#include "slaughter/weekend_list.h"

using vp::slaughter::Form17;
using vp::slaughter::Form30;

// Drives the tracking and weekend-list screens as a user would, by clicking real widgets, then
// checks labels, grids, database rows and printed PDF text. Before each test the tables are
// emptied and the same three deliveries planted, so the expected row counts hold whatever order
// the tests run in. Tests that need other deliveries add them before the screen is constructed. A
// message log opened ahead of each screen also catches what its constructor reports, and most
// tests end by requiring that log to be empty.
class TestSlaughterTracking : public QObject {
  Q_OBJECT
 private:
  static void reset() {
    vp::test::truncate({QStringLiteral("vagas"), QStringLiteral("beszallitasok"), QStringLiteral("temp_hetvege")});
  }
  // Three deliveries: T40 (20 + 15 issued of 40), NONE (no issue), DEC (another month).
  static void plant() {
    // Leaves db at the fixture's default, which the tests below expect to be 40. The two issues
    // fall on different days so that their order in the issue grid can be checked.
    fx::Delivery a;
    a.sorsz = QStringLiteral("T40");
    a.datum = QStringLiteral("2026-11-20");
    a.szallas = QStringLiteral("2 6");
    fx::addDelivery(a);
    fx::addIssue(a.sorsz, 20, QStringLiteral("2026-11-21"), QStringLiteral("2"), QStringLiteral("1 - 20"));
    fx::addIssue(a.sorsz, 15, QStringLiteral("2026-11-23"), QStringLiteral("6"), QStringLiteral("41 - 55"));
    // Same month as T40 but an earlier day, so a search for 2026-11 must return both and a search
    // for 2026-11-20 only T40.
    fx::Delivery b;
    b.sorsz = QStringLiteral("NONE");
    b.datum = QStringLiteral("2026-11-02");
    b.db = 18;
    fx::addDelivery(b);
    fx::Delivery c;
    c.sorsz = QStringLiteral("DEC");
    c.datum = QStringLiteral("2026-12-01");
    fx::addDelivery(c);
  }

 private slots:
  void initTestCase() { VP_TRY(vp::test::setUpDatabase()); }
  // QtTest runs init before every data row as well as every test function, so rows left by one
  // case can't change the counts of the next.
  void init() {
    VP_TRY(reset());
    VP_TRY(plant());
  }

  // The ribbon finds the four screens by their form names and writes their banners.
  void registry_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("banner");
    QTest::newRow("registration") << "Form16"
                                  << "Panel4";
    QTest::newRow("write-out") << "Form24"
                               << "Panel2";
    QTest::newRow("tracking") << "Form17"
                              << "Panel2";
    QTest::newRow("weekend list") << "Form30"
                                  << "Panel3";
  }
  void registry() {
    QFETCH(QString, form);
    QFETCH(QString, banner);
    // Runs once per data row within one process, so registering the same screens repeatedly has to
    // leave them usable.
    vp::registerSlaughterScreens();
    QVERIFY(vp::hasScreen(form));
    vp::test::MessageLog log;
    // The caller owns the widget that createScreen returns; the unique_ptr deletes it at the end
    // of each row.
    std::unique_ptr<QWidget> w(vp::createScreen(form));
    QVERIFY(w);
    QCOMPARE(w->objectName(), form);
    vp::setBanner(w.get(), banner, QStringLiteral(" -= Próba =- "));
    QCOMPARE(w->findChild<QLabel*>(banner)->text(), QStringLiteral(" -= Próba =- "));
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w->minimumSize(), w->maximumSize());  // a fixed-size dialog
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  void trackingTotals_data() {
    QTest::addColumn<QString>("sorsz");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<int>("issues");
    QTest::newRow("two issues") << "T40"
                                << "40"
                                << "35" << 2;
    QTest::newRow("no issue") << "NONE"
                              << "18"
                              << "" << 0;
  }
  void trackingTotals() {
    QFETCH(QString, sorsz);
    QFETCH(QString, received);
    QFETCH(QString, issued);
    QFETCH(int, issues);
    vp::test::MessageLog log;
    Form17 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Vágásra adás nyomonkövetés"));
    QCOMPARE(fx::label(&f, "Panel2")->text(), QStringLiteral(" -= Vágásra adás nyomonkövetés =- "));
    // isHidden() is used because the window isn't shown yet: isVisible() would be false for every
    // child at this point and prove nothing.
    QVERIFY(fx::label(&f, "Label1")->isHidden());
    QVERIFY(fx::label(&f, "Label4")->isHidden());
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 3);
    // The latest date comes first, so DEC (2026-12-01) is row 0 although it was planted last.
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->index(0, 0).data().toString(), QStringLiteral("2026-12-01"));
    fx::clickDelivery(&f, sorsz);
    QCOMPARE(fx::label(&f, "Label4")->text(), received);
    // For NONE the sum is expected to be an empty text, not "0"; for T40 it is 20 + 15 = 35.
    QCOMPARE(fx::label(&f, "Label1")->text(), issued);
    // isVisible() also needs the window itself to be on screen, so this holds only once the click
    // has shown it.
    QVERIFY(fx::label(&f, "Label4")->isVisible());
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), issues);
    QVERIFY(fx::edit(&f, "Edit1")->text().isEmpty());  // the hidden serial is cleared again
    // The report asks for its values by name and must get the same texts as the labels, including
    // the empty sum.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesen")), issued);
    QCOMPARE(f.frReport1GetValue(QStringLiteral("bedb")), received);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    if (issues == 2) {
      // Issues are listed latest first too: the 23rd stands above the 21st.
      QCOMPARE(fx::grid(&f, "DBGrid2")->model()->index(0, 0).data().toString(), QStringLiteral("2026-11-23"));
      vp::test::screenshot(&f, QStringLiteral("Form17_selected"));
    }
  }

  void searches_data() {
    QTest::addColumn<int>("box");  // 0 serial, 1 date
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("serial, exact") << 0 << "T40" << QStringList{QStringLiteral("T40")};
    // The serial has to match whole, so a prefix finds nothing, while a date may be cut to its
    // month.
    QTest::newRow("serial, part of it") << 0 << "T4" << QStringList{};
    QTest::newRow("day") << 1 << "2026-11-20" << QStringList{QStringLiteral("T40")};
    // The order counts as well: QStringList compares item by item, and the 20th comes before the
    // 2nd.
    QTest::newRow("month") << 1 << "2026-11" << QStringList{QStringLiteral("T40"), QStringLiteral("NONE")};
    QTest::newRow("empty date") << 1 << ""
                                << QStringList{QStringLiteral("DEC"), QStringLiteral("T40"), QStringLiteral("NONE")};
    QTest::newRow("no such day") << 1 << "2025-01-01" << QStringList{};
  }
  void searches() {
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    vp::test::MessageLog log;
    Form17 f;
    fx::edit(&f, box == 0 ? "LabeledEdit1" : "LabeledEdit2")->setText(typed);
    QTest::mouseClick(fx::button(&f, box == 0 ? "BitBtn3" : "BitBtn2"), Qt::LeftButton);
    QAbstractItemModel* m = fx::grid(&f, "DBGrid1")->model();
    QStringList got;
    // Column 2 of this grid holds the serial.
    for (int r = 0; r < m->rowCount(); ++r) got << m->index(r, 2).data().toString();
    QCOMPARE(got, found);
    QTest::mouseClick(fx::button(&f, "BitBtn4"), Qt::LeftButton);  // "Töröl": everything again
    // Reads through the model pointer taken before the click, so the screen must refill that model
    // rather than replace it.
    QCOMPARE(m->rowCount(), 3);
    QVERIFY(fx::edit(&f, "LabeledEdit1")->text().isEmpty());
    QVERIFY(fx::edit(&f, "LabeledEdit2")->text().isEmpty());
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  void trackingSheet() {
    vp::test::ProgramDir dir;
    const QString pdfDir = dir.file(QStringLiteral("pdf"));
    // Must come before the screen prints: it writes the PDF folder into site.ini, copies the
    // templates and reloads the settings.
    fx::preparePrinting(dir, pdfDir);
    if (!QFile::exists(dir.file(QStringLiteral("templates/vagas.lrf")))) QSKIP("template not shipped yet");
    vp::test::MessageLog log;
    Form17 f;
    fx::clickDelivery(&f, QStringLiteral("T40"));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    // Only errors fail the test here; other messages are allowed while printing.
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    const QString pdf = fx::newestPdf(pdfDir);
    fx::keepPdf(pdf, QStringLiteral("Form17_vagas"));
    const QString text = fx::pdfText(pdf);
    // Both issues, their sum 35 and the delivery's own date, place and count must reach the page.
    // If no PDF was made, the text is empty and the first check fails.
    for (const QString& s : {QStringLiteral("2026-11-21"), QStringLiteral("2026-11-23"), QStringLiteral("1 - 20"),
                             QStringLiteral("41 - 55"), QStringLiteral("35"), QStringLiteral("2026-11-20"),
                             QStringLiteral("2 6"), QStringLiteral("40")})
      QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing from:\n") + text));
  }

  void weekendList() {
    fx::Delivery p;
    p.sorsz = QStringLiteral("P12");
    p.datum = QStringLiteral("2026-12-11");
    p.kod = QStringLiteral("HU777");
    p.tenyeszet = QStringLiteral("Péntek Tenyészet");
    p.bervagas = QStringLiteral("Bérvágás");
    fx::addDelivery(p);
    fx::addIssue(p.sorsz, 12);
    // Issued in full: 40 of 40, the case where nothing remains.
    fx::Delivery full;
    full.sorsz = QStringLiteral("FULL");
    fx::addDelivery(full);
    fx::addIssue(full.sorsz, 40);
    vp::test::MessageLog log;
    Form30 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Hétvégére maradó tételek"));
    QCOMPARE(fx::label(&f, "Panel3")->text(), QStringLiteral(" -= Hétvégére maradó tételek =- "));
    QVERIFY(fx::edit(&f, "LabeledEdit4")->isReadOnly());
    fx::clickDelivery(&f, p.sorsz);
    QCOMPARE(fx::edit(&f, "Edit1")->text(), QStringLiteral("40"));
    QCOMPARE(fx::edit(&f, "Edit2")->text(), QStringLiteral("12"));
    // The remainder is received less issued: 40 - 12 = 28, and this number goes into hdb below.
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("28"));
    QCOMPARE(fx::edit(&f, "LabeledEdit3")->text(), p.tenyeszet);
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QSqlQuery q = vp::Connection::zcon().run(
        QStringLiteral("SELECT hkod, htenyeszto, hcim, hdb, hbervagas FROM temp_hetvege"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), p.kod);
    QCOMPARE(q.value(1).toString(), p.tenyeszet);
    QCOMPARE(q.value(2).toString(), p.cim);
    QCOMPARE(q.value(3).toInt(), 28);
    QCOMPARE(q.value(4).toString(), p.bervagas);
    // One press adds exactly one row.
    QVERIFY(!q.next());
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), 1);
    // The fields are blank after the carry-over, so the values of one delivery don't linger for
    // the next.
    for (const char* name : {"Edit1", "Edit2", "LabeledEdit1", "LabeledEdit3", "LabeledEdit4", "LabeledEdit6",
                             "LabeledEdit9"})
      QVERIFY2(fx::edit(&f, name)->text().isEmpty(), name);
    fx::clickDelivery(&f, full.sorsz);
    vp::test::screenshot(&f, QStringLiteral("Form30_list"));
    // A delivery with everything issued offers nothing, and nothing is carried over for it.
    QCOMPARE(fx::edit(&f, "Edit2")->text(), QStringLiteral("40"));
    // 40 - 40 leaves 0, which is shown as an empty field.
    QVERIFY(fx::edit(&f, "LabeledEdit4")->text().isEmpty());
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    // The log covers the whole test and was empty after the first press, so this one message comes
    // from the refused second press.
    QCOMPARE(log.count(), 1);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM temp_hetvege")).toInt(), 1);
    // "Töröl" empties the list of every workstation.
    QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM temp_hetvege")).toInt(), 0);
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), 0);
  }

  void weekendSheet() {
    vp::test::ProgramDir dir;
    const QString pdfDir = dir.file(QStringLiteral("pdf"));
    fx::preparePrinting(dir, pdfDir);
    if (!QFile::exists(dir.file(QStringLiteral("templates/hetvege.lrf")))) QSKIP("template not shipped yet");
    vp::test::MessageLog log;
    Form30 f;
    fx::clickDelivery(&f, QStringLiteral("T40"));
    // The carry-over has to precede the print, because init emptied temp_hetvege. T40 qualifies
    // with 40 - 35 = 5 left.
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QTest::mouseClick(fx::button(&f, "Button2"), Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    const QString pdf = fx::newestPdf(pdfDir);
    fx::keepPdf(pdf, QStringLiteral("Form30_hetvege"));
    const QString text = fx::pdfText(pdf);
    // plant() sets neither text for T40, so both come from the fixture's defaults.
    QVERIFY2(text.contains(QStringLiteral("Kovács Tenyészet Kft.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Mezőberény")), qPrintable(text));
  }
};

// The moc include after it is needed because a Q_OBJECT class is defined in this .cpp rather than
// in a header.
QTEST_MAIN(TestSlaughterTracking)
#include "test_slaughter_tracking.moc"
