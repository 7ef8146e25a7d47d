// Form18 (slaughter lists with the chart), Form37 (slaughter statistics by kind of lot) and Form62 (ASP
// statistics).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimer>

#include "app/dates.h"
#include "app/filedialogs.h"
#include "app/screens.h"
#include "app/subsystems.h"
#include "fixtures.h"
#include "slaughter/asp_statistics.h"
#include "slaughter/slaughter_chart.h"
#include "slaughter/slaughter_lists.h"
#include "slaughter/slaughter_statistics.h"

using vp::slaughter::Form18;
using vp::slaughter::Form37;
using vp::slaughter::Form62;

namespace {

// A slaughter row with the fields the statistics read.
void issue(const QString& datum, int db, const QString& sorsz = QStringLiteral("S-1"),
           const QString& okod = QStringLiteral("HU"), const QString& asp = QStringLiteral("0."),
           const QString& tenyeszet = QStringLiteral("Kovács Tenyészet Kft.")) {
  // The `:d` value fills both `datum` and `bdatum`, so the two dates of a test row are the same.
  // `kod`, `cim`, `szallas` and `sorszam` are fixed and `bervagas` is empty. Tests tell rows apart
  // by day, serial, head, country and category.
  vp::test::sql(QStringLiteral("INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,"
                               "bervagas,okod,asp) VALUES (:d,'HU123',:s,:t,'Mezőberény',:db,:d,'3','1 - 1','',:o,:a)"),
                vp::Params{{QStringLiteral("d"), datum},
                           {QStringLiteral("s"), sorsz},
                           {QStringLiteral("t"), tenyeszet},
                           {QStringLiteral("db"), db},
                           {QStringLiteral("o"), okod},
                           {QStringLiteral("a"), asp}});
}

// Reads a grid column as the user sees it, by header caption without regard to case. A missing
// column gives a one-element list with the wanted name in it, so the QCOMPARE of the caller fails
// with a readable reason instead of comparing an empty list.
QStringList column(QTableView* g, const QString& field) {
  QStringList out;
  QAbstractItemModel* m = g->model();
  int col = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) col = c;
  if (col < 0) return {QStringLiteral("<no column %1>").arg(field)};
  for (int row = 0; row < m->rowCount(); ++row) out << m->index(row, col).data().toString();
  return out;
}

// Rows of the first sheet of a workbook, read by xlrd: the header row, then one line per row.
QStringList readXls(const QString& path, const QString& field) {
  // Python prints the sheet's row count first, header included, so a sheet with three data rows
  // gives "4" and then three values. Number cells arrive from xlrd as floats and are printed as
  // integers, which lets the result be compared with the grid's text. The second argument is the
  // header caption and has to match exactly.
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import sys, xlrd\n"
                           "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                           "h = s.row_values(0)\n"
                           "print(s.nrows)\n"
                           "for r in range(1, s.nrows):\n"
                           "  v = s.cell_value(r, h.index(sys.argv[2]))\n"
                           "  print(int(v) if isinstance(v, float) else v)\n"),
            path, field});
  // An unknown caption makes `h.index` raise, which ends Python with a non-zero code. The caller
  // then gets the error text as a single list element, and its comparison shows it.
  if (!py.waitForFinished(60000) || py.exitCode() != 0)
    return {QStringLiteral("xlrd failed: ") + QString::fromUtf8(py.readAllStandardError())};
  // Trimming removes the newline after the last print, which would otherwise add an empty element
  // at the end of the list.
  return QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
}

// The PDF files of the folder.
QStringList pdfs(const QString& dir) { return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files); }
// The one PDF written since `before` was taken; empty unless exactly one was.
QString newPdf(const QString& dir, const QStringList& before) {
  // Files are compared by name, so a print that overwrote an existing PDF would count as no new
  // file. Callers must take `before` ahead of the click that prints.
  QStringList added;
  for (const QString& f : pdfs(dir))
    if (!before.contains(f)) added << f;
  return added.size() == 1 ? dir + u'/' + added.first() : QString();
}

QCheckBox* check(QWidget* w, const char* name) { return fx::child<QCheckBox>(w, name); }
QComboBox* combo(QWidget* w, const char* name) { return fx::child<QComboBox>(w, name); }
QDateEdit* picker(QWidget* w, const char* name) { return fx::child<QDateEdit>(w, name); }

}  // namespace

// All tests share one database, one program folder and one PDF folder. What separates them is
// `init`, which empties the tables, and the forms, which each test creates for itself. PDFs pile
// up over the run, which is why printing tests compare folder listings instead of expecting an
// empty folder.
class TestSlaughterStatistics : public QObject {
  Q_OBJECT
 private:
  // Created in `initTestCase` after the database is set up, and kept until the test object is
  // destroyed. Export files and the PDF folder get their paths from it.
  std::unique_ptr<vp::test::ProgramDir> dir_;
  QString pdfDir_;

 private slots:
  void initTestCase() {
    // The order matters: the PDF path is derived from the program folder, and `preparePrinting`
    // needs both.
    VP_TRY(vp::test::setUpDatabase());
    dir_ = std::make_unique<vp::test::ProgramDir>();
    pdfDir_ = dir_->file(QStringLiteral("pdf"));
    fx::preparePrinting(*dir_, pdfDir_);
  }
  void init() {
    // Qt Test calls this before each data row as well as before each plain test, so the totals
    // expected below come from the rows of that one run alone.
    VP_TRY(vp::test::truncate({QStringLiteral("vagas"), QStringLiteral("beszallitasok")}));
    vp::files::setResponder({});
  }
  // Runs after a failed test too, so a file name chosen by one test cannot answer the dialog of
  // the next.
  void cleanup() { vp::files::setResponder({}); }

  // The ribbon finds the screens; Form60 also has its instance of the start-up.
  void registry() {
    // Registration has to come first, since the lookups by form name below depend on it.
    vp::registerSlaughterScreens();
    for (const char* form : {"Form18", "Form37", "Form60", "Form62"}) QVERIFY2(vp::hasScreen(QString::fromLatin1(form)), form);
    QVERIFY(vp::hasLongLived(QStringLiteral("Form60")));
    // Compares the two results with each other: asking twice must give the same instance, not a
    // fresh one per call.
    QVERIFY(vp::longLived(QStringLiteral("Form60")) == vp::longLived(QStringLiteral("Form60")));
    vp::test::MessageLog log;
    // The caller owns a screen made by `createScreen`; the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<QWidget> w(vp::createScreen(QStringLiteral("Form18")));
    vp::setBanner(w.get(), QStringLiteral("Panel4"), QStringLiteral(" -= VágásListák =- "));
    QCOMPARE(fx::label(w.get(), "Panel4")->text(), QStringLiteral(" -= VágásListák =- "));
    // A larger minimum size would keep the window from shrinking to 1366 by 728.
    QVERIFY(w->minimumWidth() <= 1366 && w->minimumHeight() <= 728);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // A day of 25, 30 and 5 head: three rows in booking order, 60 in total, printed for the meat inspection.
  void dayListPrintedForInspection() {
    issue(QStringLiteral("2026-03-10"), 25, QStringLiteral("A-1"));
    // The row of the next day is the counter-check. If the search let it through, the total would
    // be 159 instead of 60 and X-9 would appear in the PDF.
    issue(QStringLiteral("2026-03-11"), 99, QStringLiteral("X-9"));
    issue(QStringLiteral("2026-03-10"), 30, QStringLiteral("B-2"));
    issue(QStringLiteral("2026-03-10"), 5, QStringLiteral("C-3"));
    vp::test::MessageLog log;
    Form18 f;
    QPushButton* print = fx::button(&f, "BitBtn4");
    // Before the first search there is nothing to print or to sum, so both the button and the
    // total start hidden. `isHidden` is used because the form itself is not shown, which would
    // make `isVisible` false in any case.
    QVERIFY(print->isHidden());
    QVERIFY(fx::label(&f, "Label1")->isHidden());
    picker(&f, "DateTimePicker1")->setDate(QDate(2026, 3, 10));
    // The tick chooses the template for the inspection; the same search without it gives
    // napivagas.lrf, as `templatesPrintAndExport` checks. It has to be set before the search,
    // which fixes the choice.
    check(&f, "CheckBox1")->setChecked(true);
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("db")), (QStringList{"25", "30", "5"}));
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("sorsz_intra")), (QStringList{"A-1", "B-2", "C-3"}));
    QCOMPARE(fx::label(&f, "Label1")->text(), QStringLiteral("60"));
    QVERIFY(!print->isHidden());
    const QStringList before = pdfs(pdfDir_);
    QCOMPARE(f.shownTemplate(), QStringLiteral("orvosinapivagas.lrf"));
    // These are the values the report asks the form for by name while printing. Checking them here
    // separates a wrong value from a fault in the layout, which the PDF text below covers.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesen")), QStringLiteral("60"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("vdatum")), vp::shortDate(QDate(2026, 3, 10)));
    vp::test::screenshot(&f, QStringLiteral("Form18_day"));
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QVERIFY(print->isHidden());  // a new search before the next print
    const QString pdf = newPdf(pdfDir_, before);
    fx::keepPdf(pdf, QStringLiteral("Form18_orvosinapivagas"));
    const QString text = fx::pdfText(pdf);
    for (const QString& s : {QStringLiteral("A napi vágás összesen: 60 db"), QStringLiteral("A-1"),
                             QStringLiteral("C-3"), vp::shortDate(QDate(2026, 3, 10))})
      QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing from:\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("X-9")), qPrintable(text));
  }

  // Each search shows only its own "Nyomtat", and the print uses what the search fixed: the grid holds
  // the month, so the day's template can no longer print it.
  void printFollowsTheSearchShown() {
    issue(QStringLiteral("2026-03-10"), 25);
    issue(QStringLiteral("2026-03-12"), 7);
    vp::test::MessageLog log;
    Form18 f;
    picker(&f, "DateTimePicker1")->setDate(QDate(2026, 3, 10));
    // The day search comes first so that its print button is really showing. Otherwise the later
    // check that the month search hides it would prove nothing.
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!fx::button(&f, "BitBtn4")->isHidden());
    fx::edit(&f, "MaskEdit1")->setText(QStringLiteral("2026-03"));
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    QVERIFY(fx::button(&f, "BitBtn4")->isHidden());
    QVERIFY(!fx::button(&f, "BitBtn5")->isHidden());
    QCOMPARE(f.shownGroup(), Form18::Group::Month);
    const QStringList before = pdfs(pdfDir_);
    // The direct call goes round the hidden button, so it tests the guard inside the handler
    // itself.
    f.BitBtn4Click();  // even if reached: nothing of the day is shown, nothing prints
    QCOMPARE(pdfs(pdfDir_), before);
    // An option ticked after the search does not change what is printed.
    check(&f, "CheckBox2")->setChecked(true);
    // CheckBox2 was clear when the month was searched, so the itemised template stays; ticked
    // before the search it would have given haviosszvagas.lrf. The total is 25 + 7 = 32.
    QCOMPARE(f.shownTemplate(), QStringLiteral("havitetelesvagas.lrf"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesen")), QStringLiteral("32"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("honap")), QStringLiteral("2026-03"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // Summaries list their days and months in order, however the rows were booked.
  void summariesInOrder_data() {
    QTest::addColumn<int>("group");  // 1 month by day, 2 year by month, 3 year by day
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("sums");
    QTest::addColumn<QString>("total");
    // 5 March has two bookings, 6 + 9 = 15, and 7 March has 10, which makes 25 for the month.
    QTest::newRow("month by day") << 1 << QStringList{"2024-03-05", "2024-03-07"} << QStringList{"15", "10"} << "25";
    // Months come as plain numbers without a leading zero and must sort as numbers: as text, "11"
    // would stand before "3". The sums are 4 for January, 15 + 10 = 25 for March and 8 for
    // November, 37 in all.
    QTest::newRow("year by month") << 2 << QStringList{"1", "3", "11"} << QStringList{"4", "25", "8"} << "37";
    QTest::newRow("year by day") << 3 << QStringList{"2024-01-20", "2024-03-05", "2024-03-07", "2024-11-02"}
                                 << QStringList{"4", "15", "10", "8"} << "37";
  }
  void summariesInOrder() {
    QFETCH(int, group);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, sums);
    QFETCH(QString, total);
    // The rows are booked out of date order on purpose, so a list that merely followed the booking
    // order would fail. The 2023 row shares its month and day with 2024 rows; if it slipped in,
    // the year's total would be 87 instead of 37.
    issue(QStringLiteral("2024-11-02"), 8);
    issue(QStringLiteral("2024-03-07"), 10);
    issue(QStringLiteral("2024-03-05"), 6);  // a late booking for an earlier day
    issue(QStringLiteral("2024-01-20"), 4);
    issue(QStringLiteral("2024-03-05"), 9);
    issue(QStringLiteral("2023-03-05"), 50);  // another year
    vp::test::MessageLog log;
    Form18 f;
    if (group == 1) {
      fx::edit(&f, "MaskEdit1")->setText(QStringLiteral("2024-03"));
      check(&f, "CheckBox2")->setChecked(true);
      QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
      QCOMPARE(f.shownTemplate(), QStringLiteral("haviosszvagas.lrf"));
    } else if (group == 2) {
      combo(&f, "ComboBox1")->setEditText(QStringLiteral("2024"));
      check(&f, "CheckBox3")->setChecked(true);
      QTest::mouseClick(fx::button(&f, "BitBtn3"), Qt::LeftButton);
      QCOMPARE(f.shownTemplate(), QStringLiteral("evesosszvagas.lrf"));
    } else {
      combo(&f, "ComboBox2")->setEditText(QStringLiteral("2024"));
      QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
      QCOMPARE(f.shownTemplate(), QStringLiteral("evesnaponta.lrf"));
    }
    QTableView* g = fx::grid(&f, "DBGrid1");
    QCOMPARE(column(g, group == 2 ? QStringLiteral("honap") : QStringLiteral("datum")), keys);
    QCOMPARE(column(g, QStringLiteral("SUM(db)")), sums);
    QCOMPARE(fx::label(&f, "Label1")->text(), total);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // The chart shows the same numbers as the grid.
    const vp::slaughter::ChartData c =
        vp::slaughter::chartFromList(*vp::ZQuery(10),
                                     group == 1 ? vp::slaughter::ChartData::ByDay : vp::slaughter::ChartData::ByMonth,
                                     group == 1 ? QStringLiteral("2024-03") : QStringLiteral("2024"));
    QCOMPARE(c.total(), total.toLongLong());
    // The chart has a slot for each day or month of the period, not just for those with slaughter:
    // 31 for March, 12 for a year. Slots count from zero, so `heads[4]` is the 5th of the month
    // and `heads[2]` is March with 15 + 10 = 25.
    QCOMPARE(c.heads.size(), group == 1 ? 31 : 12);
    if (group == 1) {
      QCOMPARE(c.heads[4], 15LL);
      QCOMPARE(c.heads[6], 10LL);
    } else {
      QCOMPARE(c.heads[2], 25LL);
      QCOMPARE(c.heads[10], 8LL);
    }
    if (group == 2) {
      vp::test::screenshot(&f, QStringLiteral("Form18_year_by_month"));
      // The chart window opens over the screen; look at it and close it.
      bool seen = false;
      // The timer must be set before the click. Its callback runs from the event loop that turns
      // while the chart window is open, and `accept` closes the window so that the click can
      // return. `seen` is a local captured by reference, which works because the click does not
      // return before the callback has run.
      QTimer::singleShot(0, &f, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->objectName() == u"SlaughterChart" && w->isVisible()) {
            seen = true;
            vp::test::screenshot(w, QStringLiteral("Form18_chart_year"));
            static_cast<QDialog*>(w)->accept();
          }
      });
      QTest::mouseClick(fx::button(&f, "BitBtn7"), Qt::LeftButton);
      QVERIFY(seen);
    }
  }

  // A period not in its full form is refused before anything runs: a prefix would list other months.
  void incompletePeriodsRefused_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("typed");
    // Taken as a prefix, "2024-1" would match October, November and December, and "2024-" the
    // whole year. "20245" checks that too many digits are refused as well as too few.
    QTest::newRow("month 2024-1") << 1 << "2024-1";
    QTest::newRow("month 2024-") << 1 << "2024-";
    QTest::newRow("empty month") << 1 << "";
    QTest::newRow("year 24") << 2 << "24";
    QTest::newRow("year 20245") << 2 << "20245";
    QTest::newRow("year by day, text") << 3 << "év";
  }
  void incompletePeriodsRefused() {
    QFETCH(int, group);
    QFETCH(QString, typed);
    // The October row is the one a prefix search for "2024-1" would find, and it is also the day
    // shown beforehand. The January row would join it in the grid if "2024-" or a whole year were
    // searched.
    issue(QStringLiteral("2024-10-01"), 8);
    issue(QStringLiteral("2024-01-01"), 3);
    vp::test::MessageLog log;
    Form18 f;
    picker(&f, "DateTimePicker1")->setDate(QDate(2024, 10, 1));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);  // a day is shown
    // Messages of the preparing day search are dropped, so the count below belongs to the refused
    // search alone.
    log.clear();
    if (group == 1) {
      QLineEdit* m = fx::edit(&f, "MaskEdit1");
      // The period is typed key by key over the selected text, the way a user enters it, instead
      // of being set from code. With the empty value no key is sent and the field keeps its
      // starting content.
      m->setFocus();
      m->selectAll();
      QTest::keyClicks(m, typed);
      QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    } else if (group == 2) {
      combo(&f, "ComboBox1")->setEditText(typed);
      QTest::mouseClick(fx::button(&f, "BitBtn3"), Qt::LeftButton);
    } else {
      combo(&f, "ComboBox2")->setEditText(typed);
      QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
    }
    // Exactly one message is expected, and it must name the required form: year and month for the
    // month search, four digits for the two year searches.
    QCOMPARE(log.count(), 1);
    QVERIFY(log.contains(group == 1 ? QStringLiteral("ÉÉÉÉ-HH") : QStringLiteral("négy számjeggyel")));
    // Nothing ran: the day is still shown and printable.
    QCOMPARE(f.shownGroup(), Form18::Group::Day);
    // A single row of 8 head proves that the grid still holds 1 October; a search that ran would
    // have replaced it.
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("db")), QStringList{"8"});
    QVERIFY(!fx::button(&f, "BitBtn4")->isHidden());
  }

  // The printed pages of the other six templates from real searches, and the export as the dialog names it.
  void templatesPrintAndExport_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("expected");
    // The totals follow from the three rows booked in the test: 12 on the day, 12 + 9 = 21 for
    // June, and 12 + 9 + 1234567 = 1234588 for the year.
    QTest::newRow("napivagas") << 0 << false << "napivagas.lrf" << "A napi vágás összesen: 12 db";
    QTest::newRow("havitetelesvagas") << 1 << false << "havitetelesvagas.lrf" << "A hónap vágása összesen: 21 db";
    QTest::newRow("haviosszvagas") << 1 << true << "haviosszvagas.lrf" << "A hónap vágása összesen: 21 db";
    QTest::newRow("evesteteles") << 2 << false << "evesteteles.lrf" << "Az év vágása összesen: 1234588 db";
    QTest::newRow("evesosszvagas") << 2 << true << "evesosszvagas.lrf" << "Az év vágása összesen: 1234588 db";
    QTest::newRow("evesnaponta") << 3 << false << "evesnaponta.lrf" << "Az év vágása összesen: 1234588 db";
  }
  void templatesPrintAndExport() {
    QFETCH(int, group);
    QFETCH(bool, option);
    QFETCH(QString, templateFile);
    QFETCH(QString, expected);
    issue(QStringLiteral("2025-06-02"), 12, QStringLiteral("P-1"), QStringLiteral("HU"), QStringLiteral("0."),
          QStringLiteral("Őrségi Sertéstelep Kft."));
    issue(QStringLiteral("2025-06-03"), 9, QStringLiteral("P-2"));
    issue(QStringLiteral("2025-09-15"), 1234567, QStringLiteral("P-3"));  // a total far past a million
    vp::test::MessageLog log;
    Form18 f;
    QPushButton* keres = nullptr;
    if (group == 0) {
      picker(&f, "DateTimePicker1")->setDate(QDate(2025, 6, 2));
      keres = fx::button(&f, "BitBtn1");
    } else if (group == 1) {
      fx::edit(&f, "MaskEdit1")->setText(QStringLiteral("2025-06"));
      check(&f, "CheckBox2")->setChecked(option);
      keres = fx::button(&f, "BitBtn2");
    } else if (group == 2) {
      combo(&f, "ComboBox1")->setEditText(QStringLiteral("2025"));
      check(&f, "CheckBox3")->setChecked(option);
      keres = fx::button(&f, "BitBtn3");
    } else {
      combo(&f, "ComboBox2")->setEditText(QStringLiteral("2025"));
      keres = fx::button(&f, "Button1");
    }
    QTest::mouseClick(keres, Qt::LeftButton);
    QCOMPARE(f.shownTemplate(), templateFile);
    // Each search has its own print button, so the button must match the search made above; the
    // others stay hidden.
    QPushButton* print = fx::button(&f, group == 0 ? "BitBtn4" : group == 1 ? "BitBtn5" : group == 2 ? "BitBtn6" : "Button2");
    const QStringList before = pdfs(pdfDir_);
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QVERIFY(print->isHidden());
    const QString pdf = newPdf(pdfDir_, before);
    QVERIFY(!pdf.isEmpty());
    // `chopped(4)` takes ".lrf" off the template name, so each kept PDF is named after its
    // template.
    fx::keepPdf(pdf, QStringLiteral("Form18_") + templateFile.chopped(4));
    const QString text = fx::pdfText(pdf);
    QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + text));
    // A total handled as a floating-point number with six significant digits would print as
    // 1.23459e+06. The large September row is there to bring this out.
    QVERIFY2(!text.contains(QStringLiteral("e+")), qPrintable(text));

    // The export writes the grid's rows under the name the dialog returns (".xls" when none is typed).
    const QString chosen = dir_->file(QStringLiteral("lista_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    vp::files::setResponder([chosen](const vp::files::Request&) { return chosen; });
    log.clear();
    QTest::mouseClick(fx::button(&f, "SpeedButton1"), Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("XLS mentése sikerült! \n") + chosen + QStringLiteral(".xls")),
             qPrintable(log.texts()));
    // The field has to exist in the list exported. The year by month summary has `honap` and no
    // single dates, while the day list is compared by serial because all its rows share one date.
    const QString field = group == 0 ? QStringLiteral("sorsz_intra")
                          : group == 2 && option ? QStringLiteral("honap")
                                                 : QStringLiteral("datum");
    const QStringList rows = readXls(chosen + QStringLiteral(".xls"), field);
    // The sheet's row count includes the header, hence the one added to the records. `mid(1)`
    // below then skips this count and leaves the cell values.
    QCOMPARE(rows.value(0).toInt(), vp::ZQuery(10)->recordCount() + 1);
    QCOMPARE(rows.mid(1), column(fx::grid(&f, "DBGrid1"), field));
  }

  // Form37: the kinds of lot, each slaughter row counted once even when two deliveries share its serial.
  void kindsOfLot_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<QString>("total");
    QTest::newRow("own") << 0 << QStringList{"OWN"} << "3";
    QTest::newRow("contract") << 1 << QStringList{"DUP", "HOUSE", "BIG"} << "26";
    QTest::newRow("foreign") << 2 << QStringList{"BIG"} << "10";
    QTest::newRow("domestic") << 3 << QStringList{"OWN", "DUP", "HOUSE"} << "19";
    QTest::newRow("household") << 4 << QStringList{"HOUSE"} << "4";
    QTest::newRow("large contract") << 5 << QStringList{"DUP", "BIG"} << "22";
  }
  void kindsOfLot() {
    QFETCH(int, item);
    QFETCH(QStringList, serials);
    QFETCH(QString, total);
    auto delivery = [](const QString& sorsz, const QString& ber, const QString& orszag, const QString& ht) {
      vp::test::sql(QStringLiteral("INSERT INTO beszallitasok (datum,sorsz_intra,db,bervagas,orszag,ht) "
                                   "VALUES ('2026-02-01',:s,50,:b,:o,:h)"),
                    vp::Params{{QStringLiteral("s"), sorsz},
                               {QStringLiteral("b"), ber},
                               {QStringLiteral("o"), orszag},
                               {QStringLiteral("h"), ht}});
    };
    const QString ber = QStringLiteral("Bérvágás");
    delivery(QStringLiteral("OWN"), {}, QStringLiteral("B"), QStringLiteral("N"));
    delivery(QStringLiteral("DUP"), ber, QStringLiteral("B"), QStringLiteral("N"));
    // A plain join on the serial would return the DUP slaughter row once per delivery. The
    // contract total would then be 38 instead of 26, and DUP would stand twice in the grid.
    delivery(QStringLiteral("DUP"), ber, QStringLiteral("B"), QStringLiteral("N"));  // the same serial twice
    delivery(QStringLiteral("HOUSE"), ber, QStringLiteral("B"), QStringLiteral("I"));
    delivery(QStringLiteral("BIG"), ber, QStringLiteral("K"), QStringLiteral("N"));
    issue(QStringLiteral("2026-02-03"), 3, QStringLiteral("OWN"));
    issue(QStringLiteral("2026-02-04"), 12, QStringLiteral("DUP"));
    issue(QStringLiteral("2026-02-05"), 4, QStringLiteral("HOUSE"));
    issue(QStringLiteral("2026-02-06"), 10, QStringLiteral("BIG"));
    issue(QStringLiteral("2026-03-06"), 70, QStringLiteral("BIG"));  // another month
    vp::test::MessageLog log;
    Form37 f;
    // The form is really shown here because the test depends on keyboard focus and on `isVisible`,
    // which is true only when the parent window is visible too.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    combo(&f, "ComboBox1")->setCurrentIndex(item);
    QLineEdit* period = fx::edit(&f, "LabeledEdit1");
    period->setFocus();
    QTest::keyClicks(period, QStringLiteral("2026-02"));
    QTest::keyClick(period, Qt::Key_Return);  // Enter searches
    QStringList got = column(fx::grid(&f, "DBGrid1"), QStringLiteral("sorsz_intra"));
    QStringList want = serials;
    // Both lists are sorted, so this test checks which lots are found and leaves their order open.
    got.sort();
    want.sort();
    QCOMPARE(got, want);
    QCOMPARE(fx::label(&f, "Label2")->text(), total);
    QVERIFY(fx::label(&f, "Label2")->isVisible());
    // The focus stays in the period field after Enter, so the user can type the next period at
    // once.
    QCOMPARE(QApplication::focusWidget(), period);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    if (item == 1) vp::test::screenshot(&f, QStringLiteral("Form37_contract"));
  }

  // A span includes both ends; coming back to the screen empties the period and hides the total, the
  // rows stay; the export appends ".xls" once.
  void spanActivationAndExport() {
    // The delivery carries S-1, the default serial of `issue`, so all four slaughter rows belong
    // to a known lot and the dates alone decide which are listed.
    vp::test::sql(QStringLiteral("INSERT INTO beszallitasok (datum,sorsz_intra,db,bervagas) VALUES ('2026-01-01','S-1',90,'')"));
    issue(QStringLiteral("2026-01-01"), 5);
    issue(QStringLiteral("2026-01-10"), 6);
    issue(QStringLiteral("2026-01-11"), 7);
    issue(QStringLiteral("2025-12-31"), 8);
    vp::test::MessageLog log;
    Form37 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    picker(&f, "DateTimePicker1")->setDate(QDate(2026, 1, 1));
    picker(&f, "DateTimePicker2")->setDate(QDate(2026, 1, 10));
    QTest::mouseClick(fx::button(&f, "Button2"), Qt::LeftButton);
    // The rows on the first and last day are both in, 5 + 6 = 11, while those one day outside at
    // either end are not. The newest comes first.
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("datum")), (QStringList{"2026-01-10", "2026-01-01"}));
    QCOMPARE(fx::label(&f, "Label2")->text(), QStringLiteral("11"));

    // One name comes without the extension and one with it: "statisztika" must become
    // "statisztika.xls" and "masik.xls" must stay as it is.
    for (const QString& typed : {QStringLiteral("statisztika"), QStringLiteral("masik.xls")}) {
      const QString chosen = dir_->file(typed);
      vp::files::setResponder([chosen](const vp::files::Request&) { return chosen; });
      QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
      const QString written = chosen.endsWith(QStringLiteral(".xls")) ? chosen : chosen + QStringLiteral(".xls");
      QVERIFY2(log.contains(QStringLiteral("XLS mentése sikerült! \n") + written), qPrintable(log.texts()));
      // The leading "3" is the sheet's row count, one header and two rows; the head counts follow
      // in the grid's order.
      QCOMPARE(readXls(written, QStringLiteral("db")), (QStringList{"3", "6", "5"}));
    }

    // A message box of the program closing over the screen keeps what was typed and the total.
    QLineEdit* period = fx::edit(&f, "LabeledEdit1");
    period->setText(QStringLiteral("2026"));
    // With the responder removed, the message opens as a real modal window, which is what takes
    // the activation away from the form and gives it back.
    vp::msg::setResponder({});
    // Set before `info`, which does not return until its window is closed. The callback waits for
    // the modal window to appear and closes it.
    QTimer::singleShot(0, [] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      QApplication::activeModalWidget()->close();
    });
    vp::msg::info(QStringLiteral("Üzenet"), &f);
    // (the offscreen platform does not always give the focus back by itself, a desktop does)
    if (QApplication::activeWindow() != &f) f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Gives events still queued after the activation time to arrive, so a late emptying of the
    // field would be caught by the checks below.
    QTest::qWait(20);
    QCOMPARE(period->text(), QStringLiteral("2026"));
    QVERIFY(fx::label(&f, "Label2")->isVisible());

    // The user goes to another window and comes back: the period empties and the total hides.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Polled rather than checked once, because the field may be emptied shortly after the window
    // has become active.
    QTRY_VERIFY(period->text().isEmpty());
    QVERIFY(fx::label(&f, "Label2")->isHidden());
    // The total is reset as well as hidden, so an old sum cannot reappear with the label. The two
    // rows of the last search stay in the grid.
    QCOMPARE(fx::label(&f, "Label2")->text(), QStringLiteral("0"));
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 2);
  }

  // Form62: head per ASP category of one country's slaughter in the span, the rows newest first, exported.
  void aspStatistics() {
    // For HU, category I. has 10 and II. has 5 + 7 = 12. The SK row would raise I. to 19 if the
    // country were ignored, and the row of 6 April would raise it to 14 if the end of the span
    // were.
    issue(QStringLiteral("2026-04-02"), 10, QStringLiteral("A"), QStringLiteral("HU"), QStringLiteral("I."));
    issue(QStringLiteral("2026-04-03"), 5, QStringLiteral("B"), QStringLiteral("HU"), QStringLiteral("II."));
    issue(QStringLiteral("2026-04-05"), 7, QStringLiteral("C"), QStringLiteral("HU"), QStringLiteral("II."));
    issue(QStringLiteral("2026-04-04"), 9, QStringLiteral("D"), QStringLiteral("SK"), QStringLiteral("I."));
    issue(QStringLiteral("2026-04-06"), 4, QStringLiteral("E"), QStringLiteral("HU"), QStringLiteral("I."));  // after
    vp::test::MessageLog log;
    Form62 f;
    // The country is not set anywhere in this test, so the search below relies on HU being
    // preselected.
    QCOMPARE(combo(&f, "ComboBox1")->currentText(), QStringLiteral("HU"));
    // Both ends of the span fall on days with slaughter, so leaving either one out would drop row
    // A or row C.
    picker(&f, "DateTimePicker1")->setDate(QDate(2026, 4, 2));
    picker(&f, "DateTimePicker2")->setDate(QDate(2026, 4, 5));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("kategoria")), (QStringList{"I.", "II."}));
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("db")), (QStringList{"10", "12"}));
    QCOMPARE(column(fx::grid(&f, "DBGrid2"), QStringLiteral("sorsz_intra")), (QStringList{"C", "B", "A"}));
    vp::test::screenshot(&f, QStringLiteral("Form62"));
    const QString chosen = dir_->file(QStringLiteral("asp"));
    vp::files::setResponder([chosen](const vp::files::Request&) { return chosen; });
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("XLS mentése sikerült! \n") + chosen + QStringLiteral(".xls")),
             qPrintable(log.texts()));
    // The export holds the single rows of DBGrid2, not the sums per category: "4" counts the
    // header and three rows, followed by the serials newest first.
    QCOMPARE(readXls(chosen + QStringLiteral(".xls"), QStringLiteral("sorsz_intra")), (QStringList{"4", "C", "B", "A"}));
    QCOMPARE(log.errors(), 0);
  }
};

// Creates the QApplication the widgets need and runs the private slots as tests. The class is
// declared in a .cpp file, so its moc output has to be included here for the slots to be found.
QTEST_MAIN(TestSlaughterStatistics)
#include "test_slaughter_statistics.moc"
