// What the hygiene screens share beyond the common screen parts: the logs corrected in place (an
// editable grid over one table, newest first) and the one resizable pick-list dialog.
#pragma once

#include <QString>

class QDialog;
class QSize;

namespace vp {
class EditableGrid;
}

namespace vp::hygiene {

// Makes `grid` the list of `table` shown through `select` (the hidden key is added by the grid): a
// delete asks first, and the columns are sized to their contents after every reload.
void setUpLogGrid(vp::EditableGrid* grid, const QString& table, const QString& select);

// Reads the list again and moves to the row just inserted on this connection (LAST_INSERT_ID()), so
// that the visit recorded is the one highlighted.
void reloadShowingInserted(vp::EditableGrid* grid);

// Caption, stay-on-top, centred at `size` and resizable (the pick-list dialog of the clean-zone gate).
void finishResizableDialog(QDialog* dialog, const QString& caption, const QSize& size);

}  // namespace vp::hygiene
