// The one message service of the program: every modal message box, question and error dialog goes
// through here, so that tests can answer them without a human.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace vp {

struct Message {
  enum Kind { Info, Warning, Error, Question };
  Kind kind = Info;
  QString title;
  QString text;
  QString detail;  // the technical detail of an error
  // The button Enter presses (NoButton: the box's own choice). Every question defaults to "Nem", so
  // that an Enter pressed without reading deletes or empties nothing.
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

namespace msg {

// A modal message box; the button the user pressed.
QMessageBox::StandardButton show(const Message& m, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QWidget* parent = nullptr);
void info(const QString& text, QWidget* parent = nullptr, const QString& title = {});
void warning(const QString& text, QWidget* parent = nullptr, const QString& title = {});
// A Yes/No question; true for "Igen". "Nem" is the default button (Enter answers it; Escape too).
bool ask(const QString& text, QWidget* parent = nullptr, const QString& title = {});

// Who answers instead of the user (tests): gets the message and the buttons offered, returns the button.
using Responder = std::function<QMessageBox::StandardButton(const Message&, QMessageBox::StandardButtons)>;
void setResponder(Responder responder);  // an empty one brings back the real dialogs

}  // namespace msg

// The application's default error dialog: a Hungarian summary, the technical detail behind "Részletek".
void showError(const QString& summary, const QString& detail = {}, QWidget* parent = nullptr);

// Runs an event handler: whatever it throws (database, conversion, file errors) is shown in the default
// error dialog and goes no further. What the handler did before the error stays done.
bool guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace vp
