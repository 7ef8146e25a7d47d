// The slaughter ledger's ribbon screens, each created anew by its command, and the confiscation screen's
// instance of the start-up.
#include "app/screens.h"
#include "app/subsystems.h"
#include "slaughter/asp_statistics.h"
#include "slaughter/confiscations.h"
#include "slaughter/daily_writeout.h"
#include "slaughter/slaughter_lists.h"
#include "slaughter/slaughter_registration.h"
#include "slaughter/slaughter_statistics.h"
#include "slaughter/slaughter_tracking.h"
#include "slaughter/weekend_list.h"

namespace vp {

// Nothing is built here: each lambda creates its form, without a parent, only when it is called.
// The string is the key a screen is registered under, so it has to match what the commands ask
// for.
void registerSlaughterScreens() {
  registerScreen(QStringLiteral("Form16"), [] { return new slaughter::Form16; });
  registerScreen(QStringLiteral("Form24"), [] { return new slaughter::Form24; });
  registerScreen(QStringLiteral("Form17"), [] { return new slaughter::Form17; });
  registerScreen(QStringLiteral("Form30"), [] { return new slaughter::Form30; });
  registerScreen(QStringLiteral("Form18"), [] { return new slaughter::Form18; });
  registerScreen(QStringLiteral("Form37"), [] { return new slaughter::Form37; });
  registerScreen(QStringLiteral("Form60"), [] { return new slaughter::Form60; });
  registerScreen(QStringLiteral("Form62"), [] { return new slaughter::Form62; });
  // Form60 is registered a second time, here handing out the address of its one shared instance
  // instead of a new object. The cast makes the lambda return a plain QWidget pointer.
  registerLongLived(QStringLiteral("Form60"), [] { return static_cast<QWidget*>(&slaughter::Form60::instance()); });
}

}  // namespace vp
