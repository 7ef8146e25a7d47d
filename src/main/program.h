// The program's start, shared by main() and the start-up benchmark: every subsystem registers its
// screens, the connection opens, the login screen shows, and the main window and the screens that live
// for the whole run follow once the login screen is on the screen.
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

// Registers every screen, connects ZCon and shows the login screen; the main window (which checks for an
// update) and the long-lived screens follow once the login screen has painted, the main window behind it.
// nullptr when the program cannot start (the reason was shown).
inline std::unique_ptr<StartedProgram> startProgram() {
  registerShellScreens();
  registerSubsystems();
  return startWithLogin();
}

}  // namespace vp
