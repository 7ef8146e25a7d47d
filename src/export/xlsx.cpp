// The Office Open XML workbook (libxlsxwriter, constant-memory mode: rows go out as they are written).
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <xlsxwriter.h>

#include "export/export.h"
#include "export/workbook_file.h"

namespace vp::xport {

namespace {
using namespace detail;
constexpr int kXlsxRowsPerSheet = 1048575;  // data rows under the header row
constexpr int kMaxChars = 32767;
constexpr int kMaxColumns = 16384;

// libxlsxwriter writes numbers into the XML with the C library's printf, so with a decimal comma under a
// Hungarian numeric locale (a file no reader takes as numbers). The programs keep LC_NUMERIC at "C";
// the writer also holds the "C" numeric locale for its own thread while it works, whatever the process has.
class CNumericScope {
 public:
  CNumericScope() {
    const locale_t base = duplocale(LC_GLOBAL_LOCALE);
    c_ = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
    if (!c_ && base) freelocale(base);
    if (c_) previous_ = uselocale(c_);
  }
  ~CNumericScope() {
    if (!c_) return;
    uselocale(previous_);
    freelocale(c_);
  }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t c_ = nullptr;
  locale_t previous_ = nullptr;
};
}  // namespace

void writeXlsx(const QString& path, const Table& table) {
  const int cols = table.columnCount();
  const int rows = table.rowCount();
  if (cols > kMaxColumns) {
    throw FileError(QStringLiteral("A lista %1 oszlopa nem fér el egy munkalapon.").arg(cols),
                    QStringLiteral("%1 columns").arg(cols));
  }
  // Beside the target, then renamed over it: a failed write leaves nothing behind.
  const QFileInfo target(path);
  const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                       QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  const QByteArray tempName = QFile::encodeName(temp);

  const CNumericScope cNumbers;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
  if (!wb) cannotWrite(path, QStringLiteral("workbook_new_opt failed"));

  const int sheets = std::max(1, (rows + kXlsxRowsPerSheet - 1) / kXlsxRowsPerSheet);
  QVector<QByteArray> names(cols);
  for (int c = 0; c < cols; ++c) names[c] = table.columnName(c).left(kMaxChars).toUtf8();
  lxw_error err = LXW_NO_ERROR;
  for (int sh = 0; sh < sheets && err == LXW_NO_ERROR; ++sh) {
    const QByteArray sheetTitle = sheetName(sh).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetTitle.constData());
    if (!ws) {
      err = LXW_ERROR_MEMORY_MALLOC_FAILED;
      break;
    }
    for (int c = 0; c < cols; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), names[c].constData(), nullptr);
    const int first = sh * kXlsxRowsPerSheet;
    const int count = std::min(kXlsxRowsPerSheet, rows - first);
    for (int i = 0; i < count && err == LXW_NO_ERROR; ++i) {
      const lxw_row_t r = lxw_row_t(i + 1);
      for (int c = 0; c < cols; ++c) {
        const QVariant v = table.value(first + i, c);
        switch (kindOf(v)) {
          case CellKind::Empty:
            break;
          case CellKind::Number:
            err = worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), nullptr);
            break;
          case CellKind::Text: {
            QString t = cellText(v);
            if (t.isEmpty()) break;
            if (t.size() > kMaxChars) t.truncate(kMaxChars);
            const QByteArray u = t.toUtf8();
            err = worksheet_write_string(ws, r, lxw_col_t(c), u.constData(), nullptr);
            break;
          }
        }
        if (err != LXW_NO_ERROR) break;
      }
    }
  }
  const lxw_error closed = workbook_close(wb);  // frees the workbook
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    QFile::remove(temp);
    cannotWrite(path, QString::fromUtf8(lxw_strerror(err)));
  }
  if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temp);
    cannotWrite(path, why);
  }
}

}  // namespace vp::xport
