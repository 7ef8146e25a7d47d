// Windows that a screen shows without waiting (a hand-off, a detail sheet, a tracking window, the
// message notice) while the screen itself — or any other screen — runs modally.
#pragma once

class QWidget;

namespace vp {

// Shows `window` so that it takes input even while `opener` (or, without one, the active modal screen)
// is modal: the window becomes transient for the opener's top-level window, which a modal screen does
// not block. The window is never reparented: a long-lived window outlives a screen that is deleted on
// close (its transient link then simply ends). Raises and activates it.
void showOverModal(QWidget* window, QWidget* opener = nullptr);

}  // namespace vp
