// libFuzzer target: the pick-list reader on whatever bytes a pick-list file holds.
#include <QStringList>

#include "app/picklists.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = vp::fuzz::bytes(data, size);
  const QStringList entries = vp::parsePickList(in);
  // No entry keeps a line break, and the entries are the lines of the text.
  for (const QString& e : entries) VP_FUZZ_CHECK(!e.contains(u'\n'), e);
  QString text = QString::fromUtf8(in);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  VP_FUZZ_CHECK(entries.size() <= text.count(u'\n') + 1, QString::number(entries.size()));
  return 0;
}
