// Intake screens on the demo plant: opening the delivery browser (the opening statement, the grid filled
// and its columns sized) and opening delivery registration (this year's deliveries and both supplier
// registers), each against the same statements fetched through the plain MariaDB client library.
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QTableView>

#include "app/numeric_locale.h"
#include "app/captions.h"
#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "intake/delivery_browser.h"
#include "intake/delivery_registration.h"

using namespace vp;

namespace {

// A plant without the demo data gets 45,000 synthetic deliveries over ten years.
void ensureDeliveries() {
  Connection& con = Connection::zcon();
  const int have = con.scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
  if (have >= 1000) {
    std::printf("demo plant: %d deliveries\n", have);
    return;
  }
  const QStringList farms = {"Kovács Farm Kft.", "Tatra Agro s.r.o.", "Alföldi Sertés Kft.", "Dél-Alföld Zrt.",
                             "Nagy Ferenc", "Szűcs Ernő", "Hódmezővásárhelyi Mg. Zrt.", "Banat Porc SRL"};
  const QStringList towns = {"Kecskemét", "Nitra", "Szeged", "Makó", "Baja", "Szentes", "Hódmezővásárhely", "Arad"};
  const QDate first = QDate::currentDate().addYears(-10);
  constexpr int kTotal = 45000, kBatch = 1000;
  TransactionGuard tx(con);
  for (int start = 0; start < kTotal; start += kBatch) {
    QString sql = QStringLiteral(
        "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, "
        "szallas, integrator, levagott, orszag, ht, kg, megye, fert, tkod, bizt, okod, kitkod, kidatum, impszall, "
        "nemjel, intrakabo, asp, szallito, szallszla, szallosszeg) VALUES ");
    for (int i = start; i < start + kBatch; ++i) {
      const QString d = sqlDate(first.addDays(qint64(i) * 3650 / kTotal));
      const QString serial = (i % 9 == 0 ? QStringLiteral("INTRA.EU.") : QStringLiteral("HU-")) + QString::number(400000 + i);
      sql += QStringLiteral("('%1',%2,'%3','%4','ABC-%5','XYZ-%6',%7,'%8','%9','%10','%11 %12','Saját','Y','%13','N',"
                            "'%14','Csongrád-Csanád','N','4731902','BEJELENTES','HU','','%1','','0','%10','0.',"
                            "'RKV Trade','',''),")
                 .arg(d)
                 .arg(6 + i % 6)
                 .arg(farms[i % farms.size()], towns[i % towns.size()])
                 .arg(100 + i % 800)
                 .arg(100 + i % 300)
                 .arg(20 + i % 120)
                 .arg(i % 4 == 0 ? QStringLiteral("Bérvágás") : QString())
                 .arg(100 + i % 150)
                 .arg(serial)
                 .arg(1 + i % 8)
                 .arg(1 + (i / 8) % 8)
                 .arg(i % 9 == 0 ? QStringLiteral("K") : QStringLiteral("B"))
                 .arg(1000 + i % 13000);
    }
    sql.chop(1);
    con.execute(sql);
  }
  if (con.scalar(QStringLiteral("SELECT COUNT(*) FROM bervagas")).toInt() == 0) {
    for (int k = 1; k <= 250; ++k)
      con.execute(QStringLiteral("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES (:k, :b, :h, 'Pest')"),
                  {{QStringLiteral("k"), QString::number(k)},
                   {QStringLiteral("b"), farms[k % farms.size()]},
                   {QStringLiteral("h"), towns[k % towns.size()]}});
    for (int k = 1; k <= 120; ++k)
      con.execute(QStringLiteral("INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES (:k, :b, :h, 'SK')"),
                  {{QStringLiteral("k"), QString::number(k)},
                   {QStringLiteral("b"), farms[k % farms.size()]},
                   {QStringLiteral("h"), towns[k % towns.size()]}});
  }
  tx.commit();
  std::printf("synthetic plant: %d deliveries\n", con.scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vp::keepCNumericLocale();
  // No one answers dialogs here: a message (a missing pick list, say) is printed and the run goes on.
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(m.text), qPrintable(m.detail));
    return QMessageBox::Ok;
  });
  try {
    Connection::zcon().open(Settings::current().dbParams());
    ensureDeliveries();
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  const int runs = bench::runs(5);

  // Form2: the opening statement, the grid filled, its columns sized.
  const QString browse = QStringLiteral("SELECT * FROM beszallitasok ORDER BY datum DESC, ora DESC");
  int rows = 0;
  const double form2 = bench::bestOf(runs, [&] {
    Form2 f;
    f.FormActivate();
    rows = f.DBGrid1->model()->rowCount();
  });
  const double form2Base = bench::bestOf(runs, [&] { bench::plainFetch({browse}); });
  // Where the time goes: the statement into the dataset, and the column sizing.
  const double form2Open = bench::bestOf(runs, [&] {
    Dataset* q = ZQuery(1);
    q->setSql(browse);
    q->open();
  });
  // The widths must equal measuring every cell (checked, not timed): as the screen opened them (its
  // rows measured while they arrived) and as sizing the shown list again makes them.
  auto sameAsEveryCell = [](QTableView* grid) {
    const QFontMetrics cell(grid->font());
    const QFontMetrics head(grid->horizontalHeader()->font());
    QAbstractItemModel* m = grid->model();
    int differ = 0;
    for (int c = 0; c < m->columnCount(); ++c) {
      int best = head.horizontalAdvance(shownHeader(grid, c));  // the caption the header shows
      for (int r = 0; r < m->rowCount(); ++r) best = std::max(best, cell.horizontalAdvance(m->index(r, c).data().toString()));
      if (std::max(best + 10, grid->horizontalHeader()->minimumSectionSize()) != grid->columnWidth(c)) ++differ;
    }
    return differ == 0;
  };
  double sizing = 0;
  {
    Form2 f;
    f.FormActivate();
    const bool opened = sameAsEveryCell(f.DBGrid1);
    sizing = bench::bestOf(runs, [&] { sizeColumns(f.DBGrid1); });
    const bool again = sameAsEveryCell(f.DBGrid1);
    std::printf("column sizing equals measuring every cell: %s\n", opened && again ? "yes" : "NO");
    if (!opened || !again) return 1;
  }
  std::printf("Form2: %d rows; dataset open %.2f ms, column sizing %.2f ms\n", rows, form2Open, sizing);
  bench::report("intake_form2_open", form2, form2Base);

  // Form10: this year's deliveries and both registers (and the three pick lists).
  const QString year = QString::number(QDate::currentDate().year());
  const QStringList regStatements = {
      QStringLiteral("Select * from beszallitasok Where datum like '%1%' ORDER BY datum DESC, ora DESC ").arg(year),
      QStringLiteral("Select * from sajatvagas ORDER BY kod ASC"), QStringLiteral("Select * from bervagas ORDER BY kod ASC")};
  int yearRows = 0;
  const double form10 = bench::bestOf(runs, [&] {
    Form10 f;
    yearRows = f.DBGrid1->model()->rowCount();
  });
  const double form10Base = bench::bestOf(runs, [&] { bench::plainFetch(regStatements); });
  double yearOpen = 0, yearSizing = 0, registers = 0;
  {
    Form10 f;
    yearOpen = bench::bestOf(runs, [&] { ZQuery(4)->refresh(); });
    yearSizing = bench::bestOf(runs, [&] { sizeColumns(f.DBGrid1); });
    registers = bench::bestOf(runs, [&] {
      ZQuery(2)->refresh();
      ZQuery(3)->refresh();
      sizeColumns(f.DBGrid2);
      sizeColumns(f.DBGrid3);
    });
  }
  // The pieces on their own: in the screen they overlap (the year's statement is answered while the
  // widgets are built, and its rows are measured while they arrive), so they do not add up to the whole.
  std::printf("Form10: %d deliveries this year; on their own: their dataset open %.2f ms, column sizing %.2f ms, "
              "registers %.2f ms\n",
              yearRows, yearOpen, yearSizing, registers);
  bench::report("intake_form10_open", form10, form10Base);
  return 0;
}
