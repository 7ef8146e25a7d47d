#include "db/schema.h"

#include <QDateTime>
#include <QFile>
#include <functional>

static void initDbResources() { Q_INIT_RESOURCE(db); }

namespace vp {

namespace {

// Version 1 is schema.sql itself. A later change to the tables becomes step 2, 3, …: it runs once
// on every database still below its number, inside applySchema.
struct UpgradeStep {
  int version;
  std::function<void(Connection&)> run;
};

// Upgrade steps run on a new database too (after schema.sql has created its tables), so each one
// must leave a database that already has its change as it is: use the helpers below.
[[maybe_unused]] bool hasIndex(Connection& con, const QString& table, const QString& index) {
  return con
             .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                    "AND table_name = :pt AND index_name = :pi"),
                     {{QStringLiteral("pt"), table}, {QStringLiteral("pi"), index}})
             .toInt() > 0;
}

// Adds the index `index` on `columns` (a column list as written in SQL) unless it exists.
[[maybe_unused]] void addIndexIfMissing(Connection& con, const QString& table, const QString& index, const QString& columns) {
  if (hasIndex(con, table, index)) return;
  con.execute(QStringLiteral("ALTER TABLE `%1` ADD INDEX `%2` (%3)").arg(table, index, columns));
}

// The column's type as the server reports it ("varchar(255)", "mediumtext"), empty when missing.
[[maybe_unused]] QString columnType(Connection& con, const QString& table, const QString& column) {
  return con
      .scalar(QStringLiteral("SELECT column_type FROM information_schema.columns WHERE table_schema = DATABASE() "
                             "AND table_name = :pt AND column_name = :pc"),
              {{QStringLiteral("pt"), table}, {QStringLiteral("pc"), column}})
      .toString()
      .toLower();
}

// Changes a column's definition (e.g. "MEDIUMTEXT NOT NULL") unless its type is already `type`.
[[maybe_unused]] void modifyColumnIfNot(Connection& con, const QString& table, const QString& column, const QString& type,
                       const QString& definition) {
  if (columnType(con, table, column) == type.toLower()) return;
  con.execute(QStringLiteral("ALTER TABLE `%1` MODIFY `%2` %3").arg(table, column, definition));
}

// Adds a column unless it exists (`definition` as written after the name).
[[maybe_unused]] void addColumnIfMissing(Connection& con, const QString& table, const QString& column, const QString& definition) {
  if (!columnType(con, table, column).isEmpty()) return;
  con.execute(QStringLiteral("ALTER TABLE `%1` ADD COLUMN `%2` %3").arg(table, column, definition));
}

const std::vector<UpgradeStep>& upgradeSteps() {
  static const std::vector<UpgradeStep> steps = {
      {1, [](Connection&) {}},
      // 2: long texts (operations log, ticket faults, container makers).
      {2, [](Connection& con) {
         // Long texts have no literal default on MySQL (8.0.13+ takes an expression default, as MariaDB
         // does), so the empty text is given as the expression ('').
         modifyColumnIfNot(con, QStringLiteral("karbantartas"), QStringLiteral("hiba"), QStringLiteral("mediumtext"),
                           QStringLiteral("MEDIUMTEXT NOT NULL DEFAULT ('')"));
         modifyColumnIfNot(con, QStringLiteral("karbantartas"), QStringLiteral("muvelet"), QStringLiteral("mediumtext"),
                           QStringLiteral("MEDIUMTEXT NOT NULL DEFAULT ('')"));
         modifyColumnIfNot(con, QStringLiteral("belsorsz"), QStringLiteral("keszito"), QStringLiteral("text"),
                           QStringLiteral("TEXT NOT NULL DEFAULT ('')"));
       }},
      // 3: intake statistics and exports.
      {3, [](Connection& con) {
         // the certified lots of the infected areas, by date
         addIndexIfMissing(con, QStringLiteral("beszallitasok"), QStringLiteral("ix_besz_fert"), QStringLiteral("fert, datum"));
       }},
      // 4: slaughter statistics and confiscations: the ASP statistics select by country and span of days.
      {4, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("vagas"), QStringLiteral("ix_vagas_okod"), QStringLiteral("okod, datum"));
       }},
      // 5: site hygiene logs: the gate lists are ordered by day and arrival, the dirty-zone screens list
      // the deliveries of one country code by day, the pick lists are sorted by name.
      {5, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("tszemelyek"), QStringLiteral("ix_tszemelyek_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("tisztaovezeti"), QStringLiteral("ix_tiszta_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("szennyesbelfold"), QStringLiteral("ix_szbel_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("szennyeskulfold"), QStringLiteral("ix_szkul_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("beszallitasok"), QStringLiteral("ix_besz_orszag"),
                           QStringLiteral("orszag, datum"));
         addIndexIfMissing(con, QStringLiteral("tceg"), QStringLiteral("ix_tceg_ceg"), QStringLiteral("ceg"));
         addIndexIfMissing(con, QStringLiteral("trendszam"), QStringLiteral("ix_trendszam_rendszam"),
                           QStringLiteral("rendszam"));
       }},
      // 6: by-products: the totals select a span of days and group by category.
      {6, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("atev"), QStringLiteral("ix_atev_datum_kat"),
                           QStringLiteral("datum, kategoria"));
       }},
      // 7: casing traceability.
      {7, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("belsorsz"), QStringLiteral("ix_belsorsz_cimzett"), QStringLiteral("cimzett, kidatum"));
         addIndexIfMissing(con, QStringLiteral("belsorsz"), QStringLiteral("ix_belsorsz_tartalom"), QStringLiteral("tartalom"));
         addIndexIfMissing(con, QStringLiteral("csomagolo"), QStringLiteral("ix_csomagolo_megnev"), QStringLiteral("megnev, datum"));
       }},
      // 8: maintenance and messenger.
      {8, [](Connection& con) {
         (void)con;
       }},
      // 11: trace and recall — confiscations found by the serial they name, deliveries by farm name, the
      // slaughter issues of a serial in day order, and a container's fills by day with its serial.
      {11, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("kobzas"), QStringLiteral("ix_kobzas_sorintra"), QStringLiteral("sorintra"));
         addIndexIfMissing(con, QStringLiteral("beszallitasok"), QStringLiteral("ix_besz_tenyeszet"),
                           QStringLiteral("tenyeszet, datum"));
         addIndexIfMissing(con, QStringLiteral("vagas"), QStringLiteral("ix_vagas_sorsz_datum"),
                           QStringLiteral("sorsz_intra, datum"));
         addIndexIfMissing(con, QStringLiteral("beltetel"), QStringLiteral("ix_beltetel_tdatum_sorszam"),
                           QStringLiteral("tdatum, sorszam"));
       }},
  };
  return steps;
}

}  // namespace

int schemaTargetVersion() { return upgradeSteps().back().version; }

QStringList schemaStatements() {
  initDbResources();
  QFile f(QStringLiteral(":/db/schema.sql"));
  if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("A beépített adatbázis-séma nem olvasható."));
  QStringList out;
  QString current;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u"--")) continue;
    current += raw + u'\n';
    if (line.endsWith(u';')) {
      current = current.trimmed();
      current.chop(1);
      out << current;
      current.clear();
    }
  }
  if (!current.trimmed().isEmpty()) out << current.trimmed();
  return out;
}

int schemaVersion(Connection& con) {
  const QVariant exists = con.scalar(QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = 'schema_version'"));
  if (exists.toInt() == 0) return 0;
  return con.scalar(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")).toInt();
}

int applySchema(Connection& con) {
  for (const QString& s : schemaStatements()) con.execute(s);
  int have = schemaVersion(con);
  for (const UpgradeStep& step : upgradeSteps()) {
    if (step.version <= have) continue;
    step.run(con);
    con.execute(QStringLiteral("REPLACE INTO schema_version (ID, version, applied) VALUES (1, :pv, :pt)"),
                {{QStringLiteral("pv"), step.version},
                 {QStringLiteral("pt"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
    have = step.version;
  }
  return have;
}

}  // namespace vp
