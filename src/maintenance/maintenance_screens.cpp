// The maintenance screens: the plan is created anew by its ribbon command; the reporter and the ticket
// window live for the whole run.
#include "app/screens.h"
#include "app/subsystems.h"
#include "maintenance/fault_reporter.h"
#include "maintenance/floor_plan.h"
#include "maintenance/ticket_window.h"

namespace vp {

void registerMaintenanceScreens() {
  registerScreen(QStringLiteral("Form49"), [] { return new maintenance::Form49; });
  registerLongLived(QStringLiteral("Form50"), [] { return static_cast<QWidget*>(&maintenance::Form50::instance()); });
  registerLongLived(QStringLiteral("Form51"), [] { return static_cast<QWidget*>(&maintenance::Form51::instance()); });
}

}  // namespace vp
