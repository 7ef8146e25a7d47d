// What the benchmark programs share: timing, the plain client-library baseline, and the RATIO line.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <QString>
#include <cstdio>
#include <functional>
#include <mysql.h>

#include "app/settings.h"

namespace vp::bench {

// How many runs a measurement takes: VP_BENCH_RUNS when set (the test command's smoke run sets 1),
// otherwise `fallback`.
inline int runs(int fallback) {
  const int n = qEnvironmentVariableIntValue("VP_BENCH_RUNS");
  return n > 0 ? n : fallback;
}

// The best of n runs, in milliseconds.
inline double bestOf(int n, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

// Runs the statements through the plain MariaDB client library and fetches every row: the baseline.
inline void plainFetch(const QStringList& statements) {
  const DbParams p = Settings::current().dbParams();
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, p.host.toUtf8().constData(), p.user.toUtf8().constData(),
                          p.password.toUtf8().constData(), p.database.toUtf8().constData(), unsigned(p.port),
                          nullptr, 0)) {
    std::fprintf(stderr, "baseline connect failed: %s\n", mysql_error(m));
    std::exit(1);
  }
  mysql_set_character_set(m, "utf8mb4");
  for (const QString& s : statements) {
    const QByteArray q = s.toUtf8();
    if (mysql_real_query(m, q.constData(), q.size()) != 0) {
      std::fprintf(stderr, "baseline query failed: %s\n", mysql_error(m));
      std::exit(1);
    }
    MYSQL_RES* r = mysql_store_result(m);
    if (r) {
      while (mysql_fetch_row(r)) {
      }
      mysql_free_result(r);
    }
  }
  mysql_close(m);
}

inline void report(const char* name, double programMs, double baselineMs) {
  std::printf("%-28s program %9.2f ms   baseline %9.2f ms\n", name, programMs, baselineMs);
  std::printf("RATIO %s %.3f\n", name, baselineMs > 0 ? programMs / baselineMs : 0.0);
  std::fflush(stdout);
}

}  // namespace vp::bench
