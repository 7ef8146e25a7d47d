// Windows that a screen shows without waiting (a hand-off, a detail sheet, a tracking window, the
// message notice) while the screen itself — or any other screen — runs modally.
#pragma once

class QSize;
class QWidget;

namespace vp {

// Shows `window` so that it takes input even while `opener` (or, without one, the active modal screen)
// is modal: the window becomes transient for the opener's top-level window, which a modal screen does
// not block. The window is never reparented: a long-lived window outlives a screen that is deleted on
// close (its transient link then simply ends). Raises and activates it.
void showOverModal(QWidget* window, QWidget* opener = nullptr);

// The sizes a screen is designed at are its initial sizes: `window` opens at `initial`, capped by the
// available area of its screen less the window's frame, but never below what its layout needs (a layout
// that needs more than the screen has is the screen's fault, and the screen test catches it), centred
// there. A `fixed` window keeps that size; others can be resized.
void openSized(QWidget* window, const QSize& initial, bool fixed = false);

// The largest outer size a window may open at on its screen: the available area (the desktop without
// its panels) less the frame the window system puts around a window.
QSize availableWindowSize(const QWidget* window);

}  // namespace vp
