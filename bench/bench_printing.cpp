// Report speed: a 5,000-row list (the slaughter list template) prepared by the report engine and written
// to PDF, against QPdfWriter drawing the same text lines directly, in the same run.
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "app/numeric_locale.h"
#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/engine.h"
#include "printing/lrf.h"
#include "printing/paintkit.h"
#include "printing/printer.h"

namespace {

// Loads up to 5,000 slaughter rows into one dataset, then times three things over it: the report
// engine building and writing a PDF, the engine building the pages alone, and `directPdf` drawing
// the cells itself. The query and the template load happen once, before any timer starts, so they
// count for neither side. The RATIO line compares the first figure with the third.
constexpr int kRows = 5000;
const QString kSql = QStringLiteral(
    "Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas from vagas ORDER BY ID ASC LIMIT %1");

// The baseline: the same rows as plain lines of text, 60 to a page, with a heading on each page.
void directPdf(vp::Dataset& ds, const QString& path) {
  QPdfWriter w(path);
  w.setPageSize(QPageSize(QPageSize::A4));
  w.setResolution(600);
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&w);
  // Device units per point: at 600 dpi about 600 / 72 = 8.33. Scaling by a tenth of it makes one
  // logical unit 0.1 pt, so x = 300 is 30 pt and the row step of 120 is 12 pt.
  const double s = w.width() / (w.widthMM() / 25.4 * 72.0);
  p.scale(s / 10, s / 10);
  p.setFont(vp::print::sizedFont(&w, QStringLiteral("Arial"), 8, 10));
  const QStringList cols = ds.fieldNames();
  int line = 0;
  for (int r = 0; r < ds.recordCount(); ++r) {
    // Breaking before a row is drawn, not after the 60th, avoids an empty last page: 5,000 rows
    // give 83 full pages and one of 20.
    if (line == 60) {
      w.newPage();
      line = 0;
    }
    if (line == 0) p.drawText(QPointF(300, 500), QStringLiteral("Napi vágás – fejléc"));
    double x = 300;
    for (int c = 0; c < cols.size(); ++c) {
      // The lowest row lies at 800 + 59 * 120 = 7880, or 788 pt, within A4's 842 pt.
      p.drawText(QPointF(x, 800 + line * 120), ds.value(r, c).toString());
      x += 560;
    }
    ++line;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before `QApplication` is constructed, which is when Qt picks its platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vp::keepCNumericLocale();
  vp::Connection::zcon().open(vp::Settings::current().dbParams());
  vp::Dataset ds;
  ds.setSql(kSql.arg(kRows));
  ds.open();
  // A shorter table is still measured, with a warning; only an empty one ends the run.
  if (ds.recordCount() < kRows) {
    std::fprintf(stderr, "the demo plant has only %d slaughter rows\n", ds.recordCount());
    if (ds.recordCount() == 0) return 1;
  }
  // Removed with both PDFs when `main` returns.
  QTemporaryDir dir;
  const vp::print::lrf::Template t = vp::print::lrf::load(vp::programFile(QStringLiteral("templates/napivagas.lrf")));
  int pages = 0;
  const double engine = vp::bench::bestOf(vp::bench::runs(3), [&] {
    auto doc = vp::print::buildReport(t, {{QStringLiteral("frDBDataSet1"), &ds}},
                                      [](const QString& n) { return n == u"osszesen" ? QStringLiteral("1") : QString(); });
    pages = doc->pageCount();
    vp::print::writePdf(*doc, dir.filePath(QStringLiteral("engine.pdf")));
  });
  std::shared_ptr<vp::print::ReportDocument> built;
  const double prepareOnly = vp::bench::bestOf(vp::bench::runs(3), [&] {
    built = vp::print::buildReport(t, {{QStringLiteral("frDBDataSet1"), &ds}}, {});
  });
  std::printf("preparing the pages alone: %.1f ms\n", prepareOnly);
  const double direct = vp::bench::bestOf(vp::bench::runs(3), [&] { directPdf(ds, dir.filePath(QStringLiteral("direct.pdf"))); });
  std::printf("%d rows, %d pages\n", ds.recordCount(), pages);
  vp::bench::report("report_5000_rows_pdf", engine, direct);
  return 0;
}
