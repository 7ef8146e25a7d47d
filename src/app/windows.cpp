#include "app/windows.h"

#include <QApplication>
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

}  // namespace vp
