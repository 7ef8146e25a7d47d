#include "app/grids.h"

#include <QFontMetricsF>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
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
#include <QAction>

#include "app/captions.h"
#include "app/messages.h"
#include "db/dataset.h"

namespace vp {

void bindGrid(QTableView* grid, DataSource* source) {
  useCaptions(grid);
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

constexpr qint64 kUnit = CharWidths::kUnit;
constexpr qint64 kShapeOnly = std::numeric_limits<qint64>::max();  // a text only shaping can measure

// A text whose bound is under best + 0.5 pixel shapes to at most `best` (widths are rounded to the
// pixel): it cannot be wider than the widest so far.
bool cannotBeat(qint64 bound, int best) { return bound < qint64(best) * kUnit + kUnit / 2; }

// The widest text of one column of bytes as the server sent them, fed cell by cell: every text gets
// an upper bound of its width (CharWidths::boundUnits); only the texts whose bound beats the widest so
// far are kept, and shaped (shapeKept, finish) widest bound first, each distinct text once, until no
// bound left can beat the widest shaped. The texts are read where they are held, never copied.
class RawColumnScan {
 public:
  explicit RawColumnScan(int best = 0) : best_(best) {}

  void add(const Dataset::Cell& cell, CharWidths& widths, const QFontMetrics& fm) {
    if (!seeded_) {
      // The first row's own width makes the bar most rows of a uniform column (dates, codes) stay under.
      seeded_ = true;
      shape(cell, fm);
      return;
    }
    if (cell.bytes == 0) return;
    qint64 bound;
    if (!widths.boundUnits(reinterpret_cast<const unsigned char*>(cell.text), cell.bytes, &bound)) bound = kShapeOnly;
    if (cannotBeat(bound, best_)) return;
    candidates_.push_back({bound, cell.text, cell.bytes});
    // A column of free texts keeps many: the widest few are shaped now, which raises the bar for the rest.
    if (candidates_.size() >= limit_) {
      settle(fm, 16);
      if (candidates_.size() * 2 > limit_) limit_ *= 2;
    }
  }

  // Shapes every text kept that can still win (a batch of rows is in: the next starts from a higher bar).
  void shapeKept(const QFontMetrics& fm) { settle(fm, std::numeric_limits<int>::max()); }

  int finish(const QFontMetrics& fm) {
    settle(fm, std::numeric_limits<int>::max());
    candidates_.clear();
    candidates_.shrink_to_fit();
    return best_;
  }

 private:
  struct Candidate {
    qint64 bound;
    const char* text;
    int bytes;
    bool operator<(const Candidate& o) const { return bound < o.bound; }
  };

  void shape(const Dataset::Cell& cell, const QFontMetrics& fm) {
    if (!shaped_.insert(std::string_view(cell.text ? cell.text : "", size_t(cell.bytes))).second) return;
    best_ = std::max(best_, fm.horizontalAdvance(QString::fromUtf8(cell.text, cell.bytes)));
  }

  // Shapes up to `count` distinct texts, widest bound first, and drops every text that cannot win.
  void settle(const QFontMetrics& fm, int count) {
    std::make_heap(candidates_.begin(), candidates_.end());
    auto end = candidates_.end();
    while (end != candidates_.begin() && count > 0) {
      std::pop_heap(candidates_.begin(), end);
      --end;
      if (cannotBeat(end->bound, best_)) break;  // nor can any bound left
      const size_t before = shaped_.size();
      shape({end->text, end->bytes}, fm);
      if (shaped_.size() != before) --count;
    }
    candidates_.erase(end, candidates_.end());
    std::erase_if(candidates_, [this](const Candidate& c) { return cannotBeat(c.bound, best_); });
  }

  int best_;
  bool seeded_ = false;
  size_t limit_ = 4096;
  std::vector<Candidate> candidates_;
  std::unordered_set<std::string_view> shaped_;
};

// The character widths of a font are measured once per run: one table for the thread that sizes
// grids and one for its helper (the GUI thread sizes grids one at a time, so neither table is ever
// used by two threads at once).
CharWidths& charWidths(const QFont& font, int which) {
  static std::map<QString, std::array<std::unique_ptr<CharWidths>, 2>> tables;
  auto& t = tables[font.key()][size_t(which)];
  if (!t) t = std::make_unique<CharWidths>(font);
  return *t;
}

// The widest display text of column c over `rows` rows, or `best` (the title's width) when wider.
int widestText(int c, int rows, int best, Dataset* ds, const std::function<QString(int, int)>& textAt,
               const QFontMetrics& fm, CharWidths& widths) {
  Dataset::RawColumn col;
  if (ds && ds->rawColumn(c, &col)) {
    RawColumnScan scan(best);
    for (int r = 0; r < rows; ++r) scan.add(ds->cellBytes(r, c), widths, fm);
    return scan.finish(fm);
  }
  // Texts made for showing (dates, decimals, other models): the same pass over the display texts.
  if (rows > 0) best = std::max(best, fm.horizontalAdvance(textAt(0, c)));
  std::vector<std::pair<qint64, int>> candidates;  // (bound, row)
  for (int r = 1; r < rows; ++r) {
    const QString t = textAt(r, c);
    if (t.isEmpty()) continue;
    const qint64 bound = std::any_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.isSurrogate(); })
                             ? kShapeOnly
                             : CharWidths::toUnits(widths.bound(t) + 0.001);
    if (!cannotBeat(bound, best)) candidates.emplace_back(bound, r);
  }
  std::make_heap(candidates.begin(), candidates.end());
  QSet<QString> measured;
  for (auto end = candidates.end(); end != candidates.begin();) {
    std::pop_heap(candidates.begin(), end);
    --end;
    if (cannotBeat(end->first, best)) break;
    const QString t = textAt(end->second, c);
    if (measured.contains(t)) continue;
    measured.insert(t);
    best = std::max(best, fm.horizontalAdvance(t));
  }
  return best;
}

// A piece of measuring run on a helper thread that outlives the list. Each thread keeps its own font cache,
// so a thread started for every list loaded the fonts anew each time; these threads stay for a while
// between screens. Where all of them are busy, a thread of its own does the work.
class Helper {
 public:
  Helper() = default;
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() { wait(); }

  void start(std::function<void()> work) {
    wait();
    {
      std::lock_guard lock(state_->mutex);
      state_->running = true;
    }
    auto state = state_;
    auto job = [state, work = std::move(work)] {
      work();
      std::lock_guard lock(state->mutex);
      state->running = false;
      state->done.notify_all();
    };
    if (!pool().tryStart(job)) own_ = std::thread(job);
  }
  void wait() {
    {
      std::unique_lock lock(state_->mutex);
      state_->done.wait(lock, [this] { return !state_->running; });
    }
    if (own_.joinable()) own_.join();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    bool running = false;
  };
  static QThreadPool& pool() {
    // Never destroyed: its threads end on their own once idle, not while the program shuts down.
    static QThreadPool* p = [] {
      auto* made = new QThreadPool;
      made->setMaxThreadCount(4);
      made->setExpiryTimeout(60000);
      return made;
    }();
    return *p;
  }
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread own_;
};

// Measures a dataset's rows while open() fetches them, on a helper thread: each batch of rows is
// scanned column by column (the batch stays in the cache) for the columns shown as sent.
class AheadSizer final : public Dataset::FetchWatcher {
 public:
  explicit AheadSizer(const QFont& font) : font_(font) {}
  ~AheadSizer() override { finished(); }

  void columns(const std::vector<int>& types) override {
    raw_.clear();
    for (int t : types) raw_.push_back(Dataset::shownAsSent(t));
  }
  void rows(std::vector<const char*> batch, int) override {
    if (!started_) {
      started_ = true;
      helper_.start([this] { run(); });
    }
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(batch));
    }
    ready_.notify_one();
  }
  void finished() override {
    if (!started_) return;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ready_.notify_one();
    helper_.wait();
  }
  // The widest cell text of each column (no title), -1 for a column left to measure; empty when the
  // list was too short to be measured here.
  const std::vector<int>& widths() const { return widths_; }

 private:
  void run() {
    const QFontMetrics fm(font_);
    CharWidths& table = charWidths(font_, 1);
    const int cols = int(raw_.size());
    std::vector<RawColumnScan> scans(raw_.size());
    for (;;) {
      std::vector<const char*> batch;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
        if (queue_.empty()) break;
        batch = std::move(queue_.front());
        queue_.pop_front();
      }
      // The texts that could win are shaped batch by batch, while the fetch still goes on, rather
      // than all at the end when the screen waits for them.
      for (int c = 0; c < cols; ++c) {
        if (!raw_[size_t(c)]) continue;
        RawColumnScan& scan = scans[size_t(c)];
        for (const char* row : batch) scan.add(Dataset::cellIn(row, cols, c), table, fm);
        scan.shapeKept(fm);
      }
    }
    widths_.assign(raw_.size(), -1);
    for (int c = 0; c < cols; ++c)
      if (raw_[size_t(c)]) widths_[size_t(c)] = scans[size_t(c)].finish(fm);
  }

  QFont font_;
  std::vector<bool> raw_;
  std::vector<int> widths_;
  Helper helper_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::vector<const char*>> queue_;
  bool done_ = false;
};

// The dataset a grid's model shows: through a data source, or an editable grid's own; null for other models.
Dataset* shownDataset(QAbstractItemModel* model) {
  if (auto* src = qobject_cast<DataSource*>(model)) return src->dataSet();
  return qobject_cast<Dataset*>(model->property("vpDataSet").value<QObject*>());  // an editable grid
}

// Sizes the grid's columns; `known` holds the widest cell text of the columns already measured (-1
// for the others), or nothing.
void sizeGrid(QTableView* grid, const std::vector<int>& known) {
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  useCaptions(grid);
  const QFont cellFont = grid->font();
  const QFontMetrics headFm(grid->horizontalHeader()->font());
  // Reach into the dataset itself where the grid shows one: the same texts, without the model calls.
  Dataset* ds = shownDataset(model);
  const int rows = ds ? ds->recordCount() : model->rowCount();
  const int cols = model->columnCount();
  const std::function<QString(int, int)> textAt = [&](int r, int c) {
    return ds ? ds->displayText(r, c) : model->index(r, c).data().toString();
  };
  std::vector<int> widths(size_t(std::max(cols, 0)));
  std::vector<int> left;  // the columns still to measure
  for (int c = 0; c < cols; ++c) {
    widths[size_t(c)] = headFm.horizontalAdvance(shownHeader(grid, c));
    if (known.size() == size_t(cols) && known[size_t(c)] >= 0) widths[size_t(c)] = std::max(widths[size_t(c)], known[size_t(c)]);
    else left.push_back(c);
  }
  // A large list is measured on two threads, columns shared out as they finish: the dataset is only
  // read, and each thread has its own font metrics. Other models are asked on this thread only.
  std::atomic<int> next{0};
  auto work = [&](int which) {
    const QFontMetrics fm(cellFont);
    CharWidths& table = charWidths(cellFont, which);
    for (int i; (i = next.fetch_add(1)) < int(left.size());) {
      const int c = left[size_t(i)];
      widths[size_t(c)] = widestText(c, rows, widths[size_t(c)], ds, textAt, fm, table);
    }
  };
  if (ds && left.size() > 1 && qint64(rows) * qint64(left.size()) >= 50000 && QThread::idealThreadCount() > 1) {
    Helper helper;
    helper.start([&] { work(1); });
    work(0);
    helper.wait();
  } else {
    work(0);
  }
  grid->setUpdatesEnabled(false);
  for (int c = 0; c < cols; ++c) grid->setColumnWidth(c, widths[size_t(c)] + 10);
  grid->setUpdatesEnabled(true);
  // The dataset's cursor is left where it was: it stays on the row the grid highlights and the screen's
  // fields show (the sizing reads the rows by number and never walks the cursor).
}

}  // namespace

void sizeColumns(QTableView* grid) { sizeGrid(grid, {}); }

void openAndSize(Dataset* ds, QTableView* grid) {
  std::vector<int> known;
  // The rows are measured while they arrive only for the dataset the grid shows.
  if (grid->model() && shownDataset(grid->model()) == ds && QThread::idealThreadCount() > 1) {
    AheadSizer sizer(grid->font());
    ds->open(&sizer);
    known = sizer.widths();
  } else {
    ds->open();
  }
  sizeGrid(grid, known);
}

QAction* addRowAction(QTableView* grid, const QString& name, const QString& text, std::function<void(int row)> act) {
  auto* a = new QAction(text, grid);
  a->setObjectName(name);
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  grid->addAction(a);
  QObject::connect(a, &QAction::triggered, grid, [grid, act = std::move(act)] {
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid() || !grid->model() || at.row() >= grid->model()->rowCount()) return;
    guarded(grid->window(), [&] { act(at.row()); });
  });
  return a;
}

}  // namespace vp
