// A query object: a statement with its named parameters, run on a connection, holding the rows it
// returned. It is the model that grids show (through a DataSource) and that reports and exports read.
#pragma once

#include <QAbstractTableModel>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QStringList>
#include <QVector>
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
  // The cell's UTF-8 text as the server sent it, without a copy, where the rows are held that way
  // (statements without parameters) and the text is exactly what the grid shows (texts and whole
  // numbers); false otherwise. A NULL gives a null pointer and 0 bytes.
  bool rawText(int row, int column, const char** text, int* bytes) const;
  // The same for a whole column at once (valid while the dataset stays open and unchanged).
  struct RawColumn {
    char** const* rows = nullptr;
    const unsigned long* lengths = nullptr;
    size_t stride = 0;
    int column = 0;
    const char* text(int row) const { return rows[row][column]; }
    int bytes(int row) const { return rows[row][column] ? int(lengths[size_t(row) * stride + size_t(column)]) : 0; }
  };
  bool rawColumn(int column, RawColumn* out) const;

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
  QVector<QVariant> cells_;  // rows of a statement with parameters, converted as they arrived
  // Rows of a statement without parameters: the client library's own result, converted cell by cell
  // only when a cell is asked for.
  MYSQL_RES* raw_ = nullptr;
  std::vector<char**> rawRows_;
  std::vector<unsigned long> rawLengths_;
  std::vector<int> rawTypes_;
  std::vector<int> decimals_;  // per column, -1 when not fixed
  int rows_ = 0;
  int cur_ = 0;
  bool active_ = false;
};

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
  QVector<Dataset*> queries_;
  QVector<DataSource*> sources_;
};

inline Dataset* ZQuery(int n) { return QueryPool::instance().ZQuery(n); }
inline DataSource* DataSourceN(int n) { return QueryPool::instance().DataSourceN(n); }

}  // namespace vp
