// Parts of the casing screens that the shared screen helpers (app/widgets.h, app/windows.h,
// app/editable_grid.h) do not cover: the date picker, the value labels, the resizable window frame, the
// checks of the number and date cells of the editable grids, and the number texts of the sums.
#pragma once

#include <QLabel>
#include <QSize>
#include <QString>
#include <functional>

#include "app/editable_grid.h"  // the checked cells of the casing grids

class QDateEdit;
class QTableView;

namespace vp {
class EditableGrid;
}

namespace vp::casings {

// A date picker with a calendar pop-up, set to today.
QDateEdit* makeDatePicker(QWidget* parent, const QString& name);
// A value label: bold and red (makeRed), or bold in the highlight colour; italic where asked.
QLabel* makeValueLabel(QWidget* parent, const QString& name, bool red, bool italic = false);
void makeBold(QWidget* w);
// A resizable casing window: its caption, stay-on-top where asked, opened at `size` as openSized does.
void finishWindow(QWidget* window, const QString& caption, const QSize& size, bool stayOnTop = true);
// Hides the grid's column with this name (a row key it shows), now and after every reload.
void hideColumnAlways(QTableView* grid, const QString& field = QStringLiteral("ID"));
inline void hideKeyColumn(QTableView* grid) { hideColumnAlways(grid); }

// SQL: a numeric expression as exact decimal text without trailing zeros ("30", "0.3"); NULL stays NULL.
QString numberText(const QString& expression);
// SQL: the exact sum of a text column read as numbers, as numberText.
QString sumText(const QString& column);


}  // namespace vp::casings
