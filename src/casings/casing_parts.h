// Parts of the casing screens that the shared screen helpers (app/widgets.h) do not cover: the date
// picker, the value labels, the resizable window frame, and the number texts of the sums.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>

class QDateEdit;
class QTableView;

namespace vp::casings {

// A date picker with a calendar pop-up, set to today.
QDateEdit* makeDatePicker(QWidget* parent, const QString& name);
// A label shown bold (and red where asked).
QLabel* makeValueLabel(QWidget* parent, const QString& name, bool red, bool italic = false);
void makeBold(QWidget* w);
// Caption, stay-on-top and the initial size (capped by the screen), centred.
void finishWindow(QWidget* window, const QString& caption, const QSize& size, bool stayOnTop = true);
// Hides the grid's columns with this name (the hidden row key).
void hideColumn(QTableView* grid, const QString& field);

// SQL: a numeric expression as exact decimal text without trailing zeros ("30", "0.3"); NULL stays NULL.
QString numberText(const QString& expression);
// SQL: the exact sum of a text column read as numbers, as numberText.
QString sumText(const QString& column);

// A typed quantity or weight: blanks trimmed, a decimal comma turned into "."; empty when it is not
// a number.
QString normalisedNumber(const QString& typed);

}  // namespace vp::casings
