// libFuzzer target: the update server's version file (an INI file with [update] uver) and the version
// comparison that decides whether the installer is fetched and offered.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "app/update.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QDir::tempPath() + QStringLiteral("/vp-fuzz-version-%1.ini").arg(::getpid());
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QString offered = vp::readOfferedVersion(path);
  const std::optional<double> v = vp::parseVersion(offered);
  const bool newer = vp::isNewerVersion(offered, QStringLiteral("12.5"));
  // Only a readable version is ever newer, never the running one itself, and never one that is older.
  VP_FUZZ_CHECK(!newer || (v && *v > 12.5), offered);
  VP_FUZZ_CHECK(!vp::isNewerVersion(offered, offered), offered);
  // The raw bytes as a version text too (what the server sends when the file has no section).
  const QString raw = QString::fromUtf8(vp::fuzz::bytes(data, size));
  vp::parseVersion(raw);
  VP_FUZZ_CHECK(!vp::isNewerVersion(raw, raw), raw);
  return 0;
}
