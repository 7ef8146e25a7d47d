// Program start: the application's identity, the settings, the connection ZCon, the main window and
// the long-lived screens, in that order.
#pragma once

#include <QString>

class QApplication;

namespace vp {

class Connection;

// Sets the application's title, icon, number format and translations.
void initApplication(QApplication& app);
// Connects ZCon with the installation's settings. On failure shows a clear message and returns false.
bool connectDatabase();
// Tells the connection who works on it, for the change log: the program, this workstation's host name and
// messenger name (config.ini [CHAT] username), and the logged-in user (empty before the login). Sent at
// once when the connection is open, and again after every reconnect.
void identifyWorkstation(Connection& con, const QString& user = {});

}  // namespace vp
