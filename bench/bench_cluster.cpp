// A slaughter booking and a container serial issue, each one transaction of the program's own write path,
// on a three-node Galera cluster (started here, scripts/lib/cluster.sh) against the same on one server
// (the benchmark's server). The baseline is the single server: the ratio is what the cluster costs a write.
#include <QCoreApplication>
#include <QDate>
#include <cstdio>

#include "../tests/reliability/cluster_under_test.h"
#include "bench_support.h"
#include "casings/containers.h"
#include "db/schema.h"
#include "slaughter/slaughter_booking.h"

namespace {

// Average milliseconds of one booking plus one serial issue, over n of each.
double measure(vp::Connection& con, int n) {
  vp::applySchema(con);
  con.execute(QStringLiteral("DELETE FROM beszallitasok WHERE sorsz_intra = 'BENCH-CL'"));
  con.execute(QStringLiteral("INSERT INTO beszallitasok (datum, tenyeszet, db, sorsz_intra, levagott) "
                             "VALUES ('2026-12-14', 'Tenyészet', 1000000, 'BENCH-CL', 'N')"));
  const qint64 id = con.scalar(QStringLiteral("SELECT MAX(ID) FROM beszallitasok WHERE sorsz_intra = 'BENCH-CL'")).toLongLong();
  auto once = [&](int i) {
    vp::slaughter::Issue issue;
    issue.datum = QStringLiteral("2026-12-15");
    issue.sorszIntra = QStringLiteral("BENCH-CL");
    issue.deliveryId = id;
    issue.db = 1;
    issue.sorszam = QStringLiteral("B%1").arg(i);
    vp::slaughter::bookIssue(con, issue);
    vp::casings::IssueRequest r;
    r.counterShown = vp::casings::readCounter(con);
    r.typedNumber = QString::number(r.counterShown);
    r.issueDate = QDate(2026, 12, 15);
    r.tartalom = QStringLiteral("vékonybél");
    r.tarolo = QStringLiteral("hordó");
    r.makers = QStringLiteral("Bench");
    vp::casings::issueContainer(con, r);
  };
  for (int i = 0; i < 3; ++i) once(-1 - i);  // warm up
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < n; ++i) once(i);
  return t.nsecsElapsed() / 1e6 / n;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = vp::bench::runs(5) * 20;
  double single = 0, cluster = 0;
  try {
    vp::DbParams p = vp::Settings::current().dbParams();
    {
      vp::Connection con(QStringLiteral("bench_single"));
      con.open(p);
      con.execute(QStringLiteral("DROP DATABASE IF EXISTS vezerlopult_bench_cluster_single"));
      con.execute(QStringLiteral("CREATE DATABASE vezerlopult_bench_cluster_single CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci"));
      p.database = QStringLiteral("vezerlopult_bench_cluster_single");
      con.open(p);
      single = measure(con, n);
      con.execute(QStringLiteral("DROP DATABASE vezerlopult_bench_cluster_single"));
    }
    if (!rel::ClusterUnderTest::available()) {
      std::fprintf(stderr, "galera-4 is not installed (scripts/setup installs it)\n");
      return 1;
    }
    rel::ClusterUnderTest nodes;
    QString why;
    if (!nodes.start(QStringLiteral("vp_bench_cluster"), &why)) {
      std::fprintf(stderr, "cluster did not start: %s\n", qPrintable(why));
      return 1;
    }
    {
      vp::Connection con(QStringLiteral("bench_cluster"));
      con.open(nodes.params());
      cluster = measure(con, n);
    }
    nodes.stop();
  } catch (const vp::Error& e) {
    std::fprintf(stderr, "%s / %s\n", qPrintable(e.summary()), qPrintable(e.detail()));
    return 1;
  }
  std::printf("booking + serial issue, %d of each: cluster %.2f ms, one server %.2f ms a pair\n", n, cluster, single);
  vp::bench::report("cluster_booking_serial", cluster, single);
  return 0;
}
