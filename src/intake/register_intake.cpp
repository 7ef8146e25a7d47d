// The intake screens as the ribbon and the start-up see them.
#include "app/screens.h"
#include "app/subsystems.h"
#include "intake/delivery_browser.h"
#include "intake/delivery_registration.h"
#include "intake/delivery_sheet.h"
#include "intake/supplier_registers.h"

namespace vp {

void registerIntakeScreens() {
  registerScreen(QStringLiteral("Form10"), [] { return new Form10; });
  registerScreen(QStringLiteral("Form2"), [] { return new Form2; });
  registerLongLived(QStringLiteral("Form20"), [] { return &Form20::instance(); });
  registerLongLived(QStringLiteral("Form27"), [] { return &Form27::instance(); });
}

}  // namespace vp
