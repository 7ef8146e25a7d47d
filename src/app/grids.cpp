#include "app/grids.h"

#include <QFontMetricsF>
#include <QThread>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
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

  // The bound of a text from its UTF-8 bytes, in whole units of 1/4096 pixel, each advance and pair
  // rounded up (so it stays a bound) and summed as integers; false when the text holds a character
  // beyond the 16-bit plane (an emoji), which only shaping can measure. Plain ASCII, the common case,
  // takes one load from a flat table for the character and one for the pair.
  bool boundUnits(const unsigned char* p, int bytes, qint64* out) {
    qint64 u = 0;
    unsigned prev = kNone;
    for (int i = 0; i < bytes;) {
      if (p[i] < 0x80) {
        const unsigned c = p[i++];
        if (prev <= kNone) {
          u += asciiUnits(c);
          u += asciiPairUnits(prev, c);
        } else {
          u += asciiUnits(c) + toUnits(pairExtra(char16_t(prev), char16_t(c))) + 1;
        }
        prev = c;
        continue;
      }
      char32_t cp = p[i];
      const int extra = cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
      cp &= (0x3F >> extra);
      for (int k = 1; k <= extra && i + k < bytes; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
      i += extra + 1;
      if (cp > 0xFFFF) return false;
      const auto c = char16_t(cp);
      u += toUnits((*this)(c));
      if (prev != kNone) u += toUnits(pairExtra(char16_t(prev), c)) + 1;  // +1: the table keeps floats
      prev = c;
    }
    *out = u;
    return true;
  }
  static constexpr int kUnit = 4096;
  static qint64 toUnits(qreal w) { return qint64(std::ceil(w * kUnit)); }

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

  static constexpr unsigned kNone = 128;  // no character before: the pair table's last row, all 0
  qint64 asciiUnits(unsigned c) {
    const qint32 u = asciiUnits_[c];
    return u >= 0 ? u : fillAscii(c);
  }
  qint64 asciiPairUnits(unsigned a, unsigned b) {
    const qint32 u = asciiPairUnits_[a * 128 + b];
    return u >= 0 ? u : fillAsciiPair(a, b);
  }
  Q_DECL_COLD_FUNCTION qint32 fillAscii(unsigned c) { return asciiUnits_[c] = qint32(toUnits((*this)(char16_t(c)))); }
  Q_DECL_COLD_FUNCTION qint32 fillAsciiPair(unsigned a, unsigned b) {
    return asciiPairUnits_[a * 128 + b] = qint32(toUnits(measurePair(char16_t(a), char16_t(b))));
  }

  std::array<qint32, 128> asciiUnits_ = [] {
    std::array<qint32, 128> a;
    a.fill(-1);
    return a;
  }();
  std::vector<qint32> asciiPairUnits_ = [] {
    std::vector<qint32> t((kNone + 1) * 128, -1);
    std::fill(t.begin() + kNone * 128, t.end(), 0);
    return t;
  }();
  std::array<std::unique_ptr<qreal[]>, 256> widths_;
  std::array<std::unique_ptr<float[]>, 0x180> latin_;
  QHash<quint32, qreal> pairs_;
};

}  // namespace

namespace {

// What measuring a column needs and reuses from column to column: the font's character widths and the
// rows that could be the widest. One per thread.
struct ColumnScratch {
  ColumnScratch(const QFont& font, CharWidths& widths) : cellFm(font), charWidth(widths) {}
  QFontMetrics cellFm;
  CharWidths& charWidth;
  std::vector<std::pair<qint64, int>> candidates;  // (bound of the row's text in 1/4096 px, row)
};

// The widest display text of column c over `rows` rows, or `best` (the title's width) when wider.
// One pass gives every text an upper bound of its width (its characters' advances and the widening of
// its pairs, see CharWidths::bound); only the texts whose bound beats the widest so far are shaped,
// widest bound first, each distinct text once, until no bound left can beat the widest shaped.
int widestText(int c, int rows, int best, Dataset* ds, const std::function<QString(int, int)>& textAt,
               ColumnScratch& s) {
  Dataset::RawColumn col;
  const bool rawColumn = ds && ds->rawColumn(c, &col);
  auto textOf = [&](int r) {
    if (!rawColumn) return textAt(r, c);
    const Dataset::Cell cell = ds->cellBytes(r, c);
    return QString::fromUtf8(cell.text, cell.bytes);
  };
  // A text whose bound is under best + 0.5 pixel shapes to at most `best` (widths are rounded to the
  // pixel): it cannot be wider than the widest so far.
  constexpr qint64 kUnit = CharWidths::kUnit;
  auto cannotBeat = [&](qint64 bound) { return bound < qint64(best) * kUnit + kUnit / 2; };
  // The first row's own width makes the bar most rows of a uniform column (dates, codes) stay under.
  if (rows > 0) best = std::max(best, s.cellFm.horizontalAdvance(textOf(0)));
  constexpr qint64 kShapeOnly = std::numeric_limits<qint64>::max();
  s.candidates.clear();
  for (int r = 1; r < rows; ++r) {
    qint64 bound = 0;
    if (rawColumn) {
      const Dataset::Cell cell = ds->cellBytes(r, c);
      if (cell.bytes == 0) continue;
      if (!s.charWidth.boundUnits(reinterpret_cast<const unsigned char*>(cell.text), cell.bytes, &bound))
        bound = kShapeOnly;
    } else {
      const QString t = textAt(r, c);
      if (t.isEmpty()) continue;
      bound = std::any_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.isSurrogate(); })
                  ? kShapeOnly
                  : CharWidths::toUnits(s.charWidth.bound(t) + 0.001);
    }
    if (!cannotBeat(bound)) s.candidates.emplace_back(bound, r);
  }
  if (s.candidates.empty()) return best;
  // Widest bound first; texts already shaped are not shaped again.
  std::make_heap(s.candidates.begin(), s.candidates.end());
  QSet<QString> measured;
  std::unordered_set<std::string_view> measuredRaw;  // the same on the bytes: no copy for a repeat
  auto end = s.candidates.end();
  while (end != s.candidates.begin()) {
    std::pop_heap(s.candidates.begin(), end);
    --end;
    const auto [bound, r] = *end;
    if (cannotBeat(bound)) break;  // nor can any bound left
    if (rawColumn) {
      const Dataset::Cell cell = ds->cellBytes(r, c);
      if (!measuredRaw.insert(std::string_view(cell.text, size_t(cell.bytes))).second) continue;
    }
    const QString t = textOf(r);
    if (!rawColumn) {
      if (measured.contains(t)) continue;
      measured.insert(t);
    }
    best = std::max(best, s.cellFm.horizontalAdvance(t));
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
