/*
 * Runs the modal message boxes with Hungarian button texts and turns exceptions from event
 * handlers into error dialogs. The helpers info, warning, ask and showError only fill in a Message
 * and pass it to show, which either hands it to the installed responder or runs a real box. On top
 * of them, guarded calls a handler and passes what it catches to showError.
 */
#include "app/messages.h"

#include <QApplication>
#include <QPushButton>

#include "app/activation.h"
#include "db/errors.h"

namespace vp {

namespace {
// Created on first use, so setResponder and show share one object whatever the order of static
// initialisation.
msg::Responder& responder() {
  static msg::Responder r;
  return r;
}

QString appTitle() {
  const QString t = QApplication::applicationDisplayName();
  return t.isEmpty() ? QStringLiteral("Mirtavo Kft. - Vezérlőpult") : t;
}
}  // namespace

namespace msg {

void setResponder(Responder r) { responder() = std::move(r); }

QMessageBox::StandardButton show(const Message& m, QMessageBox::StandardButtons buttons, QWidget* parent) {
  // Answered before any widget exists; parent plays no part here.
  if (responder()) return responder()(m, buttons);
  // Over the window that asked (or the active screen), and above it when it stays on top; its closing
  // does not count as the user coming back to that screen.
  OwnDialogScope own;
  QMessageBox box(dialogParent(parent));
  keepAboveParent(&box);
  switch (m.kind) {
    case Message::Info: box.setIcon(QMessageBox::Information); break;
    case Message::Warning: box.setIcon(QMessageBox::Warning); break;
    case Message::Error: box.setIcon(QMessageBox::Critical); break;
    case Message::Question: box.setIcon(QMessageBox::Question); break;
  }
  box.setWindowTitle(m.title.isEmpty() ? appTitle() : m.title);
  box.setText(m.text);
  box.setStandardButtons(buttons);
  // button() gives null for a button that was not offered, so these lines must follow
  // setStandardButtons.
  if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Igen"));
  if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("Nem"));
  if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Mégse"));
  if (m.defaultButton != QMessageBox::NoButton && box.button(m.defaultButton)) box.setDefaultButton(m.defaultButton);
  // Set explicitly, so that Escape means No even when Cancel is offered as well.
  if (box.button(QMessageBox::No)) box.setEscapeButton(QMessageBox::No);
  if (!m.detail.isEmpty()) {
    // This call adds the details button, so the renaming loop has to come after it.
    box.setDetailedText(m.detail);
    for (QAbstractButton* b : box.buttons())
      if (box.buttonRole(b) == QMessageBox::ActionRole) b->setText(QStringLiteral("Részletek"));
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void info(const QString& text, QWidget* parent, const QString& title) {
  show(Message{Message::Info, title, text, {}}, QMessageBox::Ok, parent);
}

void warning(const QString& text, QWidget* parent, const QString& title) {
  show(Message{Message::Warning, title, text, {}}, QMessageBox::Ok, parent);
}

bool ask(const QString& text, QWidget* parent, const QString& title) {
  Message m{Message::Question, title, text, {}};
  m.defaultButton = QMessageBox::No;
  return show(m, QMessageBox::Yes | QMessageBox::No, parent) == QMessageBox::Yes;
}

}  // namespace msg

void showError(const QString& summary, const QString& detail, QWidget* parent) {
  msg::show(Message{Message::Error, {}, summary, detail}, QMessageBox::Ok, parent);
}

// True only when the handler ran to its end. Catch clauses are tried from top to bottom, so the
// DbError one, which picks out lost connections, must stay ahead of the more general ones.
bool guarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const DbError& e) {
    // A lost connection in the clerk's words; what the server or the client library said stays behind
    // the details button.
    if (isConnectionLostCode(e.nativeCode()) && e.summary() != connectionLostText())
      showError(connectionLostText(), e.summary() + QStringLiteral("\n\n") + e.detail(), parent);
    else
      showError(e.summary(), e.detail(), parent);
  } catch (const Error& e) {
    showError(e.summary(), e.detail(), parent);
  } catch (const std::exception& e) {
    showError(QStringLiteral("Váratlan hiba történt."), QString::fromLocal8Bit(e.what()), parent);
  }
  return false;
}

}  // namespace vp
