// Form29, the gate log printing: one search at a time, the titles of the prints (each print its own,
// the personnel print included), the templates, and the workbook only after a search.
#include "app/filedialogs.h"
#include "fixtures.h"
#include "hygiene/gate_log_printing.h"
#include "printing/preview.h"

using vp::hygiene::Form29;

// Each test builds a fresh Form29 and drives it through its widgets by object name. The rows
// inserted at the start are shared and not changed, so the tests do not depend on each other's
// searches.
class TestGateLogPrinting : public QObject {
  Q_OBJECT
  vp::test::ProgramDir dir_;
  QString pdfDir_;

  // Clicks a print button and returns the path of the new preview, or an empty string if none was
  // made. A print is noticed by the path changing, so two prints in a row must not share a file
  // name.
  QString printOf(Form29& f, const char* button) {
    const QString before = vp::print::lastPreviewPdf();
    fx::click(&f, button);
    const QString pdf = vp::print::lastPreviewPdf();
    if (pdf == before) return {};
    return pdf;
  }

 private slots:
  // The two people fall in different months, so a month picks out one of them. The two foreign
  // entries share a day but differ in arrival, which lets a test look at their order.
  void initTestCase() {
    VP_TRY(vp::test::setUpDatabase());
    pdfDir_ = dir_.file(QStringLiteral("pdf"));
    fx::preparePrinting(dir_, pdfDir_);
    vp::test::sql(QStringLiteral("INSERT INTO tszemelyek (datum,nev,erkezes,tavozas) VALUES "
                                 "('2026-12-15','Kiss Anna','07:00','15:00'), ('2026-11-02','Nagy Béla','06:00','14:00')"));
    vp::test::sql(QStringLiteral("INSERT INTO szennyeskulfold (datum,helyseg,rendszam,erkezes,tavozas) VALUES "
                                 "('2026-12-14','Arad','AR-01-XYZ','05:10','06:10'), "
                                 "('2026-12-14','Nagyvárad','BH-22-ABC','08:00','09:00')"));
    vp::test::sql(QStringLiteral("INSERT INTO szennyesbelfold (datum,helyseg,rendszam,erkezes,tavozas) VALUES "
                                 "('2026-12-13','Mezőberény','ABC-123','08:00','10:00')"));
    vp::test::sql(QStringLiteral("INSERT INTO tisztaovezeti (datum,ceg,rendszam,erkezes,tavozas) VALUES "
                                 "('2026-12-12','Alfa Kft.','HUS-001','04:00','05:00')"));
  }

  // A search shows its own "Nyomtat" and empties and hides the other groups'.
  void oneSearchAtATime() {
    vp::test::MessageLog log;
    Form29 f;
    // isHidden() is asked because the form is not shown here: isVisible() would be false for every
    // button.
    for (const char* b : {"Button2", "Button4", "Button6", "Button8"}) QVERIFY(fx::button(&f, b)->isHidden());
    // "2026-12" matches 2026-12-15 but not 2026-11-02, hence the single row expected.
    fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("2026-12"));
    fx::click(&f, "Button1");
    QVERIFY(!fx::button(&f, "Button2")->isHidden());
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 1);
    fx::edit(&f, "LabeledEdit4")->setText(QStringLiteral("2026"));
    fx::click(&f, "Button7");
    QVERIFY(fx::button(&f, "Button2")->isHidden());
    QVERIFY(!fx::button(&f, "Button8")->isHidden());
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QString());
    // The same grid now carries the columns of the second search; `ceg` stands where the other
    // tables have `nev` or `helyseg`.
    QCOMPARE(fx::columns(fx::grid(&f, "DBGrid1")), (QStringList{"datum", "ceg", "rendszam", "erkezes", "tavozas"}));
    QCOMPARE(log.count(), 0);
    vp::test::screenshot(&f, QStringLiteral("Form29"));
  }

  // The foreign dirty-zone print uses the dirty-zone template with its own title; a personnel print
  // afterwards carries the personnel title, not the one left from before.
  void titlesOfThePrints() {
    vp::test::MessageLog log;
    Form29 f;
    fx::edit(&f, "LabeledEdit3")->setText(QStringLiteral("2026-12-14"));
    fx::click(&f, "Button5");
    const QString foreign = printOf(f, "Button6");
    QVERIFY(!foreign.isEmpty());
    QCOMPARE(Form29::title(), QStringLiteral("Szennyes övezeti kapu külföldi forgalma"));
    const QString text = fx::pdfText(foreign);
    QVERIFY2(text.contains(QStringLiteral("Szennyes övezeti kapu külföldi forgalma")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Nagyvárad")) && text.contains(QStringLiteral("BH-22-ABC")));
    // Arad was inserted first, so the print does not follow the order of insertion. indexOf()
    // gives -1 for a missing text, so the check also fails if Arad is absent.
    QVERIFY(text.indexOf(QStringLiteral("Nagyvárad")) < text.indexOf(QStringLiteral("Arad ")));
    fx::keepPdf(foreign, QStringLiteral("Form29_kulfold"));

    // The search field is left blank, which brings both people although their months differ. This
    // print has to follow the foreign one, or there would be no earlier title to carry over.
    fx::click(&f, "Button1");
    const QString personnel = printOf(f, "Button2");
    const QString ptext = fx::pdfText(personnel);
    QVERIFY2(!ptext.contains(QStringLiteral("külföldi forgalma")), qPrintable(ptext));
    QVERIFY2(ptext.contains(QStringLiteral("Személyi bejáraton érkezés")), qPrintable(ptext));
    QVERIFY(ptext.contains(QStringLiteral("Kiss Anna")) && ptext.contains(QStringLiteral("Nagy Béla")));
    fx::keepPdf(personnel, QStringLiteral("Form29_szemely"));

    fx::click(&f, "Button7");
    const QString clean = printOf(f, "Button8");
    QVERIFY(fx::pdfText(clean).contains(QStringLiteral("Tiszta övezeti kapu hús-szállító forgalma")));
    fx::click(&f, "Button3");
    const QString domestic = printOf(f, "Button4");
    QVERIFY(fx::pdfText(domestic).contains(QStringLiteral("Szennyes övezeti kapu belföldi forgalma")));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // "XLS mentés" before a search would save whatever another screen left in the shared query: refused.
  // After a search matching nothing, a workbook with the header only.
  void workbookAfterSearchOnly() {
    vp::test::MessageLog log;
    QString asked;
    // `asked` is filled only when the dialog is requested, so finding it empty later proves that
    // none was.
    vp::files::setResponder([&](const vp::files::Request&) {
      asked = dir_.file(QStringLiteral("kapu.xls"));
      return asked;
    });
    // Plays the other screen: the shared query is open with a foreign column before the form
    // exists.
    vp::ZQuery(23)->setSql(QStringLiteral("SELECT 1 AS masik"));
    vp::ZQuery(23)->open();
    Form29 f;
    fx::click(&f, "BitBtn2");
    QCOMPARE(log.count(), 1);
    QVERIFY(asked.isEmpty());
    // No domestic entry is from 1999, so the search succeeds with zero rows. Printing must still
    // produce a PDF.
    fx::edit(&f, "LabeledEdit2")->setText(QStringLiteral("1999"));
    fx::click(&f, "Button3");
    const QString empty = printOf(f, "Button4");
    QVERIFY(!empty.isEmpty());
    fx::click(&f, "BitBtn2");
    // The responder refers to local variables of this test, so it must not outlive them.
    vp::files::setResponder({});
    // The refusal from before the search and the confirmation now.
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.shown.last().text, QStringLiteral("XLS mentése sikerült!"));
    QVERIFY(QFileInfo(asked).size() > 0);
    QProcess read;
    read.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import xlrd,sys; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                               "print(s.nrows); print('|'.join(s.row_values(0)))"),
                asked});
    read.waitForFinished(60000);
    // A row count of 1 means the header alone, and its names show that the search replaced the
    // column `masik`. trimmed() drops the line end that print adds.
    QCOMPARE(QString::fromUtf8(read.readAllStandardOutput()).trimmed(),
             QStringLiteral("1\ndatum|helyseg|rendszam|erkezes|tavozas"));
  }
};

QTEST_MAIN(TestGateLogPrinting)
#include "test_gate_log_printing.moc"
