// The program's version as the main window's status bar shows it; the update check compares it as a
// decimal number.
#pragma once

#include <QString>

namespace vp {
inline QString programVersion() { return QStringLiteral("12.5"); }
inline QString buildLabel() { return QStringLiteral("build 20260729"); }
}  // namespace vp
