/*
 * Turns the column names and aliases of SQL results into Hungarian captions and shows them in
 * table headers. columnCaption normalises a name, looks it up in a fixed table, then tries it as
 * an aggregate of a known column, and otherwise gives it back unchanged. CaptionHeader asks for
 * the caption whenever it measures or paints a section, so the model keeps its raw names and code
 * that reads them is not affected. useCaptions puts such a header in place of a grid's own, and
 * useFlatCaptions also switches it to its own plain painting.
 */
#include "app/captions.h"

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace vp {

namespace {

// Column or alias (lower case, no blanks) → caption. Names the statements give that are already
// captions ("Dátum", "Összesen") need no entry.
const QHash<QString, QString>& captionTable() {
  // Built on the first call and shared afterwards. Lookups go through key(), so an entry written
  // with a capital, a blank or a backtick would never be found. An entry for a bare column also
  // serves its aggregates.
  static const QHash<QString, QString> t = {
      // deliveries and slaughter
      {QStringLiteral("id"), QStringLiteral("Azonosító")},
      {QStringLiteral("datum"), QStringLiteral("Dátum")},
      {QStringLiteral("ora"), QStringLiteral("Óra")},
      {QStringLiteral("tenyeszet"), QStringLiteral("Tenyészet")},
      {QStringLiteral("tenyeszto"), QStringLiteral("Tenyésztő")},
      {QStringLiteral("cim"), QStringLiteral("Cím")},
      {QStringLiteral("rendszam"), QStringLiteral("Rendszám")},
      {QStringLiteral("pot"), QStringLiteral("Pótkocsi")},
      {QStringLiteral("db"), QStringLiteral("Db")},
      {QStringLiteral("bervagas"), QStringLiteral("Bérvágás")},
      {QStringLiteral("kod"), QStringLiteral("Kód")},
      {QStringLiteral("sorsz_intra"), QStringLiteral("Sorszám/INTRA")},
      {QStringLiteral("sorintra"), QStringLiteral("Azonosító")},
      {QStringLiteral("szallas"), QStringLiteral("Szállás")},
      {QStringLiteral("integrator"), QStringLiteral("Integrátor")},
      {QStringLiteral("levagott"), QStringLiteral("Levágva")},
      {QStringLiteral("orszag"), QStringLiteral("Ország")},
      {QStringLiteral("ht"), QStringLiteral("Háztáji")},
      {QStringLiteral("kg"), QStringLiteral("Kg")},
      {QStringLiteral("megye"), QStringLiteral("Megye")},
      {QStringLiteral("fert"), QStringLiteral("Fertőzött")},
      {QStringLiteral("tkod"), QStringLiteral("Tenyészetkód")},
      {QStringLiteral("bizt"), QStringLiteral("Bizonylat")},
      {QStringLiteral("okod"), QStringLiteral("Országkód")},
      {QStringLiteral("kitkod"), QStringLiteral("Kiindulási kód")},
      {QStringLiteral("kidatum"), QStringLiteral("Kiszállítás dátuma")},
      {QStringLiteral("impszall"), QStringLiteral("Import szállítólevél")},
      {QStringLiteral("nemjel"), QStringLiteral("Nem jelentett")},
      {QStringLiteral("intrakabo"), QStringLiteral("Intra sorszám")},
      {QStringLiteral("asp"), QStringLiteral("ASP")},
      {QStringLiteral("szallito"), QStringLiteral("Szállító")},
      {QStringLiteral("szallszla"), QStringLiteral("Számlaszám")},
      {QStringLiteral("szallosszeg"), QStringLiteral("Számla összeg")},
      {QStringLiteral("sumosszeg"), QStringLiteral("Összes számla összeg")},
      {QStringLiteral("bdatum"), QStringLiteral("Beszállítás dátuma")},
      {QStringLiteral("sorszam"), QStringLiteral("Sorszám")},
      {QStringLiteral("beszallito"), QStringLiteral("Beszállító")},
      {QStringLiteral("helyseg"), QStringLiteral("Helység")},
      {QStringLiteral("ktenyeszto"), QStringLiteral("Tenyésztő")},
      {QStringLiteral("kcim"), QStringLiteral("Cím")},
      {QStringLiteral("kdb"), QStringLiteral("Db")},
      {QStringLiteral("hkod"), QStringLiteral("Kód")},
      {QStringLiteral("htenyeszto"), QStringLiteral("Tenyésztő")},
      {QStringLiteral("hcim"), QStringLiteral("Cím")},
      {QStringLiteral("hdb"), QStringLiteral("Db")},
      {QStringLiteral("hbervagas"), QStringLiteral("Bérvágás")},
      {QStringLiteral("leiras"), QStringLiteral("Leírás")},
      {QStringLiteral("osszesdb"), QStringLiteral("Összes db")},
      {QStringLiteral("osszesdbb"), QStringLiteral("Összes db")},
      {QStringLiteral("osszesen"), QStringLiteral("Összesen")},
      {QStringLiteral("ossz"), QStringLiteral("Összesen")},
      {QStringLiteral("beerkezes"), QStringLiteral("Beérkezések")},
      {QStringLiteral("beerkezess"), QStringLiteral("Beérkezések")},
      {QStringLiteral("beszallitas"), QStringLiteral("Beszállítások")},
      {QStringLiteral("beszallitottdb"), QStringLiteral("Beszállított db")},
      {QStringLiteral("bedb"), QStringLiteral("Beszállított db")},
      {QStringLiteral("bedatum"), QStringLiteral("Beszállítás dátuma")},
      {QStringLiteral("kidb"), QStringLiteral("Kiadott db")},
      {QStringLiteral("kiadott"), QStringLiteral("Kiadott")},
      {QStringLiteral("keszlet"), QStringLiteral("Készlet")},
      {QStringLiteral("teteldb"), QStringLiteral("Tételek")},
      {QStringLiteral("napivagas"), QStringLiteral("Napi vágás")},
      {QStringLiteral("napivagass"), QStringLiteral("Napi vágás")},
      {QStringLiteral("honap"), QStringLiteral("Hónap")},
      {QStringLiteral("ev"), QStringLiteral("Év")},
      {QStringLiteral("nap"), QStringLiteral("Nap")},
      // by-products
      {QStringLiteral("kategoria"), QStringLiteral("Kategória")},
      {QStringLiteral("suly"), QStringLiteral("Súly")},
      {QStringLiteral("osszkg"), QStringLiteral("Összes kg")},
      {QStringLiteral("osszm"), QStringLiteral("Összes méter")},
      {QStringLiteral("ossz_suly"), QStringLiteral("Összes súly")},
      {QStringLiteral("tonna"), QStringLiteral("Tonna")},
      // gate logs
      {QStringLiteral("nev"), QStringLiteral("Név")},
      {QStringLiteral("erkezes"), QStringLiteral("Érkezés")},
      {QStringLiteral("tavozas"), QStringLiteral("Távozás")},
      {QStringLiteral("ceg"), QStringLiteral("Cég")},
      // stunning checks
      {QStringLiteral("frekvencia"), QStringLiteral("Frekvencia (Hz)")},
      {QStringLiteral("feszultseg"), QStringLiteral("Feszültség (V)")},
      {QStringLiteral("aramer"), QStringLiteral("Áramerősség (A)")},
      {QStringLiteral("fenyhang"), QStringLiteral("Fény- és hangjelzés")},
      {QStringLiteral("kabmertek"), QStringLiteral("Kábítás mértéke")},
      // casings
      {QStringLiteral("sor"), QStringLiteral("Következő sorszám")},
      {QStringLiteral("kdatum"), QStringLiteral("Kiadás dátuma")},
      {QStringLiteral("tartalom"), QStringLiteral("Tartalom")},
      {QStringLiteral("tarolo"), QStringLiteral("Tároló")},
      {QStringLiteral("lezarva"), QStringLiteral("Lezárva")},
      {QStringLiteral("fogyaszthato"), QStringLiteral("Fogyasztható")},
      {QStringLiteral("cimzett"), QStringLiteral("Címzett")},
      {QStringLiteral("keszito"), QStringLiteral("Készítő")},
      {QStringLiteral("gyarto"), QStringLiteral("Gyártó")},
      {QStringLiteral("gyartazon"), QStringLiteral("Gyártó azonosító")},
      {QStringLiteral("tdatum"), QStringLiteral("Vágási nap")},
      {QStringLiteral("vneve"), QStringLiteral("Vevő")},
      {QStringLiteral("szamlaszam"), QStringLiteral("Számlaszám")},
      {QStringLiteral("megnev"), QStringLiteral("Megnevezés")},
      {QStringLiteral("mennyiseg"), QStringLiteral("Mennyiség")},
      {QStringLiteral("meter"), QStringLiteral("Méter")},
      {QStringLiteral("min"), QStringLiteral("Első")},
      {QStringLiteral("max"), QStringLiteral("Utolsó")},
      {QStringLiteral("tetel"), QStringLiteral("Tételek")},
      // maintenance
      {QStringLiteral("hiba"), QStringLiteral("Hiba")},
      {QStringLiteral("ldatum"), QStringLiteral("Javítás dátuma")},
      {QStringLiteral("eltelt"), QStringLiteral("Eltelt napok")},
      {QStringLiteral("muvelet"), QStringLiteral("Elvégzett munka")},
      // messenger and users
      {QStringLiteral("time"), QStringLiteral("Idő")},
      {QStringLiteral("sender"), QStringLiteral("Feladó")},
      {QStringLiteral("delim"), QStringLiteral("")},
      {QStringLiteral("receiver"), QStringLiteral("Címzett")},
      {QStringLiteral("message"), QStringLiteral("Üzenet")},
      {QStringLiteral("user"), QStringLiteral("Felhasználó")},
      {QStringLiteral("active"), QStringLiteral("Aktív")},
      {QStringLiteral("level"), QStringLiteral("Szint")},
      // counts
      {QStringLiteral("count(*)"), QStringLiteral("Darab")},
  };
  return t;
}

// Makes spellings of one expression equal: "COUNT( * )" becomes "count(*)". Blanks between words
// go too, so "AS SIGNED" ends up as "assigned", the form the aggregate pattern expects.
QString key(const QString& name) {
  QString k = name.toLower();
  k.remove(u' ');
  k.remove(u'`');
  return k;
}

// The caption with its first letter lowered, for "Összes db" out of "Db".
QString lowered(const QString& caption) {
  // The second letter decides: "ASP" has a capital there and stays, while "Db" becomes "db".
  if (caption.size() > 1 && caption.at(1).isUpper()) return caption;  // an acronym ("ASP")
  return caption.isEmpty() ? caption : caption.at(0).toLower() + caption.mid(1);
}

// A header that shows the caption of each column instead of the name the model gives.
class CaptionHeader : public QHeaderView {
 public:
  explicit CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("vpCaptionHeader"));
  }

  // Read from the model on each call, so a new query's columns get their captions without any
  // update here. Empty while the header has no model.
  QString caption(int logical) const {
    if (!model()) return {};
    return columnCaption(model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
  }

  // The padding enters sectionSizeFromContents only once flat_ is set, so the geometry is worked
  // out again after the fields are in place.
  void setFlat(const QColor& ground, const QColor& line) {
    flat_ = true;
    ground_ = ground;
    line_ = line;
    updateGeometries();
  }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override {
    // The base call fills in the model's raw name, so the caption has to be set after it.
    QHeaderView::initStyleOptionForIndex(option, logical);
    option->text = caption(logical);
  }
  QSize sectionSizeFromContents(int logical) const override {
    QSize base = QHeaderView::sectionSizeFromContents(logical);
    if (!model()) return base;
    const QFontMetrics fm(font());
    const QString raw = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    // The base size was measured for the raw name, so only the difference in text width is added.
    // With a base of 52, a raw name 40 wide and a caption 65 wide, the section asks for 77; a
    // shorter caption makes it narrower. The height is left alone.
    base.rwidth() += fm.horizontalAdvance(caption(logical)) - fm.horizontalAdvance(raw);
    // A flat section's title has 3 pixels of room on each side and 2 above and below, and its line.
    if (flat_) base += QSize(kPadX * 2 + 1, kPadY * 2 + 1);
    return base;
  }
  // Without flat colours the base class paints, and it takes the caption from
  // initStyleOptionForIndex. With them, ground, lines, arrow and label are drawn here one by one.
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    if (!flat_) {
      QHeaderView::paintSection(painter, rect, logical);
      return;
    }
    if (!rect.isValid()) return;
    // The pen is changed below, and the same painter goes on to the next section, so its state is
    // put back at the end.
    painter->save();
    painter->fillRect(rect, ground_);
    painter->setPen(line_);
    // Each section draws only its right and bottom edge; the left one comes from its neighbour,
    // which keeps the lines one pixel wide.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    QStyleOptionHeader opt;
    // General header state first, then what belongs to this section, so that the second call has
    // the last word on text and sort arrow.
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logical);
    // The extra pixel on the right and at the bottom is the line's. A section 100 by 20 at the
    // origin leaves the label x from 3 to 95 and y from 2 to 16, that is 93 by 15.
    opt.rect = rect.adjusted(kPadX, kPadY, -kPadX - 1, -kPadY - 1);
    if (opt.sortIndicator != QStyleOptionHeader::None) {
      // The arrow at the right end, inside the line, the title beside it.
      const int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize, &opt, this);
      QStyleOptionHeader mark = opt;
      // With a right edge at 99 and an arrow 12 wide, the arrow covers 87 to 98 and pixel 99 stays
      // free for the line. The height is one less for the bottom line.
      mark.rect = QRect(rect.right() - arrow, rect.top(), arrow, rect.height() - 1);
      style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &mark, painter, this);
      // Ends the title 3 pixels before the arrow, at 84 in the same example, so that a long
      // caption does not run under it.
      opt.rect.setRight(mark.rect.left() - kPadX);
    }
    // Only the label is drawn through the style, not the whole section, so the style's background
    // does not cover the ground filled above.
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();
  }

 private:
  // Used for both the size asked for and the label's rectangle, which must agree: together with
  // the line they take 7 pixels of width and 5 of height.
  static constexpr int kPadX = 3;
  static constexpr int kPadY = 2;
  bool flat_ = false;
  QColor ground_;
  QColor line_;
};

}  // namespace

// Expects a name as the statement gives it. Anything not recognised comes back as it was, not in
// its normalised form, so "Összesen" keeps its capital and a blank inside an alias survives.
QString columnCaption(const QString& name) {
  const auto& t = captionTable();
  const QString k = key(name);
  // The whole name goes first, so an entry such as "count(*)" wins over the aggregate rule below.
  if (auto it = t.constFind(k); it != t.constEnd()) return *it;
  // Aggregates of a column: SUM(x), CAST(SUM(x) AS SIGNED), COUNT(x).
  static const QRegularExpression agg(
      QStringLiteral("^(?:cast\\()?(sum|count|min|max|avg)\\(([a-z_0-9.*]+)\\)(?:assigned\\)|asdecimal\\(.*\\)\\))?$"));
  // "CAST(SUM(b.db) AS SIGNED)" arrives as "cast(sum(b.db)assigned)" and gives sum and b.db; the
  // qualifier is cut, db is found as "Db", and the caption is "Összes db". A DECIMAL cast matches
  // with its size in brackets. Expressions inside the aggregate, such as a*b+c, do not match and
  // keep their name.
  if (const auto m = agg.match(k); m.hasMatch()) {
    QString col = m.captured(2);
    if (const int dot = int(col.indexOf(u'.')); dot >= 0) col = col.mid(dot + 1);
    const QString fn = m.captured(1);
    // A column without an entry stands for itself, in its normalised lower case.
    const QString inner = t.value(col, col);
    // The counted column goes in brackets: COUNT(rendszam) gives "Darab (rendszám)", COUNT(asp)
    // gives "Darab (ASP)".
    if (fn == u"count") return col == u"*" ? QStringLiteral("Darab") : QStringLiteral("Darab (") + lowered(inner) + u')';
    if (fn == u"sum") return QStringLiteral("Összes ") + lowered(inner);
    if (fn == u"min") return QStringLiteral("Legkisebb ") + lowered(inner);
    if (fn == u"max") return QStringLiteral("Legnagyobb ") + lowered(inner);
    // Only avg is left, as the pattern admits no other function.
    return QStringLiteral("Átlagos ") + lowered(inner);
  }
  return name;
}

void useCaptions(QTableView* grid) {
  if (!grid) return;
  QHeaderView* old = grid->horizontalHeader();
  // A second call changes nothing, so widths the user has set since the first one are kept.
  if (dynamic_cast<CaptionHeader*>(old)) return;
  auto* h = new CaptionHeader(grid);
  // The old header's settings carry over, its column widths included.
  h->setFont(old->font());
  h->setHighlightSections(old->highlightSections());
  h->setDefaultAlignment(old->defaultAlignment());
  h->setStretchLastSection(old->stretchLastSection());
  h->setSectionsClickable(old->sectionsClickable());
  h->setMinimumSectionSize(old->minimumSectionSize());
  h->setDefaultSectionSize(old->defaultSectionSize());
  // isHidden tells whether the header was hidden on purpose; isVisible would also be false for a
  // grid that has not been shown yet.
  h->setVisible(!old->isHidden());
  h->setSortIndicatorShown(old->isSortIndicatorShown());
  // Collected now because the old header is gone after the swap, and applied later because the new
  // one has no sections until the grid gives it the model.
  QList<int> widths;
  QList<QHeaderView::ResizeMode> modes;
  QList<bool> hidden;
  for (int c = 0; c < old->count(); ++c) {
    widths << old->sectionSize(c);
    modes << old->sectionResizeMode(c);
    hidden << old->isSectionHidden(c);
  }
  grid->setHorizontalHeader(h);  // deletes the old header
  // Bounded by both counts, so a header that comes up with fewer sections is not indexed past its
  // end.
  for (int c = 0; c < int(widths.size()) && c < h->count(); ++c) {
    h->setSectionResizeMode(c, modes[c]);
    // Stretched and content-sized sections work out their own width, so a saved width is put back
    // only for the two modes that keep one.
    if (modes[c] == QHeaderView::Interactive || modes[c] == QHeaderView::Fixed) h->resizeSection(c, widths[c]);
    h->setSectionHidden(c, hidden[c]);
  }
}

void useFlatCaptions(QTableView* grid, const QColor& ground, const QColor& line) {
  if (!grid) return;
  // Leaves an existing caption header in place, so calling this again only changes the colours.
  useCaptions(grid);
  if (auto* h = dynamic_cast<CaptionHeader*>(grid->horizontalHeader())) h->setFlat(ground, line);
}

// Gives the text the user reads above column c: the caption under a caption header, otherwise the
// model's own name, and an empty string without a model. The grid itself must not be null.
QString shownHeader(const QTableView* grid, int c) {
  if (auto* h = dynamic_cast<const CaptionHeader*>(grid->horizontalHeader())) return h->caption(c);
  return grid->model() ? grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

}  // namespace vp
