// Building blocks the slaughter ledger's screens share: the bold banner across the top, a caption with
// its edit box, the frame of a fixed-size dialog that stays on top, and the delivery helpers.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>

class QGridLayout;
class QTableView;

namespace vp::slaughter {

// The bold banner panel across the top of a screen (found by setBanner through its object name).
QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text);

// A caption and its edit box ("labeled edit"): the edit carries the object name, the caption is its buddy.
struct LabeledEdit {
  QLabel* label = nullptr;
  QLineEdit* edit = nullptr;
};
LabeledEdit makeLabeledEdit(QWidget* parent, const QString& name, const QString& caption, bool readOnly);
// Puts a labeled edit into a grid layout row: caption in `col`, edit in `col + 1`.
void addRow(QGridLayout* grid, int row, const LabeledEdit& le, int col = 0);

// A hidden holder of a value the screen keeps for later.
QLineEdit* makeHolder(QWidget* parent, const QString& name);

// Caption, stay-on-top, the initial (and only) size, centred on the screen.
void finishDialog(QDialog* dialog, const QString& caption, const QSize& size);

// A grid of the ledger: read-only, whole-row selection, alternating rows.
QTableView* makeGrid(QWidget* parent, const QString& name);

// Red emphasis for the totals.
void makeRed(QWidget* w, bool bold = true);

// The text with blanks and control characters removed at both ends.
QString trimControls(const QString& text);

// A whole number typed into the named field, with a message that names the field when it is not one.
int fieldNumber(const QString& caption, const QString& text);

}  // namespace vp::slaughter
