// What the libFuzzer targets of the reliability suite share: a Qt application object for code that needs
// one, and a property check that stops the run as a crash when the code under test breaks its promise.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace vp::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A GUI application (offscreen) for targets that paint or use fonts.
inline void guiApp() {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

inline void coreApp() {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// A broken property: reported like a crash, so libFuzzer saves the input.
[[noreturn]] inline void broken(const char* what, const QString& detail = {}) {
  std::fprintf(stderr, "PROPERTY BROKEN: %s %s\n", what, qPrintable(detail.left(300)));
  std::abort();
}

}  // namespace vp::fuzz

#define VP_FUZZ_CHECK(cond, detail) \
  do {                              \
    if (!(cond)) ::vp::fuzz::broken(#cond, detail); \
  } while (0)
