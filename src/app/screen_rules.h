// The rules every window of the program follows, applied in one place when a window is first shown, so
// that each screen (and every new one) gets them without code of its own:
//  - date pickers show one form, "2026-12-17" (the date form the program stores), and open a calendar;
//  - grids show their Hungarian column captions (app/captions.h);
//  - Tab skips read-only fields (they take the focus only when clicked);
//  - Escape closes a window that is not a dialog (dialogs close on Escape by themselves), unless the
//    window holds unsaved input (setUnsavedInput) or is the main window.
#pragma once

class QWidget;

namespace vp {

// Installs the rules for the whole application (idempotent; needs the application object).
void installScreenRules();

// Applies the rules to a window and its children now (the rules do it at its first show).
void applyScreenRules(QWidget* window);

// The display form of every date picker.
inline constexpr const char* kPickerDateFormat = "yyyy-MM-dd";

// A window that holds input not yet saved is not closed by Escape; the screen says so while it does.
void setUnsavedInput(QWidget* window, bool unsaved);

// A window that Escape must never close (the main window, the login screen: closing them ends the program).
void keepOnEscape(QWidget* window);

}  // namespace vp
