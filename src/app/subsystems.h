// The subsystems' screen registrations, called once at start-up by the program (each subsystem library
// that is built defines its function and registers its ribbon screens and long-lived screens there).
#pragma once

namespace vp {
void registerPrintingScreens();
void registerExportScreens();
void registerMailScreens();
void registerMessagingScreens();
void registerIntakeScreens();
void registerSlaughterScreens();
void registerHygieneScreens();
void registerByproductsScreens();
void registerCasingsScreens();
void registerMaintenanceScreens();
void registerTraceScreens();
void registerAuditScreens();
}  // namespace vp

