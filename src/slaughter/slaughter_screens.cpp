// The slaughter ledger's ribbon screens, each created anew by its command.
#include "app/screens.h"
#include "app/subsystems.h"
#include "slaughter/daily_writeout.h"
#include "slaughter/slaughter_registration.h"
#include "slaughter/slaughter_tracking.h"
#include "slaughter/weekend_list.h"

namespace vp {

void registerSlaughterScreens() {
  registerScreen(QStringLiteral("Form16"), [] { return new slaughter::Form16; });
  registerScreen(QStringLiteral("Form24"), [] { return new slaughter::Form24; });
  registerScreen(QStringLiteral("Form17"), [] { return new slaughter::Form17; });
  registerScreen(QStringLiteral("Form30"), [] { return new slaughter::Form30; });
}

}  // namespace vp
