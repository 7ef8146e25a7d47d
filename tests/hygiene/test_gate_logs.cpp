// The gate and personnel logs: Form25 with Form32, Form31 with Form33, the dirty-zone gates Form26 and
// Form28 — what is written, the lists, the pick-list dialogs, the time-spent choice, the delivery filter
// and the checks before a dirty-zone visit is written.
#include <QDateEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/editable_grid.h"
#include "fixtures.h"
#include "hygiene/clean_zone_gate.h"
#include "hygiene/dirty_zone_gate.h"
#include "hygiene/gate_parts.h"
#include "hygiene/personnel_entrance.h"
#include "hygiene/stunning_checks.h"

using namespace vp::hygiene;

namespace {
// Runs `fill` on the modal dialog that the next call opens.
void onNextDialog(std::function<void(QWidget*)> fill) {
  // The zero timer fires only once an event loop runs, and that is the loop the modal dialog
  // starts. So this must be called before the click that opens the dialog. `fill` is captured by
  // copy because the parameter is gone by the time the timer fires.
  QTimer::singleShot(0, [fill] {
    QWidget* d = QApplication::activeModalWidget();
    // A failed QVERIFY returns from this lambda only. It keeps `fill` from getting a null dialog
    // and marks the test as failed, but the calling test function runs on.
    QVERIFY(d);
    fill(d);
  });
}
// Types into a grid cell as a person does and presses Enter.
void typeCell(vp::EditableGrid* g, int row, const QString& field, const QString& text) {
  QLineEdit* ed = fx::openCellEditor(g, row, field);
  QVERIFY(ed);
  // insert() replaces only selected text and otherwise adds at the cursor, so the exact comparison
  // with the typed word in editableLists also needs the old content to be selected or absent when
  // the editor is handed over.
  ed->insert(text);
  QTest::keyClick(ed, Qt::Key_Return);
}
// The index counts from zero while the hours count from one: item 0 adds one hour and item 3 adds
// four.
QRadioButton* timeItem(QWidget* screen, int i) {
  return fx::child<QRadioButton>(screen, qPrintable(QStringLiteral("RadioGroup1Item%1").arg(i)));
}
}  // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, while
// initTestCase() runs once. The cases share the database and the random source of Form56 and
// nothing else. A case fills its tables with SQL or fx::addDelivery, drives a screen through its
// named widgets, then reads both the widgets and the tables back.
class TestGateLogs : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { VP_TRY(vp::test::setUpDatabase()); }
  // The source is static, so the one editableLists installs would outlive its form and reach later
  // cases. cleanup() also runs after a failed case, which a reset at the end of the test body
  // would not.
  void cleanup() { Form56::setRandomSource({}); }
  void init() {
    // The cases compare absolute row counts, so each must start from empty tables. A table that a
    // new case writes to has to be added here, or its rows leak into the next data row.
    VP_TRY(vp::test::truncate({QStringLiteral("kabito"), QStringLiteral("tszemelyek"), QStringLiteral("tszemelyeknev"), QStringLiteral("tceg"),
                               QStringLiteral("trendszam"), QStringLiteral("tisztaovezeti"),
                               QStringLiteral("szennyesbelfold"), QStringLiteral("szennyeskulfold"),
                               QStringLiteral("beszallitasok")}));
  }

  // Two identical visits are two rows; the list shows them newest first, without the key column.
  void personnelVisitsRecorded() {
    vp::test::sql(QStringLiteral("INSERT INTO tszemelyeknev (nev) VALUES ('Kiss Anna'), ('Nagy Béla')"));
    // This visit is one day older than those recorded below, so in a list with the newest first it
    // must end up at index 2, under the two new rows.
    vp::test::sql(QStringLiteral("INSERT INTO tszemelyek (datum,nev,erkezes,tavozas) "
                                 "VALUES ('2026-12-15','Régi Ember','06:00','14:00')"));
    vp::test::MessageLog log;
    Form25 f;
    QCOMPARE(fx::child<QDateEdit>(&f, "DateTimePicker1")->date(), QDate::currentDate());
    QCOMPARE(fx::combo(&f, "DBLookupComboBox1")->count(), 2);
    fx::child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 12, 16));
    fx::combo(&f, "DBLookupComboBox1")->setCurrentText(QStringLiteral("Nagy Béla"));
    fx::combo(&f, "ComboBox1")->setCurrentText(QStringLiteral("07"));
    fx::combo(&f, "ComboBox2")->setCurrentText(QStringLiteral("30"));
    fx::combo(&f, "ComboBox3")->setCurrentText(QStringLiteral("15"));
    fx::combo(&f, "ComboBox4")->setCurrentText(QStringLiteral("10"));
    fx::click(&f, "Button1");
    // The second press works on an untouched form, so the fields must keep their values after a
    // record. The query below then has to find the same visit twice, which a uniqueness rule on
    // the visit would prevent.
    fx::click(&f, "Button1");
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // Each time is put together from two boxes: 07 and 30 give the arrival 07:30, 15 and 10 give
    // the departure 15:10.
    QCOMPARE(fx::rows(QStringLiteral("SELECT datum,nev,erkezes,tavozas FROM tszemelyek WHERE nev='Nagy Béla'")),
             (QStringList{QStringLiteral("2026-12-16|Nagy Béla|07:30|15:10"),
                          QStringLiteral("2026-12-16|Nagy Béla|07:30|15:10")}));
    QTableView* g = fx::grid(&f, "DBGrid1");
    QCOMPARE(fx::columns(g), (QStringList{"datum", "nev", "erkezes", "tavozas"}));
    QCOMPARE(g->model()->rowCount(), 3);
    QCOMPARE(fx::cell(g, 0, QStringLiteral("nev")), QStringLiteral("Nagy Béla"));
    QCOMPARE(fx::cell(g, 2, QStringLiteral("nev")), QStringLiteral("Régi Ember"));
    vp::test::screenshot(&f, QStringLiteral("Form25"));
  }

  // The logs corrected in place: each screen's list is an editable grid keyed by the hidden ID, with the
  // navigator buttons of its screen. Two identical visits recorded are two rows, the newer on top and
  // highlighted; an edit of one of them changes that one only; a delete in the grid removes one and
  // leaves the other; a correction still pending when the screen closes is written.
  void editableLists_data() {
    // One body serves three screens. `record` is the object name of the button that writes a row,
    // `shown` the exact column order of the grid, `field` the column that gets corrected, and
    // `buttons` the complete navigator set, so an extra button fails as well as a missing one.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("buttons");
    using N = vp::DBNavigator;
    QTest::newRow("Form25") << "Form25" << "Button1" << "tszemelyek"
                            << QStringList{"datum", "nev", "erkezes", "tavozas"} << "nev"
                            << int(N::Delete | N::Post | N::Cancel | N::Refresh);
    QTest::newRow("Form31") << "Form31" << "Button1" << "tisztaovezeti"
                            << QStringList{"datum", "ceg", "rendszam", "erkezes", "tavozas"} << "rendszam"
                            << int(N::Delete | N::Post | N::Cancel | N::Refresh);
    // This is the one row whose navigator has Insert and Edit, and it has no Cancel; the other two
    // screens add rows through their record button alone.
    QTest::newRow("Form56") << "Form56" << "BitBtn2" << "kabito"
                            << QStringList{"datum", "frekvencia", "feszultseg", "aramer", "fenyhang", "kabmertek"}
                            << "feszultseg" << int(N::Insert | N::Delete | N::Edit | N::Post | N::Refresh);
  }
  void editableLists() {
    QFETCH(QString, screen);
    QFETCH(QString, record);
    QFETCH(QString, table);
    QFETCH(QStringList, shown);
    QFETCH(QString, field);
    QFETCH(int, buttons);
    vp::test::sql(QStringLiteral("INSERT INTO tszemelyeknev (nev) VALUES ('Kiss Anna')"));
    vp::test::sql(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('Alfa Kft.')"));
    vp::test::sql(QStringLiteral("INSERT INTO trendszam (rendszam) VALUES ('AAA-111')"));
    // Form56 prepares voltage and current again after each record. A source that always answers 0
    // gives the lowest values each time, 225 and 1.20, and so makes the two recorded rows
    // identical as the test needs.
    Form56::setRandomSource([](int) { return 0; });
    vp::test::MessageLog log;
    std::unique_ptr<QDialog> f;
    // A new data row needs its own line here: with no match `f` stays null, and it is dereferenced
    // right after.
    if (screen == QLatin1String("Form25")) f = std::make_unique<Form25>();
    if (screen == QLatin1String("Form31")) f = std::make_unique<Form31>();
    if (screen == QLatin1String("Form56")) f = std::make_unique<Form56>();
    // findChild() returns null for a box the screen does not have, and that box is skipped. Index
    // 0 picks the entry seeded above, so that the record has a name, company or plate.
    for (const char* box : {"DBLookupComboBox1", "DBLookupComboBox2"})
      if (auto* c = f->findChild<QComboBox*>(QLatin1String(box))) c->setCurrentIndex(0);
    f->show();
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    fx::click(f.get(), qPrintable(record));
    fx::click(f.get(), qPrintable(record));
    QCOMPARE(fx::scalar(countSql).toInt(), 2);
    auto* g = fx::child<vp::EditableGrid>(f.get(), "DBGrid1");
    QCOMPARE(fx::columns(g), shown);
    QCOMPARE(g->rowCount(), 2);
    // The rows are equal in every visible column, so the hidden ID is the only way to tell which
    // is newer. The higher one must be on top.
    QVERIFY(g->rowId(0) > g->rowId(1));
    QCOMPARE(g->currentRowIndex(), 0);  // the visit just recorded
    auto* nav = fx::child<vp::DBNavigator>(f.get(), "DBNavigator1");
    QCOMPARE(int(nav->buttons()), buttons);
    // An edit of the older of the two identical rows.
    const qint64 older = g->rowId(1);
    // The old value is kept because the untouched twin must still hold it. Counting rows with
    // `was` after the edit must give 1; a result of 0 would mean the update had matched on content
    // instead of the key.
    const QString was = fx::cell(g, 1, field);
    typeCell(g, 1, field, QStringLiteral("JAVÍTOTT"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // The comparison is retried for a while, so the write may also happen a little later in the
    // event loop. Table and column names are pasted into the text because SQL parameters can stand
    // for values only.
    QTRY_COMPARE(fx::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(field, table).arg(older)).toString(),
                 QStringLiteral("JAVÍTOTT"));
    QCOMPARE(fx::scalar(countSql + QStringLiteral(" WHERE %1 = :v").arg(field), {{QStringLiteral("v"), was}}).toInt(), 1);
    // A delete of the edited one after the question; the other stays.
    g->selectId(older);
    // No answer is queued here and the row still goes, so the message log's default reply confirms
    // the question. The refusal further down has to queue its No first.
    nav->button(vp::DBNavigator::Delete)->click();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown.first().text, QStringLiteral("Törli a kijelölt sort?"));
    QCOMPARE(fx::scalar(countSql).toInt(), 1);
    // The survivor must hold the old value. The total of 1 alone would also be right if the wrong
    // twin had been deleted.
    QCOMPARE(fx::scalar(countSql + QStringLiteral(" WHERE %1 = :v").arg(field), {{QStringLiteral("v"), was}}).toInt(), 1);
    QCOMPARE(g->rowCount(), 1);
    // "No" keeps the last one.
    log.answers.push_back(QMessageBox::No);
    nav->button(vp::DBNavigator::Delete)->click();
    QCOMPARE(fx::scalar(countSql).toInt(), 1);
    // A correction left pending is written when the screen is closed with Escape.
    g->setCurrentValue(field, QStringLiteral("UTOLSÓ"));
    // The key goes to the dialog and not to a cell, so it closes the screen, as QDialog does on
    // Escape, and does not act on the cell. The pending value was set without a post, so closing
    // is what has to write it.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(fx::scalar(QStringLiteral("SELECT %1 FROM %2").arg(field, table)).toString(), QStringLiteral("UTOLSÓ"));
    // The two messages are the two delete questions; writing the pending correction on closing
    // adds none.
    QCOMPARE(log.count(), 2);
  }

  // A new name appears in the open screen's list at once and is chosen; an empty one is refused.
  void newNameWithoutReopening() {
    vp::test::sql(QStringLiteral("INSERT INTO tszemelyeknev (nev) VALUES ('Kiss Anna')"));
    vp::test::MessageLog log;
    Form25 f;
    onNextDialog([](QWidget* d) {
      QCOMPARE(d->objectName(), QStringLiteral("Form32"));
      QCOMPARE(d->windowTitle(), QStringLiteral("Új név rögzítése:"));
      vp::test::screenshot(d, QStringLiteral("Form32"));
      // Blanks alone count as empty: the text is trimmed before the check, the name is refused and
      // the dialog stays open for another try.
      fx::edit(d, "LabeledEdit1")->setText(QStringLiteral("   "));
      fx::click(d, "BitBtn1");
      QVERIFY(d->isVisible());
      fx::edit(d, "LabeledEdit1")->setText(QStringLiteral("  Ádám Zoltán \t"));
      // The accepted name has to close Form32 by itself. Nothing else in this lambda does, and the
      // click that opened the dialog returns only when the dialog ends.
      fx::click(d, "BitBtn1");
    });
    fx::click(&f, "BitBtn1");
    QCOMPARE(log.count(), 2);
    QVERIFY(log.shown.at(0).text.contains(QStringLiteral("Üres név")));
    QCOMPARE(log.shown.at(1).text, QStringLiteral("\"Ádám Zoltán\" személy felvételre került."));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM tszemelyeknev")).toInt(), 2);
    QComboBox* names = fx::combo(&f, "DBLookupComboBox1");
    QCOMPARE(names->count(), 2);
    // The later name comes first, so the list is not in order of insertion. Plain code-point order
    // would fail too, since it puts Á after K.
    QCOMPARE(names->itemText(0), QStringLiteral("Ádám Zoltán"));
    QCOMPARE(names->currentText(), QStringLiteral("Ádám Zoltán"));
  }

  // Form33: the new company is chosen in its box, the plate box keeps its choice, and the other way round;
  // empty entries are refused; the dialog stays open.
  void newCompanyAndPlate() {
    vp::test::sql(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('Alfa Kft.')"));
    vp::test::sql(QStringLiteral("INSERT INTO trendszam (rendszam) VALUES ('AAA-111'), ('BBB-222')"));
    vp::test::MessageLog log;
    Form31 f;
    QComboBox* ceg = fx::combo(&f, "DBLookupComboBox1");
    QComboBox* rsz = fx::combo(&f, "DBLookupComboBox2");
    ceg->setCurrentText(QStringLiteral("Alfa Kft."));
    rsz->setCurrentText(QStringLiteral("BBB-222"));
    // Capturing by reference is sound because the lambda runs inside the click below, while `f`,
    // `ceg` and `rsz` are still alive.
    onNextDialog([&](QWidget* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Új Cégnév vagy Rendszám felvitele"));
      fx::click(d, "BitBtn1");
      fx::click(d, "BitBtn2");
      fx::edit(d, "LabeledEdit1")->setText(QStringLiteral(" Béta Zrt. "));
      fx::click(d, "BitBtn1");
      // The boxes are read while the dialog is still open, so Form31 must be updated at each save
      // and not only after the dialog returns.
      QCOMPARE(ceg->currentText(), QStringLiteral("Béta Zrt."));
      QCOMPARE(rsz->currentText(), QStringLiteral("BBB-222"));
      fx::edit(d, "LabeledEdit2")->setText(QStringLiteral("CCC-333"));
      fx::click(d, "BitBtn2");
      QCOMPARE(rsz->currentText(), QStringLiteral("CCC-333"));
      QCOMPARE(ceg->currentText(), QStringLiteral("Béta Zrt."));
      QVERIFY(d->isVisible());
      vp::test::screenshot(d, QStringLiteral("Form33"));
      // Neither button closes Form33, so without this call the click that opened it would never
      // return.
      d->close();
    });
    fx::click(&f, "BitBtn1");
    QCOMPARE(log.count(), 4);
    QVERIFY(log.shown.at(0).text.contains(QStringLiteral("Üres cégnév")));
    QVERIFY(log.shown.at(1).text.contains(QStringLiteral("Üres rendszám")));
    QCOMPARE(log.shown.at(2).text, QStringLiteral("\"Béta Zrt.\" CÉG felvételre került."));
    QCOMPARE(log.shown.at(3).text, QStringLiteral("\"CCC-333\" RENDSZÁM felvételre került."));
    QCOMPARE(ceg->count(), 2);
    QCOMPARE(rsz->count(), 3);
    fx::child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 12, 16));
    fx::click(&f, "Button1");
    // The hour and minute boxes were never touched, so the row shows their starting value: 00:00
    // for both arrival and departure.
    QCOMPARE(fx::rows(QStringLiteral("SELECT datum,ceg,rendszam,erkezes,tavozas FROM tisztaovezeti")),
             QStringList{QStringLiteral("2026-12-16|Béta Zrt.|CCC-333|00:00|00:00")});
    vp::test::screenshot(&f, QStringLiteral("Form31"));
  }

  // "+N óra" wraps past midnight onto the next day's hour on the clean-zone screen; the choice stays
  // marked there and pressing it again changes nothing.
  void cleanZoneTimeSpent_data() {
    QTest::addColumn<QString>("hour");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("departure");
    QTest::newRow("8 + 2") << "08" << 1 << "10";
    // Item 3 adds four hours: 21 + 4 = 25, and 25 - 24 = 1, written with two digits as 01.
    QTest::newRow("21 + 4 wraps") << "21" << 3 << "01";
    QTest::newRow("23 + 1 wraps") << "23" << 0 << "00";
  }
  void cleanZoneTimeSpent() {
    QFETCH(QString, hour);
    QFETCH(int, item);
    QFETCH(QString, departure);
    vp::test::MessageLog log;
    Form31 f;
    f.show();
    fx::combo(&f, "ComboBox1")->setCurrentText(hour);
    fx::combo(&f, "ComboBox2")->setCurrentText(QStringLiteral("40"));
    QTest::mouseClick(timeItem(&f, item), Qt::LeftButton);
    QCOMPARE(fx::combo(&f, "ComboBox3")->currentText(), departure);
    QCOMPARE(fx::combo(&f, "ComboBox4")->currentText(), QStringLiteral("40"));
    QVERIFY(timeItem(&f, item)->isChecked());
    // The item is still checked, so a second click on it is no new choice. The 12 set by hand must
    // stay; in the first data row a recalculation would put 10 back.
    fx::combo(&f, "ComboBox3")->setCurrentText(QStringLiteral("12"));
    QTest::mouseClick(timeItem(&f, item), Qt::LeftButton);
    QCOMPARE(fx::combo(&f, "ComboBox3")->currentText(), QStringLiteral("12"));
    QCOMPARE(log.count(), 0);
    f.close();
  }

  void departureHourWraps_data() {
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("departure");
    QTest::newRow("7 one digit") << "7" << 0 << "08";
    QTest::newRow("21 + 4") << "21" << 3 << "01";
    QTest::newRow("20 + 4") << "20" << 3 << "00";
    // 19 + 4 = 23 is the last sum that stays on the same day; the row above, 20 + 4 = 24, already
    // has to become 00.
    QTest::newRow("19 + 4") << "19" << 3 << "23";
  }
  void departureHourWraps() {
    QFETCH(QString, arrival);
    QFETCH(int, item);
    QFETCH(QString, departure);
    QCOMPARE(departureHour(arrival, item), departure);
  }

  // The dirty-zone lists: the screen's own country, filtered by year, month and day.
  void deliveryFilter_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("everything") << "" << QStringList{"2026-12-14", "2026-11-30", "2025-12-14"};
    QTest::newRow("year") << "2026" << QStringList{"2026-12-14", "2026-11-30"};
    QTest::newRow("month") << "2026-11" << QStringList{"2026-11-30"};
    QTest::newRow("day") << "2025-12-14" << QStringList{"2025-12-14"};
    QTest::newRow("nothing") << "2024" << QStringList{};
  }
  void deliveryFilter() {
    QFETCH(QString, period);
    QFETCH(QStringList, dates);
    for (const char* d : {"2026-12-14", "2026-11-30", "2025-12-14"}) {
      fx::Delivery b;
      b.datum = QString::fromLatin1(d);
      fx::addDelivery(b);
      // Each home delivery gets a foreign one dated 2026-12-01. If Form26 lost its country
      // condition, that date would turn up in the unfiltered and the 2026 rows.
      fx::Delivery k = b;
      k.orszag = QStringLiteral("K");
      k.datum = QStringLiteral("2026-12-01");
      fx::addDelivery(k);
    }
    vp::test::MessageLog log;
    Form26 f;
    fx::edit(&f, "LabeledEdit1")->setText(period);
    fx::click(&f, "Button1");
    QTableView* g = fx::grid(&f, "DBGrid1");
    QStringList got;
    for (int r = 0; r < g->model()->rowCount(); ++r) got << fx::cell(g, r, QStringLiteral("datum"));
    // The whole list is compared, so the order, newest first, is checked along with the selection.
    QCOMPARE(got, dates);
    QCOMPARE(log.count(), 0);
  }

  // Enter on Form28 filters the foreign deliveries wherever it is pressed and never records; on Form26
  // Enter filters on "Mehet" only.
  void enterFilters() {
    fx::Delivery b;
    fx::addDelivery(b);
    fx::Delivery k;
    k.orszag = QStringLiteral("K");
    k.datum = QStringLiteral("2026-12-10");
    fx::addDelivery(k);
    k.datum = QStringLiteral("2026-11-10");
    fx::addDelivery(k);
    vp::test::MessageLog log;
    {
      Form28 f;
      f.show();
      QTableView* g = fx::grid(&f, "DBGrid1");
      QCOMPARE(g->model()->rowCount(), 2);
      // A picked delivery gives Button2 something to write, so an Enter that pressed it by mistake
      // would show up in szennyeskulfold.
      fx::clickRow(g, 0);
      fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("2026-11"));
      QTest::keyClick(fx::edit(&f, "LabeledEdit1"), Qt::Key_Return);
      QCOMPARE(g->model()->rowCount(), 1);
      QCOMPARE(fx::cell(g, 0, QStringLiteral("orszag")), QStringLiteral("K"));
      fx::edit(&f, "LabeledEdit1")->clear();
      fx::button(&f, "Button2")->setFocus();
      // A focused button in a dialog normally takes Return as a click. Here the key must run the
      // filter instead: the emptied period brings back both rows and nothing is recorded.
      QTest::keyClick(fx::button(&f, "Button2"), Qt::Key_Return);
      QCOMPARE(g->model()->rowCount(), 2);
      // Key_Enter is the keypad key, a different code from Key_Return, so the screen has to handle
      // both.
      QTest::keyClick(fx::edit(&f, "LabeledEdit5"), Qt::Key_Enter);
      QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM szennyeskulfold")).toInt(), 0);
      QCOMPARE(log.count(), 0);
      f.close();
    }
    {
      Form26 f;
      f.show();
      QTableView* g = fx::grid(&f, "DBGrid1");
      fx::edit(&f, "LabeledEdit1")->setText(QStringLiteral("2025"));
      QTest::keyClick(fx::edit(&f, "LabeledEdit1"), Qt::Key_Return);
      // The row is still listed although it does not match 2025, which shows that Enter in the
      // field did not filter. Enter on the button then leaves no row.
      QCOMPARE(g->model()->rowCount(), 1);
      QTest::keyClick(fx::button(&f, "Button1"), Qt::Key_Return);
      QCOMPARE(g->model()->rowCount(), 0);
      f.close();
    }
  }

  // Picking a delivery: the hour gets its leading zero; a delivery with no hour empties the field and
  // cannot be written until an hour is typed; the row written carries the delivery's date and place.
  void pickAndRecord() {
    // The fixed row numbers used below rest on these dates: newest first puts `nine` at 0, `none`
    // at 1 and `seven` at 2.
    fx::Delivery nine;
    nine.ora = 9;
    nine.datum = QStringLiteral("2026-12-15");
    nine.rendszam = QStringLiteral("NIN-909");
    fx::addDelivery(nine);
    fx::Delivery none;
    none.sorsz = QStringLiteral("NO-HOUR");
    none.datum = QStringLiteral("2026-12-14");
    none.cim = QStringLiteral("Békéscsaba");
    fx::addDelivery(none);
    vp::test::sql(QStringLiteral("UPDATE beszallitasok SET ora = NULL WHERE sorsz_intra = 'NO-HOUR'"));
    fx::Delivery seven;
    seven.ora = 7;
    seven.datum = QStringLiteral("2026-12-13");
    fx::addDelivery(seven);
    vp::test::MessageLog log;
    Form26 f;
    f.show();
    QTableView* g = fx::grid(&f, "DBGrid1");
    QCOMPARE(fx::edit(&f, "LabeledEdit6")->text(), QStringLiteral("00"));
    fx::click(&f, "Button2");
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown.first().text, QStringLiteral("Válassz beszállítást a lenti listából!"));
    fx::clickRow(g, 2);
    QCOMPARE(fx::edit(&f, "LabeledEdit6")->text(), QStringLiteral("07"));
    fx::clickRow(g, 0);
    QCOMPARE(fx::edit(&f, "LabeledEdit6")->text(), QStringLiteral("09"));
    QCOMPARE(fx::edit(&f, "LabeledEdit5")->text(), QStringLiteral("NIN-909"));
    QCOMPARE(fx::edit(&f, "LabeledEdit7")->text(), QStringLiteral("40"));
    fx::clickRow(g, 1);
    // A missing hour must give an empty field, neither the starting 00 nor the 09 left by the
    // previous pick, since either would pass as a real arrival time.
    QCOMPARE(fx::edit(&f, "LabeledEdit6")->text(), QString());
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("Békéscsaba"));
    log.clear();
    fx::click(&f, "Button2");
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.shown.first().text.contains(QStringLiteral("Óra (érkezés)")), qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM szennyesbelfold")).toInt(), 0);
    fx::edit(&f, "LabeledEdit6")->setText(QStringLiteral("6"));
    // The arrival minute also sets the departure minute, so the row below gets 08:20 although
    // ComboBox3 is never set directly. The single digit 6 is accepted, stored as 06:20 and shown
    // as 06 afterwards.
    fx::combo(&f, "ComboBox1")->setCurrentText(QStringLiteral("20"));
    QCOMPARE(fx::combo(&f, "ComboBox3")->currentText(), QStringLiteral("20"));  // the minute link
    fx::combo(&f, "ComboBox2")->setCurrentText(QStringLiteral("08"));
    log.clear();
    fx::click(&f, "Button2");
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::rows(QStringLiteral("SELECT datum,helyseg,rendszam,erkezes,tavozas FROM szennyesbelfold")),
             QStringList{QStringLiteral("2026-12-14|Békéscsaba|ABC-123|06:20|08:20")});
    QCOMPARE(fx::edit(&f, "LabeledEdit6")->text(), QStringLiteral("06"));
    QTableView* list = fx::grid(&f, "DBGrid2");
    QCOMPARE(list->model()->rowCount(), 1);
    vp::test::screenshot(&f, QStringLiteral("Form26"));
    f.close();
    // Closing empties the seven edits.
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QString());
  }

  // A malformed date or time is refused with a message naming the field; nothing is written.
  void refusesMalformedVisit_data() {
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("depHour");
    QTest::addColumn<QString>("field");
    // Each row has one bad value and the rest well formed, so the message can only name that
    // field. 2026-02-30 has the right shape but is not in the calendar, and hour 24 is one past
    // the last valid hour.
    QTest::newRow("day first") << "14.12.2026" << "08" << "00" << "10" << "Beérkezés dátuma";
    QTest::newRow("no such day") << "2026-02-30" << "08" << "00" << "10" << "Beérkezés dátuma";
    QTest::newRow("hour 24") << "2026-12-14" << "24" << "00" << "10" << "Óra (érkezés)";
    QTest::newRow("hour text") << "2026-12-14" << "8h" << "00" << "10" << "Óra (érkezés)";
    QTest::newRow("minute 60") << "2026-12-14" << "08" << "60" << "10" << "Perc (érkezés)";
    QTest::newRow("departure 25") << "2026-12-14" << "08" << "00" << "25" << "Óra (távozás)";
  }
  void refusesMalformedVisit() {
    QFETCH(QString, datum);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, depHour);
    QFETCH(QString, field);
    vp::test::MessageLog log;
    Form28 f;
    // The values are typed straight into the fields and no list row is clicked. The one message
    // must still be about the malformed field, not about a missing pick.
    fx::edit(&f, "LabeledEdit2")->setText(datum);
    fx::edit(&f, "LabeledEdit5")->setText(QStringLiteral("ABC-123"));
    fx::edit(&f, "LabeledEdit6")->setText(hour);
    // setCurrentText() changes a box that is not editable only if the text is in its list, so 60
    // and 25 reach the check only if these boxes take free text.
    fx::combo(&f, "ComboBox1")->setCurrentText(minute);
    fx::combo(&f, "ComboBox2")->setCurrentText(depHour);
    fx::click(&f, "Button2");
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.shown.first().text.contains(field), qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM szennyeskulfold")).toInt(), 0);
  }

  // "+2 óra" twice in a row on Form26 sets the departure twice; on Form28 the choice stays marked until
  // "Rögzít" is pressed.
  void dirtyZoneTimeSpent() {
    vp::test::MessageLog log;
    {
      Form26 f;
      f.show();
      fx::edit(&f, "LabeledEdit6")->setText(QStringLiteral("10"));
      QTest::mouseClick(timeItem(&f, 1), Qt::LeftButton);
      QCOMPARE(fx::combo(&f, "ComboBox2")->currentText(), QStringLiteral("12"));
      // Form26 clears the mark after each use, which is why the same item works again: 10 + 2
      // gives 12, then 22 + 2 gives 00.
      QVERIFY(!timeItem(&f, 1)->isChecked());
      fx::edit(&f, "LabeledEdit6")->setText(QStringLiteral("22"));
      QTest::mouseClick(timeItem(&f, 1), Qt::LeftButton);
      QCOMPARE(fx::combo(&f, "ComboBox2")->currentText(), QStringLiteral("00"));
      fx::edit(&f, "LabeledEdit6")->setText(QStringLiteral("x"));
      QTest::mouseClick(timeItem(&f, 0), Qt::LeftButton);
      QCOMPARE(log.errors(), 1);
      // An hour that is not a number gives one error and leaves the departure from the previous
      // choice as it was.
      QCOMPARE(fx::combo(&f, "ComboBox2")->currentText(), QStringLiteral("00"));
      f.close();
    }
    log.clear();
    {
      Form28 f;
      f.show();
      fx::edit(&f, "LabeledEdit6")->setText(QStringLiteral("21"));
      fx::combo(&f, "ComboBox1")->setCurrentText(QStringLiteral("30"));
      QCOMPARE(fx::combo(&f, "ComboBox3")->currentText(), QStringLiteral("00"));  // no minute link
      // On this screen the choice also carries the minute over: 21:30 plus four hours gives 01 in
      // the hour box and 30 in the minute box.
      QTest::mouseClick(timeItem(&f, 3), Qt::LeftButton);
      QCOMPARE(fx::combo(&f, "ComboBox2")->currentText(), QStringLiteral("01"));
      QCOMPARE(fx::combo(&f, "ComboBox3")->currentText(), QStringLiteral("30"));
      QVERIFY(timeItem(&f, 3)->isChecked());
      fx::click(&f, "Button2");  // no delivery picked: nothing written, the choice cleared all the same
      QVERIFY(!timeItem(&f, 3)->isChecked());
      QCOMPARE(log.count(), 1);
      vp::test::screenshot(&f, QStringLiteral("Form28"));
      f.close();
    }
  }
};

// The class with Q_OBJECT lives in this .cpp file, so its generated moc code has to be included
// after it; without that include the program does not link.
QTEST_MAIN(TestGateLogs)
#include "test_gate_logs.moc"
