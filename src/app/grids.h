// Grid helpers shared by every screen: showing a data source in a grid and sizing its columns.
#pragma once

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

}  // namespace vp
