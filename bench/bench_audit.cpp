// The change log's cost: a write with its record (the trigger writing the log in the same transaction)
// against the same write on a copy of the table without triggers, through the program's own connection,
// each statement committed on its own as the screens do. Two shapes: a confiscation (a short row) and a
// delivery (the widest table). Also the log's size on the demo plant that seed-demo wrote through it.
#include <QCoreApplication>
#include <algorithm>
#include <vector>
#include <QSysInfo>

#include "app/numeric_locale.h"
#include "bench_support.h"
#include "db/audit.h"
#include "db/connection.h"

using namespace vp;

namespace {

struct Shape {
  const char* name;
  QString source;  // the table copied
  QString insert;  // with :pn for a number that differs per row
  QString update;  // :pid
};

// One round: every row inserted, corrected and deleted, statement by statement.
void round(Connection& con, const Shape& s, const QString& table, int rows) {
  QList<qint64> ids;
  ids.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    con.execute(s.insert.arg(table), {{QStringLiteral("pn"), i}});
    ids << con.scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
  }
  for (qint64 id : ids) con.execute(s.update.arg(table), {{QStringLiteral("pid"), id}});
  for (qint64 id : ids) con.execute(QStringLiteral("DELETE FROM %1 WHERE ID = :pid").arg(table), {{QStringLiteral("pid"), id}});
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  keepCNumericLocale();  // figures with a decimal point under any locale
  Connection& con = Connection::zcon();
  SessionIdentity id;
  id.user = QStringLiteral("mérés");
  id.host = QSysInfo::machineHostName();
  id.station = QStringLiteral("bench");
  id.source = QStringLiteral("program");
  con.setIdentity(id);
  try {
    con.open(Settings::current().dbParams());
    const QString trail = audit::trailTable(con);

    // The log on the demo plant: seed-demo wrote every row through the triggers (the sizes counted afresh).
    con.run(QStringLiteral("ANALYZE TABLE %1").arg(trail));
    for (const QString& t : audit::auditedTables()) con.run(QStringLiteral("ANALYZE TABLE `%1`").arg(t));
    const qint64 records = con.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(trail)).toLongLong();
    const qint64 demo = con.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE forras = 'demó adat'").arg(trail)).toLongLong();
    const double mb = con.scalar(QStringLiteral("SELECT (data_length + index_length) / 1048576 FROM information_schema.tables "
                                                "WHERE table_schema = :pd AND table_name = 'valtozas'"),
                                 {{QStringLiteral("pd"), audit::trailDatabase(con)}})
                          .toDouble();
    qint64 plantRows = 0;
    double plantMb = 0;
    for (const QString& t : audit::auditedTables()) plantRows += con.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toLongLong();
    plantMb = con.scalar(QStringLiteral("SELECT SUM(data_length + index_length) / 1048576 FROM information_schema.tables "
                                        "WHERE table_schema = DATABASE()"))
                  .toDouble();
    std::printf("TRAIL records %lld (demo data %lld) for %lld rows of the record tables; log %.1f MB beside the plant's "
                "%.1f MB\n",
                records, demo, plantRows, mb, plantMb);

    const std::vector<Shape> shapes = {
        {"audit_write_confiscation", QStringLiteral("kobzas"),
         QStringLiteral("INSERT INTO %1 (datum,okod,sorintra,leiras,db) VALUES ('2026-12-16','HU',CONCAT('A-', :pn),"
                        "'tályog',1)"),
         QStringLiteral("UPDATE %1 SET db = '2' WHERE ID = :pid")},
        {"audit_write_delivery", QStringLiteral("beszallitasok"),
         QStringLiteral("INSERT INTO %1 (datum,ora,tenyeszet,cim,rendszam,pot,db,bervagas,kod,sorsz_intra,szallas,"
                        "integrator,levagott,orszag,ht,kg,megye,fert,tkod,bizt,okod,kitkod,kidatum,impszall,nemjel,intrakabo,"
                        "asp,szallito,szallszla,szallosszeg) VALUES ('2026-12-16',8,'Kovács Tenyészet Kft.','Mezőberény',"
                        "'ABC-123','XYZ-987',40,'','HU123',CONCAT('SZ-', :pn),'3 4','Integrátor Zrt.','N','B','N','4100',"
                        "'Békés','N','HU999','BEJELENTES','HU','HU123','2026-12-15','','','','0.','Dorvik Truck','','')"),
         QStringLiteral("UPDATE %1 SET levagott = 'Y' WHERE ID = :pid")},
    };
    // Short rounds, the two tables back to back in alternating order, and the median of each: the machine's
    // other work then falls on both sides alike.
    const bool smoke = qEnvironmentVariableIsSet("VP_BENCH_SMOKE");
    const int rows = smoke ? 20 : 100;
    const int n = smoke ? 1 : 3 * bench::runs(5);
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    for (const Shape& s : shapes) {
      const QString plain = QStringLiteral("bench_naplo_nelkul");
      const QString logged = QStringLiteral("bench_naplo_vel");
      for (const QString& t : {plain, logged}) {
        con.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        con.execute(QStringLiteral("CREATE TABLE %1 LIKE `%2`").arg(t, s.source));
      }
      for (const QString& sql : audit::triggerStatements(con, logged, trail)) con.execute(sql);
      round(con, s, plain, rows);  // warm both
      round(con, s, logged, rows);
      std::vector<double> without, with;
      for (int r = 0; r < n; ++r) {
        auto one = [&](const QString& t, std::vector<double>& into) { into.push_back(bench::bestOf(1, [&] { round(con, s, t, rows); })); };
        if (r % 2) {
          one(logged, with);
          one(plain, without);
        } else {
          one(plain, without);
          one(logged, with);
        }
      }
      const double best = median(without), bestLogged = median(with);
      for (const QString& t : {plain, logged}) con.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
      con.execute(QStringLiteral("DELETE FROM %1 WHERE tabla = :pt").arg(trail), {{QStringLiteral("pt"), logged}});
      std::printf("%s: %d rows inserted, corrected and deleted, one statement each (%d statements), median of %d rounds\n",
                  s.name, rows, rows * 3, n);
      bench::report(s.name, bestLogged, best);
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "bench_audit: %s\n%s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  return 0;
}
