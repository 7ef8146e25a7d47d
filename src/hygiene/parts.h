// Building blocks of the hygiene screens: banner, labeled edits, the fixed dialog frame, grids and buttons.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>

class QGridLayout;
class QPushButton;
class QTableView;

namespace vp::hygiene {

QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text);

struct LabeledEdit {
  QLabel* label = nullptr;
  QLineEdit* edit = nullptr;
};
LabeledEdit makeLabeledEdit(QWidget* parent, const QString& name, const QString& caption, bool readOnly = false);
void addRow(QGridLayout* grid, int row, const LabeledEdit& le, int col = 0);

// Caption, stay-on-top, centred on the screen; fixed size unless `fixed` is false.
void finishDialog(QDialog* dialog, const QString& caption, const QSize& size, bool fixed = true);

// A list grid: read-only, whole-row selection, alternating rows, bold titles.
QTableView* makeGrid(QWidget* parent, const QString& name);

// A push button that Enter in a field never presses.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text);

void makeRed(QWidget* w, bool bold = true);

// The text with blanks and control characters removed at both ends.
QString trimControls(const QString& text);

}  // namespace vp::hygiene
