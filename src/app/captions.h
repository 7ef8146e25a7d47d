// The Hungarian captions of grid columns: one table from a column name or a statement's alias or
// expression ("datum", "SUM(db)") to the title the clerk reads ("Dátum", "Összes db").
//
// The captions are shown by the grid's header only: the grid's model keeps the names the statement
// gives, so code that finds a column by its name, the exports and the printed templates read the same
// names as before. Every grid built or sized through the shared grid code (makeGrid, bindGrid,
// sizeColumns, openAndSize, EditableGrid) shows them; a new column needs only a line in the table.
#pragma once

#include <QString>

class QColor;
class QTableView;

namespace vp {

// The caption of a column: the table's entry for the name (case and blanks inside brackets ignored);
// for an aggregate of a known column ("SUM(db)", "CAST(SUM(db) AS SIGNED)") "Összes " and the column's
// caption; the name itself when it is already a caption (unknown names stay as they are).
QString columnCaption(const QString& name);

// Makes the grid's horizontal header show captions (kept when it does already). Safe to call again.
void useCaptions(QTableView* grid);

// The same, with the sections drawn flat: a light ground, a line on their right and below in `line`, the
// title 3 pixels in from the sides and 2 from the top.
void useFlatCaptions(QTableView* grid, const QColor& ground, const QColor& line);

// The text the grid's header shows for column `c`.
QString shownHeader(const QTableView* grid, int c);

}  // namespace vp
