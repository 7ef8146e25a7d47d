// What both workbook writers share: which cells are numbers, the sheets a table needs, and the file error.
#pragma once

#include <QString>
#include <QVariant>

#include "db/errors.h"

namespace vp::xport::detail {

enum class CellKind { Empty, Number, Text };

// Numbers stay numbers (counts, sums); a null is an empty cell; the rest is its text.
inline CellKind kindOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return CellKind::Empty;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return CellKind::Number;
    default:
      return CellKind::Text;
  }
}

QString cellText(const QVariant& v);

// "Munka1", "Munka2", …
inline QString sheetName(int index) { return QStringLiteral("Munka%1").arg(index + 1); }

[[noreturn]] inline void cannotWrite(const QString& path, const QString& detail) {
  throw FileError(QStringLiteral("A(z) „%1” fájl nem írható.").arg(path), detail);
}

}  // namespace vp::xport::detail
