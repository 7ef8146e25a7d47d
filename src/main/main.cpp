// Vezérlőpult: the control panel of the plant.
#include <QApplication>

#include "app/numeric_locale.h"
#include "app/startup.h"
#include "main/program.h"

int main(int argc, char** argv) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  vp::keepCNumericLocale();
  vp::initApplication(app);
  const auto main = vp::startProgram();
  if (!main) return 1;
  return app.exec();
}
