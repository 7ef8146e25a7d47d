#include "app/windows.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace vp {

void showOverModal(QWidget* window, QWidget* opener) {
  if (!window) return;
  QWidget* anchor = opener ? opener->window() : nullptr;
  if (!anchor || anchor == window) anchor = QApplication::activeModalWidget();
  if (anchor == window) anchor = nullptr;
  window->winId();  // the native window exists from here on, so it can be linked
  QWindow* handle = window->windowHandle();
  QWindow* parentHandle = nullptr;
  if (anchor) {
    anchor->winId();
    parentHandle = anchor->windowHandle();
  }
  if (handle && handle->transientParent() != parentHandle) {
    // Whether a modal window blocks this one is decided when it is shown: link it hidden.
    const bool wasVisible = window->isVisible();
    if (wasVisible) window->hide();
    handle->setTransientParent(parentHandle);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

namespace {

QScreen* screenOf(const QWidget* window) {
  QScreen* s = window ? window->screen() : nullptr;
  return s ? s : QGuiApplication::primaryScreen();
}

// The frame a window system adds: known once the window has been shown, otherwise a title bar's worth.
QSize frameOf(const QWidget* window) {
  if (window && window->isWindow() && window->testAttribute(Qt::WA_WState_Created) && window->isVisible()) {
    const QSize extra = window->frameGeometry().size() - window->geometry().size();
    if (extra.height() > 0) return extra;
  }
  const int title = window ? window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : 24;
  return {8, title + 8};
}

}  // namespace

QSize availableWindowSize(const QWidget* window) {
  QScreen* s = screenOf(window);
  if (!s) return {16777215, 16777215};
  return s->availableGeometry().size() - frameOf(window);
}

void openSized(QWidget* window, const QSize& initial, bool fixed) {
  if (!window) return;
  const QSize cap = availableWindowSize(window);
  QSize size = initial.boundedTo(cap).expandedTo(window->minimumSizeHint());
  if (fixed) {
    window->setFixedSize(size);
  } else {
    size = size.expandedTo(window->minimumSize());
    window->resize(size);
  }
  if (QScreen* s = screenOf(window)) {
    const QRect area = s->availableGeometry();
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // The title bar stays on the screen whatever the size.
    at.setX(qMax(at.x(), area.left()));
    at.setY(qMax(at.y(), area.top()));
    window->move(at);
  }
}

}  // namespace vp
