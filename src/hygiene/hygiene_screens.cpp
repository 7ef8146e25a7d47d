// The site hygiene logs' screens: the gate and personnel logs, their printing and the stunning checks
// are created anew by their ribbon commands; the washing certificate lives for the whole run.
#include "app/screens.h"
#include "app/subsystems.h"
#include "hygiene/clean_zone_gate.h"
#include "hygiene/dirty_zone_gate.h"
#include "hygiene/gate_log_printing.h"
#include "hygiene/personnel_entrance.h"
#include "hygiene/stunning_checks.h"
#include "hygiene/washing_certificate.h"

namespace vp {

void registerHygieneScreens() {
  registerScreen(QStringLiteral("Form25"), [] { return new hygiene::Form25; });
  registerScreen(QStringLiteral("Form31"), [] { return new hygiene::Form31; });
  registerScreen(QStringLiteral("Form26"), [] { return new hygiene::Form26; });
  registerScreen(QStringLiteral("Form28"), [] { return new hygiene::Form28; });
  registerScreen(QStringLiteral("Form29"), [] { return new hygiene::Form29; });
  registerScreen(QStringLiteral("Form56"), [] { return new hygiene::Form56; });
  registerLongLived(QStringLiteral("Form14"), [] { return static_cast<QWidget*>(&hygiene::Form14::instance()); });
}

}  // namespace vp
