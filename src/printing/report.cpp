/*
 * Turns a template and its datasets into a finished document, then sends that to the printer, the
 * preview or a PDF file. The entry points share prepare, which loads the template, walks the rows
 * and logs the warnings, so the pages are complete before any output starts. Errors raised while
 * preparing are caught by guarded and come back as false.
 */
#include "printing/report.h"

#include <QDebug>
#include <QDir>

#include "app/messages.h"
#include "app/settings.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "printing/engine.h"
#include "printing/lrf.h"
#include "printing/preview.h"

namespace vp::print {

QString templatePath(const QString& templateFile) {
  return dataFile(QStringLiteral("templates/") + templateFile);
}

namespace {

// The rows' cursors are where the screen left them when the report is done.
class KeepCursors {
 public:
  explicit KeepCursors(const DatasetLinks& links) {
    for (Dataset* d : links)
      if (d) rows_.insert(d, d->recNo());
  }
  ~KeepCursors() {
    // The clamp covers rows lost meanwhile: a saved row 8 with 5 rows left becomes 4. An empty
    // dataset is skipped, since its upper bound of -1 would lie below 0, which std::clamp does not
    // allow.
    for (auto it = rows_.begin(); it != rows_.end(); ++it)
      if (it.key()->recordCount() > 0) it.key()->setRecNo(std::clamp(it.value(), 0, it.key()->recordCount() - 1));
  }

 private:
  QMap<Dataset*, int> rows_;
};

std::shared_ptr<ReportDocument> prepare(const QString& templateFile, const DatasetLinks& links, const Variables& vars) {
  const lrf::Template t = lrf::load(templatePath(templateFile));
  // Declared before the build, so the cursors are put back on return and also when buildReport
  // throws.
  KeepCursors keep(links);
  auto doc = buildReport(t, links, vars);
  for (const QString& w : doc->warnings()) qWarning().noquote() << templateFile << ":" << w;
  return doc;
}

DatasetLinks single(Dataset* data) {
  DatasetLinks links;
  if (data) links.insert(QStringLiteral("frDBDataSet1"), data);
  return links;
}

}  // namespace

bool runReport(const QString& templateFile, vp::Dataset* data, Variables vars, Output out, QWidget* parent) {
  return runReport(templateFile, single(data), std::move(vars), out, parent);
}

bool runReport(const QString& templateFile, const DatasetLinks& links, Variables vars, Output out, QWidget* parent) {
  std::shared_ptr<ReportDocument> doc;
  if (!guarded(parent, [&] { doc = prepare(templateFile, links, vars); })) return false;
  if (out == Output::Print) return Printer::instance().print(*doc, false, parent);
  bool shown = false;
  guarded(parent, [&] {
    showPreview(doc, out == Output::PreviewMaximized, parent);
    shown = true;
  });
  return shown;
}

bool renderReportToPdf(const QString& templateFile, vp::Dataset* data, Variables vars, const QString& pdfPath) {
  return guarded(nullptr, [&] {
    auto doc = prepare(templateFile, single(data), vars);
    writePdf(*doc, pdfPath);
  });
}

}  // namespace vp::print
