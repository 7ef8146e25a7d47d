#include "db/numbers.h"

#include <cmath>

namespace vp {

bool isNumberType(int id) {
  switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

QString displayNumber(double d, int decimals) {
  if (!std::isfinite(d)) return {};
  if (decimals >= 0 && decimals < 31) return QString::number(d, 'f', decimals);
  // Whole values up to 2^53 are exact in a double: all their digits, as an integer.
  if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) {
    const qint64 i = qint64(d);
    return QString::number(i);
  }
  // Positional form with at most six decimals, trailing zeros dropped: a computed sum such as
  // 0.1 + 0.2 shows as 0.3, a huge value with all its digits.
  QString s = QString::number(d, 'f', 6);
  while (s.endsWith(u'0')) s.chop(1);
  if (s.endsWith(u'.')) s.chop(1);
  if (s == QStringLiteral("-0")) s = QStringLiteral("0");
  return s;
}

QString displayNumber(const QVariant& v, int decimals) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
      return QString::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
      return QString::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float:
      return displayNumber(v.toDouble(), decimals);
    default:
      return v.toString();
  }
}

}  // namespace vp
