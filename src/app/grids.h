// Grid helpers shared by every screen: showing a data source in a grid and sizing its columns.
#pragma once

#include <functional>

class QAction;
class QString;
class QTableView;

namespace vp {

class DataSource;
class Dataset;

// Shows the data source in the grid (read-only, whole-row selection) and keeps the dataset's current
// record on the grid's current row (also when the highlighted row is clicked again).
void bindGrid(QTableView* grid, DataSource* source);

// Sizes every column to the widest of its title and of its display text in every row, plus 10 pixels.
// The result is that of measuring every row; texts that cannot be wider than the widest so far are
// not measured. The dataset's cursor does not move.
void sizeColumns(QTableView* grid);

// Opens the dataset (as Dataset::open, throwing DbError) and sizes the grid's columns as sizeColumns()
// does, a long list measured on a second thread while its rows arrive. The grid shows the dataset
// already (through its data source).
void openAndSize(Dataset* ds, QTableView* grid);

// A command on a row of the list, offered by the row's context menu (right click): for example
// printing a record's paper again. The action (named `name`, so tests find it) acts on the row under the
// cursor; what it throws is shown in the default error dialog.
QAction* addRowAction(QTableView* grid, const QString& name, const QString& text, std::function<void(int row)> act);

}  // namespace vp
