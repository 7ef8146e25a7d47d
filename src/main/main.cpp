// Vezérlőpult: the control panel of the plant.
#include <QApplication>
#include <memory>

#include "app/numeric_locale.h"
#include "app/main_window.h"
#include "app/screens.h"
#include "app/shell_startup.h"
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
  vp::keepCNumericLocale();
  vp::initApplication(app);
  vp::registerShellScreens();
  registerSubsystems();
  // The main window first: it connects ZCon, checks for an update and stays disabled until the login.
  std::unique_ptr<vp::Form1> main(vp::createMainWindow());
  if (!main) return 1;
  main->showMaximized();
  // Then the screens that live for the whole run, the login screen among them (it lists the users).
  vp::createLongLivedScreens();
  return app.exec();
}
