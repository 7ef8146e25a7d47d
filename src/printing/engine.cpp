#include "printing/engine.h"

#include <QRegularExpression>

#include <QDate>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "app/dates.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "printing/expr.h"
#include "printing/paintkit.h"

namespace vp::print {

using lrf::BandType;

namespace {

constexpr double kUnit = 10.0;  // painter units per point when drawing text
constexpr int kMaxPages = 20000;

double pxToPtX(double x) { return x * 72.0 / lrf::kPxPerInchX; }
double pxToPtY(double y) { return y * 72.0 / lrf::kPxPerInchY; }
double ptToPxY(double y) { return y * lrf::kPxPerInchY / 72.0; }

const QImage& measureDevice() {
  static const QImage img = [] {
    QImage i(8, 8, QImage::Format_RGB32);
    i.setDotsPerMeterX(int(72 / 0.0254 + 0.5));
    i.setDotsPerMeterY(int(72 / 0.0254 + 0.5));
    return i;
  }();
  return img;
}

QFont itemFont(const QPaintDevice* dev, const lrf::Font& f) {
  return sizedFont(dev, f.name, f.size, kUnit, f.bold, f.italic, f.underline);
}

int textFlags(Qt::Alignment a, bool wrap, bool anywhere = false) {
  return int(a) | (anywhere ? Qt::TextWrapAnywhere : wrap ? Qt::TextWordWrap : 0);
}

// A text's width in a font, kept in `kept` (emptied once it grows large).
double keptWidth(QHash<QString, double>& kept, const QFontMetricsF& fm, const QString& text) {
  auto it = kept.constFind(text);
  if (it != kept.constEnd()) return *it;
  if (kept.size() > 100000) kept.clear();
  return *kept.insert(text, fm.horizontalAdvance(text));
}

// A report font as measured: its metrics in points (the text's own units scaled by kUnit) and the widths
// and heights of the texts already measured in it. A long list repeats most of its values (farms, places,
// dates), and each measure shapes the text anew, so they are kept; the memo is emptied once it grows large.
struct Measured {
  explicit Measured(const QFont& font) : fm(font, &measureDevice()) {}
  QFontMetricsF fm;
  QHash<QString, double> widths;
  struct HeightKey {
    QString text;
    double width;
    int flags;
    bool operator==(const HeightKey& o) const { return width == o.width && flags == o.flags && text == o.text; }
  };
  struct HeightHash {
    size_t operator()(const HeightKey& k) const noexcept { return qHashMulti(0, k.text, k.width, k.flags); }
  };
  std::unordered_map<HeightKey, double, HeightHash> heights;

  double width(const QString& text) { return keptWidth(widths, fm, text); }
};

// A report font told apart from the others (underlining changes the drawing, not the measures).
struct FontKey {
  QString name;
  double size;
  bool bold, italic, underline;
  bool operator<(const FontKey& o) const {
    return std::tie(size, bold, italic, underline, name) < std::tie(o.size, o.bold, o.italic, o.underline, o.name);
  }
};

std::map<FontKey, std::unique_ptr<Measured>>& measuredFonts() {
  static std::map<FontKey, std::unique_ptr<Measured>> fonts;
  return fonts;
}

// Each report measures its own texts afresh; the fonts' metrics stay.
void forgetMeasuredTexts() {
  for (auto& [key, m] : measuredFonts()) {
    m->widths.clear();
    m->heights.clear();
  }
}

Measured& measured(const lrf::Font& font) {
  auto& m = measuredFonts()[FontKey{font.name, font.size, font.bold, font.italic, false}];
  if (!m) m = std::make_unique<Measured>(itemFont(&measureDevice(), font));
  return *m;
}

}  // namespace

double textHeight(const QString& text, const lrf::Font& font, double width, bool wrap, bool anywhere) {
  Measured& m = measured(font);
  if (text.isEmpty()) return m.fm.height() / kUnit;
  const double box = std::max(1.0, width * kUnit);
  const int flags = textFlags(Qt::AlignLeft | Qt::AlignTop, wrap, anywhere);
  // One line that fits is as high as the font, wrapped or not (tabs are laid out by their own rules).
  if (!text.contains(u'\n') && !text.contains(u'\t') && m.width(text) <= box) return m.fm.height() / kUnit;
  const Measured::HeightKey key{text, box, flags};
  auto it = m.heights.find(key);
  if (it == m.heights.end()) {
    if (m.heights.size() > 100000) m.heights.clear();
    it = m.heights.emplace(key, m.fm.boundingRect(QRectF(0, 0, box, 1e7), flags, text).height()).first;
  }
  return it->second / kUnit;
}

TextFit fitText(const QString& text, const lrf::Font& font, double widthPt, double heightPt, bool wrap, bool mayGrow) {
  TextFit fit{font, false};
  if (text.trimmed().isEmpty() || widthPt <= 0) return fit;
  // The pieces that cannot be broken: the lines, or with word wrap the words.
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList pieces = wrap ? text.split(blanks, Qt::SkipEmptyParts) : text.split(u'\n');
  const auto widest = [&](const lrf::Font& f) {
    Measured& m = measured(f);
    double w = 0;
    for (const QString& piece : pieces) w = std::max(w, m.width(piece) / kUnit);
    return w;
  };
  const auto tooTall = [&](const lrf::Font& f, bool anywhere) {
    return !mayGrow && wrap && heightPt > 0 && textHeight(text, f, widthPt, true, anywhere) > heightPt + 0.5;
  };
  const double room = widthPt - 0.2;
  if (widest(font) <= room && !tooTall(font, false)) return fit;
  // A box that may grow keeps a readable size and breaks a word that is still too wide; a fixed one is
  // made as small as the text needs.
  const double floor = mayGrow ? 0.6 * font.size : std::min(font.size, 2.0);
  double size = std::max(floor, font.size * room / std::max(widest(font), 0.01));
  for (int i = 0; i < 60; ++i) {
    fit.font.size = size;
    if ((widest(fit.font) <= room && !tooTall(fit.font, false)) || size <= floor) break;
    size = std::max(floor, size * 0.97);
  }
  fit.font.size = size;
  if (widest(fit.font) > room) fit.wrapAnywhere = wrap || mayGrow;
  return fit;
}

// ------------------------------------------------------------------------------------------------
// Finished pages

QPageLayout ReportDocument::pageLayout() const {
  const QSizeF s = pages_.isEmpty() ? QSizeF(595.3, 841.9) : pages_.first().size;
  const QPageSize ps(s, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
  return QPageLayout(ps, s.width() > s.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                     QPageLayout::Point);
}

struct ReportDocument::Faces {
  struct Face {
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, double> advances;
  };
  QPair<int, int> dpi;
  std::map<FontKey, std::unique_ptr<Face>> byKey;
};

void ReportDocument::paintPage(QPainter& p, int index) const {
  if (index < 0 || index >= pages_.size()) return;
  p.save();
  p.scale(1.0 / kUnit, 1.0 / kUnit);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  auto R = [](const QRectF& r) { return QRectF(r.x() * kUnit, r.y() * kUnit, r.width() * kUnit, r.height() * kUnit); };
  // Fonts and their metrics once per kind on this device, kept with the document for its next pages.
  const QPaintDevice* dev = p.device();
  const QPair<int, int> dpi(dev->logicalDpiX(), dev->logicalDpiY());
  if (!faces_ || faces_->dpi != dpi) {
    faces_ = std::make_shared<Faces>();
    faces_->dpi = dpi;
  }
  using Face = Faces::Face;
  auto face = [&](const lrf::Font& f) -> Face& {
    auto& kept = faces_->byKey[FontKey{f.name, f.size, f.bold, f.italic, f.underline}];
    if (!kept) {
      const QFont font = itemFont(dev, f);
      kept = std::make_unique<Face>(Face{font, QFontMetricsF(font, dev), {}});
    }
    return *kept;
  };

  // The pen and font are changed only when they differ (every change is written into a PDF).
  QColor penColor;
  double penWidth = -1;
  Qt::PenStyle penStyle = Qt::NoPen;
  auto framePen = [&](const Item& it) {
    const QColor c = it.frameColor.isValid() ? it.frameColor : QColor(Qt::black);
    const double w = std::max(0.1, it.frameWidth) * kUnit;
    if (c == penColor && w == penWidth && it.frameStyle == penStyle) return;
    QPen pen(c, w);
    pen.setStyle(it.frameStyle);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    penColor = c;
    penWidth = w;
    penStyle = it.frameStyle;
  };
  const QFont* currentFont = nullptr;
  const QList<Item>& items = pages_[index].items;

  // Layer 1: fills and pictures.
  for (const Item& it : items) {
    const QRectF r = R(it.rect);
    if (it.fill.isValid() && it.kind != Item::Line) p.fillRect(r, it.fill);
    if (it.kind == Item::Picture && !it.image.isNull()) {
      QRectF target = r;
      if (it.pictureFlags & (lrf::PictureKeepAspect | lrf::PictureCenter)) {
        const QSizeF sz = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.topLeft(), sz);
        if (it.pictureFlags & lrf::PictureCenter) target.moveCenter(r.center());
      }
      p.drawImage(target, it.image);
    }
  }
  // Layer 2: lines and frames; touching pieces of one rule (the bottom frames of a row's cells) are
  // drawn as one line.
  struct Segment {
    const Item* pen;
    bool vertical;
    double at, from, to;
  };
  QList<Segment> segments;
  auto add = [&](const Item& it, bool vertical, double at, double from, double to) {
    segments.append(Segment{&it, vertical, at, std::min(from, to), std::max(from, to)});
  };
  for (const Item& it : items) {
    const QRectF r = R(it.rect);
    if (it.kind == Item::Line) {
      if (r.width() < r.height()) add(it, true, r.left(), r.top(), r.bottom());
      else add(it, false, r.top(), r.left(), r.right());
    } else if (it.borders) {
      if (it.borders & lrf::BorderLeft) add(it, true, r.left(), r.top(), r.bottom());
      if (it.borders & lrf::BorderTop) add(it, false, r.top(), r.left(), r.right());
      if (it.borders & lrf::BorderRight) add(it, true, r.right(), r.top(), r.bottom());
      if (it.borders & lrf::BorderBottom) add(it, false, r.bottom(), r.left(), r.right());
    }
  }
  auto samePen = [](const Item* a, const Item* b) {
    return a->frameColor == b->frameColor && a->frameWidth == b->frameWidth && a->frameStyle == b->frameStyle;
  };
  for (int i = 0; i < segments.size(); ++i) {
    Segment s = segments[i];
    while (i + 1 < segments.size()) {
      const Segment& n = segments[i + 1];
      if (n.vertical != s.vertical || std::fabs(n.at - s.at) > 0.01 || !samePen(n.pen, s.pen) ||
          n.from > s.to + 0.01 || n.to < s.from - 0.01)
        break;
      s.from = std::min(s.from, n.from);
      s.to = std::max(s.to, n.to);
      ++i;
    }
    framePen(*s.pen);
    if (s.vertical) p.drawLine(QPointF(s.at, s.from), QPointF(s.at, s.to));
    else p.drawLine(QPointF(s.from, s.at), QPointF(s.to, s.at));
  }
  // Layer 3: texts.
  penColor = QColor();
  for (const Item& it : items) {
    if (it.kind != Item::Memo || it.text.isEmpty()) continue;
    const QRectF r = R(it.rect);
    Face& fc = face(it.font);
    if (currentFont != &fc.font) {
      p.setFont(fc.font);
      currentFont = &fc.font;
    }
    const QColor tc = it.font.color.isValid() ? it.font.color : QColor(Qt::black);
    if (tc != penColor) {
      p.setPen(tc);
      penColor = tc;
    }
    const QRectF inner = r.adjusted(it.gapX * kUnit, it.gapY * kUnit, -it.gapX * kUnit, -it.gapY * kUnit);
    // Text is cut at its box only where it would run out of it (clipping costs in PDF).
    const bool multiLine = it.text.contains(u'\n');
    const double advance = multiLine ? 0 : keptWidth(fc.advances, fc.metrics, it.text);
    const bool oneLine = !multiLine && advance <= inner.width();
    const bool wraps = it.wrap || it.wrapAnywhere;
    bool overflows = it.angle == 90 || (!oneLine && !wraps) || fc.metrics.height() > r.height() + 1;
    if (!overflows && !oneLine)
      overflows = fc.metrics.boundingRect(inner, textFlags(it.align, it.wrap, it.wrapAnywhere), it.text).height() >
                  inner.height() + 1;
    if (overflows) {
      p.save();
      p.setClipRect(r.adjusted(-1, -1, 1, 1));
    }
    if (oneLine && it.angle == 0) {
      // A single line placed by hand: much cheaper than laying out a text box.
      double x = inner.left();
      if (it.align & Qt::AlignRight) x = inner.right() - advance;
      else if (it.align & Qt::AlignHCenter) x = inner.center().x() - advance / 2;
      const double h = fc.metrics.ascent() + fc.metrics.descent();
      double top = inner.top();
      if (it.align & Qt::AlignBottom) top = inner.bottom() - h;
      else if (it.align & Qt::AlignVCenter) top = inner.center().y() - h / 2;
      p.drawText(QPointF(x, top + fc.metrics.ascent()), it.text);
    } else if (it.angle == 90) {
      p.translate(inner.bottomLeft());
      p.rotate(-90);
      p.drawText(QRectF(0, 0, inner.height(), inner.width()), textFlags(it.align, it.wrap), it.text);
    } else {
      p.drawText(inner, textFlags(it.align, it.wrap, it.wrapAnywhere), it.text);
    }
    if (overflows) {
      p.restore();
      currentFont = nullptr;
      penColor = QColor();
    }
  }
  p.restore();
}

QList<QRectF> ReportDocument::find(int index, const QString& text) const {
  QList<QRectF> out;
  if (index < 0 || index >= pages_.size() || text.isEmpty()) return out;
  for (const Item& it : pages_[index].items)
    if (it.kind == Item::Memo && it.text.contains(text, Qt::CaseInsensitive)) out.append(it.rect);
  return out;
}

QStringList ReportDocument::pageTexts(int index) const {
  QStringList out;
  if (index < 0 || index >= pages_.size()) return out;
  QList<const Item*> items;
  for (const Item& it : pages_[index].items)
    if (it.kind == Item::Memo && !it.text.isEmpty()) items.append(&it);
  std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
    return std::pair(a->rect.top(), a->rect.left()) < std::pair(b->rect.top(), b->rect.left());
  });
  for (const Item* it : items) out.append(it->text);
  return out;
}

// ------------------------------------------------------------------------------------------------
// Building

namespace {

struct Band {
  const lrf::Object* band = nullptr;
  QList<const lrf::Object*> objects;
  Band* child = nullptr;
};

struct Section {
  Band* header = nullptr;
  Band* data = nullptr;
  Band* footer = nullptr;
  QList<Band*> groupHeaders;  // outer first
  QList<Band*> groupFooters;  // paired with groupHeaders (same index)
};

struct PageDef {
  const lrf::Page* page = nullptr;
  QList<std::shared_ptr<Band>> bands;
  Band* title = nullptr;
  Band* pageHeader = nullptr;
  Band* pageFooter = nullptr;
  Band* summary = nullptr;
  QList<Section> sections;
};

}  // namespace

class Builder : public expr::Context {
 public:
  Builder(const lrf::Template& t, const DatasetLinks& links, const Variables& vars)
      : t_(t), links_(links), vars_(vars) {
    for (auto it = links.begin(); it != links.end(); ++it)
      if (it.value() && !defaultDs_) defaultDs_ = it.value();
    if (links.contains(QStringLiteral("frDBDataSet1")) && links.value(QStringLiteral("frDBDataSet1")))
      defaultDs_ = links.value(QStringLiteral("frDBDataSet1"));
    for (const lrf::Page& p : t.pages) defs_.append(analyse(p));
  }

  std::shared_ptr<ReportDocument> run() {
    bool needTotal = t_.doublePass;
    for (const lrf::Page& p : t_.pages)
      for (const lrf::Object& o : p.objects)
        if (o.kind == lrf::Object::Memo && expr::usesTotalPages(o.text)) needTotal = true;
    auto doc = pass();
    if (needTotal) {
      totalPages_ = doc->pageCount();
      doc = pass();
    }
    doc->title_ = t_.title.isEmpty() ? QFileInfo(t_.path).completeBaseName() : t_.title;
    doc->warnings_ = t_.warnings + warnings_;
    return doc;
  }

  // expr::Context
  QVariant name(const QString& n) override {
    const QString u = n.toUpper();
    if (u == u"PAGE#") return pageNo_;
    if (u == u"TOTALPAGES") return totalPages_ > 0 ? totalPages_ : pageNo_;
    if (u == u"LINE#") return line_;
    if (u == u"DATE") return shortDate(QDate::currentDate());
    if (u == u"TIME") return QTime::currentTime().toString(QStringLiteral("HH:mm"));
    if (vars_) {
      const QString v = vars_(n);
      if (!v.isNull()) return v;
    }
    if (Dataset* ds = curDs_ ? curDs_ : defaultDs_) {
      const int idx = ds->fieldIndex(n);
      if (idx >= 0) return rowValue(ds, idx);
    }
    return QVariant();
  }

  QVariant field(const QString& prefix, const QString& fieldName) override {
    Dataset* ds = nullptr;
    for (auto it = links_.begin(); it != links_.end(); ++it)
      if (it.key().compare(prefix, Qt::CaseInsensitive) == 0) ds = it.value();
    if (!ds) ds = curDs_ ? curDs_ : defaultDs_;
    if (!ds) return QVariant();  // a report printed without rows: its fields print empty
    const int idx = ds->fieldIndex(fieldName);
    if (idx < 0)
      throw Error(QStringLiteral("A(z) „%1” sablon a(z) „%2” mezőt kéri, de a lekérdezés nem ad ilyen mezőt.")
                      .arg(templateName(), fieldName),
                  QStringLiteral("field %1.%2 missing; the query has: %3")
                      .arg(prefix, fieldName, ds->fieldNames().join(QStringLiteral(", "))));
    return rowValue(ds, idx);
  }

  QVariant aggregate(const QString& fn, const expr::NodeP& arg) override {
    Dataset* ds = aggDs_;
    const int from = aggFrom_, to = aggTo_;
    if (fn == u"COUNT") return double(std::max(0, to - from));
    if (!arg || !ds) return fn == u"SUM" ? QVariant(0.0) : QVariant();
    Dataset* saveDs = curDs_;
    const int saveRow = curRow_;
    double sum = 0, mn = 0, mx = 0;
    int n = 0;
    for (int r = from; r < to; ++r) {
      curDs_ = ds;
      curRow_ = r;
      bool ok = false;
      const double v = expr::toNumber(expr::eval(*arg, *this), &ok);
      if (!ok) continue;
      if (n == 0) mn = mx = v;
      mn = std::min(mn, v);
      mx = std::max(mx, v);
      sum += v;
      ++n;
    }
    curDs_ = saveDs;
    curRow_ = saveRow;
    if (fn == u"SUM") return sum;
    if (n == 0) return QVariant();
    if (fn == u"MIN") return mn;
    if (fn == u"MAX") return mx;
    return sum / n;
  }

  void warn(const QString& text) override {
    if (!warnings_.contains(text) && warnings_.size() < 50) warnings_.append(text);
  }

 private:
  QString templateName() const { return QFileInfo(t_.path).fileName(); }

  QVariant rowValue(Dataset* ds, int idx) const {
    if (ds->recordCount() == 0) return QVariant();
    const int row = (ds == curDs_) ? std::clamp(curRow_, 0, ds->recordCount() - 1) : std::clamp(ds->recNo(), 0, ds->recordCount() - 1);
    return ds->value(row, idx);
  }

  PageDef analyse(const lrf::Page& page) {
    PageDef d;
    d.page = &page;
    QList<const lrf::Object*> bandObjs;
    for (const lrf::Object& o : page.objects)
      if (o.kind == lrf::Object::Band) bandObjs.append(&o);
    std::stable_sort(bandObjs.begin(), bandObjs.end(),
                     [](const lrf::Object* a, const lrf::Object* b) { return a->rect.top() < b->rect.top(); });
    QHash<QString, Band*> byName;
    QList<Band*> ordered;
    for (const lrf::Object* o : bandObjs) {
      auto b = std::make_shared<Band>();
      b->band = o;
      d.bands.append(b);
      ordered.append(b.get());
      if (!o->name.isEmpty()) byName.insert(o->name.toLower(), b.get());
    }
    // Objects go to the band whose height holds their top edge (the lowest such band).
    for (const lrf::Object& o : page.objects) {
      if (o.kind == lrf::Object::Band) continue;
      Band* owner = nullptr;
      for (Band* b : ordered) {
        const QRectF& r = b->band->rect;
        if (o.rect.top() >= r.top() && o.rect.top() < r.top() + std::max(1.0, r.height())) owner = b;
      }
      if (owner) owner->objects.append(&o);
      else t_warn(QStringLiteral("%1: az objektum egyetlen sávba sem esik, kimarad").arg(o.name));
    }
    for (Band* b : ordered)
      if (!b->band->child.isEmpty()) b->child = byName.value(b->band->child.toLower());
    QList<Band*> datas;
    for (Band* b : ordered) {
      switch (b->band->bandType) {
        case BandType::ReportTitle: if (!d.title) d.title = b; break;
        case BandType::PageHeader: if (!d.pageHeader) d.pageHeader = b; break;
        case BandType::PageFooter: if (!d.pageFooter) d.pageFooter = b; break;
        case BandType::ReportSummary: if (!d.summary) d.summary = b; break;
        case BandType::MasterData: datas.append(b); break;
        default: break;
      }
    }
    for (int i = 0; i < datas.size(); ++i) {
      Section s;
      s.data = datas[i];
      const double top = datas[i]->band->rect.top();
      const double prevTop = i > 0 ? datas[i - 1]->band->rect.top() : -1e9;
      const double nextTop = i + 1 < datas.size() ? datas[i + 1]->band->rect.top() : 1e9;
      QList<Band*> gf;
      for (Band* b : ordered) {
        const double bt = b->band->rect.top();
        const BandType ty = b->band->bandType;
        if (ty == BandType::MasterHeader && bt < top && bt > prevTop) s.header = b;
        if (ty == BandType::GroupHeader && bt < top && bt > prevTop) s.groupHeaders.append(b);
        if (ty == BandType::MasterFooter && bt > top && bt < nextTop && !s.footer) s.footer = b;
        if (ty == BandType::GroupFooter && bt > top && bt < nextTop) gf.append(b);
      }
      // Footers pair with headers in reverse: the first footer below the data closes the innermost group.
      for (int g = 0; g < s.groupHeaders.size(); ++g) {
        const int fi = s.groupHeaders.size() - 1 - g;
        s.groupFooters.append(fi < gf.size() ? gf[fi] : nullptr);
      }
      d.sections.append(s);
    }
    return d;
  }
  void t_warn(const QString& w) { warn(w); }

  Dataset* datasetOf(const Band* b, int* fixedCount) {
    *fixedCount = -1;
    const QString name = b->band->dataset.trimmed();
    bool isNum = false;
    const int n = name.toInt(&isNum);
    if (isNum) {
      *fixedCount = std::clamp(n, 0, 100000);
      return nullptr;
    }
    for (auto it = links_.begin(); it != links_.end(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0 && it.value()) return it.value();
    return defaultDs_;
  }

  // -------- pages
  std::shared_ptr<ReportDocument> pass() {
    doc_ = std::make_shared<ReportDocument>();
    pageNo_ = 0;
    for (const PageDef& d : defs_) {
      def_ = &d;
      curPage_ = nullptr;
      curSection_ = nullptr;
      curDs_ = defaultDs_;
      curRow_ = 0;
      pageDs_ = nullptr;
      newPage();
      if (d.title) printBand(d.title);
      for (const Section& s : d.sections) runSection(s);
      if (d.summary) {
        setAggregate(defaultDs_, 0, defaultDs_ ? defaultDs_->recordCount() : 0);
        curDs_ = defaultDs_;
        curRow_ = defaultDs_ ? defaultDs_->recordCount() - 1 : 0;
        printBand(d.summary);
      }
      finishPage(true);
    }
    return doc_;
  }

  void setAggregate(Dataset* ds, int from, int to) {
    aggDs_ = ds;
    aggFrom_ = from;
    aggTo_ = to;
  }

  void runSection(const Section& s) {
    curSection_ = &s;
    int fixed = -1;
    Dataset* ds = datasetOf(s.data, &fixed);
    const int rows = fixed >= 0 ? fixed : (ds ? ds->recordCount() : 0);
    curDs_ = ds;
    curRow_ = 0;
    pageDs_ = ds;
    pageFrom_ = 0;
    pageTo_ = 0;
    inSection_ = true;
    if (s.header) {
      setAggregate(ds, 0, rows);
      printBand(s.header);
    }
    const int levels = int(s.groupHeaders.size());
    QList<QString> groupValue(levels);
    QList<int> groupStart(levels, 0);
    auto closeGroups = [&](int downTo, int endRow) {
      for (int g = levels - 1; g >= downTo; --g) {
        if (Band* f = s.groupFooters.value(g)) {
          setAggregate(ds, groupStart[g], endRow);
          curRow_ = endRow - 1;
          printBand(f);
        }
      }
    };
    for (int r = 0; r < rows; ++r) {
      curDs_ = ds;
      curRow_ = r;  // the dataset's own cursor (and the grids showing it) stays where it is
      // Group changes, outer first.
      int changed = -1;
      QList<QString> values(levels);
      for (int g = 0; g < levels; ++g) {
        values[g] = evalCondition(s.groupHeaders[g]->band->condition);
        if (changed < 0 && (r == 0 || values[g] != groupValue[g])) changed = g;
      }
      if (changed >= 0) {
        if (r > 0) {
          closeGroups(changed, r);
          curRow_ = r;
        }
        for (int g = changed; g < levels; ++g) {
          groupValue[g] = values[g];
          groupStart[g] = r;
          setAggregate(ds, r, rows);
          printBand(s.groupHeaders[g]);
        }
      }
      line_ = r + 1;
      curRow_ = r;
      printBand(s.data, true);
      pageTo_ = r + 1;
      if (s.data->band->flags & lrf::BandNewPageAfter && r + 1 < rows) newPageFromBody();
    }
    if (rows > 0) closeGroups(0, rows);
    if (s.footer) {
      setAggregate(ds, 0, rows);
      curRow_ = std::max(0, rows - 1);
      printBand(s.footer);
    }
    inSection_ = false;
    curSection_ = nullptr;
  }

  QString evalText(const QString& text) {
    auto it = parsed_.find(text);
    if (it == parsed_.end()) it = parsed_.insert(text, expr::parseText(text));
    QString out;
    for (const expr::Segment& s : *it) {
      if (!s.expr && s.source.isEmpty()) {
        out += s.literal;
        continue;
      }
      const QVariant v = s.expr ? expr::eval(*s.expr, *this) : name(s.source);
      out += s.format.isEmpty() ? expr::toText(v) : expr::formatValue(v, s.format);
    }
    return out;
  }

  // A condition without brackets is an expression of its own.
  QString evalCondition(const QString& c) {
    if (c.contains(u'[')) return evalText(c);
    return evalText(u'[' + c + u']');
  }

  QString memoFormat(const lrf::Object& o) {
    const int cat = int((o.format >> 24) & 0xff), sub = int((o.format >> 16) & 0xff), dec = int((o.format >> 8) & 0xff);
    if (cat == 1) {
      if (sub == 4 && !o.formatStr.isEmpty()) return QStringLiteral("#N") + o.formatStr;
      if (dec > 0 && dec < 10) return QStringLiteral("#N0.") + QString(dec, u'0');
    }
    if (cat == 2 && sub == 4 && !o.formatStr.isEmpty()) return QStringLiteral("#D") + o.formatStr;
    return {};
  }

  struct Prepared {
    const lrf::Object* o;
    QString text;
    double height;  // px
    TextFit fit;    // the font the text is set in, so that it stays inside its box
  };

  // Evaluates the band's texts and works out its height (stretching where it may).
  double prepare(const Band* b, QList<Prepared>& out) {
    out.clear();
    const lrf::Object& band = *b->band;
    double h = band.rect.height();
    for (const lrf::Object* o : b->objects) {
      Prepared p{o, {}, o->rect.height(), {o->font, false}};
      if (o->kind == lrf::Object::Memo) {
        QString text = evalText(o->text);
        const QString fmt = memoFormat(*o);
        if (!fmt.isEmpty() && !o->text.contains(u' ') && o->text.startsWith(u'[')) {
          bool ok = false;
          expr::toNumber(text, &ok);
          if (ok) text = expr::formatValue(text, fmt);
        }
        p.text = text;
        const bool grows = (o->flags & lrf::TextStretch) && (band.flags & lrf::BandStretch) && o->angle == 0;
        if (o->angle == 0)
          p.fit = fitText(text, o->font, pxToPtX(o->rect.width()) - 2 * pxToPtX(o->gapX),
                          pxToPtY(o->rect.height()) - 2 * pxToPtY(o->gapY), o->flags & lrf::TextWordWrap, grows);
        if (grows) {
          const double wPt = pxToPtX(o->rect.width()) - 2 * pxToPtX(o->gapX);
          const double need = ptToPxY(textHeight(text, p.fit.font, wPt, o->flags & lrf::TextWordWrap,
                                                 p.fit.wrapAnywhere)) + 2 * o->gapY + 1;
          p.height = std::max(o->rect.height(), need);
        }
      }
      h = std::max(h, o->rect.top() - band.rect.top() + p.height);
      out.append(p);
    }
    if (!(band.flags & lrf::BandStretch)) return band.rect.height();
    // Texts that reach down to the band's bottom grow with it, so that a row's frames line up.
    const double bottom = band.rect.top() + band.rect.height();
    for (Prepared& p : out)
      if (p.o->kind == lrf::Object::Memo && std::fabs(p.o->rect.top() + p.o->rect.height() - bottom) < 0.5)
        p.height = std::max(p.height, h - (p.o->rect.top() - band.rect.top()));
    return h;
  }

  void place(const QList<Prepared>& prepared, const lrf::Object& band, double y, double bandHeight) {
    for (const Prepared& p : prepared) {
      const lrf::Object& o = *p.o;
      Item it;
      const double top = y + (o.rect.top() - band.rect.top());
      double h = p.height;
      if (!(band.flags & lrf::BandStretch)) h = std::min(h, std::max(0.0, bandHeight - (o.rect.top() - band.rect.top())));
      if (o.kind == lrf::Object::Line) h = o.rect.height();
      it.rect = QRectF(pxToPtX(o.rect.left()), pxToPtY(top), pxToPtX(o.rect.width()), pxToPtY(h));
      it.fill = o.fill;
      it.frameColor = o.frameColor;
      it.frameWidth = o.frameWidth * 72.0 / lrf::kPxPerInchX;
      it.frameStyle = o.frameStyle;
      it.borders = o.frameBorders;
      switch (o.kind) {
        case lrf::Object::Memo:
          it.kind = Item::Memo;
          it.text = p.text;
          it.font = p.fit.font;
          it.align = o.halign | o.valign;
          it.wrap = o.flags & lrf::TextWordWrap;
          it.wrapAnywhere = p.fit.wrapAnywhere;
          it.angle = o.angle;
          it.gapX = pxToPtX(o.gapX);
          it.gapY = pxToPtY(o.gapY);
          break;
        case lrf::Object::Line:
          it.kind = Item::Line;
          break;
        case lrf::Object::Picture:
          it.kind = Item::Picture;
          it.image = o.image;
          it.pictureFlags = o.flags;
          break;
        case lrf::Object::Band:
          continue;
      }
      curPage_->items.append(it);
    }
  }

  void printBand(const Band* b, bool body = false, int depth = 0) {
    if (!b || depth > 8) return;
    QList<Prepared> prepared;
    double h = prepare(b, prepared);
    if (y_ + h > limit_ && pageHasBody_) {
      newPageFromBody();
      h = prepare(b, prepared);  // page numbers may have changed
    }
    place(prepared, *b->band, y_, h);
    y_ += h;
    if (body) pageHasBody_ = true;
    if (b->child) printBand(b->child, body, depth + 1);
  }

  void newPageFromBody() {
    finishPage(false);
    newPage();
    // The section's header again when it asks for it.
    if (inSection_ && curSection_ && curSection_->header && (curSection_->header->band->flags & lrf::BandRepeatHeader))
      printBand(curSection_->header);
  }

  void newPage() {
    if (doc_->pages_.size() >= kMaxPages)
      throw Error(QStringLiteral("A(z) „%1” jelentés túl hosszú (több mint %2 oldal).").arg(templateName()).arg(kMaxPages));
    const lrf::Page& pg = *def_->page;
    FinishedPage fp;
    const QSizeF px = pg.sizePx();
    fp.size = QSizeF(pxToPtX(px.width()), pxToPtY(px.height()));
    doc_->pages_.append(fp);
    curPage_ = &doc_->pages_.last();
    ++pageNo_;
    firstOfTemplatePage_ = (pageNo_ == 1) || !pageStarted_;
    pageStarted_ = true;
    y_ = pg.marginTop;
    const double footer = def_->pageFooter ? def_->pageFooter->band->rect.height() : 0;
    limit_ = px.height() - pg.marginBottom - footer;
    if (limit_ < y_ + 10) limit_ = px.height();  // a footer or margins that leave no room: use the paper
    pageHasBody_ = false;
    pageFrom_ = pageTo_;
    if (def_->pageHeader && (pageNo_ > 1 || (def_->pageHeader->band->flags & lrf::BandOnFirstPage)))
      printBand(def_->pageHeader);
  }

  void finishPage(bool last) {
    if (!curPage_ || !def_->pageFooter) return;
    const int flags = def_->pageFooter->band->flags;
    if (last && pageNo_ > 1 && !(flags & lrf::BandOnLastPage)) return;
    if (pageNo_ == 1 && !(flags & lrf::BandOnFirstPage) && !last) return;
    const lrf::Page& pg = *def_->page;
    const double footerH = def_->pageFooter->band->rect.height();
    Dataset* saveDs = curDs_;
    const int saveRow = curRow_;
    setAggregate(pageDs_, pageFrom_, pageTo_);
    QList<Prepared> prepared;
    const double h = prepare(def_->pageFooter, prepared);
    const double y = pg.sizePx().height() - pg.marginBottom - footerH;
    place(prepared, *def_->pageFooter->band, std::max(y, y_), h);
    curDs_ = saveDs;
    curRow_ = saveRow;
  }

  const lrf::Template& t_;
  DatasetLinks links_;
  Variables vars_;
  Dataset* defaultDs_ = nullptr;
  QList<PageDef> defs_;
  QHash<QString, QList<expr::Segment>> parsed_;
  QStringList warnings_;

  std::shared_ptr<ReportDocument> doc_;
  const PageDef* def_ = nullptr;
  FinishedPage* curPage_ = nullptr;
  const Section* curSection_ = nullptr;
  bool inSection_ = false;
  bool pageStarted_ = false;
  bool firstOfTemplatePage_ = true;
  bool pageHasBody_ = false;
  double y_ = 0, limit_ = 0;
  int pageNo_ = 0, totalPages_ = 0, line_ = 0;
  Dataset* curDs_ = nullptr;
  int curRow_ = 0;
  Dataset* aggDs_ = nullptr;
  int aggFrom_ = 0, aggTo_ = 0;
  Dataset* pageDs_ = nullptr;
  int pageFrom_ = 0, pageTo_ = 0;
};

std::shared_ptr<ReportDocument> buildReport(const lrf::Template& t, const DatasetLinks& links, const Variables& vars) {
  forgetMeasuredTexts();
  Builder b(t, links, vars);
  return b.run();
}

}  // namespace vp::print
