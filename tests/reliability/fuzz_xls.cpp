// libFuzzer target: the .xls (BIFF8) writer on cells of any text: rows split at U+0002, cells at U+0001,
// the first row the header. The writer must write a file or refuse with its FileError; with
// VP_FUZZ_XLS_SAMPLES set, a sample of the workbooks is kept beside the texts they must hold (JSON) for
// the round trip through an independent reader (tests/reliability/xls_roundtrip.py).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <unistd.h>

#include "db/errors.h"
#include "export/export.h"
#include "fuzz_common.h"

namespace {
class Cells : public vp::xport::Table {
 public:
  QList<QStringList> rows;  // rows[0] is the header
  int columns = 0;
  int columnCount() const override { return columns; }
  int rowCount() const override { return int(rows.size()) - 1; }
  QString columnName(int c) const override { return c < rows[0].size() ? rows[0][c] : QString(); }
  QVariant value(int r, int c) const override {
    const QStringList& row = rows[r + 1];
    return c < row.size() ? QVariant(row[c]) : QVariant();
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static long runs = 0;
  static const QString samples = qEnvironmentVariable("VP_FUZZ_XLS_SAMPLES");
  static const QString path = QDir::tempPath() + QStringLiteral("/vp-fuzz-%1.xls").arg(::getpid());
  ++runs;
  Cells t;
  const QString text = QString::fromUtf8(vp::fuzz::bytes(data, size));
  for (const QString& r : text.split(QChar(2))) {
    t.rows << r.split(QChar(1));
    t.columns = std::max(t.columns, int(t.rows.last().size()));
  }
  // The file of the run before goes first: a refused table must leave nothing at the path, and a workbook
  // already there is the user's to keep.
  QFile::remove(path);
  try {
    vp::xport::writeXls(path, t);
  } catch (const vp::FileError&) {
    VP_FUZZ_CHECK(t.columns > 256, QString::number(t.columns));  // the one refusal a table of texts meets
    VP_FUZZ_CHECK(!QFile::exists(path), path);                   // and nothing is left behind
    return 0;
  }
  VP_FUZZ_CHECK(t.columns <= 256, QString::number(t.columns));
  if (!samples.isEmpty() && (runs <= 40 || runs % 1000 == 0 || size > 30000)) {
    static int kept = 0;
    if (kept < 200) {
      ++kept;
      const QString base = samples + QStringLiteral("/%1-%2").arg(::getpid()).arg(runs);
      QFile::remove(base + QStringLiteral(".xls"));
      QFile::copy(path, base + QStringLiteral(".xls"));
      QJsonArray rows;
      for (const QStringList& r : t.rows) rows.append(QJsonArray::fromStringList(r));
      QFile j(base + QStringLiteral(".json"));
      if (j.open(QIODevice::WriteOnly)) j.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    }
  }
  return 0;
}
