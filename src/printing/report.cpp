#include "printing/report.h"

#include "app/messages.h"
#include "app/settings.h"

namespace vp::print {

QString templatePath(const QString& templateFile) { return programDir() + QStringLiteral("templates/") + templateFile; }

bool runReport(const QString& templateFile, vp::Dataset* data, Variables vars, Output out, QWidget* parent) {
  DatasetLinks links;
  if (data) links.insert(QStringLiteral("frDBDataSet1"), data);
  return runReport(templateFile, links, std::move(vars), out, parent);
}

bool runReport(const QString& templateFile, const DatasetLinks&, Variables, Output, QWidget* parent) {
  showError(QStringLiteral("A(z) „%1” sablon nem nyomtatható.").arg(templatePath(templateFile)), {}, parent);
  return false;
}

bool renderReportToPdf(const QString& templateFile, vp::Dataset*, Variables, const QString&) {
  showError(QStringLiteral("A(z) „%1” sablon nem nyomtatható.").arg(templatePath(templateFile)));
  return false;
}

}  // namespace vp::print
