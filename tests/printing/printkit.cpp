#include "printkit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vp::test {

namespace {
QString run(const QString& program, const QStringList& args, QString* error, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) {
    if (error) *error = program + QStringLiteral(" did not finish");
    return {};
  }
  if (exitCode) *exitCode = p.exitCode();
  if (p.exitCode() != 0 && error) *error = QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString pdfText(const QString& pdfPath, QString* error) {
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}, error);
}

int pdfPages(const QString& pdfPath) {
  const QString info = run(QStringLiteral("pdfinfo"), {pdfPath}, nullptr);
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage pdfImage(const QString& pdfPath, int dpi, int page) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("page"));
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
       QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdfPath, base},
      nullptr);
  return QImage(base + QStringLiteral(".png"));
}

QStringList decodeQr(const QString& imagePath) {
  int code = 0;
  const QString out =
      run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("--nodbus"), imagePath},
          nullptr, &code);
  if (out.isEmpty()) return {};
  QString s = out;
  if (s.endsWith(u'\n')) s.chop(1);  // zbarimg ends every symbol with a line break
  return {s};
}

QString sourceTemplates() {
  const QByteArray env = qgetenv("VEZERLOPULT_SOURCE_DIR");
  const QString root = env.isEmpty() ? QStringLiteral(VP_SOURCE_DIR) : QString::fromLocal8Bit(env);
  return root + QStringLiteral("/templates");
}

bool installTemplates(const QString& programDir) {
  const QDir src(sourceTemplates());
  QDir().mkpath(programDir + QStringLiteral("/templates"));
  bool ok = true;
  for (const QString& f : src.entryList({QStringLiteral("*.lrf")}, QDir::Files)) {
    const QString to = programDir + QStringLiteral("/templates/") + f;
    QFile::remove(to);
    ok = QFile::copy(src.filePath(f), to) && ok;
  }
  return ok;
}

void pdfScreenshot(const QString& pdfPath, const QString& name, int page) {
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  pdfImage(pdfPath, 110, page).save(dir + u'/' + name + QStringLiteral(".png"));
}

}  // namespace vp::test
