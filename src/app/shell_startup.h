// The shell's part of the program start: the main window first, then its long-lived screens.
#pragma once

namespace vp {

class Form1;

// Registers the shell's own long-lived screens: the login screen Form21 and the update screen Form52.
void registerShellScreens();
// Creates the main window Form1 (which connects ZCon and checks for an update). When the database cannot
// be reached, shows a clear message naming the server, port and reason and returns nullptr.
Form1* createMainWindow();

}  // namespace vp
