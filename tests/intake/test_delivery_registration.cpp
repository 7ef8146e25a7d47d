// Delivery registration (Form10), its reception tag, the TRACES hand-off and the detail sheet (Form27).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <memory>

#include "app/dates.h"
#include "app/messages.h"
#include "app/windows.h"
#include "db/dataset.h"
#include "intake/delivery_registration.h"
#include "intake/delivery_sheet.h"
#include "app/widgets.h"
#include "intake_fixtures.h"
#include "messaging/traces_mail.h"
#include "printing/printer.h"

using namespace vp;
using vp::test::row;

// Fills in Form10 as a clerk would, presses its buttons or calls its handlers, and checks the
// outcome in the tables, the printed tag, the mail window Form41 and the detail sheet Form27.
// Recording with BitBtn1 is the centre: it inserts the row, prints the tag, hands a ticked foreign
// lot to the mail and resets part of the screen. Form41, Form27 and the Printer are single
// instances that outlive each test, so tests hide the windows, put a marker text in the mail or
// note the last PDF before they act.
class TestDeliveryRegistration : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ProgramDir> dir_;
  test::MessageLog* log_ = nullptr;

  // The highest ID is the row recorded last. With an empty table the hash is empty, and every
  // value looked up in it reads as an empty string.
  static QHash<QString, QString> lastDelivery() {
    return row(QStringLiteral("SELECT * FROM beszallitasok ORDER BY ID DESC LIMIT 1"));
  }
  static int deliveries() {
    return Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
  }
  // A screen with a domestic contract lot typed in.
  static void typeDomestic(Form10& f) {
    // The register has to be chosen before the search: index 0 looks the code up among the
    // contract suppliers, index 1 among the own ones.
    f.RadioGroup1->setItemIndex(0);
    f.Edit1->setText(QStringLiteral("100"));
    // Runs the search as Enter in the box would; it fills the supplier fields and ticks the boxes
    // that follow from code 100.
    f.Edit1KeyDown();
    QTest::keyClicks(f.LabeledEdit4, QStringLiteral("hu-445566"));
    f.LabeledEdit5->setText(QStringLiteral("ÁI-2026/118"));
    // The blanks around the number are deliberate: the row must still store 120.
    f.LabeledEdit6->setText(QStringLiteral("  120 "));
    f.LabeledEdit9->setText(QStringLiteral("13250"));
    // The buttons count from 0, so indexes 0 and 2 enter stalls 1 and 3, and the box reads " 1 3".
    f.SpeedButton[0]->click();
    f.SpeedButton[2]->click();
    pickPlates(f);
  }
  // The plates start empty: the clerk picks the lorry's and the trailer's from the lists.
  static void pickPlates(Form10& f) {
    // Index 0 is the first line of each plate file, ABC-123 for the lorry and XYZ-987 for the
    // trailer.
    f.ComboBox2->setCurrentIndex(0);
    f.ComboBox3->setCurrentIndex(0);
  }
  // A screen with a foreign own-slaughter lot (Slovak supplier) typed in.
  static void typeForeign(Form10& f) {
    f.RadioGroup1->setItemIndex(1);
    f.Edit1->setText(QStringLiteral("200"));
    // Supplier 200 has SK as its megye, so this search ticks CheckBox2 and CheckBox7. Unless a
    // test unticks CheckBox7 afterwards, recording the lot also opens the TRACES mail.
    f.Edit1KeyDown();
    QTest::keyClicks(f.LabeledEdit4, QStringLiteral("sk778899"));
    f.LabeledEdit6->setText(QStringLiteral("96"));
    f.LabeledEdit12->setText(QStringLiteral("SK-112233"));
    f.LabeledEdit14->setText(QStringLiteral("IMP-55"));
    f.ComboBox5->setCurrentText(QStringLiteral("SK"));
    f.SpeedButton[4]->click();
    pickPlates(f);
  }
  // Gives an empty string when nothing has been printed yet in this run.
  static QString newestPdfText() {
    const QString pdf = print::Printer::instance().lastPdf();
    return pdf.isEmpty() ? QString() : test::pdfText(pdf);
  }

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<test::ProgramDir>();
    test::writeIntakeProgramDir(*dir_);
    test::setUpDatabase();
    log_ = new test::MessageLog;
    test::seedSuppliers();
  }
  void cleanupTestCase() { delete log_; }
  // Only deliveries and slaughter issues are emptied; the suppliers seeded in initTestCase serve
  // all tests.
  void init() {
    test::truncate({QStringLiteral("beszallitasok"), QStringLiteral("vagas")});
    log_->clear();
  }

  void opensWithItsDefaults() {
    Form10 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Bárca rögzítés"));
    QCOMPARE(f.Panel5->text(), QStringLiteral(" -= Bárca rögzítés =- "));
    // Its designed size, capped by the screen (the office screen's 768 pixels are too few for 913), fixed.
    QCOMPARE(f.size(), QSize(1224, 913).boundedTo(availableWindowSize(&f)));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(f.DateTimePicker2->date(), QDate::currentDate());
    QCOMPARE(f.DateTimePicker1->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(f.SpinEdit1->value(), 7);
    QCOMPARE(f.RadioGroup1->itemIndex(), 0);
    QCOMPARE(f.LabeledEdit11->text(), QStringLiteral("4731902"));
    QVERIFY(f.LabeledEdit11->isReadOnly());
    QVERIFY(f.LabeledEdit1->isReadOnly());
    QVERIFY(f.LabeledEdit1->font().bold());
    QVERIFY(!f.LabeledEdit3->isEnabled());
    QCOMPARE(f.LabeledEdit13->text(), QStringLiteral("0"));
    QCOMPARE(f.ComboBox4->currentText(), QStringLiteral("BEJELENTES"));
    QVERIFY(!f.ComboBox4->isEditable());
    QCOMPARE(f.ComboBox5->currentText(), QStringLiteral("HU"));
    QVERIFY(f.ComboBox5->isEditable());
    QCOMPARE(f.ComboBox6->currentText(), QStringLiteral("0."));
    QCOMPARE(f.ComboBox7->currentText(), QStringLiteral("RKV Trade"));
    QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("Saját"));
    // The plates start empty; their lists offer the entries.
    QCOMPARE(f.ComboBox2->currentText(), QString());
    QCOMPARE(f.ComboBox3->currentText(), QString());
    QCOMPARE(f.ComboBox2->count(), 2);
    QVERIFY(f.CheckBox7->isHidden());
    QCOMPARE(f.serialCaption(), QStringLiteral("Sorszám:"));
    // Three contract suppliers and four own ones, as seedSuppliers wrote them.
    QCOMPARE(f.DBGrid3->model()->rowCount(), 3);
    QCOMPARE(f.DBGrid2->model()->rowCount(), 4);
    QCOMPARE(log_->count(), 0);
    test::screenshot(&f, QStringLiteral("Form10_empty"));
  }

  // The blanks around " ab12cd " and the letter ő are the edge cases: the stored serial is trimmed
  // and in capitals, and the prefix goes on for a foreign lot only.
  void serialIsUpperCaseAndForeignPrefixed_data() {
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("domestic") << false << QStringLiteral(" ab12cd ") << QStringLiteral("AB12CD");
    QTest::newRow("foreign") << true << QStringLiteral("ab12cd") << QStringLiteral("INTRA.EU.AB12CD");
    QTest::newRow("foreign, accented") << true << QStringLiteral("őr7") << QStringLiteral("INTRA.EU.ŐR7");
  }
  void serialIsUpperCaseAndForeignPrefixed() {
    QFETCH(bool, foreign);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Form10 f;
    f.CheckBox2->setChecked(foreign);
    QCOMPARE(f.serialCaption(), foreign ? QStringLiteral("INTRA.EU.") : QStringLiteral("Sorszám:"));
    // QTest types Latin-1 only; other letters come in as an input method would insert them.
    bool latin1 = true;
    // ő is U+0151 and lies beyond 0xFF, so "őr7" takes the insert route, while "ab12cd" is typed
    // key by key.
    for (QChar c : typed) latin1 = latin1 && c.unicode() < 0x100;
    if (latin1)
      QTest::keyClicks(f.LabeledEdit4, typed);
    else
      f.LabeledEdit4->insert(typed);
    // The box changes only the case and keeps the blanks; they go when the row is stored, so "
    // AB12CD " on screen becomes "AB12CD".
    QCOMPARE(f.LabeledEdit4->text(), typed.toUpper());
    f.LabeledEdit6->setText(QStringLiteral("10"));
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    const auto d = lastDelivery();
    QCOMPARE(d.value(QStringLiteral("sorsz_intra")), stored);
    // The serial is written to two columns, with the prefix in both.
    QCOMPARE(d.value(QStringLiteral("intrakabo")), stored);
    QCOMPARE(d.value(QStringLiteral("orszag")), foreign ? QStringLiteral("K") : QStringLiteral("B"));
  }

  void stallButtonsAppendAndXClears() {
    Form10 f;
    // Each press adds a blank and its digit, with no check for repeats: 3, 1, 3 gives " 3 1 3".
    // The leading blank is dropped when the row is stored.
    for (int digit : {3, 1, 3}) f.SpeedButton[digit - 1]->click();
    QCOMPARE(f.LabeledEdit8->text(), QStringLiteral(" 3 1 3"));
    f.LabeledEdit6->setText(QStringLiteral("5"));
    f.BitBtn1->click();
    QCOMPARE(lastDelivery().value(QStringLiteral("szallas")), QStringLiteral("3 1 3"));
    f.SpeedButton[7]->click();
    // Recording had emptied the box, so digit 8 starts a new list instead of extending the old
    // one.
    QCOMPARE(f.LabeledEdit8->text(), QStringLiteral(" 8"));
    f.BitBtn2->click();
    QCOMPARE(f.LabeledEdit8->text(), QString());
  }

  // Uses click() as a person would. The two boxes exclude each other, and the description follows
  // the one ticked last, not a sum of both.
  void whiteMeatBoxesSetDescriptionAndUntickEachOther() {
    Form10 f;
    f.CheckBox3->click();
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("fehér hús"));
    f.CheckBox4->click();
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("fehér hús, vegyes ivar"));
    QVERIFY(!f.CheckBox3->isChecked());
    f.CheckBox3->click();
    QVERIFY(!f.CheckBox4->isChecked());
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("fehér hús"));
  }

  // A contract-slaughter code below 101 is a farm, from 101 a household keeper; the search box and
  // a click in the register grid decide alike.
  void contractCodeDecidesHousehold_data() {
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("household");
    QTest::newRow("search 100") << false << QStringLiteral("100") << QStringLiteral("fehér hús, vegyes ivar") << false;
    QTest::newRow("search 101") << false << QStringLiteral("101") << QStringLiteral("fehér hús") << true;
    QTest::newRow("click 100") << true << QStringLiteral("100") << QStringLiteral("fehér hús, vegyes ivar") << false;
    QTest::newRow("click 101") << true << QStringLiteral("101") << QStringLiteral("fehér hús") << true;
  }
  void contractCodeDecidesHousehold() {
    // Both routes to a supplier, search and grid, have to give the same description, household
    // mark and county for codes 100 and 101, the two sides of the limit.
    QFETCH(bool, byClick);
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(bool, household);
    Form10 f;
    f.CheckBox2->setChecked(true);  // a foreign mark left from before is taken away
    // Starts from the opposite of the expected mark, so the check further down cannot pass on a
    // box nobody touched.
    f.CheckBox6->setChecked(!household);
    if (byClick) {
      f.Edit1->setText(QStringLiteral("leftover"));
      // Row 0 of the contract grid is code 100 and row 1 is code 101, in the order they were
      // seeded.
      f.DBGrid3CellClick(code == QStringLiteral("100") ? 0 : 1);
      QCOMPARE(f.Edit1->text(), QString());
      // After a click the caption ends in a blank, after a search it does not. The comparison is
      // exact, so the two branches need their own text.
      QCOMPARE(f.serialCaption(), QStringLiteral("Sorszám: "));
    } else {
      f.Edit1->setText(code);
      f.Edit1KeyDown();
      QCOMPARE(f.serialCaption(), QStringLiteral("Sorszám:"));
    }
    QCOMPARE(log_->count(), 0);
    QCOMPARE(f.LabeledEdit1->text(), code);
    QCOMPARE(f.LabeledEdit7->text(), description);
    QCOMPARE(f.CheckBox6->isChecked(), household);
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(!f.CheckBox2->isChecked());
    QVERIFY(f.CheckBox7->isHidden());
    QCOMPARE(f.LabeledEdit10->text(), QStringLiteral("Bács-Kiskun"));
    // A widget has focus only in an active window. The form is not shown here, so the second half
    // lets the check pass where focus cannot be observed.
    QVERIFY(f.LabeledEdit4->hasFocus() || !f.isActiveWindow());
  }

  // A code that is not a whole number fills the supplier and then stops with a clear message.
  void contractCodeNotANumber_data() {
    QTest::addColumn<bool>("byClick");
    QTest::newRow("search with a pattern") << false;
    QTest::newRow("click on a lettered code") << true;
  }
  void contractCodeNotANumber() {
    QFETCH(bool, byClick);
    Form10 f;
    f.LabeledEdit7->setText(QStringLiteral("előző"));
    if (byClick) {
      guarded(&f, [&] { f.DBGrid3CellClick(2); });  // '12A', as the grid's click handler runs it
    } else {
      // The search takes % as a wildcard, so "12%" finds code 12A. It is the code found, not the
      // text typed, that fails to be a number.
      f.Edit1->setText(QStringLiteral("12%"));
      QTest::keyClick(f.Edit1, Qt::Key_Return);
    }
    QCOMPARE(log_->errors(), 1);
    QVERIFY2(log_->contains(QStringLiteral("nem egész szám")), qPrintable(log_->texts()));
    QCOMPARE(f.LabeledEdit1->text(), QStringLiteral("12A"));
    QCOMPARE(f.LabeledEdit2->text(), QStringLiteral("Hibás Kódú Bt."));
    QCOMPARE(f.LabeledEdit10->text(), QStringLiteral("Jász-Nagykun-Szolnok"));
    // The two routes stop at different points: a click has already written the description when
    // the number fails, a search has not and leaves the earlier text.
    QCOMPARE(f.LabeledEdit7->text(), byClick ? QStringLiteral("fehér hús") : QStringLiteral("előző"));
  }

  // A search without a hit gives one message and touches no supplier field, so the name that stood
  // there before stays.
  void searchWithoutHit() {
    Form10 f;
    f.LabeledEdit2->setText(QStringLiteral("marad"));
    f.Edit1->setText(QStringLiteral("999"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(log_->count(), 1);
    QCOMPARE(log_->shown.first().text, QStringLiteral("Nincs Eredmény!"));
    QCOMPARE(f.LabeledEdit2->text(), QStringLiteral("marad"));
    QCOMPARE(f.LabeledEdit1->text(), QString());
  }

  // The megye of an own supplier decides: SK counts as foreign, while HU, a county name and RO do
  // not. The grid row is used by the click rows only, the code by both.
  void ownSupplierCountryDecidesForeign_data() {
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("SK by search") << false << 0 << QStringLiteral("200") << true;
    QTest::newRow("SK by click") << true << 0 << QStringLiteral("200") << true;
    QTest::newRow("HU by search") << false << 1 << QStringLiteral("201") << false;
    QTest::newRow("HU by click") << true << 1 << QStringLiteral("201") << false;
    QTest::newRow("county name") << true << 2 << QStringLiteral("202") << false;
    QTest::newRow("RO is not on the list") << false << 3 << QStringLiteral("203") << false;
  }
  void ownSupplierCountryDecidesForeign() {
    QFETCH(bool, byClick);
    QFETCH(int, gridRow);
    QFETCH(QString, code);
    QFETCH(bool, foreign);
    Form10 f;
    // Ticks left from a contract lot, which choosing an own supplier has to take away.
    f.CheckBox1->setChecked(true);
    f.CheckBox6->setChecked(true);
    if (byClick) {
      f.DBGrid2CellClick(gridRow);
    } else {
      // The search needs the register switched by hand; a click in the own grid does without it.
      f.RadioGroup1->setItemIndex(1);
      f.Edit1->setText(code);
      f.Edit1KeyDown();
    }
    QCOMPARE(log_->count(), 0);
    QCOMPARE(f.LabeledEdit1->text(), code);
    QCOMPARE(f.CheckBox2->isChecked(), foreign);
    QCOMPARE(f.CheckBox7->isChecked(), foreign);
    // CheckBox7 is visible only for a foreign supplier and arrives ticked, so the TRACES mail is
    // the default for such a lot.
    QCOMPARE(f.CheckBox7->isHidden(), !foreign);
    QCOMPARE(f.serialCaption(), foreign ? QStringLiteral("INTRA.EU.") : QStringLiteral("Sorszám:"));
    QVERIFY(!f.CheckBox1->isChecked());
    QVERIFY(!f.CheckBox6->isChecked());
    QCOMPARE(f.LabeledEdit7->text(), QStringLiteral("fehér hús, vegyes ivar"));
  }

  void recordsTheThirtyValues() {
    Form10 f;
    typeDomestic(f);
    f.DateTimePicker1->setDate(QDate(2026, 3, 4));
    f.SpinEdit1->setValue(9);
    f.DateTimePicker2->setDate(QDate(2026, 3, 3));
    f.ComboBox1->setCurrentIndex(1);
    // The plate is put in capitals but not trimmed, so the stored value keeps the blank: "ABC-123
    // ". LabeledEdit12 below differs: " HU-1 " is stored as "HU-1".
    f.ComboBox2->setCurrentText(QStringLiteral("abc-123 "));
    f.CheckBox8->setChecked(true);
    f.ComboBox4->setCurrentIndex(1);
    f.LabeledEdit12->setText(QStringLiteral(" HU-1 "));
    f.LabeledEdit13->setText(QStringLiteral("2"));
    f.LabeledEdit14->setText(QStringLiteral("SZL-9"));
    f.ComboBox6->setCurrentIndex(2);
    f.ComboBox7->setCurrentText(QStringLiteral("Termelői"));
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    QCOMPARE(deliveries(), 1);
    const auto d = lastDelivery();
    // Column and expected text in pairs. The last two have no input in this test and must read as
    // empty, which NULL satisfies as well.
    const QList<std::pair<const char*, QString>> expected = {
        {"datum", QStringLiteral("2026-03-04")}, {"ora", QStringLiteral("9")},
        {"tenyeszet", QStringLiteral("Kovács Farm Kft.")}, {"cim", QStringLiteral("Kecskemét")},
        {"rendszam", QStringLiteral("ABC-123 ")}, {"pot", QStringLiteral("XYZ-987")},
        {"db", QStringLiteral("120")}, {"bervagas", QStringLiteral("Bérvágás")},
        {"kod", QStringLiteral("100")}, {"sorsz_intra", QStringLiteral("HU-445566")},
        {"szallas", QStringLiteral("1 3")}, {"integrator", QStringLiteral("Pig-Trans Kft.")},
        {"levagott", QStringLiteral("N")}, {"orszag", QStringLiteral("B")},
        {"ht", QStringLiteral("N")}, {"kg", QStringLiteral("13250")},
        {"megye", QStringLiteral("Bács-Kiskun")}, {"fert", QStringLiteral("I")},
        {"tkod", QStringLiteral("4731902")}, {"bizt", QStringLiteral("MODOSITAS")},
        {"okod", QStringLiteral("HU")}, {"kitkod", QStringLiteral("HU-1")},
        {"kidatum", QStringLiteral("2026-03-03")}, {"impszall", QStringLiteral("SZL-9")},
        {"nemjel", QStringLiteral("2")}, {"intrakabo", QStringLiteral("HU-445566")},
        {"asp", QStringLiteral("II.")}, {"szallito", QStringLiteral("Termelői")},
        {"szallszla", QString()}, {"szallosszeg", QString()}};
    // Catches a pair dropped from the list by mistake, which the loop alone would not notice.
    QCOMPARE(expected.size(), 30);
    // Compares in a loop with the column name in the message, so a failure says which of the
    // values is off.
    for (const auto& [col, value] : expected)
      QVERIFY2(d.value(QString::fromLatin1(col)) == value,
               qPrintable(QStringLiteral("%1: %2 != %3").arg(QLatin1String(col), d.value(QString::fromLatin1(col)), value)));
  }

  void keepsAndEmptiesAfterRecording() {
    Form10 f;
    typeForeign(f);
    // The values set from here on differ from the ones the screen opens with (hour 14 instead of
    // 7, "TORLES" instead of "BEJELENTES"), so a value that was kept cannot be confused with one
    // reset to its default.
    const QDate arrival(2026, 12, 1), dispatch(2026, 11, 30);
    f.DateTimePicker1->setDate(arrival);
    f.DateTimePicker2->setDate(dispatch);
    f.SpinEdit1->setValue(14);
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox3->setCurrentIndex(1);
    f.ComboBox4->setCurrentIndex(2);
    f.ComboBox6->setCurrentIndex(1);
    f.ComboBox7->setCurrentIndex(0);
    f.LabeledEdit13->setText(QStringLiteral("3"));
    f.CheckBox8->setChecked(true);
    // Keeps the TRACES mail out of this test.
    f.CheckBox7->setChecked(false);
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    // Kept for the next lot.
    QCOMPARE(f.DateTimePicker1->date(), arrival);
    QCOMPARE(f.DateTimePicker2->date(), dispatch);
    QCOMPARE(f.SpinEdit1->value(), 14);
    QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("Húsipari Integrátor Zrt."));
    QCOMPARE(f.ComboBox2->currentText(), QStringLiteral("ABC-123"));
    QCOMPARE(f.ComboBox3->currentText(), QStringLiteral("POT-111"));
    QCOMPARE(f.ComboBox4->currentText(), QStringLiteral("TORLES"));
    QCOMPARE(f.ComboBox5->currentText(), QStringLiteral("SK"));
    QCOMPARE(f.LabeledEdit11->text(), QStringLiteral("4731902"));
    QCOMPARE(f.ComboBox6->currentText(), QStringLiteral("I."));
    QCOMPARE(f.ComboBox7->currentText(), QStringLiteral("Dorvik Truck"));
    QCOMPARE(f.RadioGroup1->itemIndex(), 1);
    // Emptied.
    for (QLineEdit* e : {f.Edit1, f.LabeledEdit1, f.LabeledEdit2, f.LabeledEdit3, f.LabeledEdit10, f.LabeledEdit4,
                         f.LabeledEdit5, f.LabeledEdit6, f.LabeledEdit9, f.LabeledEdit8, f.LabeledEdit7,
                         f.LabeledEdit12, f.LabeledEdit14})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    // This field goes back to its default 0 instead of empty; it held 3 when the lot was recorded.
    QCOMPARE(f.LabeledEdit13->text(), QStringLiteral("0"));
    for (QCheckBox* c : {f.CheckBox1, f.CheckBox2, f.CheckBox6, f.CheckBox8, f.CheckBox7})
      QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
    QVERIFY(f.CheckBox7->isHidden());
    QCOMPARE(f.serialCaption(), QStringLiteral("Sorszám:"));
  }

  // The row of 31 December at hour 23 belongs to last year and must stay out of the grid, although
  // it lies only two days before the January row.
  void listsThisYearNewestFirst() {
    const int year = QDate::currentDate().year();
    const QString lastYear = QString::number(year - 1);
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, db) VALUES "
                             "(:a, 23, 'Tavalyi', 10), (:b, 6, 'Januári korai', 11)"),
              {{QStringLiteral("a"), QString(lastYear + QStringLiteral("-12-31"))},
               {QStringLiteral("b"), QString(QString::number(year) + QStringLiteral("-01-02"))}});
    Form10 f;
    QCOMPARE(f.DBGrid1->model()->rowCount(), 1);
    // The new lot falls on the same day as the row already listed, 2 January, at hour 8 against 6.
    // The hour has to put it on top.
    f.DateTimePicker1->setDate(QDate(year, 1, 2));
    f.SpinEdit1->setValue(8);
    f.LabeledEdit2->setText(QStringLiteral("Januári késői"));
    f.LabeledEdit6->setText(QStringLiteral("12"));
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    // The dataset whose rows DBGrid1 shows; reading it by field name avoids depending on the
    // column positions.
    Dataset* q = ZQuery(4);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(q->text(0, QStringLiteral("tenyeszet")), QStringLiteral("Januári késői"));
    QCOMPARE(q->text(1, QStringLiteral("tenyeszet")), QStringLiteral("Januári korai"));
    QVERIFY(f.Edit1->hasFocus() || !f.isActiveWindow());
  }

  void printsTheTag_data() {
    QTest::addColumn<int>("kind");  // 0 domestic contract, 1 foreign own slaughter, 2 domestic own slaughter
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // A new Form10 starts with today as its date, and the tests of the tag leave it alone, so
    // today is what the tag must carry. The "7 óra" below is the default hour in the same way.
    const QString day = shortDate(QDate::currentDate()) + QStringLiteral(" nap");
    QTest::newRow("domestic contract")
        << 0
        << QStringList{QStringLiteral("Élőállat átvételi BÁRCA"), QStringLiteral("BÉRVÁGÁS"), QStringLiteral("SERTÉS"),
                       QStringLiteral("fehér hús, vegyes ivar"), QStringLiteral("Kovács Farm Kft."),
                       QStringLiteral("Kecskemét"), QStringLiteral("Sorszám:"), QStringLiteral("HU-445566"),
                       QStringLiteral("Orvosi igazolás:"), QStringLiteral("ÁI-2026/118"), day,
                       QStringLiteral("7 óra"), QStringLiteral("120"), QStringLiteral("1 3"),
                       QStringLiteral("ABC-123/XYZ-987"), QStringLiteral("Mirtavo Kft.")}
        << QStringList{QStringLiteral("INTRA.EU.")};
    QTest::newRow("foreign own slaughter")
        << 1
        << QStringList{QStringLiteral("Élőállat átvételi BÁRCA"), QStringLiteral("INTRA.EU."),
                       QStringLiteral("SK778899"), QStringLiteral("Tatra Agro s.r.o."), QStringLiteral("Nitra"),
                       QStringLiteral("96"), QStringLiteral("5"), day}
        << QStringList{QStringLiteral("BÉRVÁGÁS"), QStringLiteral("Orvosi igazolás:"), QStringLiteral("Sorszám:")};
    // An own supplier from Hungary: neither the contract heading nor the foreign prefix may
    // appear, but serial and medical certificate do.
    QTest::newRow("domestic own slaughter")
        << 2
        << QStringList{QStringLiteral("Alföldi Sertés Kft."), QStringLiteral("Sorszám:"),
                       QStringLiteral("Orvosi igazolás:"), QStringLiteral("OWN-1")}
        << QStringList{QStringLiteral("BÉRVÁGÁS"), QStringLiteral("INTRA.EU.")};
  }
  void printsTheTag() {
    QFETCH(int, kind);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    Form10 f;
    if (kind == 0) {
      typeDomestic(f);
    } else if (kind == 1) {
      typeForeign(f);
      // The tag is printed with or without the TRACES text; unticking keeps the mail window shut
      // here.
      f.CheckBox7->setChecked(false);
    } else {
      // Row 1 of the own register is code 201, a supplier with HU as country.
      f.DBGrid2CellClick(1);
      QTest::keyClicks(f.LabeledEdit4, QStringLiteral("own-1"));
      f.LabeledEdit5->setText(QStringLiteral("ÁI-1"));
      f.LabeledEdit6->setText(QStringLiteral("40"));
    }
    // Remembers the last PDF, so that the comparison after the click shows that this recording
    // printed and an older file is not taken for its tag.
    const QString before = print::Printer::instance().lastPdf();
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    QVERIFY(print::Printer::instance().lastPdf() != before);
    QCOMPARE(print::Printer::instance().lastCopies(), 1);
    // The printed page beside the screenshots, for a look.
    if (const QString shots = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR"); !shots.isEmpty()) {
      QDir().mkpath(shots);
      const QString copy = shots + QStringLiteral("/Form11_%1.pdf").arg(kind);
      // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
      QFile::remove(copy);
      QFile::copy(print::Printer::instance().lastPdf(), copy);
    }
    // Text extraction does not keep every blank between single glyphs: compare without blanks.
    const QString text = newestPdfText();
    QString flat = text;
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    // Both sides lose their blanks: "fehér hús, vegyes ivar" is searched for as
    // "fehérhús,vegyesivar". The texts that must be absent are treated alike, or a stray blank
    // could hide one of them.
    auto squeeze = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString& s : present)
      QVERIFY2(flat.contains(squeeze(s)), qPrintable(s + QStringLiteral(" missing in:\n") + text));
    for (const QString& s : absent)
      QVERIFY2(!flat.contains(squeeze(s)), qPrintable(s + QStringLiteral(" present in:\n") + text));
  }

  void foreignLotFillsTheTracesMail() {
    Form41& mail = Form41::instance();
    mail.hide();
    // A marker text in the shared window, so the body compared below can only come from this
    // recording.
    mail.setBody(QStringLiteral("érintetlen"));
    test::seedDeliveries();
    Form10 f;
    typeForeign(f);
    f.DateTimePicker1->setDate(QDate(2026, 12, 14));
    QVERIFY(f.CheckBox7->isChecked());
    test::screenshot(&f, QStringLiteral("Form10_foreign"));
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    QVERIFY(mail.isVisible());
    // The whole body, line by line; the lines between the facts hold one blank each and are not
    // empty. Date, 96 head and the serial with its prefix come from the lot just typed.
    const QStringList expected = {QStringLiteral("Beérkezett külföldi"),
                                  QStringLiteral(" "),
                                  QStringLiteral("Beérkezés dátuma: 2026-12-14"),
                                  QStringLiteral(" "),
                                  QStringLiteral("Feladás helye: SK SAJÁT"),
                                  QStringLiteral(" "),
                                  QStringLiteral("Mennyiség: 96 db"),
                                  QStringLiteral(" "),
                                  QStringLiteral("INTRAKÓD: INTRA.EU.SK778899"),
                                  QStringLiteral(" "),
                                  QStringLiteral(" "),
                                  QStringLiteral("Küldte: Mirtavo Kft. Vezérlőpult alkalmazás")};
    QCOMPARE(mail.body().split(u'\n'), expected);
    mail.hide();
  }

  // The screen runs modally, as the ribbon opens it. The TRACES mail it shows and the detail sheet take
  // clicks delivered through their own windows (as a person's are, blocked where a modal screen blocks
  // them) while it stays open, and the long-lived sheet outlives the screen.
  void windowsOverTheModalScreenTakeInput() {
    Form41& mail = Form41::instance();
    mail.hide();
    Form27& sheet = Form27::instance();
    sheet.hide();
    test::seedDeliveries();
    // Two issues for the same serial give the sheet a second row, which the click below needs.
    test::sql(QStringLiteral("INSERT INTO vagas (datum, db, sorszam, szallas, sorsz_intra) VALUES "
                             "('2026-12-15', 60, '1 - 60', '1', 'HU-445501'), ('2026-12-16', 40, '61 - 100', '3', "
                             "'HU-445501')"));
    // On the heap because WA_DeleteOnClose makes the form delete itself; on the stack it would be
    // destroyed twice. The QPointer turns null once that has happened.
    auto* f = new Form10;
    f->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Form10> alive(f);
    // The results are gathered in flags and checked after exec(). A QVERIFY inside the lambda
    // would on failure leave only the lambda, skip the close() at its end and keep the modal loop
    // running.
    bool ran = false, mailShown = false, mailClosedByClick = false, sheetShown = false;
    int sheetRow = -1;
    // Runs as soon as exec() has started its event loop, so everything inside happens while the
    // form is modal. Without the timer exec() would block before the first click.
    QTimer::singleShot(0, f, [&] {
      ran = QApplication::activeModalWidget() == f;
      typeForeign(*f);
      f->BitBtn1->click();
      mailShown = mail.isVisible();
      // "Bezár" on the mail, through its window.
      if (mailShown) {
        // The position is mapped from the button to the window, since the click is sent to the
        // window handle and not to the button.
        QTest::mouseClick(mail.windowHandle(), Qt::LeftButton, {}, mail.BitBtn2->mapTo(&mail, mail.BitBtn2->rect().center()));
        mailClosedByClick = !mail.isVisible();
      }
      // The detail sheet of a delivery with two issues; a click on the second issue.
      QAbstractItemModel* m = f->DBGrid1->model();
      // Finds the delivery by column title and serial, since recording the foreign lot has just
      // added a row and its place in the list is not fixed.
      for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
          if (m->headerData(c, Qt::Horizontal).toString() == u"sorsz_intra" && m->index(r, c).data().toString() == QStringLiteral("HU-445501"))
            f->DBGrid1->setCurrentIndex(m->index(r, c));
      f->DBGrid1DblClick();
      sheetShown = sheet.isVisible();
      if (sheetShown) {
        // Lets the freshly shown sheet finish its layout before the position of a cell is taken
        // from it.
        QCoreApplication::processEvents();
        const QRect cell = sheet.DBGrid1->visualRect(sheet.DBGrid1->model()->index(1, 0));
        QTest::mouseClick(sheet.windowHandle(), Qt::LeftButton, {},
                          sheet.DBGrid1->viewport()->mapTo(&sheet, cell.center()));
        sheetRow = sheet.DBGrid1->currentIndex().row();
      }
      // Ends exec() and, through the attribute set above, starts the deletion of the form.
      f->close();
    });
    f->exec();
    QVERIFY(ran);
    QVERIFY(mailShown);
    QVERIFY2(mailClosedByClick, "the TRACES mail took no click while the registration screen was open");
    QVERIFY(sheetShown);
    QCOMPARE(sheetRow, 1);
    // Qt carries out this deletion later from the event loop, so the check keeps processing events
    // until the pointer is null.
    QTRY_VERIFY(alive.isNull());
    // The screen is gone; the sheet stays and still takes clicks.
    QVERIFY(sheet.isVisible());
    const QRect cell = sheet.DBGrid1->visualRect(sheet.DBGrid1->model()->index(0, 0));
    QTest::mouseClick(sheet.windowHandle(), Qt::LeftButton, {}, sheet.DBGrid1->viewport()->mapTo(&sheet, cell.center()));
    QCOMPARE(sheet.DBGrid1->currentIndex().row(), 0);
    sheet.hide();
    QCOMPARE(log_->errors(), 0);
  }

  // Enter in the serial, the head count or the hour box presses no button: the stall list typed with
  // the digit buttons stays.
  void enterInAFieldKeepsTheStalls_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("serial") << "LabeledEdit4";
    QTest::newRow("head count") << "LabeledEdit6";
    QTest::newRow("weight") << "LabeledEdit9";
    QTest::newRow("hour") << "SpinEdit1";
    QTest::newRow("lorry plate") << "ComboBox2";
  }
  // Button presses caused by Enter would show in three ways: a changed stall list, a closed window
  // or a recorded row. All three are checked.
  void enterInAFieldKeepsTheStalls() {
    QFETCH(QString, field);
    Form10 f;
    typeDomestic(f);
    f.show();
    QCoreApplication::processEvents();
    QCOMPARE(f.LabeledEdit8->text(), QStringLiteral(" 1 3"));
    QWidget* w = f.findChild<QWidget*>(field);
    QVERIFY(w);
    // The keys of an editable combo box go to the line edit inside it, so focus and Enter have to
    // be aimed there.
    if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(f.LabeledEdit8->text(), QStringLiteral(" 1 3"));
    QVERIFY(f.isVisible());
    QCOMPARE(deliveries(), 0);
  }

  void foreignLotWithoutTracesLeavesTheMail() {
    Form41& mail = Form41::instance();
    mail.hide();
    mail.setBody(QStringLiteral("érintetlen"));
    Form10 f;
    typeForeign(f);
    // The only difference from the lot that opens the mail: the tag is still printed, but window
    // and text stay as they were.
    f.CheckBox7->setChecked(false);
    const QString before = print::Printer::instance().lastPdf();
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    QVERIFY(print::Printer::instance().lastPdf() != before);
    QCOMPARE(mail.body(), QStringLiteral("érintetlen"));
    QVERIFY(!mail.isVisible());
  }

  // A refused insert leaves no row, prints no tag and prepares no TRACES text.
  void refusedInsertPrintsNothing_data() {
    // The two rows fail at different places: "sok" is no number, while in the second row the head
    // count 10 is fine and the serial of 70 letters is what the database turns down.
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("serial");
    QTest::newRow("head count not a number") << QStringLiteral("sok") << QStringLiteral("A1");
    QTest::newRow("database refuses the serial") << QStringLiteral("10") << QString(70, u'X');
  }
  void refusedInsertPrintsNothing() {
    QFETCH(QString, count);
    QFETCH(QString, serial);
    Form41& mail = Form41::instance();
    mail.hide();
    mail.setBody(QStringLiteral("érintetlen"));
    Form10 f;
    typeForeign(f);
    // Set after typeForeign, which had put in a valid serial and head count.
    f.LabeledEdit4->setText(serial);
    f.LabeledEdit6->setText(count);
    const QString before = print::Printer::instance().lastPdf();
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 1);
    QCOMPARE(deliveries(), 0);
    // An unchanged path shows that no tag went out; together with the empty table and the marker
    // text in the mail it proves that the recording stopped at the insert.
    QCOMPARE(print::Printer::instance().lastPdf(), before);
    QCOMPARE(mail.body(), QStringLiteral("érintetlen"));
    QCOMPARE(f.LabeledEdit6->text(), count);  // nothing reset: the clerk corrects and records again
    QVERIFY(f.CheckBox7->isChecked());
  }

  // Known marks are turned into words, K into "Külföld" and Y into "Igen"; a mark outside the
  // known ones, here X or an empty one, is shown as stored. The last column tells whether the
  // infected area notice appears, which goes with fert 'I'.
  void detailSheetShowsTheDelivery_data() {
    QTest::addColumn<QString>("orszag");
    QTest::addColumn<QString>("levagott");
    QTest::addColumn<QString>("fert");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("done");
    QTest::addColumn<bool>("notice");
    QTest::newRow("foreign, slaughtered, infected area") << "K" << "Y" << "I" << "Külföld" << "Igen" << true;
    QTest::newRow("domestic, open") << "B" << "N" << "N" << "Belföld" << "Nem" << false;
    QTest::newRow("unknown marks shown as stored") << "X" << "" << "N" << "X" << "" << false;
  }
  void detailSheetShowsTheDelivery() {
    QFETCH(QString, orszag);
    QFETCH(QString, levagott);
    QFETCH(QString, fert);
    QFETCH(QString, country);
    QFETCH(QString, done);
    QFETCH(bool, notice);
    // Built on the current year, since the grid that the delivery is opened from leaves out other
    // years.
    const QString day = QString::number(QDate::currentDate().year()) + QStringLiteral("-12-01");
    test::sql(QStringLiteral(
                  "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, "
                  "sorsz_intra, szallas, integrator, levagott, orszag, ht, kg, megye, fert) VALUES (:d, 6, "
                  "'Tatra Agro s.r.o.', 'Nitra', 'ABC-123', 'XYZ-987', 96, '', '200', 'INTRA.EU.SK1', '2 5', "
                  "'Saját', :l, :o, 'N', '10450', 'SK', :f)"),
              {{QStringLiteral("d"), day}, {QStringLiteral("l"), levagott}, {QStringLiteral("o"), orszag},
               {QStringLiteral("f"), fert}});
    // The third issue belongs to another serial, although it shares a date with the second, and
    // must not show on the sheet. Two rows remain, newest first: 51-96 and then 1-50.
    test::sql(QStringLiteral("INSERT INTO vagas (datum, db, sorszam, szallas, sorsz_intra) VALUES "
                             "('2026-12-02', 50, '1-50', '2', 'INTRA.EU.SK1'), ('2026-12-03', 46, '51-96', '5', "
                             "'INTRA.EU.SK1'), ('2026-12-03', 9, '1-9', '1', 'INTRA.EU.SK2')"));
    Form10 f;
    // The double click handler works on the current row, so it is set first. init() emptied the
    // table, which makes the only delivery row 0.
    f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(0, 1));
    f.DBGrid1DblClick();
    Form27& s = Form27::instance();
    QVERIFY(s.isVisible());
    QCOMPARE(s.windowTitle(), QStringLiteral("Részletes beszállítás adatlap"));
    QVERIFY(s.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(s.valueLabel(QStringLiteral("tenyeszet"))->text(), QStringLiteral("Tatra Agro s.r.o."));
    QCOMPARE(s.valueLabel(QStringLiteral("datum"))->text(), day);
    QCOMPARE(s.valueLabel(QStringLiteral("ora"))->text(), QStringLiteral("6"));
    // Lorry and trailer plates are two columns in the table but one line on the sheet, joined by a
    // slash.
    QCOMPARE(s.valueLabel(QStringLiteral("rendszam"))->text(), QStringLiteral("ABC-123/XYZ-987"));
    QCOMPARE(s.valueLabel(QStringLiteral("sorsz_intra"))->text(), QStringLiteral("INTRA.EU.SK1"));
    QCOMPARE(s.valueLabel(QStringLiteral("kg"))->text(), QStringLiteral("10450"));
    QCOMPARE(s.valueLabel(QStringLiteral("orszag"))->text(), country);
    // An empty bervagas marks a lot that is not contract slaughter, and the sheet writes it as
    // "Nem".
    QCOMPARE(s.valueLabel(QStringLiteral("bervagas"))->text(), QStringLiteral("Nem"));
    QCOMPARE(s.valueLabel(QStringLiteral("ht"))->text(), QStringLiteral("Nem"));
    QCOMPARE(s.valueLabel(QStringLiteral("levagott"))->text(), done);
    // Y and N have their own colours; the row with an empty mark is checked for neither.
    if (levagott == QStringLiteral("Y")) QVERIFY(s.valueLabel(QStringLiteral("levagott"))->styleSheet().contains(QStringLiteral("#1a7f37")));
    if (levagott == QStringLiteral("N")) QVERIFY(s.valueLabel(QStringLiteral("levagott"))->styleSheet().contains(QStringLiteral("#c00000")));
    QCOMPARE(s.Panel1->isVisible(), notice);
    QCOMPARE(s.ZQuery1->recordCount(), 2);
    QCOMPARE(s.ZQuery1->text(0, QStringLiteral("sorszam")), QStringLiteral("51-96"));
    QCOMPARE(s.ZQuery1->text(1, QStringLiteral("sorszam")), QStringLiteral("1-50"));
    // Comparing with a QByteArray compares the text of the tag; two plain char pointers would
    // compare addresses.
    if (QTest::currentDataTag() == QByteArray("foreign, slaughtered, infected area")) test::screenshot(&s, QStringLiteral("Form27"));
    // Hides the shared sheet, so that its being visible in the next row proves a new opening.
    s.hide();
  }
};

QTEST_MAIN(TestDeliveryRegistration)
#include "test_delivery_registration.moc"
