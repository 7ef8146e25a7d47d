// "On activation": a screen that reloads or resets itself when the user opens it or comes back to it.
//
// Qt activates a window again every time a window of the program that covered it goes away: after each
// message box, error dialog, file dialog, report preview and sub-dialog the screen opened. A screen that
// reloaded on each of those would lose what the user typed before the message, and a reload that fails
// would show its error, be activated again by the error box closing, fail again, and never stop.
//
// The rule kept here: the handler runs when the screen is shown and activated for the first time, and
// whenever the user brings it back from another screen of the program or from another program. It does
// not run when the screen gets the focus back from a window the program opened over it: a message box
// (vp::msg, vp::showError), a file dialog (vp::files), a preview, or a dialog run through execOwnDialog
// or shown while an OwnDialogScope is alive, nor from any window parented or transient to the screen.
//
// Stay-on-top screens: every message box, file dialog, preview and sub-dialog is parented to the window
// that opened it (dialogParent), and takes over its stay-on-top flag, so that none opens behind it.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace vp {

// Runs `handler` (through vp::guarded) each time the user opens `screen` or brings it back, as described
// above. The hook lives as long as the screen; several hooks on one screen run in the order added.
void onUserActivation(QWidget* screen, std::function<void()> handler);

// While one is alive, the program has a window of its own open over its screens: the screen that loses
// the focus to it will not count getting it back as the user's activation. vp::msg, vp::files and the
// preview open one themselves.
class OwnDialogScope {
 public:
  OwnDialogScope();
  ~OwnDialogScope();
  OwnDialogScope(const OwnDialogScope&) = delete;
  OwnDialogScope& operator=(const OwnDialogScope&) = delete;
  static bool active();
};

// Runs a sub-dialog of a screen modally inside an OwnDialogScope, parented as dialogParent says and
// stay-on-top when its parent is; returns exec()'s result.
int execOwnDialog(QDialog* dialog);

// The window a dialog of the program should belong to: `requested`'s window when given, else the active
// modal screen, else the active window (nullptr when the program has none).
QWidget* dialogParent(QWidget* requested = nullptr);
// Gives `dialog` the stay-on-top flag when the window it belongs to has it (call before showing it).
void keepAboveParent(QWidget* dialog);

}  // namespace vp
