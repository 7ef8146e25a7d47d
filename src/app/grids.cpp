#include "app/grids.h"

#include <QFontMetricsF>
#include <QThread>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <functional>
#include <thread>
#include <QHeaderView>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <QTableView>

#include "db/dataset.h"

namespace vp {

void bindGrid(QTableView* grid, DataSource* source) {
  grid->setModel(source);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  // The hidden key an editable grid adds to a shared dataset stays hidden here too.
  auto hideKey = [grid, source] {
    for (int c = 0; c < source->columnCount(); ++c)
      if (source->headerData(c, Qt::Horizontal).toString() == QLatin1String("vp_row_id")) grid->setColumnHidden(c, true);
  };
  hideKey();
  QObject::connect(source, &QAbstractItemModel::modelReset, grid, hideKey);
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                   [source](const QModelIndex& current) {
                     if (Dataset* ds = source->dataSet(); ds && current.isValid()) ds->setRecNo(current.row());
                   });
  // A click on the row that is already highlighted changes no current row, yet whatever walked the
  // dataset since (a report, a total) has moved its cursor: the press puts it back under the mouse
  // before any click handler reads it.
  QObject::connect(grid, &QAbstractItemView::pressed, grid, [source](const QModelIndex& at) {
    if (Dataset* ds = source->dataSet(); ds && at.isValid()) ds->setRecNo(at.row());
  });
}

namespace {

// The advance of single characters of one font, measured once each.
class CharWidths {
 public:
  explicit CharWidths(const QFont& font) : fm_(font) {}
  qreal operator()(char16_t c) {
    // In pages of 256 characters, made when a character of the page is first asked for: a table
    // of Latin texts stays a few kilobytes.
    auto& page = widths_[c >> 8];
    if (!page) {
      page = std::make_unique<qreal[]>(256);
      std::fill_n(page.get(), 256, -1.0);
    }
    qreal& w = page[c & 0xFF];
    if (w < 0) w = fm_.horizontalAdvance(QChar(c));
    return w;
  }

  // How much wider a pair of characters is than its two characters apart (kerning), never below 0.
  qreal pairExtra(char16_t a, char16_t b) {
    if (a < 0x180 && b < 0x180) {  // Latin letters, Hungarian ones included: a flat table
      auto& row = latin_[a];
      if (!row) {
        row = std::make_unique<float[]>(0x180);
        std::fill_n(row.get(), 0x180, -1.0f);
      }
      float& e = row[b];
      if (e < 0) e = float(measurePair(a, b));
      return e;
    }
    const quint32 key = (quint32(a) << 16) | b;
    auto it = pairs_.constFind(key);
    if (it != pairs_.constEnd()) return *it;
    const qreal extra = measurePair(a, b);
    pairs_.insert(key, extra);
    return extra;
  }

  // The same bound straight from UTF-8 bytes (no surrogate pairs), without making a string.
  qreal boundUtf8(const unsigned char* p, int bytes) {
    qreal w = 0;
    char16_t prev = 0;
    for (int i = 0; i < bytes;) {
      char32_t cp = p[i];
      const int extra = cp < 0x80 ? 0 : cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
      if (extra) cp &= (0x3F >> extra);
      for (int k = 1; k <= extra && i + k < bytes; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
      const int at = i;
      i += extra + 1;
      const auto c = char16_t(cp);
      w += (*this)(c);
      if (at > 0) w += pairExtra(prev, c);
      prev = c;
    }
    return w;
  }

  // An upper bound of the text's width: its characters' advances plus every pair's widening. Shaping
  // of the texts a grid shows (Latin, digits, punctuation) only adds pair kerning to the advances.
  qreal bound(const QString& t) {
    qreal w = 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(t.constData());
    for (qsizetype i = 0; i < t.size(); ++i) {
      w += (*this)(p[i]);
      if (i > 0) w += pairExtra(p[i - 1], p[i]);
    }
    return w;
  }

 private:
  QFontMetricsF fm_;  // unrounded: a column of digits is exactly its length times the digit's advance
  qreal measurePair(char16_t a, char16_t b) {
    const QChar two[2] = {QChar(a), QChar(b)};
    return std::max<qreal>(0, fm_.horizontalAdvance(QString(two, 2)) - (*this)(a) - (*this)(b));
  }

  std::array<std::unique_ptr<qreal[]>, 256> widths_;
  std::array<std::unique_ptr<float[]>, 0x180> latin_;
  QHash<quint32, qreal> pairs_;
};

}  // namespace

namespace {

// What measuring a column needs and reuses from column to column: the font's character widths, the
// characters seen and the rows by text length. One per thread.
struct ColumnScratch {
  ColumnScratch(const QFont& font, CharWidths& widths) : cellFm(font), charWidth(widths), seen(0x10000, 0) {}
  QFontMetrics cellFm;
  CharWidths& charWidth;
  std::vector<unsigned char> seen;
  std::vector<std::vector<int>> byLength;
};

// The widest display text of column c over `rows` rows, or `best` (the title's width) when wider.
// texts that cannot be wider than the widest so far are not measured.
int widestText(int c, int rows, int best, Dataset* ds, const std::function<QString(int, int)>& textAt,
               ColumnScratch& s) {
  // A text cannot be wider than its length times the widest character in it, and so than its length
  // times the widest character of the whole column: only texts that could beat the widest so far are
  // measured, longest first, each distinct text once.
  std::fill(s.seen.begin(), s.seen.end(), 0);
  for (auto& bucket : s.byLength) bucket.clear();
  bool surrogates = false;
  int longest = 0;
  Dataset::RawColumn col;
  const bool rawColumn = ds && ds->rawColumn(c, &col);
  for (int r = 0; r < rows; ++r) {
    int len = 0;
    if (rawColumn) {
      // The UTF-8 bytes as the server sent them: characters counted and marked without a copy.
      const Dataset::Cell cell = ds->cellBytes(r, c);
      const auto* p = reinterpret_cast<const unsigned char*>(cell.text);
      const int bytes = cell.bytes;
      for (int i = 0; i < bytes;) {
        if (p[i] < 0x80) {  // plain ASCII, the common case
          s.seen[p[i]] = 1;
          ++len;
          ++i;
          continue;
        }
        char32_t cp = p[i];
        int extra = cp < 0x80 ? 0 : cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
        if (extra) cp &= (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < bytes; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
        i += extra + 1;
        if (cp > 0xFFFF) {
          surrogates = true;
          len += 2;
        } else {
          s.seen[cp] = 1;
          ++len;
        }
      }
    } else {
      const QString t = textAt(r, c);
      len = int(t.size());
      for (QChar ch : t) {
        if (ch.isSurrogate()) surrogates = true;
        s.seen[ch.unicode()] = 1;
      }
    }
    if (len == 0) continue;
    if (s.byLength.size() <= size_t(len)) s.byLength.resize(size_t(len) + 1);
    s.byLength[size_t(len)].push_back(r);
    longest = std::max(longest, len);
  }
  qreal widest = 0;
  if (surrogates) {
    widest = qMax(1, s.cellFm.maxWidth());
  } else {
    for (int u = 0; u < 0x10000; ++u)
      if (s.seen[u]) widest = std::max(widest, s.charWidth(char16_t(u)));
  }
  // Rounding keeps the order, so a text whose bound rounds to at most the widest so far cannot beat it.
  auto cannotBeat = [&](int len) { return qRound64(len * widest) <= best; };
  // Shaping a text is what costs: a text whose own bound (its characters' advances and the widening
  // of its pairs) cannot beat the widest so far is not shaped, and each distinct text is shaped once.
  QSet<QString> measured;
  std::unordered_set<std::string_view> measuredRaw;  // the same, on the bytes: no copy for a repeat
  for (int len = longest; len > 0; --len) {
    if (cannotBeat(len)) break;  // neither these nor any shorter text can be wider
    for (int r : s.byLength[size_t(len)]) {
      QString t;
      if (rawColumn) {
        const Dataset::Cell cell = ds->cellBytes(r, c);
        if (!surrogates &&
            qRound64(s.charWidth.boundUtf8(reinterpret_cast<const unsigned char*>(cell.text), cell.bytes) + 0.001) <= best)
          continue;
        if (!measuredRaw.insert(std::string_view(cell.text, size_t(cell.bytes))).second) continue;
        t = QString::fromUtf8(cell.text, cell.bytes);
      } else {
        t = textAt(r, c);
        if (!surrogates && qRound64(s.charWidth.bound(t) + 0.001) <= best) continue;
        if (measured.contains(t)) continue;
        measured.insert(t);
      }
      best = std::max(best, s.cellFm.horizontalAdvance(t));
      if (cannotBeat(len)) break;
    }
  }
  return best;
}

}  // namespace

void sizeColumns(QTableView* grid) {
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  const QFont cellFont = grid->font();
  const QFontMetrics headFm(grid->horizontalHeader()->font());
  // Reach into the dataset itself where the grid shows one: the same texts, without the model calls.
  Dataset* ds = nullptr;
  if (auto* src = qobject_cast<DataSource*>(model)) ds = src->dataSet();
  else ds = qobject_cast<Dataset*>(model->property("vpDataSet").value<QObject*>());  // an editable grid
  const int rows = ds ? ds->recordCount() : model->rowCount();
  const int cols = model->columnCount();
  const std::function<QString(int, int)> textAt = [&](int r, int c) {
    return ds ? ds->displayText(r, c) : model->index(r, c).data().toString();
  };
  std::vector<int> widths(size_t(std::max(cols, 0)));
  for (int c = 0; c < cols; ++c) widths[size_t(c)] = headFm.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
  // A large list is measured on two threads, columns shared out as they finish: the dataset is only
  // read, and each thread has its own font metrics. Other models are asked on this thread only.
  // The character widths of a font are measured once per run: one table for this thread, one for the
  // helper (only this thread sizes grids, so neither is ever used by two threads at once).
  static std::map<QString, std::array<std::unique_ptr<CharWidths>, 2>> tables;
  auto& pair = tables[cellFont.key()];
  for (auto& t : pair)
    if (!t) t = std::make_unique<CharWidths>(cellFont);
  std::atomic<int> next{0};
  auto work = [&](CharWidths* table) {
    ColumnScratch scratch(cellFont, *table);
    for (int c; (c = next.fetch_add(1)) < cols;)
      widths[size_t(c)] = widestText(c, rows, widths[size_t(c)], ds, textAt, scratch);
  };
  if (ds && cols > 1 && qint64(rows) * cols >= 50000 && QThread::idealThreadCount() > 1) {
    std::thread helper(work, pair[1].get());
    work(pair[0].get());
    helper.join();
  } else {
    work(pair[0].get());
  }
  grid->setUpdatesEnabled(false);
  for (int c = 0; c < cols; ++c) grid->setColumnWidth(c, widths[size_t(c)] + 10);
  grid->setUpdatesEnabled(true);
  // The dataset's cursor is left where it was: it stays on the row the grid highlights and the screen's
  // fields show (the sizing reads the rows by number and never walks the cursor).
}

}  // namespace vp
