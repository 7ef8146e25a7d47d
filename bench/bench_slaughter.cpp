// Slaughter statistics on the demo plant: Form18's widest lists (a whole year itemised, and the year
// summed by day, each with its total and the column sizing) and Form37 over a year, each against the
// same statements fetched through the plain MariaDB client library.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/numeric_locale.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "slaughter/slaughter_lists.h"
#include "slaughter/slaughter_statistics.h"

using namespace vp;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vp::keepCNumericLocale();  // figures with a decimal point under any locale
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(m.text), qPrintable(m.detail));
    return QMessageBox::Ok;
  });
  QString year;
  int yearRows = 0;
  try {
    Connection::zcon().open(Settings::current().dbParams());
    // The busiest full year of the plant.
    Dataset q;
    q.setSql(QStringLiteral("SELECT substr(datum,1,4) AS ev, COUNT(*) AS n FROM vagas GROUP BY ev ORDER BY n DESC LIMIT 1"));
    q.open();
    if (q.isEmpty()) {
      std::fprintf(stderr, "no slaughter rows: seed the demo plant first\n");
      return 1;
    }
    year = q.fieldText(QStringLiteral("ev"));
    yearRows = q.field(QStringLiteral("n")).toInt();
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  std::printf("year %s: %d slaughter rows\n", qPrintable(year), yearRows);
  const int runs = qEnvironmentVariableIntValue("VP_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("VP_BENCH_RUNS") : 5;
  const QString like = year + QStringLiteral("%");

  // Form18: the year itemised, then the year summed by day, as the user runs them one after the other.
  slaughter::Form18 f18;
  auto* combo1 = f18.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
  auto* combo2 = f18.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
  f18.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->setChecked(false);
  combo1->setEditText(year);
  combo2->setEditText(year);
  auto* grid = f18.findChild<QTableView*>(QStringLiteral("DBGrid1"));
  int itemised = 0, byDay = 0;
  const double form18 = bench::bestOf(runs, [&] {
    f18.BitBtn3Click();
    itemised = grid->model()->rowCount();
    f18.Button1Click();
    byDay = grid->model()->rowCount();
  });
  const double form18Base = bench::bestOf(runs, [&] {
    bench::plainFetch({QStringLiteral("Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas from vagas WHERE "
                                      "datum like '%1' ORDER BY datum ASC").arg(like),
                       QStringLiteral("Select SUM(db) as napivagas from vagas WHERE datum like '%1'").arg(like),
                       QStringLiteral("Select datum,CAST(SUM(db) AS SIGNED) AS `SUM(db)` from vagas WHERE datum like "
                                      "'%1' GROUP By datum ORDER BY datum ASC").arg(like),
                       QStringLiteral("Select SUM(db) as napivagas from vagas WHERE datum like '%1'").arg(like)});
  });
  // Where the time goes: the itemised year into the dataset, and the column sizing of the grid.
  const double yearOpen = bench::bestOf(runs, [&] {
    Dataset* q = ZQuery(10);
    q->setSql(QStringLiteral("Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas from vagas WHERE datum "
                             "like :pdatum ORDER BY datum ASC"));
    q->setParam(QStringLiteral("pdatum"), like);
    q->open();
  });
  f18.BitBtn3Click();
  const double yearSizing = bench::bestOf(runs, [&] { sizeColumns(grid); });
  std::printf("Form18: %d rows itemised, %d days; itemised year into the dataset %.2f ms, its column sizing %.2f ms\n",
              itemised, byDay, yearOpen, yearSizing);
  bench::report("slaughter_form18_year", form18, form18Base);

  // Form37: own slaughter over the year (the widest kind), list and total.
  slaughter::Form37 f37;
  auto* period = f37.findChild<QLineEdit*>(QStringLiteral("LabeledEdit1"));
  int listed = 0;
  const double form37 = bench::bestOf(runs, [&] {
    period->setText(year);
    f37.Button1Click();
    listed = f37.list()->recordCount();
  });
  const QString where = QStringLiteral(
      " FROM vagas v WHERE v.datum LIKE '%1' AND EXISTS (SELECT 1 FROM beszallitasok b WHERE b.sorsz_intra = "
      "v.sorsz_intra AND b.bervagas <> 'Bérvágás')").arg(like);
  const double form37Base = bench::bestOf(runs, [&] {
    bench::plainFetch({QStringLiteral("SELECT v.datum, v.db, v.tenyeszet, v.cim, v.sorsz_intra, v.kod") + where +
                           QStringLiteral(" ORDER BY v.datum DESC"),
                       QStringLiteral("SELECT CAST(SUM(v.db) AS SIGNED) as osszesdb") + where});
  });
  std::printf("Form37: %d rows of own slaughter\n", listed);
  bench::report("slaughter_form37_year", form37, form37Base);
  return 0;
}
