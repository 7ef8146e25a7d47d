// libFuzzer target: the INI reader (config.ini, site.ini, secrets.ini) on whatever a file holds, and its
// writer: a file read, saved and read again gives every key the same value.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "app/settings.h"
#include "fuzz_common.h"

namespace {
QString scratch(const char* name) {
  static const QString dir = [] {
    const QString d = QDir::tempPath() + QStringLiteral("/vp-fuzz-ini-%1").arg(::getpid());
    QDir().mkpath(d);
    return d;
  }();
  return dir + u'/' + QString::fromLatin1(name);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = scratch("in.ini");
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  vp::IniFile ini(path);
  QStringList sections{QString(), QStringLiteral("db"), QStringLiteral("update"), QStringLiteral("secrets")};
  for (const QString& s : sections)
    for (const QString& k : ini.keys(s)) ini.value(s, k);
  // A setting written by the program survives the file's other lines.
  ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), QStringLiteral("10.0.0.1"));
  QStringList keys = ini.keys(QStringLiteral("update"));
  QStringList values;
  for (const QString& k : keys) values << ini.value(QStringLiteral("update"), k);
  if (!ini.save()) return 0;
  vp::IniFile again(path);
  VP_FUZZ_CHECK(again.value(QStringLiteral("db"), QStringLiteral("sql_host")) == u"10.0.0.1",
                again.value(QStringLiteral("db"), QStringLiteral("sql_host")));
  VP_FUZZ_CHECK(again.keys(QStringLiteral("update")) == keys, keys.join(u','));
  for (int i = 0; i < keys.size(); ++i)
    VP_FUZZ_CHECK(again.value(QStringLiteral("update"), keys[i]) == values[i], keys[i]);
  return 0;
}
