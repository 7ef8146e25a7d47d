#include "db/dataset.h"

#include <QSqlRecord>

namespace vp {

Dataset::Dataset(QObject* parent, Connection* con) : QAbstractTableModel(parent), con_(con) {}

void Dataset::setSql(const QString& sql) {
  close();
  sql_ = sql;
  params_.clear();
}

void Dataset::open() {
  QSqlQuery q = connection().run(sql_, params_);
  beginResetModel();
  const QSqlRecord rec = q.record();
  const int cols = rec.count();
  names_.clear();
  names_.reserve(cols);
  for (int i = 0; i < cols; ++i) names_ << rec.fieldName(i);
  cells_.clear();
  rows_ = 0;
  const int hint = q.size();
  if (hint > 0) cells_.reserve(qsizetype(hint) * cols);
  while (q.next()) {
    for (int i = 0; i < cols; ++i) cells_.append(q.value(i));
    ++rows_;
  }
  cur_ = 0;
  active_ = true;
  endResetModel();
  emit opened();
  emit currentRowChanged(cur_);
}

void Dataset::refresh() {
  const int keep = cur_;
  open();
  if (keep < rows_) setRecNo(keep);
}

void Dataset::close() {
  if (!active_ && rows_ == 0 && names_.isEmpty()) return;
  beginResetModel();
  names_.clear();
  cells_.clear();
  rows_ = 0;
  cur_ = 0;
  active_ = false;
  endResetModel();
}

int Dataset::execSql() { return connection().execute(sql_, params_); }

int Dataset::fieldIndex(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Dataset::value(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= names_.size()) return {};
  return cells_[qsizetype(row) * names_.size() + column];
}

QVariant Dataset::value(int row, const QString& field) const {
  const int c = fieldIndex(field);
  if (c < 0) {
    throw Error(QStringLiteral("A lekérdezésben nincs „%1” nevű mező.").arg(field),
                QStringLiteral("Field %1 not found in: %2").arg(field, sql_));
  }
  return value(row, c);
}

void Dataset::setRecNo(int row) {
  if (rows_ == 0) {
    cur_ = 0;
    return;
  }
  row = qBound(0, row, rows_ - 1);
  if (row == cur_) return;
  cur_ = row;
  emit currentRowChanged(cur_);
}

bool Dataset::next() {
  if (cur_ < rows_) ++cur_;
  if (cur_ < rows_) emit currentRowChanged(cur_);
  return cur_ < rows_;
}

QVariant Dataset::field(const QString& name) const {
  const int c = fieldIndex(name);
  if (c < 0) return value(0, name);  // throws with the field's name
  return value(cur_, c);
}

QVariant Dataset::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    const QVariant& v = cells_[qsizetype(index.row()) * names_.size() + index.column()];
    if (v.isNull()) return QString();
    return v;
  }
  if (role == Qt::TextAlignmentRole) {
    const QVariant& v = cells_[qsizetype(index.row()) * names_.size() + index.column()];
    switch (v.typeId()) {
      case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
      case QMetaType::Double:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      default:
        return {};
    }
  }
  return {};
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < names_.size() ? names_[section] : QVariant();
  return section + 1;
}

void DataSource::setDataSet(Dataset* ds) {
  ds_ = ds;
  setSourceModel(ds);
}

QueryPool::QueryPool(QObject* parent) : QObject(parent) {
  queries_.resize(kSize + 1, nullptr);
  sources_.resize(kSize + 1, nullptr);
  for (int i = 1; i <= kSize; ++i) {
    queries_[i] = new Dataset(this);
    queries_[i]->setObjectName(QStringLiteral("ZQuery%1").arg(i));
    sources_[i] = new DataSource(this);
    sources_[i]->setObjectName(QStringLiteral("DataSource%1").arg(i));
  }
  queries_[18]->setSql(QStringLiteral("SELECT nev FROM tszemelyeknev ORDER BY nev ASC"));
  resetWiring();
}

QueryPool& QueryPool::instance() {
  static QueryPool* pool = new QueryPool();
  return *pool;
}

Dataset* QueryPool::ZQuery(int n) const {
  Q_ASSERT(n >= 1 && n <= kSize);
  return queries_[n];
}

DataSource* QueryPool::DataSourceN(int n) const {
  Q_ASSERT(n >= 1 && n <= kSize);
  return sources_[n];
}

void QueryPool::resetWiring() {
  for (int i = 1; i <= kSize; ++i) sources_[i]->setDataSet(queries_[i]);
  sources_[2]->setDataSet(queries_[4]);
  sources_[3]->setDataSet(queries_[2]);
  sources_[4]->setDataSet(queries_[3]);
}

}  // namespace vp
