// Where the intake screens hand over to the other subsystems: the reception tag (layout Form11), the
// TRACES mail screen (Form41) and the spreadsheet export.
#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace vp {

class Dataset;
struct DeliveryTag;

namespace intake {

// Prints the tag: one copy straight to the default printer, no dialog, no preview.
void printDeliveryTag(const DeliveryTag& tag);
// Replaces the TRACES mail screen's body with the lines and shows it without waiting, taking input
// while `opener` (the modal registration screen) stays open.
void showTracesNotice(const QStringList& lines, QWidget* opener = nullptr);
// Saves the dataset's rows, in the order shown, as a spreadsheet (".xls" offered first); true when saved.
bool exportDeliveries(QWidget* parent, Dataset* dataset);
// The export button of a list screen (the screen's variant decides the format, the file name and the
// confirmation); `dataset` is the screen's own list, nullptr for the shared query the variant names.
bool exportList(QWidget* parent, const QString& screen, Dataset* dataset = nullptr);
// Shows the report template over the dataset's rows in the preview, with the screen's variables.
bool previewReport(QWidget* parent, const QString& templateFile, Dataset* dataset,
                   const std::function<QString(const QString&)>& variables);

}  // namespace intake
}  // namespace vp
