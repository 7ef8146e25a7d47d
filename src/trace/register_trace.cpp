// The trace-and-recall screen, created anew by its ribbon command.
#include "app/screens.h"
#include "app/subsystems.h"
#include "trace/trace_screen.h"

namespace vp {

void registerTraceScreens() {
  registerScreen(QStringLiteral("Form70"), [] { return new trace::Form70; });
}

}  // namespace vp
