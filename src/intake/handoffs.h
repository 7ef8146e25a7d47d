// Where the intake screens hand over to the other subsystems: the reception tag (layout Form11), the
// TRACES mail screen (Form41) and the spreadsheet export.
#pragma once

#include <QStringList>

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

}  // namespace intake
}  // namespace vp
