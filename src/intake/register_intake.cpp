// The intake screens as the ribbon and the start-up see them.
#include "app/screens.h"
#include "app/subsystems.h"
#include "intake/delivery_browser.h"
#include "intake/delivery_registration.h"
#include "intake/authority_exports.h"
#include "intake/delivery_sheet.h"
#include "intake/haulier_invoices.h"
#include "intake/intake_statistics.h"
#include "intake/shipment_weights.h"
#include "intake/supplier_registers.h"

namespace vp {

// Ties each screen name to a function that creates a new form every time it is called, so two
// calls give two separate objects. The name is a plain string that the compiler does not check
// against the class, so renaming a class leaves its key as it was.
void registerIntakeScreens() {
  registerScreen(QStringLiteral("Form10"), [] { return new Form10; });
  registerScreen(QStringLiteral("Form2"), [] { return new Form2; });
  registerScreen(QStringLiteral("Form15"), [] { return new Form15; });
  registerScreen(QStringLiteral("Form36"), [] { return new Form36; });
  registerScreen(QStringLiteral("Form35"), [] { return new Form35; });
  registerScreen(QStringLiteral("Form58"), [] { return new Form58; });
  registerScreen(QStringLiteral("Form59"), [] { return new Form59; });
  registerScreen(QStringLiteral("Form61"), [] { return new Form61; });
  // These two return the address of the object behind instance() instead of allocating one, so the
  // receiver gets a pointer it does not own.
  registerLongLived(QStringLiteral("Form20"), [] { return &Form20::instance(); });
  registerLongLived(QStringLiteral("Form27"), [] { return &Form27::instance(); });
}

}  // namespace vp
