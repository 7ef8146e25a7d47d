/*
 * Runs a select, copies the rows it streams into compact memory blocks and serves them as a table
 * model that converts a cell when it is read. The statement and parameters go to the connection's
 * stream(); the arriving rows gather in local storage and replace the held ones in one model reset
 * once the fetch has succeeded. Reading, display text and the cursor then work on that storage by
 * row and column number. Pointers into the rows last until the next successful open or a close.
 * Further down, numbered datasets are paired with proxy models that grids can stay attached to
 * while the dataset behind them changes.
 */
#include "db/dataset.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <charconv>

#include "db/numbers.h"

#include <mysql.h>

namespace vp {

namespace {

// The column's type is fixed once from its field description and steers later conversion, display
// and alignment. A string or blob column becomes a byte array when the binary flag and character
// set 63 come together; either one alone leaves it text.
int metaTypeOf(const MYSQL_FIELD& f) {
  const bool isUnsigned = f.flags & UNSIGNED_FLAG;
  switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
      return isUnsigned ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_LONGLONG:
      return isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE:
      return QMetaType::Double;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE:
      return QMetaType::QDate;
    case MYSQL_TYPE_TIME:
      return QMetaType::QTime;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
      return QMetaType::QDateTime;
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR:
      return (f.flags & BINARY_FLAG) && f.charsetnr == 63 ? QMetaType::QByteArray : QMetaType::QString;
    default:
      return QMetaType::QString;
  }
}

// Text that does not start with a number, or whose value does not fit T, is kept as a string
// instead of becoming 0: "3000000000" read as int comes back as text.
template <typename T>
QVariant number(const char* p, unsigned long n) {
  T v{};
  const auto r = std::from_chars(p, p + n, v);
  if (r.ec != std::errc()) return QVariant(QString::fromUtf8(p, qsizetype(n)));
  return QVariant::fromValue(v);
}

// A NULL becomes a null variant that still carries the column's type, so isNull() tells it from an
// empty text.
QVariant convertCell(const char* p, unsigned long n, int type) {
  if (!p) return QVariant(QMetaType(type));
  switch (type) {
    case QMetaType::Int: return number<int>(p, n);
    case QMetaType::UInt: return number<uint>(p, n);
    case QMetaType::LongLong: return number<qlonglong>(p, n);
    case QMetaType::ULongLong: return number<qulonglong>(p, n);
    case QMetaType::Double: {
      bool ok = false;
      // The raw-data array borrows the bytes without copying them, which is enough because it
      // lives just for this expression.
      const double d = QByteArray::fromRawData(p, qsizetype(n)).toDouble(&ok);
      return ok ? QVariant(d) : QVariant(QString::fromUtf8(p, qsizetype(n)));
    }
    case QMetaType::QDate:
      return QDate::fromString(QString::fromLatin1(p, qsizetype(n)), Qt::ISODate);
    case QMetaType::QTime:
      return QTime::fromString(QString::fromLatin1(p, qsizetype(n)), Qt::ISODate);
    case QMetaType::QDateTime: {
      QString t = QString::fromLatin1(p, qsizetype(n));
      t.replace(u' ', u'T');
      return QDateTime::fromString(t, Qt::ISODate);
    }
    case QMetaType::QByteArray: return QByteArray(p, qsizetype(n));
    default: return QString::fromUtf8(p, qsizetype(n));
  }
}

}  // namespace

Dataset::Dataset(QObject* parent, Connection* con) : QAbstractTableModel(parent), con_(con) {}

Dataset::~Dataset() { freeRaw(); }

// The row starts in store_ point into its blocks, so both are replaced together. rows_ and names_
// are left as they are; the caller has to reset them in the same step.
void Dataset::freeRaw() {
  store_ = Rows();
  rawTypes_.clear();
}

// Writes the cells' end offsets, then their bytes. For "ab", NULL, "cde" the ends are 2, 2 with
// the NULL bit, and 5, followed by "abcde"; cellIn() finds the third cell from 2 to 5. Ends of 16
// bits leave 15 for the offset, so a row over 32767 bytes takes 32-bit ends.
void Dataset::Rows::append(size_t cols, char** cells, const unsigned long* lengths) {
  size_t bytes = 0;
  for (size_t c = 0; c < cols; ++c) bytes += cells[c] ? lengths[c] : 0;
  const bool wide = bytes > 0x7FFF;
  const size_t need = (wide ? 4 : 2) * cols + bytes + 1;  // every row starts on an even byte (the tag bit)
  if (need > left) {
    // Blocks grow with the list (4 KB first, then doubling up to 1 MB), so a short list stays small
    // and a long one wastes at most the end of its last block.
    nextBlock = nextBlock == 0 ? 4096 : std::min<size_t>(nextBlock * 2, 1 << 20);
    // A row larger than the next block size gets a block of exactly its own need. Earlier blocks
    // stay where they are, which is what lets a watcher go on reading rows already handed over.
    const size_t size = std::max(need, nextBlock);
    blocks.emplace_back(new char[size]);
    at = blocks.back().get();
    left = size;
  }
  char* row = at;
  if (reinterpret_cast<quintptr>(row) & 1) ++row;
  char* text = row + (wide ? 4 : 2) * cols;
  quint32 end = 0;
  // A NULL adds no bytes but still records the running end, because the next cell takes its start
  // from it.
  for (size_t c = 0; c < cols; ++c) {
    quint32 mark = 0;
    if (cells[c]) {
      std::memcpy(text + end, cells[c], lengths[c]);
      end += quint32(lengths[c]);
    } else {
      mark = wide ? 0x80000000u : 0x8000u;
    }
    // The ends are written with memcpy because a row start is guaranteed to be even, not aligned
    // to four bytes.
    if (wide) {
      const quint32 e = end | mark;
      std::memcpy(row + 4 * c, &e, 4);
    } else {
      const quint16 e = quint16(end | mark);
      std::memcpy(row + 2 * c, &e, 2);
    }
  }
  // Counted from the block position and not from the row, so a byte skipped for evenness is
  // included; the extra 1 in the needed size covers it.
  const size_t used = size_t(text + end - at);
  at += used;
  left -= used;
  data.push_back(reinterpret_cast<char*>(reinterpret_cast<quintptr>(row) | (wide ? 1 : 0)));
}

// Testing row 0 is enough, since whether raw text may be used depends on the column's type and not
// on the row. An empty dataset gives false and leaves the output untouched.
bool Dataset::rawColumn(int column, RawColumn* out) const {
  const char* text = nullptr;
  int bytes = 0;
  if (rows_ == 0 || !rawText(0, column, &text, &bytes)) return false;
  out->ds = this;
  out->column = column;
  return true;
}

bool Dataset::shownAsSent(int type) {
  switch (type) {
    case QMetaType::QString: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;  // numbers with decimals and dates are shown in a form of their own
  }
}

bool Dataset::rawText(int row, int column, const char** text, int* bytes) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= names_.size()) return false;
  if (!shownAsSent(rawTypes_[size_t(column)])) return false;
  const Cell c = cellBytes(row, column);
  *text = c.text;
  *bytes = c.bytes;
  return true;
}

// Set the parameters after this call, since the old ones are cleared with the old statement.
void Dataset::setSql(const QString& sql) {
  close();
  sql_ = sql;
  params_.clear();
}

void Dataset::open() { open(nullptr); }

void Dataset::open(FetchWatcher* watcher) {
  // The rows are kept as the server sent them and converted only as they are shown or read: a large
  // list opens at the speed of the fetch itself and takes little more memory than its texts. What is
  // shown stays until the new rows are all here (a failed statement changes nothing).
  QStringList names;
  std::vector<int> types, decimals;
  Rows rows;
  // The watcher is done with the rows before they are kept or thrown away (declared after them, so
  // a throw finishes it first).
  struct Finish {
    FetchWatcher* w;
    ~Finish() {
      if (w) w->finished();
    }
  } finish{watcher};
  constexpr size_t kBatch = 512;
  size_t fed = 0;
  // Hands over copies of the row starts added since the last batch, with the index of the first.
  // With 1200 rows the batches start at 0, 512 and 1024, the last one holding 176; with 300 rows
  // none is sent.
  auto feed = [&] {
    watcher->rows(std::vector<const char*>(rows.data.begin() + qsizetype(fed), rows.data.end()), int(fed));
    fed = rows.data.size();
  };
  connection().stream(
      sql_, params_,
      [&](const MYSQL_FIELD* fields, unsigned cols) {
        names.reserve(cols);
        types.reserve(cols);
        for (unsigned i = 0; i < cols; ++i) {
          names << QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length));
          types.push_back(metaTypeOf(fields[i]));
          // DECIMAL(10,2) gives 2 here; a FLOAT or DOUBLE column gets -1, as its number of
          // decimals is not fixed.
          const bool fixed =
              (fields[i].type == MYSQL_TYPE_NEWDECIMAL || fields[i].type == MYSQL_TYPE_DECIMAL) && fields[i].decimals < 31;
          decimals.push_back(fixed ? int(fields[i].decimals) : -1);
        }
        if (watcher) watcher->columns(types);
      },
      [&](char** cells, const unsigned long* lengths) {
        rows.append(size_t(names.size()), cells, lengths);
        if (watcher && rows.data.size() - fed >= kBatch) feed();
      });
  if (watcher) {
    if (fed > 0 && fed < rows.data.size()) feed();  // the rest of a long list
    // Cleared before the call so that the guard does not report the end a second time when the
    // function returns.
    finish.w = nullptr;
    watcher->finished();
  }
  beginResetModel();
  names_ = std::move(names);
  rawTypes_ = std::move(types);
  decimals_ = std::move(decimals);
  // The previous rows are freed here, so raw cell pointers taken before this open() are no longer
  // valid.
  store_ = std::move(rows);
  rows_ = int(store_.data.size());
  cur_ = 0;
  active_ = true;
  endResetModel();
  emit opened();
  // Sent even when the cursor was already on row 0 or the result is empty, because the record
  // behind the number has changed.
  emit currentRowChanged(cur_);
}

// Listeners first hear of row 0 from open(), then of the kept row if it still exists. With the
// cursor on row 5 and three rows returned, it stays on row 0.
void Dataset::refresh() {
  const int keep = cur_;
  open();
  if (keep < rows_) setRecNo(keep);
}

// The statement and its parameters stay, so open() can run them again. Closing an already closed
// dataset causes no model reset.
void Dataset::close() {
  if (!active_ && rows_ == 0 && names_.isEmpty()) return;
  beginResetModel();
  freeRaw();
  names_.clear();
  decimals_.clear();
  rows_ = 0;
  cur_ = 0;
  active_ = false;
  endResetModel();
}

int Dataset::execSql() { return connection().execute(sql_, params_); }

// When a join returns two columns of the same name, the first one is found.
int Dataset::fieldIndex(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Dataset::value(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= names_.size()) return {};
  const Cell c = cellBytes(row, column);
  return convertCell(c.text, static_cast<unsigned long>(c.bytes), rawTypes_[size_t(column)]);
}

// The field is looked up before the row is checked, so a wrong name throws even on an empty
// dataset, while a row out of range gives an invalid value.
QVariant Dataset::value(int row, const QString& field) const {
  const int c = fieldIndex(field);
  if (c < 0) {
    throw Error(QStringLiteral("A lekérdezésben nincs „%1” nevű mező.").arg(field),
                QStringLiteral("Field %1 not found in: %2").arg(field, sql_));
  }
  return value(row, c);
}

QString Dataset::displayText(int row, int column) const {
  const QVariant v = value(row, column);
  if (v.isNull()) return {};
  if (isNumberType(v.typeId())) return displayNumber(v, columnDecimals(column));
  return v.toString();
}

// Out-of-range rows are clamped: 99 of 10 rows becomes 9. On an empty dataset last() passes -1,
// which must not reach the clamping.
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

// From the first of three rows it returns true, true, false. The cursor then rests at 3, one past
// the end, where eof() is true and no row change is signalled.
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
  if (role == Qt::DisplayRole) {
    // Numbers as text by the program's rule (the view's own formatting would use an exponent and the
    // locale's separator); other values as they are.
    const QVariant v = value(index.row(), index.column());
    if (v.isNull()) return QString();
    if (isNumberType(v.typeId())) return displayNumber(v, columnDecimals(index.column()));
    return v;
  }
  // Unlike the display role, numbers keep their type here and are not turned into text.
  if (role == Qt::EditRole) {
    const QVariant v = value(index.row(), index.column());
    if (v.isNull()) return QString();
    return v;
  }
  // Decided by the column's type, so a NULL in a number column is aligned like its neighbours.
  if (role == Qt::TextAlignmentRole) {
    const int type = rawTypes_[size_t(index.column())];
    switch (type) {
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
  // The same dataset again changes nothing: the proxy would drop and make its connections anew.
  if (ds_ == ds && sourceModel() == ds) return;
  // Stored before the source model changes, so that whatever reacts to the proxy's reset already
  // gets the new dataset from dataSet().
  ds_ = ds;
  setSourceModel(ds);
}

QueryPool::QueryPool(QObject* parent) : QObject(parent) {
  // One slot more than needed, so the numbers from 1 index directly; slot 0 stays null.
  queries_.resize(kSize + 1, nullptr);
  sources_.resize(kSize + 1, nullptr);
  for (int i = 1; i <= kSize; ++i) {
    queries_[i] = new Dataset(this);
    queries_[i]->setObjectName(QStringLiteral("ZQuery%1").arg(i));
  }
  queries_[18]->setSql(QStringLiteral("SELECT nev FROM tszemelyeknev ORDER BY nev ASC"));
}

QueryPool& QueryPool::instance() {
  // Held by pointer and not destroyed at exit, so its QObjects are not torn down among the static
  // objects after the application has ended.
  static QueryPool* pool = new QueryPool();
  return *pool;
}

Dataset* QueryPool::ZQuery(int n) const {
  Q_ASSERT(n >= 1 && n <= kSize);
  return queries_[n];
}

// A source is made when a screen first asks for it, wired as at start-up: most screens use a few of them.
DataSource* QueryPool::DataSourceN(int n) const {
  Q_ASSERT(n >= 1 && n <= kSize);
  if (!sources_[n]) {
    auto* made = new DataSource(const_cast<QueryPool*>(this));
    made->setObjectName(QStringLiteral("DataSource%1").arg(n));
    made->setDataSet(queries_[startWiring(n)]);
    sources_[n] = made;
  }
  return sources_[n];
}

// The three exceptions only swap queries among sources 2, 3 and 4, so every query still has
// exactly one source at start-up.
int QueryPool::startWiring(int n) { return n == 2 ? 4 : n == 3 ? 2 : n == 4 ? 3 : n; }

// Sources not made yet are skipped, as DataSourceN() gives them this same wiring on creation.
// Those already wired this way are not reset.
void QueryPool::resetWiring() {
  for (int i = 1; i <= kSize; ++i)
    if (sources_[i]) sources_[i]->setDataSet(queries_[startWiring(i)]);
}

}  // namespace vp
