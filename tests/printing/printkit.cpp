/*
 * Examines printed PDF files for the tests by running command-line tools and parsing what they
 * print, and supplies the report templates that printing needs. Text, page count, page image and
 * QR content go through one helper that runs a program and returns its standard output; the joined
 * text and the overlap check start pdftotext themselves. Screenshots are built on the page image.
 * Most failures show up as an empty or negative result instead of an exception, so callers have to
 * check what they get.
 */
#include "printkit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vp::test {

namespace {
// Waits up to a minute. A program that cannot be started also ends in the "did not finish" branch,
// with exitCode left untouched. A non-zero exit fills error but still returns whatever was
// printed; on success error is not cleared.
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

// Gives -1 when the output has no "Pages:" line, which covers an unreadable file and a missing
// tool alike.
int pdfPages(const QString& pdfPath) {
  const QString info = run(QStringLiteral("pdfinfo"), {pdfPath}, nullptr);
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// With -singlefile the tool adds no page number to the name, so the result is "page.png". The
// image is loaded before the temporary folder is removed on return; if nothing was written, it is
// a null QImage.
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
  // Only the final break is dropped, so line breaks inside the code's own text survive.
  if (s.endsWith(u'\n')) s.chop(1);  // zbarimg ends every symbol with a line break
  return {s};
}

// The environment variable wins over the path compiled in; set but empty counts as not set.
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
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    // The copy stands before "&& ok" so that the remaining templates are still copied after one
    // has failed.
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

// Removes all white space, so a phrase can be found even where the page breaks it across lines.
// The text searched for must be written without blanks too.
QString pdfTextJoined(const QString& pdfPath) {
  QProcess raw;
  raw.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdfPath, QStringLiteral("-")});
  raw.waitForFinished(60000);
  return QString::fromUtf8(raw.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Returns an empty string when the layout is in order, otherwise a description of the first
// problem found. Words are checked against the left and right page edges and against every later
// word on the same page.
QString pdfOverlap(const QString& pdfPath) {
  QProcess bbox;
  bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
  bbox.waitForFinished(60000);
  const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
  // The page body spans many lines, so the dot must match line breaks; the lazy match stops at the
  // nearest closing tag and keeps the pages apart.
  static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">(.*?)</page>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression wordRe(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  int pages = 0;
  for (auto pm = pageRe.globalMatch(html); pm.hasNext();) {
    const auto page = pm.next();
    ++pages;
    const double pageW = page.captured(1).toDouble();
    struct Word {
      QRectF r;
      QString t;
    };
    QList<Word> ws;
    for (auto wm = wordRe.globalMatch(page.captured(3)); wm.hasNext();) {
      const auto w = wm.next();
      ws.append({QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                        QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                 w.captured(5)});
    }
    for (int i = 0; i < ws.size(); ++i) {
      if (ws[i].r.left() < 0 || ws[i].r.right() > pageW) return QStringLiteral("„%1” leaves the page").arg(ws[i].t);
      for (int j = i + 1; j < ws.size(); ++j) {
        const QRectF a = ws[i].r, b = ws[j].r;
        // Both overlaps are negative when the words lie apart in that direction.
        const double vy = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        const double vx = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        // Words count as colliding when they share at least half the height of the lower one and
        // 0.3 points of width. With heights of 10 and tops at 100 and 104 the shared height is 6,
        // enough; with tops at 100 and 106 it is 4, and they pass as separate lines.
        if (vy >= 0.5 * std::min(a.height(), b.height()) && vx >= 0.3)
          return QStringLiteral("„%1” runs into „%2”").arg(ws[i].t, ws[j].t);
      }
    }
  }
  // Without this a file that could not be read would pass as having no overlap.
  return pages > 0 ? QString() : QStringLiteral("no page in %1").arg(pdfPath);
}

}  // namespace vp::test
