/*
 * Keeps two maps from form name to factory, one for screens made per opening and one for lasting
 * instances. createScreen falls back to the lasting ones, which is why hasScreen accepts a name
 * from either map. Start-up walks a fixed list through longLived, where an unregistered name
 * yields null and is passed over.
 */
#include "app/screens.h"

#include "app/screen_rules.h"

#include <QApplication>
#include <QHash>
#include <QTimer>
#include <memory>
#include <QLabel>
#include <QWidget>

namespace vp {

namespace {
// A function-local static exists from its first use, so registration works even during static
// initialisation.
QHash<QString, ScreenFactory>& factories() {
  static QHash<QString, ScreenFactory> f;
  return f;
}
QHash<QString, ScreenFactory>& longLivedFactories() {
  static QHash<QString, ScreenFactory> f;
  return f;
}
}  // namespace

// Registering a form again replaces its earlier factory. The window rules are installed here too,
// so they are in place once any screen is registered.
void registerScreen(const QString& form, ScreenFactory factory) {
  installScreenRules();
  factories().insert(form, std::move(factory));
}
bool hasScreen(const QString& form) { return factories().contains(form) || longLivedFactories().contains(form); }

QWidget* createScreen(const QString& form) {
  auto it = factories().constFind(form);
  if (it == factories().constEnd()) return longLived(form);
  return (*it)();
}

void registerLongLived(const QString& form, ScreenFactory instance) {
  installScreenRules();
  longLivedFactories().insert(form, std::move(instance));
}
bool hasLongLived(const QString& form) { return longLivedFactories().contains(form); }

QWidget* longLived(const QString& form) {
  auto it = longLivedFactories().constFind(form);
  return it == longLivedFactories().constEnd() ? nullptr : (*it)();
}

const QStringList& longLivedOrder() {
  static const QStringList order = {
      QStringLiteral("Form6"),  QStringLiteral("Form11"), QStringLiteral("Form13"), QStringLiteral("Form14"),
      QStringLiteral("Form20"), QStringLiteral("Form21"), QStringLiteral("Form38"), QStringLiteral("Form41"),
      QStringLiteral("Form45"), QStringLiteral("Form46"), QStringLiteral("Form27"), QStringLiteral("Form50"),
      QStringLiteral("Form51"), QStringLiteral("Form52"), QStringLiteral("Form54"), QStringLiteral("Form57"),
      QStringLiteral("Form60")};
  return order;
}

void createLongLivedScreens() {
  // The login screen comes first, so the user can type at once; the others follow in their order,
  // one per turn of the event loop, while the login screen is already on the screen.
  const QString login = QStringLiteral("Form21");
  longLived(login);
  QStringList rest = longLivedOrder();
  // Without the login form 16 of the 17 names remain: i runs from 0 to 15, and the turn with i =
  // 16 ends the chain.
  rest.removeAll(login);
  auto next = std::make_shared<std::function<void(int)>>();
  *next = [rest, next](int i) {
    if (i >= rest.size()) {
      *next = nullptr;  // breaks the cycle of the function holding itself
      return;
    }
    longLived(rest[i]);
    QTimer::singleShot(0, qApp, [next, i] {
      if (*next) (*next)(i + 1);
    });
  };
  QTimer::singleShot(0, qApp, [next] { (*next)(0); });
}

// A screen without a label of that name is left unchanged.
void setBanner(QWidget* screen, const QString& panelName, const QString& text) {
  if (!screen || panelName.isEmpty()) return;
  if (auto* label = screen->findChild<QLabel*>(panelName)) label->setText(text);
}

}  // namespace vp
