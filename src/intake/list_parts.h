// Parts of the intake list screens: bold buttons, read-only grids, captioned boxes in a form grid,
// date pickers, and how a total is written.
#pragma once

#include <QDate>
#include <QString>
#include <QStyle>
#include <QVariant>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace vp::intake {

// A bold push button with an icon that Enter never presses.
QPushButton* boldButton(const QString& name, const QString& text, QStyle::StandardPixmap icon, QWidget* parent);
// A read-only list grid without row numbers.
QTableView* listGrid(const QString& name, QWidget* parent);
QLabel* plainLabel(const QString& name, const QString& text, QWidget* parent);
// A line edit named `name` with its caption in column `col` of `row` (the edit in the next column).
QLineEdit* captionedEdit(QGridLayout* grid, int row, int col, const QString& name, const QString& caption,
                         bool readOnly, QWidget* parent);
// A date picker with a calendar, showing `date`.
QDateEdit* datePicker(const QString& name, const QDate& date, QWidget* parent);
// A number as totals show it: all digits, no exponent, "." decimals (at most two, trailing zeros dropped);
// a null value is the empty text.
QString totalText(const QVariant& v);
// The row the grid shows as current (-1 for none).
int currentRow(QTableView* grid);

}  // namespace vp::intake
