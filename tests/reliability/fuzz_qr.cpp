// libFuzzer target: the container label's QR payload (its nine lines from the container's fields, which
// come from the database and typed text) and the QR code built from it.
#include <QImage>

#include "casings/containers.h"
#include "db/errors.h"
#include "fuzz_common.h"
#include "printing/layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vp::fuzz::guiApp();
  const QStringList f = QString::fromUtf8(vp::fuzz::bytes(data, size)).split(QChar(1));
  auto at = [&f](int i) { return i < f.size() ? f[i] : QString(); };
  vp::casings::LabelData d;
  d.serial = at(0);
  d.kdatum = at(1);
  d.tartalom = at(2);
  d.tarolo = at(3);
  d.lezarva = at(4);
  d.fogyaszthato = at(5);
  d.quantity = at(6);
  d.days = at(7).split(QChar(2), Qt::SkipEmptyParts);
  const QString payload = vp::casings::qrText(d);
  VP_FUZZ_CHECK(payload.startsWith(QStringLiteral("Mirtavo Kft\r\nKod: ")), payload);
  VP_FUZZ_CHECK(payload.split(QStringLiteral("\r\n")).size() >= 9, payload);
  try {
    const QImage img = vp::print::qrImage(payload, 1);
    VP_FUZZ_CHECK(!img.isNull() && img.width() == img.height() && img.width() >= 21 + 8, payload);
  } catch (const vp::Error&) {
    // Refused only when the text is beyond what a QR code of level H holds (1,273 bytes).
    VP_FUZZ_CHECK(payload.toUtf8().size() > 1200, payload);
  }
  return 0;
}
