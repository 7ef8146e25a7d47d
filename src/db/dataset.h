// A query object: a statement with its named parameters, run on a connection, holding the rows it
// returned. It is the model that grids show (through a DataSource) and that reports and exports read.
#pragma once

#include <QAbstractTableModel>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <cstring>
#include <memory>
#include <vector>

#include "db/connection.h"

struct st_mysql_res;
using MYSQL_RES = st_mysql_res;

namespace vp {

class Dataset : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit Dataset(QObject* parent = nullptr, Connection* con = nullptr);
  ~Dataset() override;

  void setConnection(Connection* con) { con_ = con; }
  Connection& connection() const { return con_ ? *con_ : Connection::zcon(); }

  // The statement; replacing it closes the dataset and forgets the parameters.
  void setSql(const QString& sql);
  const QString& sql() const { return sql_; }
  void setParam(const QString& name, const QVariant& value) { params_.set(name, value); }
  QVariant param(const QString& name) const { return params_.value(name); }
  Params& params() { return params_; }

  // Runs the select statement and loads its rows; the cursor is on the first row. Throws DbError.
  void open();
  // Something that reads the rows while they arrive, on a thread of its own (the column sizing):
  // open() gives it the columns' types, then the rows in batches as their row starts (read them with
  // cellIn(); they stay where they are), and always calls finished() before it returns or throws —
  // after finished() the rows are not read any more. A short list gives no batches at all.
  class FetchWatcher {
   public:
    virtual ~FetchWatcher() = default;
    virtual void columns(const std::vector<int>& types) = 0;
    virtual void rows(std::vector<const char*> batch, int firstRow) = 0;
    virtual void finished() = 0;
  };
  void open(FetchWatcher* watcher);
  // Sends the statement ahead (Connection::sendAhead): the server answers it while the caller goes on,
  // and the next open() with the same statement and parameters reads that answer.
  void sendAhead() { connection().sendAhead(sql_, params_); }
  // Closes and opens again with the same statement and parameters, keeping the cursor's row where possible.
  void refresh();
  void close();
  bool isActive() const { return active_; }
  // Runs a statement that returns no rows (insert, update, delete); the number of rows changed.
  int execSql();

  // Rows and fields.
  int recordCount() const { return rows_; }
  bool isEmpty() const { return rows_ == 0; }
  const QStringList& fieldNames() const { return names_; }
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when missing
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  QVariant value(int row, int column) const;
  QVariant value(int row, const QString& field) const;  // throws Error when the field is missing
  QString text(int row, const QString& field) const { return value(row, field).toString(); }
  // The cell as grids show it: numbers by the display rule of db/numbers.h (whole numbers in full,
  // the column's fixed decimals, "." as separator), NULL as the empty text.
  QString displayText(int row, int column) const;
  // The fixed decimals of a column (DECIMAL(m,d), AVG, SUM of decimals), -1 for none.
  int columnDecimals(int column) const { return column >= 0 && column < int(decimals_.size()) ? decimals_[size_t(column)] : -1; }
  // The cell's UTF-8 text as the server sent it, without a copy, where the text is exactly what the
  // grid shows (texts and whole numbers); false otherwise. A NULL gives a null pointer and 0 bytes.
  bool rawText(int row, int column, const char** text, int* bytes) const;
  // The same for a whole column at once (valid while the dataset stays open and unchanged).
  struct RawColumn {
    const Dataset* ds = nullptr;
    int column = 0;
    const char* text(int row) const { return ds->cellBytes(row, column).text; }
    int bytes(int row) const { return ds->cellBytes(row, column).bytes; }
  };
  bool rawColumn(int column, RawColumn* out) const;
  // A cell as held: its bytes as the server sent them (a NULL: a null pointer, 0 bytes). No checks.
  struct Cell {
    const char* text;
    int bytes;
  };
  Cell cellBytes(int row, int column) const;
  // The same from a row start as a FetchWatcher is given, in a row of `columns` cells.
  static Cell cellIn(const char* rowStart, int columns, int column);
  // Whether a column of this type (a QMetaType id) is shown exactly as the server sends it.
  static bool shownAsSent(int type);

  // The cursor (the current record).
  int recNo() const { return cur_; }
  void setRecNo(int row);
  void first() { setRecNo(0); }
  void last() { setRecNo(rows_ - 1); }
  bool next();
  bool eof() const { return rows_ == 0 || cur_ >= rows_; }
  QVariant field(const QString& name) const;  // of the current record; invalid on an empty dataset
  QString fieldText(const QString& name) const { return field(name).toString(); }

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(names_.size()); }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void currentRowChanged(int row);
  void opened();

 private:
  Connection* con_;
  QString sql_;
  Params params_;
  void freeRaw();

  QStringList names_;
  // The rows, copied from the client library as they arrive into blocks of our own: each row is the
  // end of every cell within the row (16 bits, or 32 for a row longer than 32 KB; the top bit marks a
  // NULL) followed by the cells' bytes. Cells are converted only when asked for.
  struct Rows {
    std::vector<std::unique_ptr<char[]>> blocks;
    char* at = nullptr;
    size_t left = 0;
    size_t nextBlock = 0;
    std::vector<char*> data;  // each row's start; the low bit tags a row with 32-bit ends
    void append(size_t cols, char** cells, const unsigned long* lengths);
  };
  Rows store_;
  std::vector<int> rawTypes_;
  std::vector<int> decimals_;  // per column, -1 when not fixed
  int rows_ = 0;
  int cur_ = 0;
  bool active_ = false;
};

inline Dataset::Cell Dataset::cellIn(const char* rowStart, int columns, int column) {
  const auto tagged = reinterpret_cast<quintptr>(rowStart);
  const char* head = reinterpret_cast<const char*>(tagged & ~quintptr(1));
  quint32 end, start = 0;
  bool null;
  if (tagged & 1) {
    std::memcpy(&end, head + 4 * column, 4);
    if (column > 0) std::memcpy(&start, head + 4 * (column - 1), 4);
    null = end & 0x80000000u;
    end &= 0x7FFFFFFFu;
    start &= 0x7FFFFFFFu;
    head += 4 * columns;
  } else {
    quint16 e, b = 0;
    std::memcpy(&e, head + 2 * column, 2);
    if (column > 0) std::memcpy(&b, head + 2 * (column - 1), 2);
    null = e & 0x8000u;
    end = e & 0x7FFFu;
    start = b & 0x7FFFu;
    head += 2 * columns;
  }
  if (null) return {nullptr, 0};
  return {head + start, int(end - start)};
}

inline Dataset::Cell Dataset::cellBytes(int row, int column) const {
  return cellIn(store_.data[size_t(row)], int(names_.size()), column);
}

// Links a dataset to the grids and lookup boxes that show it; pointing it at another dataset rewires them all.
class DataSource : public QIdentityProxyModel {
  Q_OBJECT
 public:
  explicit DataSource(QObject* parent = nullptr) : QIdentityProxyModel(parent) {}
  void setDataSet(Dataset* ds);
  Dataset* dataSet() const { return ds_; }

 private:
  QPointer<Dataset> ds_;
};

// The shared query pool of the main window: ZQuery1 … ZQuery51 and DataSource1 … DataSource51.
class QueryPool : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSize = 51;
  explicit QueryPool(QObject* parent = nullptr);
  static QueryPool& instance();

  Dataset* ZQuery(int n) const;
  DataSource* DataSourceN(int n) const;
  // The wiring right after start-up: every source shows its own query, but 2 → 4, 3 → 2, 4 → 3.
  void resetWiring();

 private:
  static int startWiring(int source);  // the query a source shows right after start-up

  QVector<Dataset*> queries_;
  mutable QVector<DataSource*> sources_;
};

inline Dataset* ZQuery(int n) { return QueryPool::instance().ZQuery(n); }
inline DataSource* DataSourceN(int n) { return QueryPool::instance().DataSourceN(n); }

}  // namespace vp
