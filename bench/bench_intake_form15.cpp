// Intake statistics (Form15) on the demo plant: one keystroke in the search box — the criterion's three
// statements (list, grouped summary, totals), the grids filled and their columns sized — beside the same
// statements fetched through the plain MariaDB client library. The widest case: "Integrátor" (twelve
// list columns), year "Teljes", empty text, i.e. every delivery.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>

#include "app/numeric_locale.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/settings.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "intake/intake_statistics.h"

using namespace vp;

namespace {

// The statement with its parameters written in as literals, for the plain client library.
QString inlined(const QString& sql, const Params& params) {
  QString out = sql;
  // Longest names first, so :pdatum does not eat :pdatum1.
  auto items = params.items();
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [name, value] : items) {
    const QString n = name.startsWith(u':') ? name : QStringLiteral(":") + name;
    QString v = value.toString();
    v.replace(QStringLiteral("'"), QStringLiteral("''"));
    out.replace(n, QStringLiteral("'") + v + QStringLiteral("'"));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vp::keepCNumericLocale();  // figures with a decimal point under any locale
  msg::setResponder([](const Message& m, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(m.text), qPrintable(m.detail));
    return QMessageBox::Ok;
  });
  int deliveries = 0;
  try {
    Connection::zcon().open(Settings::current().dbParams());
    deliveries = Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  if (deliveries < 1000) {
    std::fprintf(stderr, "the plant has %d deliveries; seed it first (seed-demo --years 10)\n", deliveries);
    return 1;
  }
  std::printf("demo plant: %d deliveries\n", deliveries);
  const int runs = qEnvironmentVariableIntValue("VP_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("VP_BENCH_RUNS") : 5;

  const int integrator = int(intake::statisticsCriteria().indexOf(QStringLiteral("Integrátor")));
  const intake::StatisticsQuery q = intake::statisticsQuery(integrator, QStringLiteral("Teljes"), QString(), true);
  const QStringList plain = {inlined(q.list, q.params), inlined(q.summary, q.params), inlined(q.totals, q.params)};

  try {
    Form15 f;
    f.ComboBox1->setCurrentIndex(integrator);
    f.ComboBox1Change();  // the criterion runs the statements once
    const int rows = f.DBGrid1->model()->rowCount();
    const int groups = f.DBGrid2->model()->rowCount();
    // One keystroke: the search text changes, everything runs.
    const double keystroke = bench::bestOf(runs, [&] { f.Edit1Change(); });
    const double base = bench::bestOf(runs, [&] { bench::plainFetch(plain); });

    // Where the time goes.
    const double lists = bench::bestOf(runs, [&] {
      for (int n : {5, 6, 13}) {
        Dataset* d = ZQuery(n);
        d->setSql(n == 5 ? q.list : n == 6 ? q.summary : q.totals);
        for (const auto& [name, value] : q.params.items()) d->setParam(name, value);
        d->open();
      }
    });
    f.Edit1Change();
    const double sizing = bench::bestOf(runs, [&] {
      sizeColumns(f.DBGrid1);
      sizeColumns(f.DBGrid2);
    });
    const double listOnly = bench::bestOf(runs, [&] { bench::plainFetch({plain[0]}); });
    std::printf("Form15 \"Integrátor\", Teljes, empty text: %d deliveries, %d groups\n", rows, groups);
    std::printf("  three statements into the datasets %.2f ms, column sizing of both grids %.2f ms\n", lists, sizing);
    std::printf("  plain client library: the three statements %.2f ms, the list alone %.2f ms\n", base, listOnly);

    // Typing a name key by key on "Tenyésztő" (the slowest keystroke is what a person feels).
    f.ComboBox1->setCurrentIndex(int(intake::statisticsCriteria().indexOf(QStringLiteral("Tenyésztő"))));
    f.ComboBox1Change();
    double worst = 0;
    for (const QString& text : {QStringLiteral("K"), QStringLiteral("Ko"), QStringLiteral("Kov"), QStringLiteral("Kova"),
                                QStringLiteral("Kovác"), QStringLiteral("Kovács")}) {
      QElapsedTimer t;
      t.start();
      f.Edit1->setText(text);
      worst = std::max(worst, t.nsecsElapsed() / 1e6);
    }
    std::printf("  typing \"Kovács\" on \"Tenyésztő\": slowest keystroke %.2f ms; widest keystroke %.2f ms\n", worst,
                keystroke);
    bench::report("intake_form15_keystroke", keystroke, base);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  return 0;
}
