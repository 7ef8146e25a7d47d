// The program's start, shared by main() and the start-up benchmark: every subsystem registers its
// screens, the main window connects and shows, then the screens that live for the whole run follow,
// the login screen among them.
#pragma once

#include <memory>

#include "app/main_window.h"
#include "app/screens.h"
#include "app/shell_startup.h"
#include "app/subsystems.h"

namespace vp {

inline void registerSubsystems() {
#ifdef VP_HAVE_PRINTING
  registerPrintingScreens();
#endif
#ifdef VP_HAVE_MAIL
  registerMailScreens();
#endif
#ifdef VP_HAVE_MESSAGING
  registerMessagingScreens();
#endif
#ifdef VP_HAVE_INTAKE
  registerIntakeScreens();
#endif
#ifdef VP_HAVE_SLAUGHTER
  registerSlaughterScreens();
#endif
#ifdef VP_HAVE_HYGIENE
  registerHygieneScreens();
#endif
#ifdef VP_HAVE_BYPRODUCTS
  registerByproductsScreens();
#endif
#ifdef VP_HAVE_CASINGS
  registerCasingsScreens();
#endif
#ifdef VP_HAVE_MAINTENANCE
  registerMaintenanceScreens();
#endif
#ifdef VP_HAVE_TRACE
  registerTraceScreens();
#endif
#ifdef VP_HAVE_AUDIT
  registerAuditScreens();
#endif
}

// Registers every screen and makes the main window (which connects ZCon and checks for an update), then
// the long-lived screens; the main window is shown behind the login screen. nullptr when the program
// cannot start (the reason was shown).
inline std::unique_ptr<Form1> startProgram() {
  registerShellScreens();
  registerSubsystems();
  std::unique_ptr<Form1> main(createMainWindow(true));
  if (!main) return main;
  createLongLivedScreens();
  // The login screen reaches the display first; the main window (disabled until the login) follows
  // behind it, and the ribbon, hidden until the login, once the login screen is on the screen.
  QWidget* login = longLived(QStringLiteral("Form21"));
  showMainAfterFirstPaint(main.get(), login);
  buildRibbonAfterFirstPaint(main.get(), login);
  return main;
}

}  // namespace vp
