// Export speed: 65,000 rows x 15 columns written to .xls and .xlsx through the program's writers, against
// libxlsxwriter writing the same cells directly in constant-memory mode.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVector>
#include <xlsxwriter.h>

#include "app/numeric_locale.h"
#include "bench_support.h"
#include "export/export.h"

namespace {

// With the heading row this makes 65,001 rows, which still fits the 65,536 rows an .xls sheet can
// hold.
constexpr int kRows = 65000;
constexpr int kCols = 15;

// The cells as a dataset holds them: QVariants of ints, doubles and texts.
class MemoryTable : public vp::xport::Table {
 public:
  // Every cell is derived from the row number alone, so each run gets the same data. Each pass
  // must append exactly kCols values in column order, because value() finds a cell by its position
  // in the flat list.
  MemoryTable() {
    const QStringList names{"Kovács Ödön", "Szűcs Ernő", "Tóth Árpád", "Nagy Éva", "Fekete Győző"};
    const QStringList towns{"Hódmezővásárhely", "Szentes", "Mórahalom", "Kiskunfélegyháza"};
    cells_.reserve(qsizetype(kRows) * kCols);
    for (int r = 0; r < kRows; ++r) {
      // Row 40 gives 2026-05-13 (40 % 12 + 1 = 5, 40 % 28 + 1 = 13); days stop at 28, so the date
      // exists in every month.
      cells_ << r + 1 << QString("2026-%1-%2").arg(r % 12 + 1, 2, 10, QChar('0')).arg(r % 28 + 1, 2, 10, QChar('0'))
             << QString("INTRA.EU.%1").arg(100000 + r) << names[r % names.size()] << towns[r % towns.size()]
             << QString("ABC-%1").arg(r % 900 + 100, 3, 10, QChar('0')) << (r % 200 + 1) << (r % 7)
             << 100.5 + r % 50 << QString("Mirtavo Kft.") << (r % 3 == 0 ? QString("Bérvágás") : QString())
             << double(r) / 3.0 << (r * 7 % 1000) << QString("N") << 25000.0 + r;
    }
  }
  int columnCount() const override { return kCols; }
  int rowCount() const override { return kRows; }
  QString columnName(int c) const override { return QString("oszlop%1").arg(c + 1); }
  // Row-major position: row 2, column 3 is element 2 * 15 + 3 = 33.
  QVariant value(int r, int c) const override { return cells_[qsizetype(r) * kCols + c]; }

 private:
  QVector<QVariant> cells_;
};

// libxlsxwriter on its own: the cells already converted to what it takes (the conversion is not timed).
struct Direct {
  // Parallel arrays with one slot per cell; isNum tells which of text and num holds the value.
  QVector<QByteArray> text = QVector<QByteArray>(qsizetype(kRows) * kCols);
  QVector<double> num = QVector<double>(qsizetype(kRows) * kCols);
  QVector<char> isNum = QVector<char>(qsizetype(kRows) * kCols);
  QVector<QByteArray> heads;
  explicit Direct(const MemoryTable& t) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const QVariant v = t.value(r, c);
      const qsizetype i = qsizetype(r) * kCols + c;
      // Ints and doubles both count as numbers; an empty QString is still text, and write() leaves
      // that cell out.
      isNum[i] = v.typeId() != QMetaType::QString;
      if (isNum[i])
        num[i] = v.toDouble();
      else
        text[i] = v.toString().toUtf8();
    }
  for (int c = 0; c < kCols; ++c) heads << t.columnName(c).toUtf8();
  }
  void write(const QString& path) const {
    lxw_workbook_options o{};
    // In this mode a finished row is flushed to disk, so cells must be written in row order, as
    // the loops below do.
    o.constant_memory = LXW_TRUE;
    const QByteArray p = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(p.constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Munka1");
    for (int c = 0; c < kCols; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), heads[c].constData(), nullptr);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const qsizetype i = qsizetype(r) * kCols + c;
        // Data starts at sheet row 1, since the headings occupy row 0.
        if (isNum[i])
          worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), num[i], nullptr);
        else if (!text[i].isEmpty())
          worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), text[i].constData(), nullptr);
      }
    // Closing assembles the file and frees the workbook, so that work is part of the baseline's
    // time.
    workbook_close(wb);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vp::keepCNumericLocale();
  QTemporaryDir dir;
  const MemoryTable table;
  const int runs = vp::bench::runs(3);
  // Built before any timing starts, which keeps the conversion out of the baseline.
  const Direct direct(table);
  const double baseline = vp::bench::bestOf(runs, [&] { direct.write(dir.filePath("direct.xlsx")); });
  const double xls = vp::bench::bestOf(runs, [&] { vp::xport::writeXls(dir.filePath("program.xls"), table); });
  const double xlsx = vp::bench::bestOf(runs, [&] { vp::xport::writeXlsx(dir.filePath("program.xlsx"), table); });
  // Both formats are compared with the same direct .xlsx time.
  vp::bench::report("export_65000x15_xls", xls, baseline);
  vp::bench::report("export_65000x15_xlsx", xlsx, baseline);
  return 0;
}
