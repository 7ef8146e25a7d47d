// What the intake tests share: a program folder with the pick lists and a PDF print folder, and the
// suppliers of the two registers.
#pragma once

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "app/settings.h"
#include "support/screen_helpers.h"
#include "support/testsupport.h"

namespace vp::test {

// Lays out the files the screens read their pick lists and print folder from, then reloads the
// settings so that the new site.ini counts. The order of entries matters: tests choose by index,
// so index 0 of the integrators is "Saját", index 1 "Pig-Trans Kft.", and the first plates are
// ABC-123 and XYZ-987.
inline void writeIntakeProgramDir(const ProgramDir& dir) {
  dir.write(QStringLiteral("integrator.txt"), QByteArrayLiteral("Saját\r\nPig-Trans Kft.\r\nHúsipari Integrátor Zrt.\r\n"));
  dir.write(QStringLiteral("b_rendszam.txt"), QByteArrayLiteral("ABC-123\r\nKLM-456\r\n"));
  dir.write(QStringLiteral("b_pot.txt"), QByteArrayLiteral("XYZ-987\r\nPOT-111\r\n"));
  dir.write(QStringLiteral("site.ini"),
            (QStringLiteral("[print]\r\npdf_dir=") + dir.file(QStringLiteral("pdf")) + QStringLiteral("\r\n")).toUtf8());
  Settings::current().reload();
}

// Empties both registers first, so a repeated call leaves the same rows. Tests click grid rows by
// number and rely on this order: contract row 2 is '12A', own rows 0 to 3 are 200 to 203. Codes
// 100 and 101 lie on either side of the household limit, '12A' is no whole number, and megye holds
// a country code in some own suppliers and a county name in another.
inline void seedSuppliers() {
  truncate({QStringLiteral("bervagas"), QStringLiteral("sajatvagas")});
  sql(QStringLiteral("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES "
                     "('100', 'Kovács Farm Kft.', 'Kecskemét', 'Bács-Kiskun'),"
                     "('101', 'Nagy Ferenc', 'Baja', 'Bács-Kiskun'),"
                     "('12A', 'Hibás Kódú Bt.', 'Szolnok', 'Jász-Nagykun-Szolnok')"));
  sql(QStringLiteral("INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES "
                     "('200', 'Tatra Agro s.r.o.', 'Nitra', 'SK'),"
                     "('201', 'Alföldi Sertés Kft.', 'Szeged', 'HU'),"
                     "('202', 'Dél-Alföld Zrt.', 'Makó', 'Csongrád-Csanád'),"
                     "('203', 'Banat Porc SRL', 'Arad', 'RO')"));
}

// A dozen deliveries of this year for the screens that show the ledger.
inline void seedDeliveries() {
  // The registration screen lists only the current year, so the year is filled in at run time: in
  // 2026 the first row becomes '2026-12-14'. Month and day are fixed, so the rows may lie ahead of
  // today.
  const QString y = QString::number(QDate::currentDate().year());
  const QStringList rows = {
      "'%1-12-14', 6, 'Kovács Farm Kft.', 'Kecskemét', 'ABC-123', 'XYZ-987', 120, 'Bérvágás', '100', 'HU-445501', '1 3', 'Saját', 'N', 'B', 'N', '13250', 'Bács-Kiskun', 'N', 'RKV Trade'",
      "'%1-12-14', 9, 'Tatra Agro s.r.o.', 'Nitra', 'KLM-456', 'POT-111', 96, '', '200', 'INTRA.EU.SK778801', '5', 'Pig-Trans Kft.', 'N', 'K', 'N', '10480', 'SK', 'N', 'Dorvik Truck'",
      "'%1-12-13', 7, 'Nagy Ferenc', 'Baja', 'NFE-220', '', 14, 'Bérvágás', '101', 'HU-445499', '2', 'Saját', 'Y', 'B', 'I', '1650', 'Bács-Kiskun', 'N', 'Termelői'",
      "'%1-12-12', 8, 'Alföldi Sertés Kft.', 'Szeged', 'ABC-123', 'XYZ-987', 118, '', '201', 'HU-445470', '4 6', 'Húsipari Integrátor Zrt.', 'Y', 'B', 'N', '13020', 'Csongrád-Csanád', 'I', 'RKV Trade'",
      "'%1-12-11', 6, 'Dél-Alföld Zrt.', 'Makó', 'KLM-456', 'POT-111', 124, '', '202', 'HU-445455', '7 8', 'Pig-Trans Kft.', 'Y', 'B', 'N', '13800', 'Csongrád-Csanád', 'N', 'FerboT'",
      "'%1-12-10', 10, 'Tatra Agro s.r.o.', 'Nitra', 'KLM-456', 'POT-111', 98, '', '200', 'INTRA.EU.SK778790', '3', 'Pig-Trans Kft.', 'Y', 'K', 'N', '10720', 'SK', 'N', 'Dorvik Truck'",
      "'%1-12-09', 7, 'Kovács Farm Kft.', 'Kecskemét', 'ABC-123', 'XYZ-987', 121, 'Bérvágás', '100', 'HU-445431', '1 2', 'Saját', 'Y', 'B', 'N', '13310', 'Bács-Kiskun', 'N', 'RKV Trade'",
      "'%1-12-08', 6, 'Alföldi Sertés Kft.', 'Szeged', 'ABC-123', 'XYZ-987', 117, '', '201', 'HU-445410', '5 6', 'Húsipari Integrátor Zrt.', 'Y', 'B', 'N', '12950', 'Csongrád-Csanád', 'N', 'RKV Trade'",
  };
  // Every string is a finished value list, pasted into the statement as text. Its order therefore
  // has to match the column list below, value for value.
  for (const QString& r : rows)
    sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, "
                       "sorsz_intra, szallas, integrator, levagott, orszag, ht, kg, megye, fert, szallito) VALUES (") +
        r.arg(y) + QStringLiteral(")"));
}

// One row as column → text.
inline QHash<QString, QString> row(const QString& statement, const Params& params = {}) {
  // Takes the first row only, and gives an empty hash when there is none. NULL turns into an empty
  // string, and so does looking up a column that is not there, so callers cannot tell these apart.
  QSqlQuery q = Connection::zcon().run(statement, params);
  QHash<QString, QString> out;
  if (!q.next()) return out;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i), q.value(i).toString());
  return out;
}

// The shipped report templates beside the program (prints go to the PDF folder of site.ini).
inline void copyTemplates(const ProgramDir& dir) {
  // QFile::copy neither creates folders nor overwrites, so the folder comes first, and a template
  // already in it stays as it is. The source folder is taken from the environment variable, which
  // has to be set for the run.
  QDir().mkpath(dir.file(QStringLiteral("templates")));
  const QString src = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/templates/");
  for (const QString& name : QDir(src).entryList({QStringLiteral("*.lrf")}, QDir::Files))
    QFile::copy(src + name, dir.file(QStringLiteral("templates/") + name));
}

// Inserts one delivery: column → value; the columns not given keep their defaults.
inline void addLot(std::initializer_list<std::pair<QString, QVariant>> values) {
  // Column names go into the statement text, values are bound under the name with a "p" in front.
  // A single column db gives "(db) VALUES (:pdb)" with the value bound to pdb.
  QStringList cols, marks;
  Params p;
  for (const auto& [column, value] : values) {
    cols << column;
    marks << QStringLiteral(":p") + column;
    p.set(QStringLiteral("p") + column, value);
  }
  sql(QStringLiteral("INSERT INTO beszallitasok (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), p);
}

}  // namespace vp::test
