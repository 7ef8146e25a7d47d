// The intake statistics (Form15) with its chart, and the commodity statistic 1099 (Form36): the
// criteria as a person switches them, the year selector, the totals, the printed heading and the exports.
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "app/filedialogs.h"
#include "db/dataset.h"
#include "intake/intake_statistics.h"
#include "app/widgets.h"
#include "intake_fixtures.h"
#include "printing/preview.h"

using namespace vp;

namespace {

// Selects a criterion the way a person does. setCurrentIndex alone does not send activated, which
// Qt reserves for user action, so the signal is emitted by hand to start the form's reaction.
void choose(Form15& f, const QString& criterion) {
  const int i = f.ComboBox1->findText(criterion);
  // findText gives -1 for a missing entry. A failed QVERIFY2 returns from this helper only: the
  // failure is recorded, but the calling test carries on with the old selection.
  QVERIFY2(i >= 0, qPrintable(criterion));
  f.ComboBox1->setCurrentIndex(i);
  emit f.ComboBox1->activated(i);
}

// Same steps as choose(), for the year box. The criterion has to be chosen first, since the box
// starts hidden and its reaction works on the current criterion.
void chooseYear(Form15& f, const QString& year) {
  const int i = f.ComboBox2->findText(year);
  QVERIFY2(i >= 0, qPrintable(year));
  f.ComboBox2->setCurrentIndex(i);
  emit f.ComboBox2->activated(i);
}

// Types the text over the search box's content, key by key (accented letters too).
void type(Form15& f, const QString& text) {
  // With everything selected, the first key replaces the old content. An empty text gives the loop
  // no keys, so Backspace is what removes the selection.
  f.Edit1->selectAll();
  if (text.isEmpty()) QTest::keyClick(f.Edit1, Qt::Key_Backspace);
  for (const QChar c : text) {
    // The key code is 0 and the character travels in the event's text, which is what a line edit
    // inserts. Press and release are both sent for each character, so handlers on either one see
    // every intermediate text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(f.Edit1, &press);
    QApplication::sendEvent(f.Edit1, &release);
  }
}

// Reads one field from all rows in dataset order, so comparing the result checks the sorting as
// well as the selection.
QStringList column(Dataset* q, const QString& field) {
  QStringList out;
  for (int r = 0; r < q->recordCount(); ++r) out << q->text(r, field);
  return out;
}

// The grid's display text of a cell.
QString shown(QTableView* grid, int row, const QString& field) {
  // Goes through the model and its display role, so formatting applied for the grid is part of
  // what gets compared.
  QAbstractItemModel* m = grid->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == field) return m->index(row, c).data().toString();
  // An unknown column yields a text such as "<no osszesen>", so the comparison fails with the
  // column's name in the message.
  return QStringLiteral("<no %1>").arg(field);
}

// Adds one delivery; the defaults describe an own-integrator, non-household lot from HU without
// contract slaughter. Address and weight are derived: "Kovács Farm" with 50 head gets the address
// "Kovács Farm falu" and 5500 kg.
void lot(const QString& datum, const QString& farm, const QString& plate, int db, const QString& bervagas = {},
         const QString& ht = QStringLiteral("N"), const QString& okod = QStringLiteral("HU"),
         const QString& integrator = QStringLiteral("Saját"), const QString& megye = QStringLiteral("Békés")) {
  // The counter is static and is not reset when init() empties the table, so each lot of the whole
  // run gets its own number: S-1, S-2 and so on.
  static int serial = 0;
  test::addLot({{"datum", datum}, {"ora", 8}, {"tenyeszet", farm}, {"cim", QString(farm + QStringLiteral(" falu"))},
                {"rendszam", plate}, {"db", db}, {"bervagas", bervagas}, {"ht", ht}, {"okod", okod},
                {"integrator", integrator}, {"megye", megye}, {"kg", QString::number(db * 110)},
                {"sorsz_intra", QStringLiteral("S-%1").arg(++serial)}});
}

}  // namespace

// Qt Test runs initTestCase once, then init before each test and each data row, and
// cleanupTestCase last. Each test therefore adds its own lots and builds its own form, and shares
// only the program directory, the database and the message log.
class TestIntakeStatistics : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ProgramDir> dir_;
  // Owned by hand: created in initTestCase, deleted in cleanupTestCase. init() clears it, so the
  // counts in a test cover that test's messages only.
  test::MessageLog* log_ = nullptr;

 private slots:
  void initTestCase() {
    // The directory has to exist before the steps below, which write into it.
    dir_ = std::make_unique<test::ProgramDir>();
    test::writeIntakeProgramDir(*dir_);
    test::copyTemplates(*dir_);
    QDir().mkpath(dir_->file(QStringLiteral("pdf")));
    test::setUpDatabase();
    log_ = new test::MessageLog;
  }
  void cleanupTestCase() {
    // The responders set by the export tests stay installed after those tests end, so the last one
    // is removed here.
    files::setResponder({});
    delete log_;
  }
  void init() {
    test::truncate({QStringLiteral("beszallitasok")});
    log_->clear();
  }

  void opensEmpty() {
    Form15 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Statisztikák"));
    QCOMPARE(f.criterion(), QString());
    QCOMPARE(f.ComboBox2->currentText(), QStringLiteral("Teljes"));
    QCOMPARE(f.RadioGroup1->itemIndex(), 1);
    // isHidden is used because the form is never shown: isVisible would be false for all its
    // children, whether or not the form hid them itself.
    QVERIFY(f.ComboBox2->isHidden() && f.Label5->isHidden() && f.Label6->isHidden() && f.Label8->isHidden());
    // No criterion: typing runs nothing.
    type(f, QStringLiteral("2023"));
    QVERIFY(!ZQuery(5)->isActive());
    QVERIFY(f.minimumWidth() <= 1366 && f.minimumHeight() <= 728);
  }

  // "Bérvágás" then "Háztáji": the preset text stays "Bérvágás" (Qt reports no change), yet the
  // grid shows the household lots only, and that is what would be printed.
  void householdAfterContract() {
    // Three lots are contract slaughter and two of those are household ("I"), so the two criteria
    // must give 3 and then 2 rows. The household total is 6 + 4 = 10; leaving the Kiss lot in
    // would make it 110.
    lot("2024-03-01", "Kiss Farm", "AAA-111", 100, "Bérvágás", "N");
    lot("2024-03-02", "Nagy János", "BBB-222", 6, "Bérvágás", "I");
    lot("2024-03-03", "Tóth Pál", "CCC-333", 4, "Bérvágás", "I");
    lot("2024-03-04", "Saját Telep", "DDD-444", 90);
    Form15 f;
    choose(f, QStringLiteral("Bérvágás"));
    QCOMPARE(f.Edit1->text(), QStringLiteral("Bérvágás"));
    QCOMPARE(ZQuery(5)->recordCount(), 3);
    choose(f, QStringLiteral("Háztáji"));
    QCOMPARE(f.Edit1->text(), QStringLiteral("Bérvágás"));
    QCOMPARE(column(ZQuery(5), QStringLiteral("tenyeszet")), (QStringList{"Tóth Pál", "Nagy János"}));
    QCOMPARE(f.Label6->text(), QStringLiteral("2"));
    QCOMPARE(f.Label8->text(), QStringLiteral("10"));
    QVERIFY(!f.ComboBox2->isHidden() && f.Label5->isHidden());
    test::screenshot(&f, QStringLiteral("Form15_haztaji"));
  }

  void containsOrPrefix_data() {
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("farms");
    // Newest first (the screen opens descending).
    QTest::newRow("Tenyésztő contains") << "Tenyésztő" << "ab" << QStringList{"Szabó Kft.", "Abai Bt."};
    // XAB-111 also contains "AB", but not at the start, so Szabó Kft. must stay out. In the row
    // above, "ab" has to find both "Szabó" and "Abai", so case does not count.
    QTest::newRow("Rendszám prefix") << "Rendszám" << "AB" << QStringList{"Abai Bt.", "Kovács Farm"};
    QTest::newRow("Helység contains") << "Helység" << "ács" << QStringList{"Kovács Farm"};
    QTest::newRow("a quote is only a value") << "Tenyésztő" << "O'B" << QStringList{"O'Brien Farm"};
  }
  void containsOrPrefix() {
    QFETCH(QString, criterion);
    QFETCH(QString, text);
    QFETCH(QStringList, farms);
    lot("2024-01-10", "Kovács Farm", "ABC-123", 50);
    lot("2024-01-11", "Abai Bt.", "ABD-555", 60);
    lot("2024-01-12", "Szabó Kft.", "XAB-111", 70);
    lot("2024-01-13", "O'Brien Farm", "ZZZ-999", 10);
    Form15 f;
    choose(f, criterion);
    type(f, text);
    QCOMPARE(column(ZQuery(5), QStringLiteral("tenyeszet")), farms);
    QCOMPARE(f.Label6->text(), QString::number(farms.size()));
    // An empty log shows that no message came up, which matters most for the row with the quote.
    QCOMPARE(log_->count(), 0);
  }

  // The year selector narrows the list; changing it runs the statements again, so the rows and the
  // printed heading agree.
  void yearSelector() {
    lot("2018-06-01", "Kovács Farm", "ABC-123", 50);
    lot("2019-06-01", "Kovács Farm", "ABC-123", 60);
    lot("2019-07-01", "Abai Bt.", "ABD-555", 70);
    Form15 f;
    choose(f, QStringLiteral("Tenyésztő"));
    QCOMPARE(ZQuery(5)->recordCount(), 3);  // "Teljes", empty text: every delivery
    type(f, QStringLiteral("Kovács"));
    QCOMPARE(ZQuery(5)->recordCount(), 2);
    chooseYear(f, QStringLiteral("2019"));
    QCOMPARE(column(ZQuery(5), QStringLiteral("datum")), QStringList{"2019-06-01"});
    QCOMPARE(f.Label8->text(), QStringLiteral("60"));
    // The values handed to the report: "datum" carries the selected year and "idoszak" the typed
    // text.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("datum")), QStringLiteral("2019"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("idoszak")), QStringLiteral("Kovács"));

    const QString pdfDir = dir_->file(QStringLiteral("pdf"));
    f.BitBtn1->click();
    QVERIFY2(log_->errors() == 0, qPrintable(log_->texts()));
    // lastPreviewPdf refers to the latest preview, so its text is read before the button is
    // clicked again.
    QString text = test::pdfText(print::lastPreviewPdf());
    test::keepPdf(print::lastPreviewPdf(), QStringLiteral("Form15_tenyeszto"));
    QVERIFY2(text.contains(QStringLiteral("2019")) && text.contains(QStringLiteral("2019-06-01")) &&
                 !text.contains(QStringLiteral("2018-06-01")),
             qPrintable(text));
    chooseYear(f, QStringLiteral("Teljes"));
    // Two rows and not three: the typed "Kovács" still filters after the year limit is lifted.
    QCOMPARE(ZQuery(5)->recordCount(), 2);
    f.BitBtn1->click();
    text = test::pdfText(print::lastPreviewPdf());
    QVERIFY2(text.contains(QStringLiteral("Teljes indőintervallum")) && text.contains(QStringLiteral("2018-06-01")),
             qPrintable(text));
  }

  // "Dátum" 2023-05: the summary row and "Összesen:" agree, and a sum over a million is shown in full.
  void dateTotals() {
    // The first and last lots lie one day outside May, so a wrong month limit would change the
    // count and the sum. The three inside give 400000 + 450000 + 384567 = 1234567.
    lot("2023-04-30", "Kovács Farm", "ABC-123", 5);
    lot("2023-05-02", "Kovács Farm", "ABC-123", 400000);
    lot("2023-05-15", "Abai Bt.", "ABD-555", 450000);
    lot("2023-05-31", "Szabó Kft.", "XAB-111", 384567);
    lot("2023-06-01", "Szabó Kft.", "XAB-111", 7);
    Form15 f;
    choose(f, QStringLiteral("Dátum"));
    QVERIFY(f.ComboBox2->isHidden() && !f.Label5->isHidden());
    type(f, QStringLiteral("2023-05"));
    QCOMPARE(ZQuery(5)->recordCount(), 3);
    QCOMPARE(f.DBGrid2->model()->rowCount(), 1);
    QCOMPARE(shown(f.DBGrid2, 0, QStringLiteral("beszallitas")), QStringLiteral("3"));
    // Read from the grid and not from the dataset, because a number shown with six significant
    // digits would appear as 1.23457e+06.
    QCOMPARE(shown(f.DBGrid2, 0, QStringLiteral("osszesen")), QStringLiteral("1234567"));
    QCOMPARE(f.Label6->text(), QStringLiteral("3"));
    QCOMPARE(f.Label8->text(), QStringLiteral("1234567"));
    QCOMPARE(column(ZQuery(5), QStringLiteral("datum")), (QStringList{"2023-05-31", "2023-05-15", "2023-05-02"}));
    // Ascending applies at the next run.
    f.RadioGroup1->item(0)->click();
    // Switching the direction does not run the query, so the newest delivery is still first.
    QCOMPARE(ZQuery(5)->text(0, QStringLiteral("datum")), QStringLiteral("2023-05-31"));
    // Typing the same text again is enough to run the query, now ascending.
    type(f, QStringLiteral("2023-05"));
    QCOMPARE(ZQuery(5)->text(0, QStringLiteral("datum")), QStringLiteral("2023-05-02"));
    test::screenshot(&f, QStringLiteral("Form15_datum"));
  }

  void countryCode_data() {
    QTest::addColumn<int>("direction");
    QTest::newRow("Növekvő") << 0;
    QTest::newRow("Csökkenő") << 1;
  }
  // Both directions expect the same result: countries by code descending and deliveries newest
  // first. The direction is set before the criterion, so it is already in force when the
  // statements run.
  void countryCode() {
    QFETCH(int, direction);
    lot("2024-02-01", "Tatra Agro", "SKA-111", 90, {}, "N", "SK");
    lot("2024-05-01", "Kovács Farm", "ABC-123", 50, {}, "N", "HU");
    lot("2024-03-01", "Bauer GmbH", "DEA-222", 80, {}, "N", "DE");
    lot("2024-04-01", "Tatra Agro", "SKA-111", 95, {}, "N", "SK");
    lot("2023-12-30", "Kovács Farm", "ABC-123", 11, {}, "N", "HU");
    Form15 f;
    f.RadioGroup1->item(direction)->click();
    choose(f, QStringLiteral("Országkód"));
    type(f, QStringLiteral("2024"));
    QCOMPARE(column(ZQuery(6), QStringLiteral("okod")), (QStringList{"SK", "HU", "DE"}));
    // SK adds up 90 + 95 = 185. The 11 head of 2023-12-30 do not match "2024", so the total below
    // is 185 + 50 + 80 = 315.
    QCOMPARE(column(ZQuery(6), QStringLiteral("osszesdb")), (QStringList{"185", "50", "80"}));
    QCOMPARE(column(ZQuery(5), QStringLiteral("datum")),
             (QStringList{"2024-05-01", "2024-04-01", "2024-03-01", "2024-02-01"}));
    QCOMPARE(f.Label6->text(), QStringLiteral("4"));
    QCOMPARE(f.Label8->text(), QStringLiteral("315"));
    // Nothing is printed for this criterion.
    f.BitBtn1->click();
    QCOMPARE(log_->count(), 0);
    // One data row takes the screenshot, so the second does not produce it again under the same
    // name.
    if (direction == 1) test::screenshot(&f, QStringLiteral("Form15_orszagkod"));
  }

  // The chart shows the numbers of the summary grid.
  void chartOfTheSummary() {
    lot("2024-01-10", "Kovács Farm", "ABC-123", 50);
    lot("2024-02-11", "Kovács Farm", "ABC-123", 55);
    lot("2024-03-12", "Abai Bt.", "ABD-555", 60);
    lot("2023-03-12", "Szabó Kft.", "XAB-111", 70);
    Form15 f;
    f.show();
    choose(f, QStringLiteral("Tenyésztő"));
    chooseYear(f, QStringLiteral("2024"));
    f.BitBtn3->click();
    auto* chart = f.findChild<Form15Chart*>();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->bars().size(), 2);
    QCOMPARE(chart->bars()[0].label, QStringLiteral("Kovács Farm"));  // the summary's order (descending)
    // Two deliveries of 50 and 55 head make one bar of 105 with a count of 2.
    QCOMPARE(chart->bars()[0].head, 105.0);
    QCOMPARE(chart->bars()[0].count, 2.0);
    QCOMPARE(chart->bars()[1].label, QStringLiteral("Abai Bt."));
    QCOMPARE(chart->bars()[1].head, 60.0);
    auto* view = chart->findChild<QChartView*>(QStringLiteral("ChartView1"));
    QVERIFY(view);
    // value(0) returns null for an empty series list, so a chart without series fails at the check
    // below and does not crash.
    auto* series = qobject_cast<QHorizontalBarSeries*>(view->chart()->series().value(0));
    QVERIFY(series);
    double sum = 0;
    // Adds up what is really drawn, 105 + 60 = 165. A sum holds whichever way round the bars are
    // placed.
    for (int i = 0; i < series->barSets()[0]->count(); ++i) sum += series->barSets()[0]->at(i);
    QCOMPARE(sum, 165.0);
    test::screenshot(chart, QStringLiteral("Form15_chart"));
    chart->close();

    // "Dátum": the year by month, the same rows as the summary.
    choose(f, QStringLiteral("Dátum"));
    type(f, QStringLiteral("2024"));
    f.BitBtn3->click();
    chart = nullptr;
    // A closed chart may still be a child of the form, so findChild could return the earlier one.
    // The visible chart is the one just opened.
    for (Form15Chart* c : f.findChildren<Form15Chart*>())
      if (c->isVisible()) chart = c;
    QVERIFY(chart);
    // The three lots of 2024 fall in three different months, giving one bar each; the 2023 lot is
    // left out.
    QCOMPARE(chart->bars().size(), 3);
    QCOMPARE(chart->bars()[0].label, QStringLiteral("2024-01"));
    test::screenshot(chart, QStringLiteral("Form15_chart_datum"));
  }

  void manyGroupsKeepTheirTotal() {
    // Thirty farms with 10 to 39 head, 735 in all. The numbers are padded to two digits so that
    // they sort correctly as text, and the days wrap after 28 to stay valid dates.
    for (int i = 0; i < 30; ++i) lot(QStringLiteral("2024-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("Farm %1").arg(i, 2, 10, QLatin1Char('0')), "ABC-123", 10 + i);
    Form15 f;
    choose(f, QStringLiteral("Tenyésztő"));
    Form15Chart chart(QStringLiteral("x"),
                      Form15Chart::fromSummary(*ZQuery(6), QStringLiteral("tenyeszet"), QStringLiteral("osszesdb"),
                                               QStringLiteral("beerkezes"), QStringLiteral("(üres)")));
    // The bar count is capped, yet the sums below must still equal the list's total and 30
    // deliveries, so groups beyond the cap have to be merged into a bar and not dropped.
    QCOMPARE(chart.bars().size(), Form15Chart::kMaxBars);
    double head = 0, count = 0;
    for (const auto& b : chart.bars()) {
      head += b.head;
      count += b.count;
    }
    QCOMPARE(head, double(f.Label8->text().toInt()));
    QCOMPARE(count, 30.0);
    QCOMPARE(chart.bars().first().label, QStringLiteral("Farm 29"));
  }

  void exportsTheList() {
    lot("2024-01-10", "Kovács Farm", "ABC-123", 50);
    Form15 f;
    choose(f, QStringLiteral("Rendszám"));
    const QString path = dir_->file(QStringLiteral("stat"));
    // Answers the file request in place of a person, so it must be set before the click. The path
    // is captured by value because the responder outlives this function.
    files::setResponder([path](const files::Request&) { return path; });
    f.BitBtn2->click();
    QVERIFY2(log_->contains(QStringLiteral("XLS mentése sikerült!")), qPrintable(log_->texts()));
    // The answer had no extension, so the export has to add ".xls" itself.
    QVERIFY(QFile::exists(path + QStringLiteral(".xls")));
  }

  // Form36: own-slaughter lots of the period with the integrator "-", by county then date.
  void commodityStatistic() {
    // Three lots each break one condition: one is contract slaughter, one has a named integrator
    // and one is from April. Only the Békési and Zalai lots of March may remain.
    lot("2024-03-05", "Zalai Kft.", "AAA-111", 40, {}, "N", "HU", "-", "Zala");
    lot("2024-03-02", "Békési Zrt.", "BBB-111", 30, {}, "N", "HU", "-", "Békés");
    lot("2024-03-09", "Bérvágó Bt.", "CCC-111", 20, "Bérvágás", "N", "HU", "-", "Békés");  // contract lot
    lot("2024-03-10", "Integrált Kft.", "DDD-111", 50, {}, "N", "HU", "Pig-Trans Kft.", "Békés");
    lot("2024-04-01", "Zalai Kft.", "AAA-111", 45, {}, "N", "HU", "-", "Zala");
    Form36 f;
    f.show();
    QTest::keyClicks(f.Edit1, QStringLiteral("2024-03"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    // The supplier text joins farm and address with " - "; the address is the one lot() derives
    // from the farm name.
    QCOMPARE(column(f.ZQuery1, QStringLiteral("beszallito")), (QStringList{"Békési Zrt. - Békési Zrt. falu",
                                                                           "Zalai Kft. - Zalai Kft. falu"}));
    QCOMPARE(f.ZQuery1->fieldNames(), (QStringList{"datum", "megye", "beszallito", "db", "kg"}));
    const QString path = dir_->file(QStringLiteral("1099.xls"));
    files::setResponder([path](const files::Request&) { return path; });
    f.BitBtn2->click();
    QVERIFY2(log_->contains(QStringLiteral("XLS mentése sikerült!")), qPrintable(log_->texts()));
    QVERIFY(QFile::exists(path));
    // This time the answer already ends in ".xls", and the extension must not be added twice.
    QVERIFY(!QFile::exists(path + QStringLiteral(".xls")));
    test::screenshot(&f, QStringLiteral("Form36"));
    f.close();
    // Closing resets the form: the text is cleared and the query closed. The object lives on the
    // stack, so it can still be examined after close().
    QVERIFY(f.Edit1->text().isEmpty());
    QVERIFY(!f.ZQuery1->isActive());
  }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestIntakeStatistics)
#include "test_intake_statistics.moc"
