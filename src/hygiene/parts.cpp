#include "hygiene/parts.h"

#include <QDialog>
#include <QSize>

#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/windows.h"
#include "db/dataset.h"

namespace vp::hygiene {

void setUpLogGrid(vp::EditableGrid* grid, const QString& table, const QString& select) {
  grid->setTable(table);
  grid->setQuery(select);
  grid->setDeleteQuestion(QStringLiteral("Törli a kijelölt sort?"));
  // Corrected in place as when recorded: the person, firm or plate a visit is about is never emptied,
  // and a date is a real day in any of the forms a clerk writes.
  vp::checkCells(grid, {QStringLiteral("nev"), QStringLiteral("ceg"), QStringLiteral("rendszam")}, vp::filledCell,
                 QStringLiteral("nem maradhat üresen"));
  vp::checkCells(grid, {QStringLiteral("datum")}, vp::normalisedDate, vp::dateCellHint());
  grid->setSizeColumnsOnReload(true);
}

void reloadShowingInserted(vp::EditableGrid* grid) {
  const qint64 id = grid->dataSet()->connection().scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
  grid->reload();
  if (id > 0) grid->selectId(id);
}

void finishResizableDialog(QDialog* dialog, const QString& caption, const QSize& size) {
  dialog->setWindowTitle(caption);
  dialog->setWindowFlags((dialog->windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
  vp::openSized(dialog, size, false);
}

}  // namespace vp::hygiene
