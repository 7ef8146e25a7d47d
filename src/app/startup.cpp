#include "app/numeric_locale.h"
#include "app/startup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSysInfo>
#include <QThreadPool>
#include <QTranslator>

#include "app/messages.h"
#include "app/settings.h"
#include "db/connection.h"

namespace vp {

void initApplication(QApplication& app) {
  // The font database is read (fontconfig's files) on a helper thread while the program registers its
  // screens, connects and builds its windows: the first text measured would otherwise wait for it there.
  QThreadPool::globalInstance()->start([] { QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Ő")); });
  QApplication::setApplicationName(QStringLiteral("vezerlopult"));
  QApplication::setApplicationDisplayName(QStringLiteral("Mirtavo Kft. - Vezérlőpult"));
  QApplication::setApplicationVersion(QStringLiteral("12.5"));
  // Numbers are written and read with "." whatever the workstation's regional settings say.
  QLocale::setDefault(QLocale::c());
  keepCNumericLocale();
  auto* qt = new QTranslator(&app);
  if (qt->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(qt);
}

bool connectDatabase() {
  return guarded(nullptr, [] {
    const DbParams p = Settings::current().dbParams();
    identifyWorkstation(Connection::zcon());
    Connection::zcon().open(p);
  });
}

void identifyWorkstation(Connection& con, const QString& user) {
  SessionIdentity id;
  id.user = user;
  id.host = QSysInfo::machineHostName();
  id.station = Settings::current().config.chat_username;
  id.source = QStringLiteral("program");
  con.setIdentity(id);
}

}  // namespace vp
