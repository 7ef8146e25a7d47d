// libFuzzer target: the template loader and the engine on whatever bytes come in. Build with
//   bash src/printing/fuzz.sh   (clang, -fsanitize=fuzzer,address,undefined)
#include <QGuiApplication>

#include "db/errors.h"
#include "printing/engine.h"
#include "printing/lrf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char arg0[] = "fuzz_lrf";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  try {
    const vp::print::lrf::Template t =
        vp::print::lrf::parse(QByteArray(reinterpret_cast<const char*>(data), int(size)), QStringLiteral("fuzz.lrf"));
    auto doc = vp::print::buildReport(t, {}, [](const QString& n) { return n == u"x" ? QStringLiteral("1") : QString(); });
    for (int i = 0; i < std::min(doc->pageCount(), 3); ++i) doc->pageTexts(i);
  } catch (const vp::Error&) {
  }
  return 0;
}
