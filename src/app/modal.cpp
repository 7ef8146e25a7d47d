/*
 * Blocks the caller until a screen is gone while events are still processed. A QDialog runs its
 * own exec; another widget gets a local event loop, ended by HideWatcher or by the destroyed
 * signal.
 */
#include "app/modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace vp {

namespace {

// Waits until a window shown modally is hidden or destroyed.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop_->quit();
    return QObject::eventFilter(o, e);
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

void showModal(QWidget* screen) {
  if (!screen) return;
  if (auto* d = qobject_cast<QDialog*>(screen)) {
    d->exec();
    return;
  }
  // Turns null if the screen is deleted during the loop; the clean-up is then skipped.
  QPointer<QWidget> guard(screen);
  const Qt::WindowModality before = screen->windowModality();
  screen->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  HideWatcher watcher(&loop);
  screen->installEventFilter(&watcher);
  QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
  screen->show();
  screen->raise();
  screen->activateWindow();
  // A quit() before exec() has no effect, so a screen already hidden would block forever.
  if (screen->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) {
    guard->removeEventFilter(&watcher);
    guard->setWindowModality(before);
  }
}

}  // namespace vp
