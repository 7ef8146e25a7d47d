#include "app/shell_startup.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "app/login.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/screens.h"
#include "app/update.h"
#include "db/errors.h"

namespace vp {

void registerShellScreens() {
  registerLongLived(QStringLiteral("Form21"), [] {
    static QPointer<Form21> login;
    if (!login) {
      login = new Form21;
      login->setAttribute(Qt::WA_DeleteOnClose);
      login->show();
      login->raise();
      login->activateWindow();
    }
    return login.data();
  });
  registerLongLived(QStringLiteral("Form52"), [] {
    static QPointer<Form52> update;
    if (!update) update = new Form52;
    return update.data();
  });
}

Form1* createMainWindow(bool deferRibbon) {
  try {
    Form1::Startup startup;
    startup.deferRibbon = deferRibbon;
    return new Form1(startup);
  } catch (const DbError& e) {
    // The reason belongs in the message itself: without the database there is nothing to work with.
    showError(QStringLiteral("A program nem tud elindulni. ") + e.summary() + QStringLiteral("\nOk: ") + e.detail(),
              e.detail());
  } catch (const Error& e) {
    showError(QStringLiteral("A program nem tud elindulni. ") + e.summary(), e.detail());
  } catch (const std::exception& e) {
    showError(QStringLiteral("A program nem tud elindulni."), QString::fromLocal8Bit(e.what()));
  }
  return nullptr;
}

namespace {
// Runs `then` from the event loop a moment (`pause`) after the watched widget's first paint, then
// removes itself.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* watched, int pause, std::function<void()> then)
      : QObject(watched), pause_(pause), then_(std::move(then)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && then_) {
      watched->removeEventFilter(this);
      QTimer::singleShot(pause_, this, [this, then = std::move(then_)] {
        then();
        deleteLater();
      });
      then_ = nullptr;
    }
    return false;
  }

 private:
  int pause_;
  std::function<void()> then_;
};

void showBehind(Form1* main, QWidget* front) {
  if (!main || main->isVisible()) return;
  main->setAttribute(Qt::WA_ShowWithoutActivating);
  main->showMaximized();
  main->setAttribute(Qt::WA_ShowWithoutActivating, false);
  if (front && front->isVisible()) {
    front->raise();
    front->activateWindow();
  }
}
}  // namespace

void showMainAfterFirstPaint(Form1* main, QWidget* shown) {
  if (!main) return;
  if (!shown || !shown->isVisible()) {
    main->showMaximized();
    return;
  }
  QPointer<Form1> m(main);
  QPointer<QWidget> s(shown);
  new AfterFirstPaint(shown, 0, [m, s] { showBehind(m, s); });
  QTimer::singleShot(500, main, [m, s] { showBehind(m, s); });
}

void buildRibbonAfterFirstPaint(Form1* main, QWidget* shown) {
  if (!main) return;
  if (!shown) {
    main->ensureRibbon();
    return;
  }
  QPointer<Form1> m(main);
  // The pause lets the login screen reach the display before the ribbon's widgets take the thread.
  new AfterFirstPaint(shown, 100, [m] {
    if (m) m->ensureRibbon();
  });
}

}  // namespace vp
