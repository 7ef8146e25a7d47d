#include "app/shell_startup.h"

#include <QApplication>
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

namespace {
// Runs one step of the start; an error is shown as the reason the program cannot start. False then.
template <class Step>
bool startStep(Step step) {
  try {
    step();
    return true;
  } catch (const DbError& e) {
    // The reason belongs in the message itself: without the database there is nothing to work with.
    showError(QStringLiteral("A program nem tud elindulni. ") + e.summary() + QStringLiteral("\nOk: ") + e.detail(),
              e.detail());
  } catch (const Error& e) {
    showError(QStringLiteral("A program nem tud elindulni. ") + e.summary(), e.detail());
  } catch (const std::exception& e) {
    showError(QStringLiteral("A program nem tud elindulni."), QString::fromLocal8Bit(e.what()));
  }
  return false;
}
}  // namespace

Form1* createMainWindow(bool deferRibbon, bool connect) {
  Form1* made = nullptr;
  startStep([&] {
    Form1::Startup startup;
    startup.deferRibbon = deferRibbon;
    startup.connect = connect;
    made = new Form1(startup);
  });
  return made;
}

namespace {
// Runs `then` once: from the event loop a moment (`pause`) after the watched widget's first paint, at once
// should a key or a mouse button be pressed before that (the work must be done before any input is
// handled), or `fallback` ms after it was made should the widget not paint by then. It goes with the widget.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* watched, int pause, int fallback, std::function<void()> then)
      : QObject(watched), watched_(watched), pause_(pause), then_(std::move(then)) {
    qApp->installEventFilter(this);
    QTimer::singleShot(fallback, this, [this] { run(); });
  }
  bool eventFilter(QObject* target, QEvent* e) override {
    if (!then_) return false;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) {
      run();
    } else if (e->type() == QEvent::Paint && target == watched_ && !painted_) {
      painted_ = true;
      QTimer::singleShot(pause_, this, [this] { run(); });
    }
    return false;
  }

 private:
  void run() {
    if (!then_) return;
    const std::function<void()> then = std::move(then_);
    then_ = nullptr;
    qApp->removeEventFilter(this);
    deleteLater();
    then();
  }
  QObject* watched_;
  int pause_;
  bool painted_ = false;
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

StartedProgram::~StartedProgram() = default;

std::unique_ptr<StartedProgram> startWithLogin() {
  if (!startStep([] { Form1::connectForStart(); })) return nullptr;
  auto run = std::unique_ptr<StartedProgram>(new StartedProgram);
  QWidget* login = longLived(QStringLiteral("Form21"));
  QPointer<StartedProgram> r(run.get());
  QPointer<QWidget> front(login);
  auto rest = [r, front] {
    if (!r || r->main_) return;
    r->main_.reset(createMainWindow(true, false));
    if (!r->main_) {
      QCoreApplication::exit(1);
      return;
    }
    showBehind(r->main_.get(), front);
    createLongLivedScreens();
    QPointer<Form1> m(r->main_.get());
    QTimer::singleShot(100, m, [m] {
      if (m) m->ensureRibbon();
    });
  };
  // The pause lets the login screen reach the display before the main window's widgets take the thread.
  if (login && login->isVisible())
    new AfterFirstPaint(login, 20, 500, rest);
  else
    rest();
  return run;
}

}  // namespace vp
