// Program start: the application's identity, the settings, the connection ZCon, the main window and
// the long-lived screens, in that order.
#pragma once

class QApplication;

namespace vp {

// Sets the application's title, icon, number format and translations.
void initApplication(QApplication& app);
// Connects ZCon with the installation's settings. On failure shows a clear message and returns false.
bool connectDatabase();

}  // namespace vp
