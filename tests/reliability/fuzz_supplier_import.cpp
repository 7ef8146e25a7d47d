// libFuzzer target: the supplier import file (UTF-8 or Windows-1250 text, ";"-separated rows).
#include "fuzz_common.h"
#include "intake/supplier_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = vp::fuzz::bytes(data, size);
  const QString text = vp::intake::decodeImportText(in);
  if (!vp::intake::isValidUtf8(in)) {
    // One character per byte of the code page.
    VP_FUZZ_CHECK(vp::intake::decodeWindows1250(in).size() == in.size(), QString::number(in.size()));
  }
  const QList<QStringList> rows = vp::intake::splitImportLines(text);
  const int bad = vp::intake::firstIncompleteRow(rows);
  VP_FUZZ_CHECK(bad >= -1 && bad < rows.size(), QString::number(bad));
  for (int i = 0; i < (bad < 0 ? rows.size() : bad); ++i) VP_FUZZ_CHECK(rows[i].size() >= 4, QString::number(i));
  for (const QStringList& r : rows)
    for (const QString& v : r) VP_FUZZ_CHECK(!v.contains(u'\n') && !v.contains(u';'), v);
  return 0;
}
