// Form14, the washing certificate: capitals, the printed page with and without a date, copies, the edits
// emptied only after a print that succeeded, and the date of a window left open overnight.
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QSpinBox>

#include "app/dates.h"
#include "fixtures.h"
#include "hygiene/washing_certificate.h"
#include "printing/printer.h"

using vp::hygiene::Form14;

namespace {
// Parses the "Pages:" line of pdfinfo's output. Without such a line, as when pdfinfo cannot start,
// the result is -1, which matches no expected copy count, so the calling test fails instead of
// passing by accident.
int pdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(60000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}
}  // namespace

// Drives Form14 through its widgets, which are looked up by object name, and judges a print by the
// PDF the shared Printer reports. The tests share dir_, the settings and that Printer, so one that
// alters the print folder has to put it back for the others.
class TestWashingCertificate : public QObject {
  Q_OBJECT
  vp::test::ProgramDir dir_;

  // Fills the three edits by three routes, key presses, a paste and a direct insert, because the
  // capitals have to come out whichever way the text arrives. "hu-123/" typed and "áb" inserted
  // must together read "HU-123/ÁB".
  void fill(Form14& f) {
    QTest::keyClicks(fx::edit(&f, "LabeledEdit1"), QStringLiteral("abc-123"));
    fx::edit(&f, "LabeledEdit2")->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("xyz-987"));
    fx::edit(&f, "LabeledEdit2")->paste();
    QTest::keyClicks(fx::edit(&f, "LabeledEdit3"), QStringLiteral("hu-123/"));
    fx::edit(&f, "LabeledEdit3")->insert(QStringLiteral("áb"));
  }

 private slots:
  void initTestCase() {
    VP_TRY(vp::test::setUpDatabase());
    fx::preparePrinting(dir_, dir_.file(QStringLiteral("pdf")));
  }

  void printedPage_data() {
    QTest::addColumn<bool>("undated");
    QTest::addColumn<int>("copies");
    QTest::newRow("dated, one copy") << false << 1;
    QTest::newRow("undated, three copies") << true << 3;
  }
  void printedPage() {
    QFETCH(bool, undated);
    QFETCH(int, copies);
    vp::test::MessageLog log;
    Form14 f;
    f.show();
    fill(f);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("ABC-123"));
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("XYZ-987"));
    QCOMPARE(fx::edit(&f, "LabeledEdit3")->text(), QStringLiteral("HU-123/ÁB"));
    fx::child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 12, 3));
    fx::child<QCheckBox>(&f, "CheckBox1")->setChecked(undated);
    fx::child<QSpinBox>(&f, "SpinEdit1")->setValue(copies);
    fx::click(&f, "BitBtn1");
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    const QString pdf = vp::print::Printer::instance().lastPdf();
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(vp::print::Printer::instance().lastCopies(), copies);
    // lastCopies() tells what the finished job used, copies() what the next one would use. The
    // Printer is one shared instance, so a 3 left standing here would carry over to whatever
    // prints next.
    QCOMPARE(vp::print::Printer::instance().copies(), 1);
    // Copies are pages of the same PDF: three copies give a document of three pages.
    QCOMPARE(pdfPages(pdf), copies);
    const QString text = fx::pdfText(pdf);
    // Each copy carries the pair of plates four times, so one copy gives 4 hits and three copies
    // give 12.
    QCOMPARE(int(text.count(QStringLiteral("ABC-123 / XYZ-987"))), 4 * copies);
    QCOMPARE(int(text.count(QStringLiteral("HU-123/ÁB"))), 4 * copies);
    const QString dated = vp::shortDate(QDate(2026, 12, 3));
    QCOMPARE(text.contains(dated), !undated);
    if (undated) {
      // Only blanks may stand between the comma and the line end, so a date printed there would
      // break the match.
      const QRegularExpression kelt(QStringLiteral("Kelt:\\s+Tornavés,\\s*\\n"));
      QVERIFY2(kelt.match(text).hasMatch(), qPrintable(text));
    }
    fx::keepPdf(pdf, undated ? QStringLiteral("Form14_datum_nelkul") : QStringLiteral("Form14_igazolas"));
    // The edits are emptied; date, tick and copies stay for the next lorry.
    for (const char* e : {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3"}) QVERIFY(fx::edit(&f, e)->text().isEmpty());
    QCOMPARE(fx::child<QSpinBox>(&f, "SpinEdit1")->value(), copies);
    QCOMPARE(fx::child<QCheckBox>(&f, "CheckBox1")->isChecked(), undated);
    if (!undated) vp::test::screenshot(&f, QStringLiteral("Form14"));
    f.close();
  }

  // A print that fails leaves the plates typed, and the printer at one copy.
  void failedPrintKeepsPlates() {
    // A plain file takes the name the print path needs as a folder: "blocker/pdf" cannot be
    // created beneath it, and the print has to fail.
    dir_.write(QStringLiteral("blocker"), "not a folder");
    dir_.write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n")
                                               .arg(dir_.file(QStringLiteral("blocker/pdf")))
                                               .toUtf8());
    // Makes the rewritten site.ini take effect before the form prints.
    vp::Settings::current().reload();
    vp::test::MessageLog log;
    Form14 f;
    f.show();
    fill(f);
    fx::child<QSpinBox>(&f, "SpinEdit1")->setValue(2);
    fx::click(&f, "BitBtn1");
    QCOMPARE(log.errors(), 1);
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("ABC-123"));
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("XYZ-987"));
    QCOMPARE(vp::print::Printer::instance().copies(), 1);
    // Points printing back to a usable folder, since the settings outlive this test.
    fx::preparePrinting(dir_, dir_.file(QStringLiteral("pdf")));
    f.close();
  }

  // Reopened on a later day: the date the screen set itself moves to today, a date picked stays.
  void reopenedNextDay() {
    QDate day(2026, 12, 15);
    // The form asks this function for today. It reads day by reference, so assigning to day moves
    // the form's calendar without touching the system clock; day is declared first so that it
    // outlives the form.
    Form14 f(nullptr, [&day] { return day; });
    auto* picker = fx::child<QDateEdit>(&f, "DateTimePicker1");
    f.show();
    QCOMPARE(picker->date(), QDate(2026, 12, 15));
    f.hide();
    f.show();
    QCOMPARE(picker->date(), QDate(2026, 12, 15));
    f.hide();
    day = QDate(2026, 12, 16);
    f.show();
    QCOMPARE(picker->date(), QDate(2026, 12, 16));
    // The 10th differs from the 16th the form had set itself, which marks it as picked by hand. On
    // the 17th it therefore stays, where an untouched date would have moved on.
    picker->setDate(QDate(2026, 12, 10));
    f.hide();
    day = QDate(2026, 12, 17);
    f.show();
    QCOMPARE(picker->date(), QDate(2026, 12, 10));
    f.close();
  }
};

QTEST_MAIN(TestWashingCertificate)
#include "test_washing_certificate.moc"
