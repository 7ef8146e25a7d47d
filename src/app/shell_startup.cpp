#include "app/shell_startup.h"

#include <QPointer>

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

Form1* createMainWindow() {
  try {
    return new Form1;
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

}  // namespace vp
