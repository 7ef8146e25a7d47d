// The delivery browser (Form2): the opening statement, the three sort groups, the reset on
// activation and the spreadsheet export read back by an independent reader.
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "app/filedialogs.h"
#include "db/dataset.h"
#include "intake/delivery_browser.h"
#include "app/widgets.h"
#include "intake_fixtures.h"

using namespace vp;

namespace {
// Reads one field of all rows in the order the dataset holds them, so a comparison with a list
// checks the sorting and the number of rows at once.
QStringList column(const QString& field) {
  QStringList out;
  Dataset* q = ZQuery(1);
  for (int r = 0; r < q->recordCount(); ++r) out << q->text(r, field);
  return out;
}
}  // namespace

// Opens Form2 on a ledger each test fills for itself, works its radio groups and export button,
// and reads the outcome from the grid's model or from the dataset ZQuery(1) behind the list.
// FormActivate runs the opening statement, so it has to come before rows are looked at. Messages
// land in log_ and the file dialog is answered by a responder.
class TestDeliveryBrowser : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ProgramDir> dir_;
  // Created once for the run, cleared before each test and deleted in cleanupTestCase.
  test::MessageLog* log_ = nullptr;

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<test::ProgramDir>();
    test::writeIntakeProgramDir(*dir_);
    test::setUpDatabase();
    log_ = new test::MessageLog;
  }
  void cleanupTestCase() {
    // The responder is set for the whole process, so the one from the export test is taken out
    // again here.
    files::setResponder({});
    delete log_;
  }
  // The ledger starts empty for each test, which lets the tests compare exact row counts.
  void init() {
    test::truncate({QStringLiteral("beszallitasok")});
    log_->clear();
  }

  void emptyLedgerShowsTheColumnTitles() {
    Form2 f;
    f.FormActivate();
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
    // The titles come even though no row does; datum is the second column, index 1.
    QCOMPARE(f.DBGrid1->model()->columnCount(), 31);
    QCOMPARE(f.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("datum"));
    QCOMPARE(log_->count(), 0);
  }

  void showsTheLedger() {
    test::seedDeliveries();
    Form2 f;
    f.FormActivate();
    QCOMPARE(f.windowTitle(), QStringLiteral("Beszállítások"));
    QCOMPARE(f.Panel2->text(), QStringLiteral("-= Összes beszállítás =-"));
    QCOMPARE(f.DBGrid1->model()->rowCount(), 8);
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    test::screenshot(&f, QStringLiteral("Form2"));
  }

  // Another banner selects no statement of this list.
  void otherBannerRunsNothing() {
    Form2 f;
    f.Panel2->setText(QStringLiteral("-= Valami más =-"));
    // An empty string means that there is nothing to run, whether the first argument is -1 or 0.
    QCOMPARE(f.statementFor(-1, 0), QString());
    QCOMPARE(f.statementFor(0, 0), QString());
  }

  // The first two numbers pick the radio group and its button. The plates include ÉÉÉ-555, which
  // must sort between BBB-222 and ZZZ-999; a plain comparison of bytes would put it behind the Z.
  void sortChoices_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("date ascending") << 0 << 0 << "tenyeszet" << QStringList{"Cecei", "Abai", "Bajai", "Dunai"};
    QTest::newRow("date descending") << 0 << 1 << "tenyeszet" << QStringList{"Dunai", "Bajai", "Abai", "Cecei"};
    QTest::newRow("supplier ascending") << 1 << 0 << "tenyeszet" << QStringList{"Abai", "Bajai", "Cecei", "Dunai"};
    QTest::newRow("supplier descending") << 1 << 1 << "tenyeszet" << QStringList{"Dunai", "Cecei", "Bajai", "Abai"};
    QTest::newRow("plate ascending") << 2 << 0 << "rendszam" << QStringList{"AAA-111", "BBB-222", "ÉÉÉ-555", "ZZZ-999"};
    QTest::newRow("plate descending") << 2 << 1 << "rendszam" << QStringList{"ZZZ-999", "ÉÉÉ-555", "BBB-222", "AAA-111"};
  }
  void sortChoices() {
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(QString, field);
    QFETCH(QStringList, order);
    // Two rows share 2025-05-01, so the hour has to settle their order: ascending puts Cecei (9)
    // before Abai (11), descending the reverse. Date, supplier and plate each give a different
    // sequence, so sorting by the wrong column shows.
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, rendszam, db) VALUES "
                             "('2025-05-01', 9, 'Cecei', 'ZZZ-999', 1), ('2025-05-01', 11, 'Abai', 'BBB-222', 2),"
                             "('2026-01-02', 6, 'Bajai', 'ÉÉÉ-555', 3), ('2026-12-15', 7, 'Dunai', 'AAA-111', 4)"));
    Form2 f;
    f.FormActivate();
    // The opening order is newest first, the same as the choice "date descending".
    QCOMPARE(column(QStringLiteral("tenyeszet")), (QStringList{"Dunai", "Bajai", "Abai", "Cecei"}));
    vp::RadioGroup* groups[] = {f.RadioGroup1, f.RadioGroup2, f.RadioGroup3};
    groups[group]->item(item)->click();
    QCOMPARE(log_->count(), 0);
    QCOMPARE(column(field), order);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 4);
    // Activation clears the choices and brings back the opening order.
    f.FormActivate();
    // An itemIndex of -1 means that no button of the group is chosen.
    for (auto* g : groups) QCOMPARE(g->itemIndex(), -1);
    QCOMPARE(column(QStringLiteral("tenyeszet")), (QStringList{"Dunai", "Bajai", "Abai", "Cecei"}));
  }

  void theLastChoiceDecides() {
    // The names run against the dates: supplier descending gives Cecei, Abai and date descending
    // Abai, Cecei, so the order shown tells which of the two ticked groups is in force.
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, rendszam, db) VALUES "
                             "('2025-05-01', 9, 'Cecei', 'ZZZ-999', 1), ('2026-12-15', 7, 'Abai', 'AAA-111', 4)"));
    Form2 f;
    f.FormActivate();
    f.RadioGroup2->item(1)->click();  // supplier descending
    QCOMPARE(column(QStringLiteral("tenyeszet")), (QStringList{"Cecei", "Abai"}));
    f.RadioGroup1->item(1)->click();  // date descending; the supplier choice stays ticked
    QCOMPARE(column(QStringLiteral("tenyeszet")), (QStringList{"Abai", "Cecei"}));
    QCOMPARE(f.RadioGroup2->itemIndex(), 1);
  }

  void exportsTheRowsAsShown() {
    // By date, newest first, these rows would come as Zalai, Abai, Őrségi. The supplier order
    // differs from that, so the exported file shows whether the choice on screen was followed.
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, rendszam, db, sorsz_intra) VALUES "
                             "('2026-03-01', 9, 'Őrségi Kft.', 'ABC-123', 120, 'INTRA.EU.1'),"
                             "('2026-04-01', 8, 'Abai Bt.', 'KLM-456', 80, 'A-2'),"
                             "('2026-05-01', 7, 'Zalai Zrt.', 'XYZ-987', 50, 'A-3')"));
    Form2 f;
    f.FormActivate();
    f.RadioGroup2->item(0)->click();  // supplier ascending
    const QString path = dir_->file(QStringLiteral("beszallitasok.xls"));
    // Answers the file dialog at once with this path. The path is captured by value because the
    // responder stays set after this function has returned.
    files::setResponder([path](const files::Request&) { return path; });
    f.BitBtn1->click();
    QCOMPARE(log_->errors(), 0);
    QVERIFY2(log_->contains(QStringLiteral("XLS mentése sikerült!")), qPrintable(log_->texts()));
    QProcess py;
    // The script prints the number of sheet rows and then each supplier, finding the column by its
    // title, so a moved column does no harm. Three deliveries and the title row make 4.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, xlrd\n"
                             "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                             "h = s.row_values(0)\n"
                             "print(s.nrows)\n"
                             "for r in range(1, s.nrows): print(s.cell_value(r, h.index('tenyeszet')))\n"),
              path});
    QVERIFY(py.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
    // A Python error, such as xlrd not being installed, is reported with its own text before the
    // rows are compared.
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    QCOMPARE(out, (QStringList{"4", "Abai Bt.", "Őrségi Kft.", "Zalai Zrt."}));
  }
};

QTEST_MAIN(TestDeliveryBrowser)
#include "test_delivery_browser.moc"
