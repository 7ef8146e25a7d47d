// The shell's part of the program start: the main window first, then its long-lived screens.
#pragma once

class QWidget;

namespace vp {

class Form1;

// Registers the shell's own long-lived screens: the login screen Form21 and the update screen Form52.
void registerShellScreens();
// Creates the main window Form1 (which connects ZCon and checks for an update). When the database cannot
// be reached, shows a clear message naming the server, port and reason and returns nullptr. The program's
// start defers the hidden ribbon's buttons (Form1::Startup::deferRibbon).
Form1* createMainWindow(bool deferRibbon = false);
// Builds the main window's deferred ribbon from the event loop a moment (100 ms) after `shown` (the login
// screen) was first painted, so the screen the user types into comes first. Any use of the ribbon before
// that (the login itself) builds it at once.
void buildRibbonAfterFirstPaint(Form1* main, QWidget* shown);
// Shows the main window maximised from the event loop right after `shown` (the login screen) was first
// painted, behind it and without taking the keyboard from it; at once when there is no such screen, and
// at the latest half a second later should it never paint.
void showMainAfterFirstPaint(Form1* main, QWidget* shown);

}  // namespace vp
