// The by-product screens as the ribbon sees them.
#include "app/screens.h"
#include "app/subsystems.h"
#include "byproducts/byproduct_declaration.h"
#include "byproducts/byproduct_statistics.h"

namespace vp {

void registerByproductsScreens() {
  registerScreen(QStringLiteral("Form5"), [] { return new byproducts::Form5; });
  registerScreen(QStringLiteral("Form47"), [] { return new byproducts::Form47; });
}

}  // namespace vp
