/*
 * Formats a date in the system locale's short form, or fixed and dotted under C or English.
 */
#include "app/dates.h"

#include <QLocale>

namespace vp {

QString shortDate(const QDate& d) {
  const QLocale sys = QLocale::system();
  if (sys.language() == QLocale::C || sys.language() == QLocale::English)
    return d.toString(QStringLiteral("yyyy.MM.dd."));
  return sys.toString(d, QLocale::ShortFormat);
}

}  // namespace vp
