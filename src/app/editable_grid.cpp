/*
 * Lets people edit a table's rows in a grid, one row at a time, and gives them a button bar for
 * it. A model lays one pending edit or new row over the dataset's rows; post writes it as an
 * INSERT or UPDATE, reloads, and finds the row again by its ID. An UPDATE or DELETE takes effect
 * only while the row still holds the values that were read. Editing needs the column list from
 * setTable and a row ID column, which setQuery adds to the statement. Pressing Enter, leaving the
 * row and closing the window all lead to post.
 */
#include "app/editable_grid.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "app/captions.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "db/numbers.h"

namespace vp {

namespace {

// The alias under which setQuery adds the row's ID; mapColumns recognises the column by it and
// afterReset hides it.
const QString kRowId = QString::fromLatin1(EditableGrid::kRowIdField);

// Table and column names go into the SQL text itself, since they cannot be bound as parameters, so
// only letters, digits and underscores pass.
bool isPlainName(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(s).hasMatch();
}

QString quoted(const QString& name) { return u'`' + name + u'`'; }

// The position of the statement's top-level FROM (outside brackets and quotes), -1 when none.
qsizetype topLevelFrom(const QString& sql) {
  // Inside quotes everything is skipped up to the same quote character. A doubled quote ('it''s')
  // closes and opens again at once, so it needs no case of its own.
  int depth = 0;
  QChar quote;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'`') quote = c;
    else if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (depth == 0 && (c == u'f' || c == u'F') && sql.mid(i, 4).compare(QStringLiteral("from"), Qt::CaseInsensitive) == 0) {
      // The word must stand alone: in "date_from" the character before it is an underscore, and in
      // "fromage" a letter follows, so neither counts as the keyword.
      const bool startOk = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_');
      const bool endOk = i + 4 >= sql.size() || !(sql[i + 4].isLetterOrNumber() || sql[i + 4] == u'_');
      if (startOk && endOk) return i;
    }
  }
  return -1;
}

// The items of the select list (between SELECT and the top-level FROM), split at top-level commas.
QStringList selectItems(const QString& sql, qsizetype from) {
  // DISTINCT is skipped together with SELECT; otherwise it would become part of the first item and
  // aliasOf would read it as a column name.
  static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(distinct\\s+)?"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto m = head.match(sql);
  const qsizetype start = m.hasMatch() ? m.capturedEnd() : 0;
  const QString list = sql.mid(start, from - start);
  QStringList items;
  int depth = 0;
  QChar quote;
  qsizetype begin = 0;
  // Commas count only outside brackets and quotes: "datum, CONCAT(a, b) AS c" gives the two items
  // "datum" and "CONCAT(a, b) AS c".
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QChar c = list[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'`') quote = c;
    else if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (c == u',' && depth == 0) {
      items << list.mid(begin, i - begin).trimmed();
      begin = i + 1;
    }
  }
  // The last item has no comma after it, so it is added once the loop ends.
  items << list.mid(begin).trimmed();
  return items;
}

// "column AS alias", "t.column alias": the alias and the column.
bool aliasOf(const QString& item, QString* alias, QString* column) {
  // Matches a bare column followed by an alias, which may be in backticks, double or single
  // quotes, or unquoted. "t.datum AS `Nap`" gives the column datum and the alias Nap. "SUM(db) AS
  // x" does not match because of the bracket, so a calculated column gets no table column from
  // here.
  static const QRegularExpression re(
      QStringLiteral("^(?:`?[A-Za-z_][A-Za-z0-9_]*`?\\.)?`?([A-Za-z_][A-Za-z0-9_]*)`?\\s+(?:as\\s+)?"
                     "(?:`([^`]+)`|\"([^\"]+)\"|'([^']+)'|([^\\s`\"']+))$"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(item);
  if (!m.hasMatch()) return false;
  *column = m.captured(1);
  // Groups 2 to 5 are the four ways to write the alias; a match fills just one of them.
  for (int g = 2; g <= 5; ++g)
    if (!m.captured(g).isEmpty()) *alias = m.captured(g);
  return true;
}

// The part of the detail before the first blank line, or the summary when that part is empty.
QString serverReason(const Error& e) {
  const QString first = e.detail().section(QStringLiteral("\n\n"), 0, 0).trimmed();
  return first.isEmpty() ? e.summary() : first;
}

}  // namespace

// The dataset's rows as the grid edits them: the rows as read, one pending row edit (or one new row at
// the end) on top of them.
class EditableGridModel : public QAbstractTableModel {
 public:
  EditableGridModel(EditableGrid* grid) : QAbstractTableModel(grid), grid_(grid) {
    setProperty("vpDataSet", QVariant::fromValue<QObject*>(nullptr));
  }

  // Forwards the dataset's resets as resets of this model. The pending edit goes when a reset
  // begins, because its row number means nothing among the new rows; the columns are mapped before
  // the reset ends, so views that react to modelReset already see the new mapping.
  void setDataSet(Dataset* ds) {
    beginResetModel();
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    clearPending();
    if (ds_) {
      connect(ds_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        beginResetModel();
        clearPending();
      });
      connect(ds_, &QAbstractItemModel::modelReset, this, [this] {
        mapColumns();
        endResetModel();
      });
      connect(ds_, &QObject::destroyed, this, [this] {
        beginResetModel();
        ds_ = nullptr;
        clearPending();
        endResetModel();
      });
    }
    setProperty("vpDataSet", QVariant::fromValue<QObject*>(ds_));
    mapColumns();
    endResetModel();
  }
  Dataset* ds() const { return ds_; }

  int readRows() const { return ds_ ? ds_->recordCount() : 0; }
  // A new row sits after the rows read: with 5 rows read, inserting gives 6 rows and the new one
  // has index 5.
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : readRows() + (inserting_ ? 1 : 0); }
  int columnCount(const QModelIndex& p = {}) const override {
    return p.isValid() || !ds_ ? 0 : int(ds_->fieldNames().size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!ds_ || !index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      // The pending text hides the value read, so the dataset itself stays as it was read until
      // the write. rowCondition and the comparison in post depend on that.
      if (r == pendingRow_ && pending_.contains(c)) return pending_.value(c);
      if (r >= readRows()) return QString();
      // Every cell is edited as text (a number column too: the server judges what is typed).
      if (role == Qt::EditRole) return cellText(r, c);
      return ds_->data(ds_->index(r, c), role);
    }
    if (role == Qt::TextAlignmentRole) {
      // The new row has no counterpart in the dataset, so it borrows the alignment of the last row
      // read.
      if (readRows() > 0) return ds_->data(ds_->index(std::min(r, readRows() - 1), c), role);
      return {};
    }
    return {};
  }

  // Collects a typed text into the pending edit; nothing reaches the database until post. It
  // refuses columns without a table column behind them, and any row other than the one already
  // pending.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole || !editable(index.column())) return false;
    const int r = index.row();
    if (pendingRow_ >= 0 && r != pendingRow_) return false;  // the other row is written first
    const QString text = value.toString();
    if (pendingRow_ < 0) {
      // Closing an editor without a change must not start an edit, or merely opening a cell would
      // leave the row pending.
      if (r < readRows() && text == cellText(r, index.column())) return true;
      pendingRow_ = r;
    }
    pending_.insert(index.column(), text);
    emit dataChanged(index, index);
    emit grid_->editStateChanged();
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Both the grid's switch and the column's mapping must allow it. setData checks the mapping
    // only, so setCurrentValue still works while cell editing is off.
    if (grid_->cellEditing() && editable(index.column())) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (!ds_) return {};
    // Rows are numbered from 1 at the left edge; the new row shows a star.
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section >= readRows() ? QStringLiteral("*") : QVariant(section + 1);
    return ds_->headerData(section, o, role);
  }

  // The cell's text as read (numbers by the display rule), what an edit starts from.
  QString cellText(int r, int c) const { return ds_ ? ds_->displayText(r, c) : QString(); }

  // --- columns ---
  void mapColumns() {
    // Decides for each column of the statement which table column it writes. An empty entry means
    // read-only, which is the case for the row ID, the ID column, names the table lacks and those
    // listed as read-only. Until setTable has filled tableColumns_, every column is read-only.
    columns_.clear();
    idColumn_ = -1;
    if (!ds_) return;
    const QStringList names = ds_->fieldNames();
    for (int c = 0; c < names.size(); ++c) {
      const QString& n = names[c];
      if (n.compare(kRowId, Qt::CaseInsensitive) == 0) {
        idColumn_ = c;
        columns_ << QString();
        continue;
      }
      QString real = grid_->realColumn(n);
      if (real.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) real.clear();
      // Catches calculated columns and columns of joined tables whose name this table does not
      // have.
      if (!real.isEmpty() && !grid_->tableColumns_.contains(real.toLower())) real.clear();
      // Read-only names are compared with the name the statement gives, not the table's: for
      // "datum AS Nap" the list must hold "Nap".
      for (const QString& ro : grid_->readOnly_)
        if (ro.compare(n, Qt::CaseInsensitive) == 0) real.clear();
      columns_ << real;
    }
  }
  // Without a row ID no column is editable, because the row could not be found again for the
  // write.
  bool editable(int c) const { return c >= 0 && c < columns_.size() && !columns_[c].isEmpty() && idColumn_ >= 0; }
  QString columnOf(int c) const { return c >= 0 && c < columns_.size() ? columns_[c] : QString(); }
  int idColumn() const { return idColumn_; }
  int firstEditable() const {
    for (int c = 0; c < columns_.size(); ++c)
      if (editable(c)) return c;
    return -1;
  }

  // --- pending edit ---
  bool hasPending() const { return inserting_ || pendingRow_ >= 0; }
  bool inserting() const { return inserting_; }
  int pendingRow() const { return pendingRow_; }
  const QHash<int, QVariant>& pending() const { return pending_; }
  void clearPending() {
    inserting_ = false;
    pendingRow_ = -1;
    pending_.clear();
  }
  void dropPending() {
    // The removal is announced while the new row still counts in rowCount, and the flag is cleared
    // between the two calls, as the model protocol of Qt demands. The announcement may move the
    // cursor and so reach rowLeft; its queued call then finds nothing pending and stops.
    if (inserting_) {
      const int r = readRows();
      beginRemoveRows({}, r, r);
      clearPending();
      endRemoveRows();
    } else if (pendingRow_ >= 0) {
      const int r = pendingRow_;
      clearPending();
      // The whole row is repainted, since several of its cells may have held pending text.
      emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    emit grid_->editStateChanged();
  }
  // Opens the new row at the end, with start values keyed by column position. The caller must have
  // settled any earlier edit, because the pending values are replaced.
  void startInsert(const QHash<int, QVariant>& start) {
    const int r = readRows();
    beginInsertRows({}, r, r);
    inserting_ = true;
    pendingRow_ = r;
    pending_ = start;
    endInsertRows();
    emit grid_->editStateChanged();
  }

 private:
  EditableGrid* grid_;
  QPointer<Dataset> ds_;
  // Filled by mapColumns in step with the dataset's fields, so an index here is a column index of
  // the model.
  QStringList columns_;  // per shown column: the table column it writes, empty when read-only
  int idColumn_ = -1;
  bool inserting_ = false;
  // -1 when nothing is pending; for a new row it equals readRows().
  int pendingRow_ = -1;
  QHash<int, QVariant> pending_;
};

// The grid starts on a dataset of its own, so it works with setQuery alone; setDataSet can replace
// it, and setDataSet(nullptr) brings it back.
EditableGrid::EditableGrid(QWidget* parent, const QString& name)
    : QTableView(parent), model_(new EditableGridModel(this)), own_(new Dataset(this)) {
  setObjectName(name);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setAlternatingRowColors(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont head = font();
  head.setBold(true);
  horizontalHeader()->setFont(head);
  useCaptions(this);
  setModel(model_);
  model_->setDataSet(own_);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { afterReset(); });
  // Connected after setModel, because a view gets a new selection model with each model it is
  // given.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            // The dataset's current record follows the cursor. The new row has no record there, so
            // it is left out.
            if (Dataset* ds = dataSet(); ds && now.isValid() && now.row() < ds->recordCount()) ds->setRecNo(now.row());
            rowLeft(before.isValid() ? before.row() : -1, now.isValid() ? now.row() : -1);
          });
}

EditableGrid::~EditableGrid() = default;

void EditableGrid::setDataSet(Dataset* ds) {
  model_->setDataSet(ds ? ds : own_);
  afterReset();
}

void EditableGrid::setDataSource(DataSource* source) { setDataSet(source ? source->dataSet() : nullptr); }
Dataset* EditableGrid::dataSet() const { return model_->ds(); }

// Reads the table's columns from the server through the dataset's connection. A dataset on another
// connection therefore has to be set first. Names are kept in lower case, as the lookups elsewhere
// expect.
void EditableGrid::setTable(const QString& table) {
  if (!isPlainName(table))
    throw Error(QStringLiteral("Érvénytelen táblanév: „%1”.").arg(table), QStringLiteral("EditableGrid::setTable"));
  table_ = table;
  tableColumns_.clear();
  numericColumns_.clear();
  QSqlQuery q = connection().run(QStringLiteral("SHOW COLUMNS FROM ") + quoted(table));
  while (q.next()) {
    const QString name = q.value(0).toString().toLower();
    const QString type = q.value(1).toString().toLower();
    tableColumns_ << name;
    // The word boundary lets "int(11) unsigned" match as int. post leaves an empty cell of such a
    // column out of an INSERT.
    static const QRegularExpression numeric(QStringLiteral("^(tinyint|smallint|mediumint|int|integer|bigint|decimal|"
                                                           "numeric|float|double|real|bit|year)\\b"));
    if (numeric.match(type).hasMatch()) numericColumns_ << name;
  }
  // The mapping depends on tableColumns_, so it is redone as soon as the list is complete.
  model_->mapColumns();
}

// Hands the statement to the dataset with the row ID added to its select list, and remembers the
// aliases for realColumn. "SELECT datum, db FROM t" becomes "SELECT datum, db, ID AS" plus the
// kRowId name and "FROM t". ID is unqualified, so in a join only one of the tables may have such a
// column. Nothing is opened here; reload does that.
void EditableGrid::setQuery(const QString& select, const Params& params) {
  select_ = select;
  aliases_.clear();
  QString sql = select;
  const qsizetype from = topLevelFrom(select);
  // A statement without a top-level FROM goes through unchanged; unless it brings a row ID column
  // itself, the grid stays read-only.
  if (from > 0) {
    for (const QString& item : selectItems(select, from)) {
      QString alias, column;
      if (aliasOf(item, &alias, &column)) aliases_.insert(alias.toLower(), column);
    }
    QString before = select.left(from);
    while (before.endsWith(u' ') || before.endsWith(u'\n') || before.endsWith(u'\t')) before.chop(1);
    sql = before + QStringLiteral(", ID AS ") + kRowId + u' ' + select.mid(from);
  }
  Dataset* ds = dataSet();
  ds->setSql(sql);
  for (const auto& p : params.items()) ds->setParam(p.first, p.second);
}

void EditableGrid::setParam(const QString& name, const QVariant& value) { dataSet()->setParam(name, value); }

// Maps names the statement gives to table columns, for cases aliasOf cannot read. Keys are kept in
// lower case because realColumn looks them up that way.
void EditableGrid::setColumnMap(const QHash<QString, QString>& m) {
  columnMap_.clear();
  for (auto it = m.begin(); it != m.end(); ++it) columnMap_.insert(it.key().toLower(), it.value());
  model_->mapColumns();
}

void EditableGrid::setReadOnlyColumns(const QStringList& names) {
  readOnly_ = names;
  model_->mapColumns();
}

// Switches typing in cells and adding rows. Deleting does not depend on it.
void EditableGrid::setCellEditing(bool on) {
  cellEditing_ = on;
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                     : QAbstractItemView::NoEditTriggers);
  emit editStateChanged();
}

void EditableGrid::setInsertDefaults(const QHash<QString, QVariant>& v) { insertDefaults_ = v; }
void EditableGrid::setDeleteQuestion(const QString& text) { deleteQuestion_ = text; }
void EditableGrid::setCtrlDeleteEnabled(bool on) { ctrlDelete_ = on; }

Connection& EditableGrid::connection() const {
  return dataSet() ? dataSet()->connection() : Connection::zcon();
}

// The explicit map wins over the aliases found in the statement. A name in neither is taken to be
// the table column itself, and mapColumns then checks that the table has it.
QString EditableGrid::realColumn(const QString& shown) const {
  const QString key = shown.toLower();
  if (columnMap_.contains(key)) return columnMap_.value(key);
  if (aliases_.contains(key)) return aliases_.value(key);
  return shown;
}

// Moves the text of an open editor into the pending edit, as if the cell had been left. Without
// this step post would miss what is still being typed. The delegate may refuse the text, and then
// nothing becomes pending.
void EditableGrid::commitOpenEditor() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* ed = indexWidget(currentIndex())) {
    commitData(ed);
    QTableView::closeEditor(ed, QAbstractItemDelegate::NoHint);
  }
}

// Writes a pending edit first, as the reset would lose it. The ID and row are read after the
// write, so a row just added is the one kept.
void EditableGrid::reload() {
  if (hasPendingEdit()) post();
  reloadKeeping(currentId(), currentRowIndex());
}

void EditableGrid::reloadAndSize() {
  if (hasPendingEdit()) post();
  reloadKeeping(currentId(), currentRowIndex(), true);
}

// Reopens the dataset and puts the cursor back on the row with this ID. If that row is gone, or id
// is -1, the cursor goes to fallbackRow, limited to the last row.
void EditableGrid::reloadKeeping(qint64 id, int fallbackRow, bool size) {
  Dataset* ds = dataSet();
  if (!ds) return;
  // While the dataset reopens the cursor may jump. busy_ keeps rowLeft, post and the window's
  // event filter from writing in the middle of it, so it must be cleared on failure too.
  busy_ = true;
  try {
    if (size || sizeOnReload_)
      openAndSize(ds, this);
    else
      ds->open();
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
  if (!(id >= 0 && selectId(id)) && rowCount() > 0 && fallbackRow >= 0) {
    // After deleting the last of 5 rows, fallbackRow is 4 and 4 rows remain, so the cursor goes to
    // row 3.
    const int r = std::min(fallbackRow, rowCount() - 1);
    const int c = currentIndex().isValid() ? currentIndex().column() : std::max(0, model_->firstEditable());
    setCurrentIndex(model_->index(r, c));
  }
  emit reloaded();
  emit editStateChanged();
}

bool EditableGrid::hasPendingEdit() const {
  // An open editor counts as pending even before anything is typed, so the navigator offers Post
  // and Cancel at once.
  return model_->hasPending() || state() == QAbstractItemView::EditingState;
}
bool EditableGrid::isInserting() const { return model_->inserting(); }
int EditableGrid::rowCount() const { return model_->rowCount(); }
int EditableGrid::currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

// Gives -1 for the new row, for a row out of range and when there is no numeric ID; callers treat
// a negative result as "no row".
qint64 EditableGrid::rowId(int row) const {
  Dataset* ds = dataSet();
  const int c = model_->idColumn();
  if (!ds || c < 0 || row < 0 || row >= ds->recordCount()) return -1;
  bool ok = false;
  const qint64 id = ds->value(row, c).toLongLong(&ok);
  return ok ? id : -1;
}

bool EditableGrid::selectId(qint64 id) {
  Dataset* ds = dataSet();
  const int c = model_->idColumn();
  if (!ds || c < 0) return false;
  for (int r = 0; r < ds->recordCount(); ++r) {
    if (ds->value(r, c).toLongLong() == id) {
      // Keeps the cursor in its column; with no current cell it takes the first editable one, or
      // column 0 when there is none.
      const int col = currentIndex().isValid() ? currentIndex().column() : std::max(0, model_->firstEditable());
      setCurrentIndex(model_->index(r, col));
      scrollTo(currentIndex());
      return true;
    }
  }
  return false;
}

QVariant EditableGrid::value(int row, const QString& field) const {
  Dataset* ds = dataSet();
  if (!ds) return {};
  const int c = ds->fieldIndex(field);
  if (c < 0) return ds->value(0, field);  // throws with the field's name
  // The pending text comes before the value read, so callers see what the screen shows.
  if (row == model_->pendingRow() && model_->pending().contains(c)) return model_->pending().value(c);
  if (row >= ds->recordCount()) return QString();
  return ds->value(row, c);
}

// Changes the current row as if the text had been typed: it stays pending until post. An unknown
// field or a missing current row is ignored. A read-only column, or an edit pending on another
// row, ends in the exception.
void EditableGrid::setCurrentValue(const QString& field, const QVariant& value) {
  Dataset* ds = dataSet();
  const int c = ds ? ds->fieldIndex(field) : -1;
  if (c < 0 || currentRowIndex() < 0) return;
  if (!model_->setData(model_->index(currentRowIndex(), c), value, Qt::EditRole))
    throw Error(QStringLiteral("A(z) „%1” mező nem szerkeszthető.").arg(field), QStringLiteral("setCurrentValue"));
}

// The condition that finds the row as it was read: its ID and every table column the grid shows.
QString EditableGrid::rowCondition(int row, Params* params) const {
  Dataset* ds = dataSet();
  QString where = QStringLiteral("ID = :vp_id");
  // Parameter names here start with vp_o, those for new values in post with vp_v, so both sets fit
  // into one Params without a clash.
  params->set(QStringLiteral("vp_id"), rowId(row));
  QStringList seen;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString col = model_->columnOf(c);
    // Columns that mapColumns left empty, such as read-only ones, are not compared, so a change to
    // them elsewhere does not stop the write. A column selected twice is compared once.
    if (col.isEmpty() || seen.contains(col.toLower())) continue;
    // Taken from the dataset and not from the model, so the pending text never gets into the
    // condition.
    const QVariant v = ds->value(row, c);
    QVariant bound;
    // A null is bound as null: the operator <=> is true for two nulls, where = would give null and
    // the row would never be found.
    if (v.isNull()) {
      bound = QVariant();
    } else if (v.typeId() == QMetaType::Double) {
      if (ds->columnDecimals(c) < 0) continue;  // a floating value cannot be compared exactly
      bound = ds->displayText(row, c);
    } else if (isNumberType(v.typeId())) {
      bound = ds->displayText(row, c);
    } else {
      bound = v;
    }
    seen << col.toLower();
    const QString p = QStringLiteral("vp_o%1").arg(c);
    // Byte for byte: the collation would take "abc" and "ABC " for the same text.
    where += QStringLiteral(" AND CAST(%1 AS BINARY) <=> CAST(:%2 AS BINARY)").arg(quoted(col), p);
    params->set(p, bound);
  }
  return where;
}

// Writes the pending row and returns true only when the database took it. A refusal or a conflict
// puts the row back, tells the user and returns false; a grid that cannot be edited throws.
// Success reloads the rows, so row numbers held by the caller may be out of date afterwards.
bool EditableGrid::post() {
  if (busy_) return false;
  commitOpenEditor();
  if (!model_->hasPending()) return false;
  if (table_.isEmpty() || model_->idColumn() < 0) {
    // Dropped before the throw, otherwise the same edit would stay pending and fail again at each
    // later attempt.
    model_->dropPending();
    throw Error(QStringLiteral("Ez a lista nem szerkeszthető."), QStringLiteral("no table or no row id"));
  }
  Connection& con = connection();
  const QHash<int, QVariant> pending = model_->pending();
  const int row = model_->pendingRow();

  if (model_->inserting()) {
    // Every table column the grid shows, and the defaults; an empty cell goes as '' (a number column
    // left empty keeps its default).
    QStringList cols, holders;
    Params params;
    QHash<QString, QVariant> values;
    // Defaults come first, including those for table columns the grid does not show. Typed cells
    // then replace them, and an untouched cell does not overwrite a default already there.
    for (auto it = insertDefaults_.begin(); it != insertDefaults_.end(); ++it)
      if (isPlainName(it.key()) && tableColumns_.contains(it.key().toLower())) values.insert(it.key().toLower(), it.value());
    for (int c = 0; c < model_->columnCount(); ++c) {
      const QString col = model_->columnOf(c).toLower();
      if (col.isEmpty()) continue;
      if (pending.contains(c)) values.insert(col, pending.value(c));
      else if (!values.contains(col)) values.insert(col, QString());
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
      const QString text = it.value().toString();
      // Left out so that the server's own default applies; an empty text is no valid number.
      if (text.isEmpty() && numericColumns_.contains(it.key())) continue;
      // Numbered by the columns taken so far, before this one is added. Two columns give
      // "(`datum`, `db`) VALUES (:vp_v0, :vp_v1)".
      const QString p = QStringLiteral("vp_v%1").arg(cols.size());
      cols << quoted(it.key());
      holders << u':' + p;
      params.set(p, it.value().isNull() ? QVariant(QString()) : it.value());
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(table_), cols.join(QStringLiteral(", ")), holders.join(QStringLiteral(", ")));
    qint64 id = -1;
    try {
      con.execute(sql, params);
      // LAST_INSERT_ID belongs to the connection, so it is asked on the one that did the INSERT,
      // before any other statement runs there.
      id = con.scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    } catch (const Error& e) {
      writeRefused(e);
      return false;
    }
    // clearPending sends no signals to the view; the reload that follows renews all the rows.
    model_->clearPending();
    reloadKeeping(id, row);
    emit rowWritten(id);
    return true;
  }

  // An edit: the changed columns, where the row still holds what was read.
  QStringList sets;
  Params params;
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    const int c = it.key();
    const QString col = model_->columnOf(c);
    if (col.isEmpty()) continue;
    const QString before = model_->cellText(row, c);
    // Only real changes are written: with 5 read, typing 6 and then 5 again leaves nothing to set
    // for that cell.
    if (it.value().toString() == before) continue;
    const QString p = QStringLiteral("vp_v%1").arg(c);
    sets << quoted(col) + QStringLiteral(" = :") + p;
    params.set(p, it.value().toString());
  }
  const qint64 id = rowId(row);
  // The edit came back to the values read, so it ends without a statement and without a reload.
  if (sets.isEmpty()) {
    model_->dropPending();
    return false;
  }
  // rowCondition adds its parameters to those of the SET list, because both parts belong to one
  // statement.
  const QString where = rowCondition(row, &params);
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1").arg(quoted(table_), sets.join(QStringLiteral(", ")), where);
  int changed = 0;
  try {
    changed = con.execute(sql, params);
    if (changed == 0) {
      // The server counts a row whose new values equal the old ones (05 into an INT holding 5) as not
      // changed: the row is still there as read, so the write is done.
      Params check;
      // The check gets its own Params, as its statement has none of the vp_v names. The dataset
      // has not been reloaded yet, so the condition still holds the values first read.
      const QString w = rowCondition(row, &check);
      if (con.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoted(table_), w), check).toInt() > 0)
        changed = 1;
    }
  } catch (const Error& e) {
    writeRefused(e);
    return false;
  }
  // No row matches the ID with the old values: it was changed or deleted since it was read.
  if (changed == 0) {
    changedElsewhere();
    return false;
  }
  model_->clearPending();
  // The reload shows what the server stored, which may differ from the typed text: 05 comes back
  // as 5 from an INT column.
  reloadKeeping(id, row);
  emit rowWritten(id);
  return true;
}

void EditableGrid::cancel() {
  if (state() == QAbstractItemView::EditingState) {
    // Closes through the base class, so the text in the editor is thrown away and never reaches
    // setData.
    if (QWidget* ed = indexWidget(currentIndex())) QTableView::closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
  }
  const int row = currentRowIndex();
  const bool wasInserting = model_->inserting();
  model_->dropPending();
  // The row number was taken before the new row went. With 5 rows read the new row was 5, so the
  // cursor goes to min(5, 4) = 4.
  if (wasInserting && rowCount() > 0) setCurrentIndex(model_->index(std::min(row, rowCount() - 1), std::max(0, currentIndex().column())));
}

// Writes a pending edit first, then opens an empty row at the end with its first editable cell
// ready for typing. If the earlier edit was refused it has been dropped, and the new row opens all
// the same.
void EditableGrid::insertRow() {
  if (!cellEditing_ || model_->idColumn() < 0) return;
  if (hasPendingEdit()) post();
  // post does nothing during a reload, so a new row may still be open here; a second one is not
  // started.
  if (model_->inserting()) return;
  // Defaults of columns in the grid are filled in so that they can be seen and changed; post adds
  // those of the other columns.
  QHash<int, QVariant> start;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString col = model_->columnOf(c);
    for (auto it = insertDefaults_.begin(); it != insertDefaults_.end(); ++it)
      if (!col.isEmpty() && it.key().compare(col, Qt::CaseInsensitive) == 0) start.insert(c, it.value().toString());
  }
  model_->startInsert(start);
  const QModelIndex at = model_->index(rowCount() - 1, std::max(0, model_->firstEditable()));
  setCurrentIndex(at);
  scrollTo(at);
  setFocus();
  if (model_->firstEditable() >= 0) edit(at);
}

// Opens an editor in the current row. From a read-only column it moves to the first editable one,
// and without a current cell it starts at the first row.
void EditableGrid::editCurrent() {
  if (!cellEditing_) return;
  QModelIndex at = currentIndex();
  if (!at.isValid()) {
    if (rowCount() == 0) return;
    at = model_->index(0, std::max(0, model_->firstEditable()));
  }
  if (!model_->editable(at.column()) && model_->firstEditable() >= 0) at = model_->index(at.row(), model_->firstEditable());
  setCurrentIndex(at);
  setFocus();
  edit(at);
}

// Returns true when the row is gone. A new row is only cancelled, without a question or a
// statement. A saved row is deleted under the same condition as an update, so a row changed
// elsewhere stays.
bool EditableGrid::deleteCurrentRow() {
  const int row = currentRowIndex();
  if (row < 0) return false;
  if (model_->inserting() && row >= model_->readRows()) {
    cancel();
    return true;
  }
  if (table_.isEmpty() || model_->idColumn() < 0) return false;
  // An empty question text means deleting without asking.
  if (!deleteQuestion_.isEmpty() && !msg::ask(deleteQuestion_, this)) return false;
  // The row goes as it was read: an edit pending on it is dropped with it.
  if (model_->hasPending()) {
    // An open editor is closed first, so its text counts as part of the pending edit that is then
    // dropped or posted.
    commitOpenEditor();
    if (model_->pendingRow() == row) model_->dropPending();
    else post();
  }
  const qint64 id = rowId(row);
  Params params;
  const QString where = rowCondition(row, &params);
  const int changed =
      connection().execute(QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(quoted(table_), where), params);
  if (changed == 0) {
    changedElsewhere();
    return false;
  }
  // With -1 the cursor stays at the row number: after deleting row 2 it stands on the row that was
  // 3 before.
  reloadKeeping(-1, row);
  emit rowDeleted(id);
  return true;
}

void EditableGrid::writeRefused(const Error& e) {
  // Back to the row as it was read; the server's reason in the error dialog.
  const int row = currentRowIndex();
  const bool wasInserting = model_->inserting();
  // The row is restored before the message appears, so whatever happens while it is on screen
  // finds nothing pending to write again.
  model_->dropPending();
  if (wasInserting && rowCount() > 0) setCurrentIndex(model_->index(std::min(row, rowCount() - 1), std::max(0, currentIndex().column())));
  showError(QStringLiteral("Az adatbázis nem fogadta el a változtatást, a sor visszaállt: %1").arg(serverReason(e)),
            e.detail(), this);
}

void EditableGrid::changedElsewhere() {
  // The ID is read before dropPending clears the pending row's number. The pending row comes
  // before the current one, as the cursor may have moved on already.
  const qint64 id = model_->inserting() ? -1 : rowId(model_->pendingRow() >= 0 ? model_->pendingRow() : currentRowIndex());
  const int row = currentRowIndex();
  model_->dropPending();
  msg::warning(QStringLiteral("A sort közben egy másik munkahelyen módosították vagy törölték, ezért a "
                              "változtatás nem került mentésre. A lista frissült."),
               this);
  // Shows the row as the other workplace left it, or the row now in its place when it was deleted.
  reloadKeeping(id, row);
}

// Called at each change of the current row. It acts only when the row left is the pending one and
// no reload is running.
void EditableGrid::rowLeft(int from, int to) {
  if (busy_ || from < 0 || from == to || !model_->hasPending() || model_->pendingRow() != from) return;
  // Leaving the edited row writes it; the cursor then goes on to the row chosen, found by its ID.
  const qint64 target = rowId(to);
  const int targetRow = to;
  // Queued, because post resets the model, which must not happen while the view is still handling
  // its own change of the current row.
  QTimer::singleShot(0, this, [this, target, targetRow] {
    guarded(this, [&] {
      // Enter, Escape or a cancel may have settled the edit before this call runs.
      if (!model_->hasPending()) return;
      post();
      if (!(target >= 0 && selectId(target)) && targetRow >= 0 && targetRow < rowCount())
        setCurrentIndex(model_->index(targetRow, std::max(0, currentIndex().column())));
    });
  });
}

namespace {
// One handler for the whole program, shared by the grids. It is created at first use, so it can be
// set during start-up in whatever order.
RowHistoryHandler& historyHandler() {
  static RowHistoryHandler h;
  return h;
}
}  // namespace

// Replaces the handler; an empty one turns the history menu off.
void setRowHistoryHandler(RowHistoryHandler handler) { historyHandler() = std::move(handler); }
bool hasRowHistoryHandler() { return bool(historyHandler()); }

void EditableGrid::contextMenuEvent(QContextMenuEvent* e) {
  const QModelIndex at = indexAt(e->pos());
  // The row under the mouse becomes current, so the menu visibly belongs to it. If that leaves a
  // pending row, rowLeft queues the write, which can run while the menu is open.
  if (at.isValid() && at != currentIndex()) setCurrentIndex(at);
  const int row = at.isValid() ? at.row() : currentRowIndex();
  const qint64 id = rowId(row);
  // Without a handler, a table or a saved row there is no history to show, so the event takes its
  // usual way.
  if (!historyHandler() || table_.isEmpty() || id < 0) {
    QTableView::contextMenuEvent(e);
    return;
  }
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("RowMenu"));
  QAction* history = menu.addAction(QStringLiteral("Előzmények"));
  history->setObjectName(QStringLiteral("RowHistory"));
  // The table and the ID are fixed before the menu's event loop starts; a reload meanwhile cannot
  // turn the choice to another row.
  const QString table = table_;
  if (menu.exec(e->globalPos()) == history) {
    guarded(this, [&] { historyHandler()(this, table, id); });
  }
  e->accept();
}

void EditableGrid::afterReset() {
  const int id = model_->idColumn();
  // Sets each column both ways, so the place where an earlier statement had its ID becomes visible
  // again. Columns hidden by other code also reappear after a reset.
  for (int c = 0; c < model_->columnCount(); ++c) setColumnHidden(c, c == id);
}

bool EditableGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool started = QTableView::edit(index, trigger, event);
  // Opening an editor already counts as a pending edit, so the navigator must hear of it.
  if (started) emit editStateChanged();
  return started;
}

void EditableGrid::keyPressEvent(QKeyEvent* e) {
  // These keys act on the row only while no editor is open. Without a pending edit, Enter and
  // Escape go on to the base class.
  if (state() != QAbstractItemView::EditingState) {
    if (e->key() == Qt::Key_Escape && model_->hasPending()) {
      guarded(this, [&] { cancel(); });
      e->accept();
      return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && model_->hasPending()) {
      guarded(this, [&] { post(); });
      e->accept();
      return;
    }
    if (ctrlDelete_ && e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
      guarded(this, [&] { deleteCurrentRow(); });
      e->accept();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

// Qt's delegate has handed over the cell's text before it asks for the close, so the pending edit
// is complete here. Hints such as moving to the next cell pass on unchanged.
void EditableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Enter in a cell writes the row; Escape undoes the row's edit.
  const bool submit = hint == QAbstractItemDelegate::SubmitModelCache;
  const bool revert = hint == QAbstractItemDelegate::RevertModelCache;
  QTableView::closeEditor(editor, submit || revert ? QAbstractItemDelegate::NoHint : hint);
  // The write waits until the editor has finished closing, since post resets the model under it.
  if (submit) QTimer::singleShot(0, this, [this] { guarded(this, [this] { post(); }); });
  else if (revert && model_->hasPending()) model_->dropPending();
  emit editStateChanged();
}

bool EditableGrid::eventFilter(QObject* watched, QEvent* event) {
  // Only noticed, not stopped: the event goes on to the base class, so the window closes even when
  // the write is refused.
  if (watched == watchedWindow_ && (event->type() == QEvent::Close || event->type() == QEvent::Hide) &&
      hasPendingEdit() && !busy_) {
    // A screen closed with an edit pending writes it (a refusal is shown, the row put back).
    guarded(this, [this] { post(); });
  }
  return QTableView::eventFilter(watched, event);
}

// The window is known only once the grid is shown, and it changes if the grid moves to another
// window; the filter then moves along. A grid that is its own window is not watched.
void EditableGrid::showEvent(QShowEvent* e) {
  QWidget* w = window();
  if (w != this && w != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = w;
    w->installEventFilter(this);
  }
  QTableView::showEvent(e);
}

// --- the navigator ---

namespace {

QIcon paintNavigatorIcon(DBNavigator::Button b, const QPalette& pal) {
  // Drawn at 32 by 32 and shown at 16 by 16, so it stays sharp on screens with doubled pixels.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = pal.color(QPalette::ButtonText);
  QPen pen(ink, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  switch (b) {
    case DBNavigator::Insert:
      p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 7), QPointF(16, 25));
      p.drawLine(QPointF(7, 16), QPointF(25, 16));
      break;
    case DBNavigator::Delete:
      p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(7, 16), QPointF(25, 16));
      break;
    case DBNavigator::Edit: {
      QPainterPath tri;
      tri.moveTo(16, 8);
      tri.lineTo(25, 23);
      tri.lineTo(7, 23);
      tri.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(tri);
      break;
    }
    case DBNavigator::Post:
      p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 23), QPointF(25, 9)}));
      break;
    case DBNavigator::Cancel:
      p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9, 9), QPointF(23, 23));
      p.drawLine(QPointF(23, 9), QPointF(9, 23));
      break;
    case DBNavigator::Refresh: {
      p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 3.2, Qt::SolidLine, Qt::RoundCap));
      // Qt counts in sixteenths of a degree: the arc starts at 60 degrees and runs 280
      // counter-clockwise, leaving a gap of 80. The arrowhead sits at the 60 degree end.
      p.drawArc(QRectF(7, 7, 18, 18), 60 * 16, 280 * 16);
      QPainterPath head;
      head.moveTo(19, 4);
      head.lineTo(26, 9);
      head.lineTo(18, 13);
      head.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x1f, 0x5f, 0xa8));
      p.drawPath(head);
      break;
    }
  }
  // Painting must end before the pixmap is handed on, as it may not be copied while a painter is
  // active on it.
  p.end();
  return QIcon(pm);
}

// Painted once for each kind and ink, and shared by every navigator (with the disabled look Qt derives).
QIcon navigatorIcon(DBNavigator::Button b, const QPalette& pal) {
  static QHash<QPair<int, QRgb>, QIcon> kept;
  // The ink is part of the key, so a changed palette gets icons of its own.
  const QPair<int, QRgb> key(int(b), pal.color(QPalette::ButtonText).rgba());
  auto it = kept.constFind(key);
  if (it == kept.constEnd()) it = kept.insert(key, paintNavigatorIcon(b, pal));
  return *it;
}

}  // namespace

// Builds only the buttons asked for. Each is named after the bar plus its kind, so "nav" gives
// "navInsert".
DBNavigator::DBNavigator(QWidget* parent, const QString& name, Buttons buttons, Qt::Orientation orientation)
    : QWidget(parent), buttons_(buttons) {
  setObjectName(name);
  QBoxLayout* lay = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                  : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(1);
  static const struct {
    Button b;
    const char* suffix;
    const char* tip;
  } kinds[] = {{Insert, "Insert", "Új sor"},       {Delete, "Delete", "Sor törlése"},
               {Edit, "Edit", "Szerkesztés"},      {Post, "Post", "Változtatás mentése"},
               {Cancel, "Cancel", "Változtatás elvetése"}, {Refresh, "Refresh", "Frissítés"}};
  for (const auto& k : kinds) {
    if (!(buttons & k.b)) continue;
    auto* t = new QToolButton(this);
    t->setObjectName(name + QString::fromLatin1(k.suffix));
    t->setIcon(navigatorIcon(k.b, palette()));
    t->setIconSize(QSize(16, 16));
    t->setToolTip(QString::fromUtf8(k.tip));
    t->setFixedSize(30, 26);
    // A click must not take the focus from the grid: losing it would commit and close an open
    // editor, and Cancel could no longer throw its text away.
    t->setFocusPolicy(Qt::NoFocus);
    t->setAutoRaise(false);
    byKind_.insert(int(k.b), t);
    lay->addWidget(t);
    const Button kind = k.b;
    connect(t, &QToolButton::clicked, this, [this, kind] {
      if (!grid_) return;
      guarded(grid_, [this, kind] {
        switch (kind) {
          case Insert: grid_->insertRow(); break;
          case Delete: grid_->deleteCurrentRow(); break;
          case Edit: grid_->editCurrent(); break;
          case Post: grid_->post(); break;
          case Cancel: grid_->cancel(); break;
          case Refresh: grid_->reload(); break;
        }
      });
      // Refreshed after each click, also when the action did nothing and sent no signal.
      updateState();
    });
  }
  lay->addStretch(1);
  updateState();
}

// Follows the signals that can change what updateState asks for. The grid keeps the same model
// object when its dataset changes, so these connections outlast setDataSet. With no grid the
// buttons are disabled.
void DBNavigator::setGrid(EditableGrid* grid) {
  if (grid_) disconnect(grid_, nullptr, this, nullptr);
  grid_ = grid;
  if (grid_) {
    connect(grid_, &EditableGrid::editStateChanged, this, &DBNavigator::updateState);
    connect(grid_, &EditableGrid::reloaded, this, &DBNavigator::updateState);
    connect(grid_->model(), &QAbstractItemModel::modelReset, this, &DBNavigator::updateState);
    connect(grid_->model(), &QAbstractItemModel::rowsInserted, this, &DBNavigator::updateState);
    connect(grid_->model(), &QAbstractItemModel::rowsRemoved, this, &DBNavigator::updateState);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DBNavigator::updateState);
    connect(grid_, &QObject::destroyed, this, [this] { grid_ = nullptr; updateState(); });
  }
  updateState();
}

// Null for a kind the bar was built without.
QToolButton* DBNavigator::button(Button b) const { return byKind_.value(int(b)); }

// Recomputes the buttons from the grid's present state. Edit is off while something is pending,
// and Delete needs only a current row, not cell editing.
void DBNavigator::updateState() {
  const bool has = grid_ && grid_->dataSet();
  const bool rows = has && grid_->rowCount() > 0 && grid_->currentRowIndex() >= 0;
  const bool pending = has && grid_->hasPendingEdit();
  const bool editing = has && grid_->cellEditing();
  auto set = [this](Button b, bool on) {
    if (QToolButton* t = byKind_.value(int(b))) t->setEnabled(on);
  };
  set(Insert, editing && !grid_->isInserting());
  set(Delete, rows);
  set(Edit, editing && rows && !pending);
  set(Post, pending);
  set(Cancel, pending);
  set(Refresh, has);
}

namespace {

// The editor of a checked cell: the typed text goes to the grid only when the check accepts it.
class CheckedCellDelegate : public QStyledItemDelegate {
 public:
  // The check returns the text to store, or an empty text to refuse. It can thus rewrite what was
  // typed, but it cannot store an empty cell. The hint is the empty editor's placeholder and the
  // wording of the refusal. The parent must be the grid's widget, as the message is shown over it.
  CheckedCellDelegate(QObject* parent, std::function<QString(const QString&)> check, QString hint)
      : QStyledItemDelegate(parent), check_(std::move(check)), hint_(std::move(hint)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setPlaceholderText(hint_);
    return w;
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) return QStyledItemDelegate::setModelData(editor, model, index);
    const QString stored = check_(e->text());
    if (stored.isEmpty()) {
      // Refused: the cell keeps its value, and says why once the editor has closed.
      if (e->text() == index.data(Qt::EditRole).toString()) return;
      const QString column = columnCaption(model->headerData(index.column(), Qt::Horizontal).toString());
      // All three texts go in with one arg call, so a typed "%2" is not taken for a placeholder.
      const QString why = QStringLiteral("A(z) „%3” oszlopban „%1” nem fogadható el: %2. A cella megtartotta a korábbi értékét.")
                              .arg(e->text().trimmed(), hint_, column);
      // The grid may be destroyed before the queued message runs, so it is held by a guarded
      // pointer.
      QPointer<QWidget> view(qobject_cast<QWidget*>(parent()));
      QTimer::singleShot(0, view, [view, why] { guarded(view, [&] { msg::warning(why, view); }); });
      return;
    }
    model->setData(index, stored, Qt::EditRole);
  }

 private:
  std::function<QString(const QString&)> check_;
  QString hint_;
};

}  // namespace

// Puts one checking delegate on the named columns, compared with the names the statement gives and
// not with the captions. The grid owns the delegate.
void checkCells(EditableGrid* grid, const QStringList& columns, std::function<QString(const QString&)> check,
                const QString& hint) {
  auto* delegate = new CheckedCellDelegate(grid, std::move(check), hint);
  // The delegate follows the columns by name, whatever their positions after a reload.
  QPointer<EditableGrid> g(grid);
  auto place = [g, delegate, columns] {
    if (!g || !g->model()) return;
    QAbstractItemModel* m = g->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString name = m->headerData(c, Qt::Horizontal).toString();
      const bool checked = std::any_of(columns.begin(), columns.end(),
                                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
      if (checked) g->setItemDelegateForColumn(c, delegate);
      else if (g->itemDelegateForColumn(c) == delegate) g->setItemDelegateForColumn(c, nullptr);
    }
  };
  place();
  // The first call serves the columns already there; each reset may bring other columns or another
  // order, so the placing is repeated.
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, place);
}

}  // namespace vp
