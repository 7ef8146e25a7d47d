// The report engine's entry points: a screen hands a template file name (looked up in the templates
// folder beside the program), the dataset that feeds it and its variable callback (name in, text out).
#pragma once

#include <QMap>
#include <QString>
#include <functional>

class QWidget;

namespace vp {
class Dataset;
}

namespace vp::print {

// The screen's value handler: a variable name in, its text out (a name it does not know gives "").
using Variables = std::function<QString(const QString& name)>;

enum class Output {
  Preview,           // the preview window, normal size
  PreviewMaximized,  // the preview window, maximized
  Print              // straight to the default printer (or the PDF folder of site.ini)
};

// Loads programDir()/templates/<templateFile>, walks the rows of `data` (may be nullptr: the report then
// has no detail rows) and shows or prints the result. Errors (missing or malformed template, a field the
// dataset lacks, no printer) are shown in the default error dialog and give false; the screen is left as it was.
bool runReport(const QString& templateFile, vp::Dataset* data, Variables vars, Output out,
               QWidget* parent = nullptr);

// The same report written to a PDF file (no window). Errors as above.
bool renderReportToPdf(const QString& templateFile, vp::Dataset* data, Variables vars, const QString& pdfPath);

// Screens with two dataset links: the datasets by link name ("frDBDataSet1", "frDBDataSet2"); the first
// one is the default for fields without a known prefix.
using DatasetLinks = QMap<QString, vp::Dataset*>;
bool runReport(const QString& templateFile, const DatasetLinks& links, Variables vars, Output out,
               QWidget* parent = nullptr);

// The full path a template name resolves to.
QString templatePath(const QString& templateFile);

}  // namespace vp::print
