#include "app/numeric_locale.h"
#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/messages.h"
#include "app/settings.h"
#include "db/connection.h"

namespace vp {

void initApplication(QApplication& app) {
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
    Connection::zcon().open(p);
  });
}

}  // namespace vp
