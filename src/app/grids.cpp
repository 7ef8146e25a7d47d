#include "app/grids.h"

#include <QHeaderView>
#include <QHash>
#include <QTableView>

#include "db/dataset.h"

namespace vp {

void bindGrid(QTableView* grid, DataSource* source) {
  grid->setModel(source);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                   [source](const QModelIndex& current) {
                     if (Dataset* ds = source->dataSet(); ds && current.isValid()) ds->setRecNo(current.row());
                   });
}

void sizeColumns(QTableView* grid) {
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  grid->setUpdatesEnabled(false);
  const QFontMetrics cellFm(grid->font());
  const QFontMetrics headFm(grid->horizontalHeader()->font());
  const int widest = qMax(1, cellFm.maxWidth());
  // Reach into the dataset itself where the grid shows one: the same texts, without the model calls.
  Dataset* ds = nullptr;
  if (auto* src = qobject_cast<DataSource*>(model)) ds = src->dataSet();
  const int rows = model->rowCount();
  const int cols = model->columnCount();
  for (int c = 0; c < cols; ++c) {
    int best = headFm.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
    QHash<QString, int> measured;
    for (int r = 0; r < rows; ++r) {
      const QString text = ds ? ds->value(r, c).toString() : model->index(r, c).data().toString();
      if (qsizetype(text.size()) * widest <= best) continue;  // cannot beat the widest so far
      auto it = measured.constFind(text);
      int w;
      if (it != measured.constEnd()) {
        w = *it;
      } else {
        w = cellFm.horizontalAdvance(text);
        measured.insert(text, w);
      }
      if (w > best) best = w;
    }
    grid->setColumnWidth(c, best + 10);
  }
  grid->setUpdatesEnabled(true);
  if (ds) ds->first();
}

}  // namespace vp
