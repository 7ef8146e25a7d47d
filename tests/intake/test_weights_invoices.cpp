// Shipment weights (Form35), the infected-area list (Form58), the authority export (Form59) and the
// haulier's invoices (Form61): rows clicked and boxes typed as a person does, the database rows
// afterwards, another workstation changing the same row, the workbook read back by openpyxl.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/filedialogs.h"
#include "db/dataset.h"
#include "intake/authority_exports.h"
#include "intake/haulier_invoices.h"
#include "intake/shipment_weights.h"
#include "intake_fixtures.h"
#include "printing/preview.h"

using namespace vp;

namespace {

// Clicks the grid's row whose `field` shows `value`; false when there is none.
bool clickRow(QTableView* grid, const QString& field, const QString& value) {
  // Columns are found by header text, so a test doesn't depend on their order, but the grid must
  // show field names as headers.
  QAbstractItemModel* m = grid->model();
  int col = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) col = c;
  if (col < 0) return false;
  for (int r = 0; r < m->rowCount(); ++r) {
    if (m->index(r, col).data().toString() != value) continue;
    // A row outside the visible part has a rectangle outside the viewport, and the click would
    // miss it; scrolling has to come first.
    grid->scrollTo(m->index(r, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(r, col)).center());
    return true;
  }
  return false;
}

// Reads the stored weight from the table, not from the form, so it shows what was really saved.
QString kgOf(const QString& serial) {
  return test::row(QStringLiteral("SELECT kg FROM beszallitasok WHERE sorsz_intra = :s"), {{QStringLiteral("s"), serial}})
      .value(QStringLiteral("kg"));
}

// Lots differ only in what the invoice tests look at. The rest is fixed: serial D1 gives the name
// "Telep D1" and each lot has 100 head, values that invoiceSavedOnOneRow() expects in the boxes.
// Without invoice and amount the lot counts as not yet invoiced.
void dorvikLot(const QString& serial, const QString& datum, const QString& haulier = QStringLiteral("Dorvik Truck"),
               const QString& invoice = {}, const QString& amount = {}) {
  test::addLot({{"datum", datum}, {"ora", 7}, {"tenyeszet", QString(QStringLiteral("Telep ") + serial)},
                {"cim", QStringLiteral("Makó")}, {"db", 100}, {"sorsz_intra", serial}, {"szallito", haulier},
                {"szallszla", invoice}, {"szallosszeg", amount}});
}

// Fetches number and amount together, so a test can compare the pair at once and notice a
// half-written invoice.
QHash<QString, QString> invoiceOf(const QString& serial) {
  return test::row(QStringLiteral("SELECT szallszla, szallosszeg FROM beszallitasok WHERE sorsz_intra = :s"),
                   {{QStringLiteral("s"), serial}});
}

}  // namespace

// Each test seeds the one table it needs, builds its own form on the stack, acts on it by mouse
// and keyboard, and then reads the table back. The forms are fresh each time, but the data sets
// reached through ZQuery(n) are shared between windows, so several tests check that closing a form
// also closes those it used.
class TestWeightsInvoices : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ProgramDir> dir_;
  // Lives from initTestCase() to cleanupTestCase(). Tests that expect silence compare its count
  // with 0, which works because init() clears it.
  test::MessageLog* log_ = nullptr;
  // Kept so that a test can open a second connection to the same database and play the other
  // workstation.
  DbParams params_;

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<test::ProgramDir>();
    test::writeIntakeProgramDir(*dir_);
    test::copyTemplates(*dir_);
    QDir().mkpath(dir_->file(QStringLiteral("pdf")));
    params_ = test::setUpDatabase();
    log_ = new test::MessageLog;
  }
  void cleanupTestCase() {
    // authorityExport() leaves its responder installed, so it is taken out here.
    files::setResponder({});
    delete log_;
  }
  void init() {
    // Every form tested here is checked against this table, so emptying it is enough to separate
    // the tests.
    test::truncate({QStringLiteral("beszallitasok")});
    log_->clear();
  }

  // ---- Form35

  void weightEnteredWithEnter() {
    // The rows must exist before FormActivate(), which fills the list.
    test::seedDeliveries();
    Form35 f;
    f.show();
    f.FormActivate();
    QCOMPARE(f.DBGrid1->model()->rowCount(), 8);
    QVERIFY(clickRow(f.DBGrid1, QStringLiteral("sorsz_intra"), QStringLiteral("HU-445470")));
    QCOMPARE(f.LabeledEdit3->text(), QStringLiteral("HU-445470"));
    QCOMPARE(f.LabeledEdit6->text(), QStringLiteral("118"));
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("13020"));
    // focusWidget() names the box that has the focus within this form, even if the window isn't
    // the active one on the desktop. The click on the row must put the cursor there, ready for the
    // weight.
    QCOMPARE(f.focusWidget(), f.LabeledEdit7);
    test::screenshot(&f, QStringLiteral("Form35"));
    // Without the selection the keys would be added to the 13020 already shown instead of
    // replacing it.
    f.LabeledEdit7->selectAll();
    QTest::keyClicks(f.LabeledEdit7, QStringLiteral(" 13105 "));
    // Return alone saves, with no click on the button, and the blanks typed around the number are
    // not stored.
    QTest::keyClick(f.LabeledEdit7, Qt::Key_Return);
    QCOMPARE(kgOf(QStringLiteral("HU-445470")), QStringLiteral("13105"));
    QCOMPARE(kgOf(QStringLiteral("HU-445410")), QStringLiteral("12950"));  // the others stay
    QVERIFY(f.LabeledEdit1->text().isEmpty() && f.LabeledEdit7->text().isEmpty());
    QCOMPARE(log_->count(), 0);
  }

  // "Frissít" with no row chosen writes nothing and says so; the typed weight stays.
  void noRowNoWrite() {
    test::seedDeliveries();
    Form35 f;
    // Fills the list but chooses no row, which is the state this test needs.
    f.FormActivate();
    QTest::keyClicks(f.LabeledEdit7, QStringLiteral("999"));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QVERIFY2(log_->contains(QStringLiteral("Nincs kiválasztott beszállítás")), qPrintable(log_->texts()));
    // With no row chosen there is no serial to look up, so the whole table is searched for the
    // typed weight.
    QCOMPARE(test::row(QStringLiteral("SELECT COUNT(*) n FROM beszallitasok WHERE kg = '999'")).value("n"),
             QStringLiteral("0"));
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("999"));
  }

  // Two windows at once, each with its own list; coming back reloads the list (another
  // workstation's weight shows) and keeps the row being weighed with its typed weight.
  void twoWindowsAndComingBack() {
    test::seedDeliveries();
    Form35 a, b;
    a.FormActivate();
    b.FormActivate();
    QVERIFY(clickRow(a.DBGrid1, QStringLiteral("sorsz_intra"), QStringLiteral("HU-445455")));
    QVERIFY(clickRow(b.DBGrid1, QStringLiteral("sorsz_intra"), QStringLiteral("HU-445431")));
    // Typed but not saved: this is the text that the reload below could wipe out.
    a.LabeledEdit7->setText(QStringLiteral("14000"));
    {
      // The block ends the second connection once its update is done, before the first window
      // reloads.
      Connection other(QStringLiteral("other-workstation"));
      other.open(params_);
      other.execute(QStringLiteral("UPDATE beszallitasok SET kg = '77' WHERE sorsz_intra = 'HU-445410'"));
    }
    // Stands for the user coming back to the window.
    a.FormActivate();
    QCOMPARE(a.LabeledEdit3->text(), QStringLiteral("HU-445455"));
    QCOMPARE(a.LabeledEdit7->text(), QStringLiteral("14000"));
    QVERIFY(a.ZQuery1->isActive());
    // Looks for serial and weight in the same row, wherever the reload has put it, so the test
    // doesn't depend on the order of the list.
    bool seen = false;
    for (int r = 0; r < a.ZQuery1->recordCount(); ++r)
      seen |= a.ZQuery1->text(r, QStringLiteral("sorsz_intra")) == QStringLiteral("HU-445410") &&
              a.ZQuery1->text(r, QStringLiteral("kg")) == QStringLiteral("77");
    QVERIFY(seen);
    // The save must still reach the row chosen before the reload, not whichever row now stands in
    // its place.
    QTest::mouseClick(a.Button1, Qt::LeftButton);
    QCOMPARE(kgOf(QStringLiteral("HU-445455")), QStringLiteral("14000"));
    QCOMPARE(b.LabeledEdit3->text(), QStringLiteral("HU-445431"));  // the other window is untouched
    // Each window has its own ZQuery1, so closing one must not close the list of the other.
    b.close();
    QVERIFY(!b.ZQuery1->isActive());
    QVERIFY(a.ZQuery1->isActive());
  }

  // ---- Form58

  void infectedAreas() {
    test::seedDeliveries();  // one certified lot (fert I) this year, 118 head
    const QString y = QString::number(QDate::currentDate().year());
    // A lot from an earlier year proves that the form opens without a date limit: 118 + 30 head
    // make the 148 expected below.
    test::addLot({{"datum", QStringLiteral("2020-01-15")}, {"tenyeszet", QStringLiteral("Régi Telep")}, {"db", 30},
                  {"fert", QStringLiteral("I")}, {"sorsz_intra", QStringLiteral("R-1")}});
    // The list and the sum are there right after construction, with no search started.
    Form58 f;
    QCOMPARE(f.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(f.Label3->text(), QStringLiteral("148"));
    QVERIFY(!f.Label3->isHidden());
    test::screenshot(&f, QStringLiteral("Form58"));
    f.DateTimePicker1->setDate(QDate(2020, 1, 1));
    f.DateTimePicker2->setDate(QDate(2020, 1, 15));  // the last day included
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 1);
    QCOMPARE(f.Label3->text(), QStringLiteral("30"));
    // One day earlier the only lot of that period, dated the 15th, falls out. With no rows the sum
    // is blank, not "0".
    f.DateTimePicker2->setDate(QDate(2020, 1, 14));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
    QCOMPARE(f.Label3->text(), QString());
    // Leaving the form must close both shared data sets, 44 and 45.
    f.reject();
    QVERIFY(!ZQuery(44)->isActive() && !ZQuery(45)->isActive());
    Q_UNUSED(y);
  }

  // ---- Form59

  void authorityExport() {
    test::seedDeliveries();
    // Fills the export fields on all lots at once. intrakabo gets the serial even on domestic
    // lots, yet the expected lines show it only on the foreign one, which in turn has an empty
    // sorszam: the export picks one of the two columns per lot.
    test::sql(QStringLiteral("UPDATE beszallitasok SET intrakabo = sorsz_intra, tkod = '4731902', bizt = 'BEJELENTES', "
                             "okod = IF(orszag = 'K', 'SK', 'HU'), kitkod = 'HU1234567', kidatum = datum, nemjel = '2'"));
    const QDate today = QDate::currentDate();
    Form59 f;
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    // The current year is used because the seeded deliveries are dated in it. Only four of them
    // fall between the 12th and the 14th.
    f.DateTimePicker1->setDate(QDate(today.year(), 12, 12));
    f.DateTimePicker2->setDate(QDate(today.year(), 12, 14));
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 4);
    test::screenshot(&f, QStringLiteral("Form59"));
    const QString path = dir_->file(QStringLiteral("nebih"));
    // The answer has no file extension; the export adds ".xlsx" itself, as the path read back
    // below shows.
    files::setResponder([path](const files::Request&) { return path; });
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QVERIFY2(log_->contains(QStringLiteral("XLS mentése sikerült!")), qPrintable(log_->texts()));
    QProcess py;
    // The workbook is read by a separate library, so a file that only its writer understands would
    // not pass. Each row becomes one line with '|' between cells, and an empty cell becomes an
    // empty piece.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in ws.iter_rows(values_only=True):\n"
                             "    print('|'.join('' if v is None else str(v) for v in row))\n"),
              path + QStringLiteral(".xlsx")});
    // The exit code and the output mean something only after the process has ended.
    QVERIFY(py.waitForFinished(60000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
    // value(0) gives an empty string if nothing was printed, so the comparison fails with a
    // message where an index would abort.
    QCOMPARE(lines.value(0), QStringLiteral("tkod|bizt|okod|sorszam|intrakabo|kitkod|kidatum|kidb|impszall|bedatum|"
                                            "bedb|rendszam|pot|kg|nemjel"));
    const QString y = QString::number(today.year());
    // Newest first: the foreign lot of the 14th, the domestic one of the 14th, the 13th, the 12th.
    QStringList expected = {
        "4731902|BEJELENTES|SK||INTRAEUSK778801|HU1234567|%1.12.14|96||%1.12.14|96|KLM456|POT111|10480|2",
        "4731902|BEJELENTES|HU|HU-445501||HU1234567|%1.12.14|120||%1.12.14|120|ABC123|XYZ987|13250|2",
        "4731902|BEJELENTES|HU|HU-445499||HU1234567|%1.12.13|14||%1.12.13|14|NFE220||1650|2",
        "4731902|BEJELENTES|HU|HU-445470||HU1234567|%1.12.12|118||%1.12.12|118|ABC123|XYZ987|13020|2"};
    // arg() replaces both places of %1 in a line, so "%1.12.14" becomes 2026.12.14 in the year
    // 2026.
    for (QString& e : expected) e = e.arg(y);
    QStringList got = lines.mid(1);
    // The two lots of the 14th come in either order.
    std::sort(got.begin(), got.begin() + std::min<qsizetype>(2, got.size()));
    // Sorted the same way as the result, which puts HU before SK. Only these two lines are sorted;
    // the order of the later days is still compared.
    std::sort(expected.begin(), expected.begin() + 2);
    QCOMPARE(got, expected);
  }

  // ---- Form61

  void invoiceSavedOnOneRow() {
    // D1 to D3 carry the exact haulier name, one of them outside November and one already
    // invoiced. X1 and X2 differ only in spelling.
    dorvikLot(QStringLiteral("D1"), QStringLiteral("2026-11-03"));
    dorvikLot(QStringLiteral("D2"), QStringLiteral("2026-11-10"), QStringLiteral("Dorvik Truck"), QStringLiteral("DT-1"),
              QStringLiteral("120"));
    dorvikLot(QStringLiteral("D3"), QStringLiteral("2026-12-01"));
    dorvikLot(QStringLiteral("X1"), QStringLiteral("2026-11-05"), QStringLiteral("DorvikTruck"));
    dorvikLot(QStringLiteral("X2"), QStringLiteral("2026-11-06"), QStringLiteral("Dorvik Truck Kft."));
    Form61 f;
    // -1 means that no row is chosen.
    QCOMPARE(f.rememberedId(), -1);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 3);  // other spellings stay out

    f.DateTimePicker1->setDate(QDate(2026, 11, 1));
    f.DateTimePicker2->setDate(QDate(2026, 11, 30));
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QCOMPARE(f.DBGrid2->model()->rowCount(), 2);
    // November holds D1, still without an amount, and D2 with 120; D3 of December must not count.
    QCOMPARE(f.periodSum(), QStringLiteral("120"));

    // The date serves as the key here, as each lot listed has a different one.
    QVERIFY(clickRow(f.DBGrid1, QStringLiteral("datum"), QStringLiteral("2026-11-03")));
    QCOMPARE(f.LabeledEdit2->text(), QStringLiteral("Telep D1"));
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("100"));
    // The blank typed at the end must not reach the table, or the comparison with "DT-2026/1103"
    // would fail.
    QTest::keyClicks(f.LabeledEdit4, QStringLiteral("DT-2026/1103 "));
    QTest::keyClicks(f.LabeledEdit5, QStringLiteral("85.5"));
    test::screenshot(&f, QStringLiteral("Form61"));
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(log_->count(), 0);
    QCOMPARE(invoiceOf(QStringLiteral("D1")), (QHash<QString, QString>{{"szallszla", "DT-2026/1103"}, {"szallosszeg", "85.5"}}));
    // The neighbours prove that the save touched one row: D2 keeps its old number and D3 stays
    // without one.
    QCOMPARE(invoiceOf(QStringLiteral("D2")).value("szallszla"), QStringLiteral("DT-1"));
    QCOMPARE(invoiceOf(QStringLiteral("D3")).value("szallszla"), QString());
    QCOMPARE(f.rememberedId(), -1);
    QVERIFY(f.LabeledEdit1->text().isEmpty() && f.LabeledEdit5->text().isEmpty());
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("100"));  // "Mennyiség:" keeps its value

    // "Mentés" again: no row chosen any more; the invoice just saved stays.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY2(log_->contains(QStringLiteral("Nincs kiválasztott szállítás")), qPrintable(log_->texts()));
    QCOMPARE(invoiceOf(QStringLiteral("D1")).value("szallszla"), QStringLiteral("DT-2026/1103"));

    // The next period sum counts it, and the print shows it.
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    // 120 of D2 plus the new 85.5 of D1. The sum is asked for after a new search, which reads the
    // table again.
    QCOMPARE(f.periodSum(), QStringLiteral("205.5"));
    // Removes the notice about the missing choice, so the check after printing sees only what
    // printing reports.
    log_->clear();
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    QVERIFY2(log_->errors() == 0, qPrintable(log_->texts()));
    const QString text = test::pdfText(print::lastPreviewPdf());
    test::keepPdf(print::lastPreviewPdf(), QStringLiteral("Form61_dorviktruck"));
    // The print follows the searched period, so the lot of December must be absent.
    QVERIFY2(text.contains(QStringLiteral("205.5")) && text.contains(QStringLiteral("DT-2026/1103")) &&
                 !text.contains(QStringLiteral("2026-12-01")),
             qPrintable(text));
  }

  // A comma is taken as a decimal point. A blank is accepted only where it separates thousands: "1
  // 200" is stored as 1200, but "1 2" is refused. An empty amount is valid and clears the stored
  // one.
  void amountMustBeANumber_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("decimal comma") << "12,5" << true << "12.5";
    QTest::newRow("letters") << "abc" << false << "";
    QTest::newRow("thousands blank") << "1 200" << true << "1200";
    QTest::newRow("two numbers") << "1 2" << false << "";
    QTest::newRow("whole") << "130" << true << "130";
    QTest::newRow("decimal point") << "12.5" << true << "12.5";
    QTest::newRow("empty") << "" << true << "";
  }
  void amountMustBeANumber() {
    QFETCH(QString, amount);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    // The lot starts with an amount of 50, so a refused entry can be told from one that was
    // stored: 50 must still be there.
    dorvikLot(QStringLiteral("D1"), QStringLiteral("2026-11-03"), QStringLiteral("Dorvik Truck"), QStringLiteral("OLD"),
              QStringLiteral("50"));
    Form61 f;
    QVERIFY(clickRow(f.DBGrid1, QStringLiteral("datum"), QStringLiteral("2026-11-03")));
    f.LabeledEdit5->setText(amount);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(invoiceOf(QStringLiteral("D1")).value("szallosszeg"), accepted ? stored : QStringLiteral("50"));
    // Exactly one message on refusal, none on success.
    QCOMPARE(log_->count(), accepted ? 0 : 1);
    // The message names the box by its label, so the user knows which entry to correct.
    if (!accepted) QVERIFY2(log_->contains(QStringLiteral("Összeg 'e' Ft-ban:")), qPrintable(log_->texts()));
  }

  // Another workstation saved this delivery's invoice after the row was read: it is not overwritten.
  void otherWorkstationMeanwhile() {
    dorvikLot(QStringLiteral("D1"), QStringLiteral("2026-11-03"));
    Form61 f;
    // The form reads the row here, while the invoice is still empty. What it read is what the
    // later save is measured against.
    QVERIFY(clickRow(f.DBGrid1, QStringLiteral("datum"), QStringLiteral("2026-11-03")));
    {
      Connection other(QStringLiteral("other-workstation"));
      other.open(params_);
      other.execute(QStringLiteral("UPDATE beszallitasok SET szallszla = 'DT-9', szallosszeg = '99' WHERE sorsz_intra = 'D1'"));
    }
    f.LabeledEdit4->setText(QStringLiteral("DT-1"));
    f.LabeledEdit5->setText(QStringLiteral("10"));
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QVERIFY2(log_->contains(QStringLiteral("másik munkaállomáson")), qPrintable(log_->texts()));
    QCOMPARE(invoiceOf(QStringLiteral("D1")), (QHash<QString, QString>{{"szallszla", "DT-9"}, {"szallosszeg", "99"}}));
    // The refused save also drops the choice, so a second click can't write over the other
    // invoice.
    QCOMPARE(f.rememberedId(), -1);
    // The shared list 39 has been reloaded and shows the other workstation's number. Row 0 is
    // enough, as there is only one lot.
    QCOMPARE(ZQuery(39)->text(0, QStringLiteral("szallszla")), QStringLiteral("DT-9"));
    // Saving the same values as are stored is no conflict.
    QVERIFY(clickRow(f.DBGrid1, QStringLiteral("datum"), QStringLiteral("2026-11-03")));
    log_->clear();
    // The click above loaded DT-9 and 99 into the boxes, so this save changes nothing in the row
    // and must not be mistaken for one that lost its row.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(log_->count(), 0);
  }

  // "Nyomtat" prints this window's own search only: nothing before its first "Keres", and its own
  // rows even when another screen has used the shared list meanwhile.
  void printsOwnSearchOnly() {
    // The first lot belongs to the haulier's search; the second has another origin and exists only
    // to show up in the print if the wrong rows were used.
    dorvikLot(QStringLiteral("D1"), QStringLiteral("2026-11-03"), QStringLiteral("Dorvik Truck"), QStringLiteral("DT-7"),
              QStringLiteral("70"));
    test::addLot({{"datum", QStringLiteral("2026-11-04")}, {"tenyeszet", QStringLiteral("Fertőzött Telep")},
                  {"db", 5}, {"fert", QStringLiteral("I")}, {"sorsz_intra", QStringLiteral("F1")}});
    Form61 f;
    // No search yet: the answer is a hint to "Keres" and not an error.
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    QVERIFY2(log_->contains(QStringLiteral("Keres")), qPrintable(log_->texts()));
    QCOMPARE(log_->errors(), 0);
    f.DateTimePicker1->setDate(QDate(2026, 11, 1));
    f.DateTimePicker2->setDate(QDate(2026, 11, 30));
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    // Plays another screen taking over data set 44, which Form58 uses too. Its rows have no
    // invoice number, so "DT-7" in the print can only come from the form's own search.
    ZQuery(44)->setSql(QStringLiteral("SELECT datum, tenyeszet, db FROM beszallitasok WHERE fert = 'I'"));
    ZQuery(44)->open();
    // The hint from the first attempt is dropped before the errors are counted.
    log_->clear();
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    QVERIFY2(log_->errors() == 0, qPrintable(log_->texts()));
    const QString text = test::pdfText(print::lastPreviewPdf());
    QVERIFY2(text.contains(QStringLiteral("DT-7")) && !text.contains(QStringLiteral("Fertőzött")), qPrintable(text));
    f.reject();
    // Closing the form closes the shared sets, even though this test itself had reopened 44 with
    // another query.
    QVERIFY(!ZQuery(44)->isActive() && !ZQuery(39)->isActive());
  }
};

QTEST_MAIN(TestWeightsInvoices)
#include "test_weights_invoices.moc"
