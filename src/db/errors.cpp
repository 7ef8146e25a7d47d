#include "db/errors.h"

namespace vp {

bool isConnectionLostCode(const QString& code) {
  return code == u"2006" || code == u"2013" || code == u"2055" || code == u"1927" || code == u"4031";
}

QString connectionLostText() { return QStringLiteral("A kapcsolat az adatbázissal megszakadt, próbálja újra."); }

int toInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) {
    throw InputError(QStringLiteral("„%1” nem érvényes egész szám.").arg(text),
                     QStringLiteral("\"%1\" is an invalid integer").arg(text));
  }
  return v;
}

int toIntOr(const QString& text, int fallback) {
  if (text.trimmed().isEmpty()) return fallback;
  return toInt(text);
}

}  // namespace vp
