// The two date forms of the program: YYYY-MM-DD text for the database and the workstation's short date
// text for what people read.
#pragma once

#include <QDate>
#include <QString>

namespace vp {

inline QString sqlDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
inline QString sqlToday() { return sqlDate(QDate::currentDate()); }
// The workstation's short date text (the Hungarian form "2026.12.16." where the system has no locale).
QString shortDate(const QDate& d);

}  // namespace vp
