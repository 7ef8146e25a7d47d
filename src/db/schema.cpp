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

const std::vector<UpgradeStep>& upgradeSteps() {
  static const std::vector<UpgradeStep> steps = {
      {1, [](Connection&) {}},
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
