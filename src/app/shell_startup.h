// The shell's part of the program start: the connection, the login screen, then the main window and the
// long-lived screens.
#pragma once

#include <QObject>
#include <memory>

class QWidget;

namespace vp {

class Form1;

// Registers the shell's own long-lived screens: the login screen Form21 and the update screen Form52.
void registerShellScreens();
// Creates the main window Form1 (which connects ZCon unless told not to, and checks for an update). When
// the database cannot be reached, shows a clear message naming the server, port and reason and returns
// nullptr. The program's start defers the hidden ribbon's buttons (Form1::Startup::deferRibbon).
Form1* createMainWindow(bool deferRibbon = false, bool connect = true);

// The running program: its main window, made once the login screen is on the screen.
class StartedProgram : public QObject {
 public:
  ~StartedProgram() override;
  // The main window; nullptr until the login screen has painted.
  Form1* mainWindow() const { return main_.get(); }

 private:
  StartedProgram() = default;
  friend std::unique_ptr<StartedProgram> startWithLogin();
  std::unique_ptr<Form1> main_;
};

// The program's start once the screens are registered: connects ZCon (the schema checked) and shows the
// login screen Form21 at once. 20 ms after the login screen's first paint (at once should a key or a mouse
// button be pressed before; at the latest half a second later) it builds the main window without
// connecting again and shows it maximised behind the login, then creates the other long-lived screens one
// a turn of the event loop, and builds the ribbon 100 ms later. nullptr (the reason shown) when the program
// cannot start; should the main window then fail, the event loop ends with 1.
std::unique_ptr<StartedProgram> startWithLogin();

}  // namespace vp
