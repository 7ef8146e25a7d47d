// Where the subsystems hand their screens to the main window: ribbon commands create screens by their
// form name, long-lived screens are created once at start-up in a fixed order and reused.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vp {

using ScreenFactory = std::function<QWidget*()>;

// A screen that a ribbon command creates anew each time.
void registerScreen(const QString& form, ScreenFactory factory);
bool hasScreen(const QString& form);
QWidget* createScreen(const QString& form);  // nullptr when no subsystem builds it

// A screen that lives for the whole run; `instance` returns the one instance, creating it on first call.
void registerLongLived(const QString& form, ScreenFactory instance);
bool hasLongLived(const QString& form);
QWidget* longLived(const QString& form);  // nullptr when not registered
// The start-up order of the long-lived screens after the main window.
const QStringList& longLivedOrder();
// Creates the registered long-lived screens in that order, the login screen first and at once, the
// others from the event loop right after.
void createLongLivedScreens();

// Sets the text of the screen's banner panel (a label found by its object name).
void setBanner(QWidget* screen, const QString& panelName, const QString& text);

}  // namespace vp
