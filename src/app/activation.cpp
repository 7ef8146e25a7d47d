/*
 * Tells a user's return to a screen from the focus coming back after one of the program's own
 * windows closes. Each screen gets one event filter that notes on deactivation who took the focus
 * and, if it was an own window, skips the next activation instead of running the handlers. A
 * global count of live scopes covers dialogs that cannot be recognised by parentage, and
 * execOwnDialog ties scope, parent and stay-on-top flag together.
 */
#include "app/activation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "app/messages.h"

namespace vp {

namespace {

int g_ownDialogs = 0;

// Whether `w` belongs to `screen`: a child window of it, or a window transient for it.
bool ownedBy(QWidget* w, QWidget* screen) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p == screen) return true;
  if (w && screen->windowHandle()) {
    for (QWindow* h = w->windowHandle(); h; h = h->transientParent())
      if (h == screen->windowHandle()) return true;
  }
  return false;
}

class ActivationWatch : public QObject {
 public:
  explicit ActivationWatch(QWidget* screen) : QObject(screen), screen_(screen) { screen->installEventFilter(this); }
  void add(std::function<void()> h) { handlers_.push_back(std::move(h)); }

  // One watch per screen, so that all its handlers share a single returning_ flag. The class has
  // no Q_OBJECT, hence dynamic_cast over the children.
  static ActivationWatch* of(QWidget* screen) {
    for (QObject* c : screen->children())
      if (auto* w = dynamic_cast<ActivationWatch*>(c)) return w;
    return new ActivationWatch(screen);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != screen_) return false;
    if (e->type() == QEvent::WindowDeactivate) {
      // Who took the focus: a window of the program's own over the screen, or the user elsewhere.
      QWidget* now = QApplication::activeWindow();
      if (OwnDialogScope::active() || (now && now != screen_ && ownedBy(now, screen_))) returning_ = true;
    } else if (e->type() == QEvent::WindowActivate) {
      // returning_ stays set here, so the activation after the scope ends is still skipped.
      if (OwnDialogScope::active()) return false;  // e.g. the screen's own message box is still opening
      if (returning_) {
        returning_ = false;
        return false;
      }
      // A handler may delete the screen, and this watch with it as its child; the check before
      // each call ends the loop then.
      QPointer<QWidget> guard(screen_);
      for (const auto& h : handlers_) {
        if (!guard) break;
        guarded(screen_, h);
      }
    }
    return false;
  }

 private:
  QWidget* screen_;
  std::vector<std::function<void()>> handlers_;
  bool returning_ = false;
};

}  // namespace

void onUserActivation(QWidget* screen, std::function<void()> handler) {
  ActivationWatch::of(screen)->add(std::move(handler));
}

OwnDialogScope::OwnDialogScope() { ++g_ownDialogs; }
OwnDialogScope::~OwnDialogScope() { --g_ownDialogs; }
bool OwnDialogScope::active() { return g_ownDialogs > 0; }

QWidget* dialogParent(QWidget* requested) {
  if (requested) return requested->window();
  if (QWidget* m = QApplication::activeModalWidget()) return m;
  return QApplication::activeWindow();
}

void keepAboveParent(QWidget* dialog) {
  QWidget* p = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (p && (p->windowFlags() & Qt::WindowStaysOnTopHint) && !(dialog->windowFlags() & Qt::WindowStaysOnTopHint))
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

int execOwnDialog(QDialog* dialog) {
  OwnDialogScope scope;
  if (!dialog->parentWidget()) {
    if (QWidget* p = dialogParent()) {
      const Qt::WindowFlags f = dialog->windowFlags();
      // setParent without flags would turn the dialog into an embedded child widget. It comes
      // before keepAboveParent, which reads the parent.
      dialog->setParent(p, f | Qt::Dialog);
    }
  }
  keepAboveParent(dialog);
  return dialog->exec();
}

}  // namespace vp
