// Vezérlőpult: the control panel of the plant.
#include <QApplication>

#include "app/startup.h"
#include "app/subsystems.h"

static void registerSubsystems() {
#ifdef VP_HAVE_PRINTING
  vp::registerPrintingScreens();
#endif
#ifdef VP_HAVE_MAIL
  vp::registerMailScreens();
#endif
#ifdef VP_HAVE_MESSAGING
  vp::registerMessagingScreens();
#endif
#ifdef VP_HAVE_INTAKE
  vp::registerIntakeScreens();
#endif
#ifdef VP_HAVE_SLAUGHTER
  vp::registerSlaughterScreens();
#endif
#ifdef VP_HAVE_HYGIENE
  vp::registerHygieneScreens();
#endif
#ifdef VP_HAVE_BYPRODUCTS
  vp::registerByproductsScreens();
#endif
#ifdef VP_HAVE_CASINGS
  vp::registerCasingsScreens();
#endif
#ifdef VP_HAVE_MAINTENANCE
  vp::registerMaintenanceScreens();
#endif
}

int main(int argc, char** argv) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  vp::initApplication(app);
  registerSubsystems();
  if (!vp::connectDatabase()) return 1;
  return 0;
}
