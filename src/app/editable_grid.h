// The editable grid of the logs that users correct in place, and its navigator.
//
// The grid shows one table's rows through a select statement and writes every change back to that
// table, one statement with bound values at a time:
//  - the table's ID is fetched as an extra, hidden, never-edited column appended to the statement's
//    select list ("..., ID AS vp_row_id FROM ..."); statements may still select ID themselves;
//  - a column of the select list maps to a table column by its name, by a plain "column AS alias" in the
//    statement, or by setColumnMap(); anything else (expressions, ID) is read-only;
//  - an edit or a delete is keyed by ID and by the values of the row as they were read: when another
//    workstation changed or deleted the row meanwhile nothing is written, a message says so and the grid
//    reloads. Two identical rows are two rows (their IDs differ);
//  - an edit is written when the user leaves the row, presses Enter, or presses "post"; "cancel" or
//    Escape undoes it; a screen closed or hidden with an edit pending writes it first;
//  - a refused write (strict server: a non-number in an INT column, a too-long text) puts the row back as
//    it was and shows the server's reason through vp::showError;
//  - a new row sends the cells the user left empty as '' (text columns; an empty number column keeps the
//    table's default); the new row's defaults come from setInsertDefaults().
// Every user action runs through vp::guarded; the public calls below throw vp::Error where they fail.
#pragma once

#include <QHash>
#include <functional>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QWidget>

#include "app/typed_input.h"
#include "db/connection.h"

class QToolButton;

namespace vp {

class Dataset;
class DataSource;
class EditableGridModel;

class EditableGrid : public QTableView {
  Q_OBJECT
 public:
  // The name of the hidden key column added to the statement.
  static constexpr const char* kRowIdField = "vp_row_id";

  explicit EditableGrid(QWidget* parent = nullptr, const QString& name = {});
  ~EditableGrid() override;

  // --- set-up ---
  // The dataset the rows are read into: the grid's own by default, or a shared one (ZQuery(39)).
  void setDataSet(Dataset* ds);
  void setDataSource(DataSource* source);  // the data source's dataset
  Dataset* dataSet() const;
  // The table written to (a plain name: letters, digits, underscore).
  void setTable(const QString& table);
  QString table() const { return table_; }
  // The select statement (the hidden ID is added) and its parameters; the dataset is not opened yet.
  void setQuery(const QString& select, const Params& params = {});
  void setParam(const QString& name, const QVariant& value);
  // Shown names mapped to table columns where the statement's own text does not say it: {"Dátum", "datum"}.
  void setColumnMap(const QHash<QString, QString>& shownToColumn);
  // Shown columns the user may not edit (by shown name, case-insensitive).
  void setReadOnlyColumns(const QStringList& shownNames);
  // No cell editing and no inserting (the navigator may still delete and refresh).
  void setCellEditing(bool on);
  bool cellEditing() const { return cellEditing_; }
  // Values a new row starts with, by table column: {"datum", "2024-05-01"}.
  void setInsertDefaults(const QHash<QString, QVariant>& columnValues);
  // The question asked before a delete ("Törli a sort?"); empty: no question.
  void setDeleteQuestion(const QString& text);
  // Ctrl+Delete deletes the current row (after the question, when one is set).
  void setCtrlDeleteEnabled(bool on);

  // --- actions (the navigator's buttons) ---
  // Opens the statement again (writing a pending edit first); keeps the current row by its ID.
  void reload();
  // The same, and sizes the columns to their texts, measuring the rows while they arrive.
  void reloadAndSize();
  // Sizes the columns so at every reload (the user's, a write's, another workstation's change).
  void setSizeColumnsOnReload(bool on) { sizeOnReload_ = on; }
  // Writes the pending edit or new row. False when there was nothing to write or it was refused (the
  // refusal has been shown and the row put back).
  bool post();
  // Drops the pending edit or new row.
  void cancel();
  // Adds an empty row at the end (after writing a pending edit) and starts editing its first cell.
  void insertRow();
  // Starts editing the current cell.
  void editCurrent();
  // Deletes the current row after the question; false when the user said no, there was no row, or
  // another workstation had changed it (message shown, grid reloaded).
  bool deleteCurrentRow();
  bool hasPendingEdit() const;
  bool isInserting() const;

  // --- values ---
  int rowCount() const;
  int currentRowIndex() const;
  // The row's ID (-1 for the new row or no row).
  qint64 rowId(int row) const;
  qint64 currentId() const { return rowId(currentRowIndex()); }
  // A cell by shown field name, as the grid shows it now (pending edits included).
  QVariant value(int row, const QString& field) const;
  QVariant currentValue(const QString& field) const { return value(currentRowIndex(), field); }
  // Sets a cell of the current row as if the user typed it (pending until posted).
  void setCurrentValue(const QString& field, const QVariant& value);
  // Moves to the row with this ID; false when it is not in the grid.
  bool selectId(qint64 id);

 signals:
  // A row was written (insert or edit) with this ID.
  void rowWritten(qint64 id);
  // A row was deleted.
  void rowDeleted(qint64 id);
  // The grid read its rows again.
  void reloaded();
  // A pending edit appeared or went away (the navigator enables its buttons by it).
  void editStateChanged();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;
  // The row's context menu: "Előzmények" (the row's history in the change log).
  void contextMenuEvent(QContextMenuEvent* e) override;

 public:
  using QTableView::edit;

 private:
  friend class EditableGridModel;
  Connection& connection() const;
  QString realColumn(const QString& shown) const;
  QString rowCondition(int row, Params* params) const;
  void commitOpenEditor();
  void reloadKeeping(qint64 id, int fallbackRow, bool size = false);
  void afterReset();
  void rowLeft(int from, int to);
  void writeRefused(const Error& e);
  void changedElsewhere();

  EditableGridModel* model_;
  Dataset* own_;
  QString table_;
  QString select_;
  QStringList tableColumns_;    // lower-case names of the table's columns
  QStringList numericColumns_;  // of those, the number columns
  QHash<QString, QString> aliases_;    // lower-case shown name -> column, from the statement
  QHash<QString, QString> columnMap_;  // lower-case shown name -> column, given
  QStringList readOnly_;
  bool cellEditing_ = true;
  bool ctrlDelete_ = false;
  QString deleteQuestion_;
  QHash<QString, QVariant> insertDefaults_;
  QPointer<QWidget> watchedWindow_;
  bool busy_ = false;
  bool sizeOnReload_ = false;
};

// What the entry "Előzmények" of a row's context menu opens: the change log's history of that row of the
// grid's table. The change log's screens set it once; without it the menu has no such entry.
using RowHistoryHandler = std::function<void(QWidget* from, const QString& table, qint64 id)>;
void setRowHistoryHandler(RowHistoryHandler handler);
bool hasRowHistoryHandler();

// The navigator of an editable grid: a row of (or, vertical, a column of) small buttons, a subset chosen
// per screen. Buttons are named <navigator name><Button> (DBNavigator1Insert, DBNavigator1Post, …) and
// enabled by the grid's state.
class DBNavigator : public QWidget {
  Q_OBJECT
 public:
  enum Button { Insert = 0x1, Delete = 0x2, Edit = 0x4, Post = 0x8, Cancel = 0x10, Refresh = 0x20 };
  Q_DECLARE_FLAGS(Buttons, Button)

  DBNavigator(QWidget* parent, const QString& name, Buttons buttons,
              Qt::Orientation orientation = Qt::Horizontal);
  void setGrid(EditableGrid* grid);
  EditableGrid* grid() const { return grid_; }
  QToolButton* button(Button b) const;
  Buttons buttons() const { return buttons_; }

 private:
  void updateState();
  EditableGrid* grid_ = nullptr;
  Buttons buttons_;
  QHash<int, QToolButton*> byKind_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)

// The cells of `columns` (by shown name) in an editable grid take only what `check` accepts: it gets
// the typed text and gives it back as it is to be stored, or empty text to refuse it (the cell then
// keeps its value and a message says why). `hint` says what is expected (the edit's placeholder).
void checkCells(EditableGrid* grid, const QStringList& columns, std::function<QString(const QString&)> check,
                const QString& hint);
// The hint of a date cell checked with normalisedDate.
inline QString dateCellHint() { return QStringLiteral("valós nap kell ÉÉÉÉ-HH-NN alakban (a 2026.12.01. alak is jó)"); }

// normalisedNumber and normalisedDate, the usual checks of such cells: app/typed_input.h.

}  // namespace vp
