// The five one-page layouts and the QR code of the container label.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <qrencode.h>

#include "app/screens.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "db/errors.h"
#include "printing/layouts.h"
#include "printing/paintkit.h"

namespace vp::print {

namespace {

const QColor kBand(0xd9, 0xd9, 0xd9);
// Long enough to serve as a signature line in the 62 mm and 82 mm boxes, where it is drawn
// centred.
const QString kDots = QStringLiteral("....................................................");

// A run of text pieces, some of them field values in bold, flowed into a box line by line; a piece "\n"
// breaks the line.
struct Piece {
  // A line break is recognised only when "\n" is the whole piece; a newline inside a longer text
  // is not looked for.
  QString text;
  // Besides the weight, this gives the piece 1.2 mm of air on each side in flow().
  bool bold = false;
};

// The widest explicit line of the pieces at `pt`, in mm.
double widestLine(MmPainter& m, double pt, const QList<Piece>& pieces) {
  // cx is the running width of the current line and widest the largest value it has reached. A
  // "\n" piece restarts cx but leaves widest alone.
  double widest = 0, cx = 0;
  for (const Piece& pc : pieces) {
    if (pc.text == u"\n") {
      cx = 0;
      continue;
    }
    m.font(pt, pc.bold);
    // The 2.4 mm is twice the 1.2 mm of air that flow() puts around a bold piece. flow() drops the
    // left half at the start of a line, so there the estimate is 1.2 mm on the large side.
    cx += m.width(pc.text) + (pc.bold ? 2.4 : 0);
    widest = std::max(widest, cx);
  }
  return widest;
}

// Returns the y of the line after the last one drawn. The size is settled first for all pieces
// together, in steps of 0.25 point: a 10.5 point text is measured at most ten more times before it
// reaches 8. Words wrap if a line is still too wide at that size, or if a single explicit line
// would otherwise pass the box.
double flow(MmPainter& m, double x, double y, double w, double pt, const QList<Piece>& pieces, double lineGap = 1.2) {
  // A smaller type rather than a broken line, down to 8 points.
  while (pt > 8 && widestLine(m, pt, pieces) > w) pt -= 0.25;
  double cx = x;
  double cy = y;
  m.font(pt);
  // Taken from the regular type at the final size, so the line pitch shrinks with the type and
  // bold pieces do not change it.
  const double lh = m.lineHeight() * lineGap;
  for (const Piece& pc : pieces) {
    if (pc.text == u"\n") {
      cx = x;
      cy += lh;
      continue;
    }
    m.font(pt, pc.bold);
    // A bold piece that opens a line gets no air on its left, so it stays flush with x.
    if (pc.bold && cx > x) cx += 1.2;  // a field keeps a little air on both sides
    // Word by word, so that long sentences wrap inside the box.
    const QStringList words = pc.text.split(u' ');
    // split() removes the blanks, so each word but the last gets one back. "abc " becomes "abc "
    // and an empty word, which is skipped; a leading blank becomes a word of one blank and is
    // drawn as a gap.
    for (int i = 0; i < words.size(); ++i) {
      QString word = words[i];
      if (i + 1 < words.size()) word += u' ';
      if (word.isEmpty()) continue;
      // The trailing blank is left out of the measure, so a word that just fits is not pushed to
      // the next line by it.
      const double ww = m.width(word.trimmed());
      // The test cx > x keeps a word that is wider than the box from leaving an empty line above
      // it; such a word is drawn from x and runs past the edge.
      if (cx > x && cx + ww > x + w) {
        cx = x;
        cy += lh;
      }
      // textAt() gives back the x where the text ended, and the next word starts there.
      cx = m.textAt(cx, cy, word);
    }
    if (pc.bold) cx += 1.2;
  }
  return cy + lh;
}

// Caption then value (bold) on one line; without a width the value keeps to one line up to the
// frame's right edge (a longer one is set smaller).
constexpr double kValueRight = 194;
constexpr double kRowPitch = 7.5;  // the rows of caption and value are 7.5–8 mm apart: a wrapped value stays in its row
// The caption is set in regular type and the value in bold, and the font is left bold at `pt`. The
// caption is not measured, so valueX has to leave room for it.
void pair(MmPainter& m, double x, double valueX, double y, const QString& caption, const QString& value,
          double pt = 11, double valueWidth = 0) {
  m.font(pt);
  m.textAt(x, y, caption);
  m.font(pt, true);
  // With a width the value may wrap inside a box of 7.5 - 0.8 = 6.7 mm, which ends before the next
  // row starts. Without one the box is a single line high and reaches from valueX to kValueRight.
  if (valueWidth > 0)
    m.text(valueX, y, valueWidth, kRowPitch - 0.8, value, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  else
    m.text(valueX, y, kValueRight - valueX, m.lineHeight(), value, Qt::AlignLeft | Qt::AlignTop);
}

// A caption followed by a dotted line up to `right`.
void dotted(MmPainter& m, double x, double y, const QString& caption, double right, double pt = 10) {
  m.font(pt);
  double end = m.textAt(x, y, caption);
  QString dots;
  const double dw = m.width(QStringLiteral("."));
  // The rest of the line is divided by the width of one dot and rounded down, so the dots end at
  // or before `right`: 60 mm left at 0.9 mm a dot gives 66. A caption that reaches `right` or
  // passes it still gets three dots.
  const int n = std::max(3, int((right - end) / dw));
  dots.fill(u'.', n);
  m.textAt(end, y, dots);
}

}  // namespace

// A missing setting and one made of blanks both fall back to the built-in address, because the
// value is trimmed before the test.
QString siteAddress() {
  const QString a = Settings::current().site.value(QStringLiteral("site"), QStringLiteral("address")).trimmed();
  return a.isEmpty() ? QStringLiteral("3994 Tornavés, Vágóhíd utca 1.") : a;
}

// ---------------------------------------------------------------------------------------------------
// Form11: the live-animal acceptance tag

Form11& Form11::instance() {
  // Built at the first call and kept for the whole run. A static pointer, unlike a static object,
  // has no destructor run at exit, when a widget would outlive the QApplication. The other forms
  // do the same.
  static Form11* f = new Form11;
  return *f;
}

// The fields added here are the ones paintPage() reads by name through text(), so a field has to
// be added here before the page can use it.
Form11::Form11() : Layout(QStringLiteral("Form11")) {
  documentTitle_ = QStringLiteral("Élőállat átvételi bárca");
  addField(Bervagas, QStringLiteral("BÉRVÁGÁS"))->setHidden(true);
  for (const char* n : {Leiras, Kod, Nev, Cim, Integrator, Sorszam, Orvosi, Erkezes, Ora, Darab, Box, Rendszam})
    addField(QString::fromLatin1(n));
  // The captions of these two rows are fields themselves, so their wording can be changed without
  // touching paintPage().
  addField(SorszamFelirat, QStringLiteral("Sorszám:"));
  addField(OrvosiFelirat, QStringLiteral("Orvosi igazolás:"));
}

// Everything stands at fixed millimetres inside a frame from 12 to 198 across and from 12 to 285
// down. Sections do not push each other, so a row added to one needs the positions after it moved
// by hand.
void Form11::paintPage(QPainter& p) const {
  MmPainter m(p);
  const double L = 12, T = 12, W = 186, H = 273;
  m.rect(L, T, W, H, 0.6);
  m.font(20, true);
  m.text(L + 4, T + 4, 140, 14, QStringLiteral("Élőállat átvételi BÁRCA"), Qt::AlignCenter);
  m.rect(158, T + 5, 36, 12, 0.4);
  // The stamp's frame is drawn in any case; the text inside it depends on the field having a
  // value.
  if (!text(Bervagas).isEmpty()) {
    m.font(13, true, false, true);
    m.text(158, T + 5, 36, 12, text(Bervagas), Qt::AlignCenter);
  }
  m.line(L, 33, L + W, 33, 0.4);

  double y = 37;
  m.font(11);
  // The end of the caption is the start of the value, which lets one line mix regular and bold
  // type.
  double x = m.textAt(16, y, QStringLiteral("Állat faja: "));
  m.font(11, true, true);
  m.textAt(x, y, QStringLiteral("SERTÉS"));
  m.font(11);
  x = m.textAt(80, y, QStringLiteral("Állatok leírása: "));
  m.font(11, true);
  m.text(x, y, 194 - x, 9, text(Leiras), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

  auto band = [&](double by, const QString& title) {
    m.rect(L, by, W, 8, 0.3, kBand);
    m.font(12, true);
    m.text(L, by, W, 8, title, Qt::AlignCenter);
  };
  band(47, QStringLiteral("Beszállító adatok"));
  y = 58;
  const double vx = 72;
  pair(m, 18, vx, y, QStringLiteral("Beszállító kódja: "), text(Kod));
  // The name, address and integrator may wrap within 120 mm, from 72 to 192, inside the frame at
  // 198. The rows stand at 58, 66, 74 and 82, so the last one ends at 88.7, before the next band
  // at 91.
  pair(m, 18, vx, y += 8, QStringLiteral("Beszállító neve: "), text(Nev), 11, 120);
  pair(m, 18, vx, y += 8, QStringLiteral("Beszállító címe: "), text(Cim), 11, 120);
  pair(m, 18, vx, y += 8, QStringLiteral("Integrátor: "), text(Integrator), 11, 120);

  band(91, QStringLiteral("Szállítmány adatok"));
  y = 102;
  pair(m, 18, vx, y, text(SorszamFelirat), text(Sorszam));
  // The row's height is taken whether or not the medical certificate is printed, so the arrival
  // stays at 118 and the rows below it do not move.
  y += 8;
  // One visible field of the two is enough to print the row.
  if (fieldVisible(OrvosiFelirat) || fieldVisible(Orvosi)) pair(m, 18, vx, y, text(OrvosiFelirat), text(Orvosi));
  pair(m, 18, vx, y += 8, QStringLiteral("Érkezés ideje: "), text(Erkezes));
  // The hour goes on the arrival row, to the right of the date, so y is not advanced.
  if (!text(Ora).isEmpty()) {
    m.font(11, true);
    m.textAt(120, y, text(Ora));
  }
  pair(m, 18, vx, y += 8, QStringLiteral("Darabszám: "), text(Darab));
  pair(m, 18, vx, y += 8, QStringLiteral("Box-szám: "), text(Box), 11, 120);
  pair(m, 18, vx, y += 8, QStringLiteral("Rendszám:"), text(Rendszam));
  m.font(11);
  m.textAt(18, y += 8, QStringLiteral("Átlagos testf. hőfok:"));
  m.textAt(vx, y, QStringLiteral("........... °C"));
  m.line(L, 163, L + W, 163, 0.4);

  m.font(11);
  m.textAt(18, 168, QStringLiteral("I. sz. vizsgálat ideje: ......................................"));
  m.textAt(18, 176, QStringLiteral("Vizsgálat eredménye: ...................................."));
  m.font(10);
  m.text(130, 180, 62, 6, kDots, Qt::AlignCenter);
  m.text(130, 185, 62, 6, QStringLiteral("Vizsgáló aláírása"), Qt::AlignCenter);

  // The table of the further inspections, filled in by hand.
  const QList<double> cols{30, 30, 36, 22, 36, 28};
  // heads is indexed by the column number of cols, so both lists need the same length.
  const QStringList heads{QStringLiteral("Vizsgálat száma:"), QStringLiteral("Vizsgálat ideje"),
                          QStringLiteral("Eredménye:"),       QStringLiteral("Élő db:"),
                          QStringLiteral("Ebből levágott db:"), QStringLiteral("Aláírás:")};
  const QStringList rows{QStringLiteral("II. számú"), QStringLiteral("III. számú"), QStringLiteral("IV. számú"),
                         QStringLiteral("V. számú"),  QStringLiteral("VI. számú"),  QStringLiteral("VII. számú")};
  // The column widths add up to 182 mm, so the table runs from 14 to 196 and keeps 2 mm from the
  // frame on both sides. Its height is 11 + 6 * 10.5 = 74 mm, which ends it at 270, above the line
  // at 274.
  const double tx = 14, ty = 196, hh = 11, rh = 10.5;
  double cx = tx;
  // Drawn column by column. The heading's font is set anew in each pass because the row names of
  // the first column change it; the cells of the other columns stay empty.
  for (int c = 0; c < cols.size(); ++c) {
    m.rect(cx, ty, cols[c], hh, 0.3, kBand);
    m.font(9, true);
    m.text(cx + 1, ty, cols[c] - 2, hh, heads[c], Qt::AlignCenter | Qt::TextWordWrap);
    for (int r = 0; r < rows.size(); ++r) {
      m.rect(cx, ty + hh + r * rh, cols[c], rh, 0.3);
      if (c == 0) {
        m.font(10);
        m.text(cx + 2, ty + hh + r * rh, cols[c] - 2, rh, rows[r]);
      }
    }
    cx += cols[c];
  }
  m.line(L, 274, L + W, 274, 0.4);
  m.font(9);
  m.text(L, 275, W, 8, QStringLiteral("Mirtavo Kft. – ") + siteAddress(), Qt::AlignCenter);
}

// ---------------------------------------------------------------------------------------------------
// Form6: the commercial document of by-products

Form6& Form6::instance() {
  static Form6* f = new Form6;
  return *f;
}

Form6::Form6() : Layout(QStringLiteral("Form6")) {
  documentTitle_ = QStringLiteral("Kereskedelmi okmány");
  printDialog_ = true;
  // Moves the left edge from 15 to 20 mm. The right edge stays at 195, so a larger margin narrows
  // the text instead of shifting the page.
  leftMarginMm_ = 5;
  for (const char* n : {Datum, Megnevezes, Kategoria, Pont, Allatfaj, Mennyiseg, AtadoNev, AtadoCim, Tenyeszetkod,
                        Szallito, SzallitoNyilv, Rendszam, Atvevo, AtvevoNyilv, Ev, Honap, Nap})
    addField(QString::fromLatin1(n));
  addField(Korlatozas1)->setHidden(true);
  addField(Korlatozas2)->setHidden(true);
}

// The two lines form one quoted sentence: the opening quote is in this one and the closing quote
// in restrictedLine2(), so they belong together.
QString Form6::restrictedLine1() {
  return QStringLiteral("\" az afrikai sertéspestis szempontjából II. típusú korlátozás alatt álló területről "
                        "származó ");
}
QString Form6::restrictedLine2() { return QStringLiteral(" mellékterméket tartalmaz! \""); }

// Text and visibility are switched together. paintPage() decides by the texts whether to draw the
// notice, so emptying them is what takes the box off the page.
void Form6::setRestricted(bool on) {
  setField(Korlatozas1, on ? restrictedLine1() : QString());
  setField(Korlatozas2, on ? restrictedLine2() : QString());
  setFieldVisible(Korlatozas1, on);
  setFieldVisible(Korlatozas2, on);
}

void Form6::paintPage(QPainter& p) const {
  MmPainter m(p);
  const double L = 15 + leftMarginMm_, R = 195;
  m.font(9, false, true);
  m.text(L, 10, R - L, 6, QStringLiteral("3. melléklet a 45/2012. (V.8.) VM rendelethez"), Qt::AlignRight | Qt::AlignVCenter);
  m.font(13, true);
  m.text(L, 18, R - L, 7, QStringLiteral("Kereskedelmi okmány állati melléktermékek és származtatott termékek"),
         Qt::AlignCenter);
  m.text(L, 25, R - L, 7, QStringLiteral("Magyarországon belül történő szállításhoz"), Qt::AlignCenter);

  const double step = 6.3;
  double y = 37;
  // Prints one caption and value and moves y on. A value that would pass the right edge wraps in a
  // box two rows high and costs two steps, 12.6 mm instead of 6.3, so all that follows moves down.
  auto line = [&](const QString& caption, const QString& value) {
    m.font(10);
    double x = m.textAt(L, y, caption);
    // Captions that end in a colon carry no blank of their own, so the gap before the value is
    // added here.
    if (caption.endsWith(u':')) x += 1.5;
    m.font(10, true);
    if (x + m.width(value) > R) {
      m.text(x, y, R - x, step * 2, value, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
      y += step;
    } else {
      m.textAt(x, y, value);
    }
    y += step;
  };
  dotted(m, L, y, QStringLiteral("Iktatási szám: "), 120);
  y += step * 1.4;
  line(QStringLiteral("1. Az elszállítás időpontja: "), text(Datum));
  line(QStringLiteral("2. A melléktermék megnevezése:"), text(Megnevezes));
  // The explicit break makes two lines, and the type shrinks if a long value would not fit. The
  // result of flow() is not used: y moves by two steps whatever happens, so more than two lines
  // would run into item 4.
  flow(m, L, y, R - L, 10,
       {{QStringLiteral("3. A melléktermék besorolása: ")}, {text(Kategoria), true},
        {QStringLiteral("kategória, az 1069/2009/EK európai parlamenti és tanácsi")}, {QStringLiteral("\n")},
        {QStringLiteral("rendelet 10.  cikke   ")}, {text(Pont), true}, {QStringLiteral("pontja szerint.")}},
       1.0);
  y += step * 2;
  line(QStringLiteral("4. Állatfaj: "), text(Allatfaj));
  dotted(m, L + 4, y, QStringLiteral("4.1. Elhullott állatok esetén azok száma: "), R);
  y += step;
  dotted(m, L + 4, y, QStringLiteral("4.2. Szarvasmarha, juh vagy kecske hulla esetén ENAR szám(ok): "), R);
  y += step;
  line(QStringLiteral("5. A melléktermék mennyisége térfogatban, tömegben vagy csomagok számában: "), text(Mennyiseg));
  line(QStringLiteral("6. A melléktermék származási helye, átadó (állattartó) neve, címe: "), text(AtadoNev));
  // The address continues item 6 on a row of its own, indented by 8 mm and without wrapping.
  m.font(10, true);
  m.text(L + 8, y, R - L - 8, step, text(AtadoCim), Qt::AlignLeft | Qt::AlignTop);
  y += step;
  line(QStringLiteral("6.1. Átadó nyilvántartási száma vagy ENAR tenyészetkódja: "), text(Tenyeszetkod));
  line(QStringLiteral("7. A szállító neve, címe: "), text(Szallito));
  line(QStringLiteral("7.1. Szállító nyilvántartási száma: "), text(SzallitoNyilv));
  line(QStringLiteral("7.2. A szállító jármű rendszáma: "), text(Rendszam));
  line(QStringLiteral("8. Átvevő (címzett) neve, címe: "), text(Atvevo));
  line(QStringLiteral("8.1. Az átvevő nyilvántartási száma: "), text(AtvevoNyilv));
  m.font(10);
  m.textAt(L, y, QStringLiteral("9. Származtatott termék esetén:"));
  y += step;
  for (const QString& s : {QStringLiteral("A feldolgozás jellege és módszerei:"), QStringLiteral("Árukód (KN-kód):"),
                           QStringLiteral("Tételszám:"), QStringLiteral("Konténer azonosítója:"),
                           QStringLiteral("Csomagolás típusa:"), QStringLiteral("Csomagok száma:")}) {
    dotted(m, L + 8, y, s + u' ', R);
    y += step;
  }
  dotted(m, L, y, QStringLiteral("10. Az áru rendeltetési helyen történő átvételének időpontja: "), R);
  y += step * 1.6;

  // The restricted-area notice.
  if (!text(Korlatozas1).isEmpty() || !text(Korlatozas2).isEmpty()) {
    m.rect(L, y, R - L, 14, 0.6);
    m.font(10, true);
    m.text(L + 2, y + 1, R - L - 4, 6, text(Korlatozas1), Qt::AlignCenter);
    m.text(L + 2, y + 7, R - L - 4, 6, text(Korlatozas2), Qt::AlignCenter);
  }
  // Added with or without the notice, so the date and the signatures keep their place. The box
  // takes 14 mm of it and 4 mm are air.
  y += 18;

  m.font(10);
  double x = m.textAt(L, y, QStringLiteral("Kelt: Tornavés, "));
  // The units are narrow UTF-8 literals with accents, hence fromUtf8(). The font changes twice in
  // each pass, bold for the value and regular for the unit, while x carries on along the line.
  for (auto [f, unit] : {std::pair{Ev, " (év) "}, std::pair{Honap, " (hónap) "}, std::pair{Nap, " (nap)"}}) {
    m.font(10, true);
    x = m.textAt(x, y, text(f));
    m.font(10);
    x = m.textAt(x, y, QString::fromUtf8(unit));
  }
  y += 16;
  const double cw = (R - L) / 3;
  const QStringList who{QStringLiteral("átadó (termelő)"), QStringLiteral("szállító"), QStringLiteral("átvevő (címzett)")};
  for (int i = 0; i < 3; ++i) {
    m.font(10);
    m.text(L + i * cw, y, cw, 5, QStringLiteral("..................................."), Qt::AlignCenter);
    m.text(L + i * cw, y + 5, cw, 5, who[i], Qt::AlignCenter);
  }
  // The closing note starts at 255 or lower. With no wrapped value y + 14 comes to 248.8, so 255
  // applies; each wrapped value adds 6.3, and from the first one (255.1) the note moves down with
  // the text.
  y = std::max(y + 14, 255.0);
  m.line(L, y - 1.5, R, y - 1.5, 0.2);
  m.font(7.5);
  for (const QString& s :
       {QStringLiteral("Ez az okmány 3 példányban (egy eredeti és két másolat) készület, melyeket két évig meg kell őrizni."),
        QStringLiteral("Az eredeti példány a rendeltetési helyig kíséri a szállítmányt, a 2. példányt az átadó őrzi meg, a 3. példány a "),
        QStringLiteral("szállítónál marad."),
        QStringLiteral("1. és 2. kategóriába tartozó anyagok és ezek származtatott termékei, valamint ún. feldolgozott állati fehérje esetén"),
        QStringLiteral("az átvevő (címzett) az átadónak (termelőnek) az átvételtől számított 8 napon belül visszajuttatja az eredeti kereskedelmi"),
        QStringLiteral("okmány másolatát, az áláírásával igazolva és feltüntetve rajta az átvétel időpontját.")}) {
    m.textAt(L, y, s);
    y += 3.6;
  }
}

// ---------------------------------------------------------------------------------------------------
// Form38: the weighbridge ticket

Form38& Form38::instance() {
  static Form38* f = new Form38;
  return *f;
}

Form38::Form38() : Layout(QStringLiteral("Form38")) {
  documentTitle_ = QStringLiteral("Mérlegjegy");
  printDialog_ = true;
  for (const char* n : {Cegnev, Cim, Tenyeszetkod, SzallitoCim, SzallitoNyilv, AtvevoCim, AtvevoNyilv, Rendszam,
                        Bejovo, Mennyiseg, Kimeno, Ev, Honap, Nap})
    addField(QString::fromLatin1(n));
}

void Form38::paintPage(QPainter& p) const {
  MmPainter m(p);
  const double L = 20, R = 190;
  m.font(30, true);
  m.text(L, 14, R - L, 16, QStringLiteral("MÉRLEGJEGY"), Qt::AlignCenter);
  m.rect(L, 34, R - L, 10, 0.3, kBand);
  m.font(13, true);
  m.text(L, 34, R - L, 10, QStringLiteral("Mirtavo Kft. Tornavés"), Qt::AlignCenter);

  double y = 50;
  const double vx = L + 58;
  // Draws one framed group and moves y below it. The frame's height follows from the number of
  // rows: three rows give 9 + 22.5 + 2 = 33.5 mm, and the next group starts 4 mm further down.
  auto block = [&](const QString& title, const QList<std::pair<QString, const char*>>& rows) {
    const double h = 9 + rows.size() * 7.5 + 2;
    m.rect(L, y, R - L, h, 0.4);
    m.font(11, true);
    m.textAt(L + 3, y + 2, title);
    double ry = y + 9.5;
    for (const auto& [caption, f] : rows) {
      // The width is given because the default right edge of pair(), 194, lies outside this frame.
      // Here values end at 188, 2 mm inside it.
      pair(m, L + 8, vx, ry, caption, text(f), 11, R - 2 - vx);
      ry += 7.5;
    }
    y += h + 4;
  };
  block(QStringLiteral("Származási hely"), {{QStringLiteral("Cégnév:"), Cegnev}, {QStringLiteral("Cím:"), Cim},
                                            {QStringLiteral("Tenyészetkód:"), Tenyeszetkod}});
  block(QStringLiteral("Szállító adatai"),
        {{QStringLiteral("Cím:"), SzallitoCim}, {QStringLiteral("Nyilvántartási szám:"), SzallitoNyilv}});
  block(QStringLiteral("Átvevő adatai"),
        {{QStringLiteral("Cím:"), AtvevoCim}, {QStringLiteral("Nyilvántartási szám:"), AtvevoNyilv}});
  block(QStringLiteral("Szállító jármű adatai"), {{QStringLiteral("Rendszám:"), Rendszam}});
  block(QStringLiteral("Súlyadatok"), {{QStringLiteral("Bejövő súly:"), Bejovo},
                                       {QStringLiteral("Felrakodott mennyiség:"), Mennyiseg},
                                       {QStringLiteral("Kimenő súly:"), Kimeno}});
  // The five groups together end at 207.5, which puts the date at 213.5 and the signatures at
  // 237.5.
  y += 6;
  m.font(11);
  double x = m.textAt(L, y, QStringLiteral("Kelt: Tornavés, "));
  for (auto [f, unit] : {std::pair{Ev, ".  (év) "}, std::pair{Honap, ".  (hónap) "}, std::pair{Nap, ".  (nap)"}}) {
    m.font(11, true);
    x = m.textAt(x, y, text(f));
    m.font(11);
    x = m.textAt(x, y, QString::fromUtf8(unit));
  }
  y += 24;
  m.font(11);
  m.text(L, y, 70, 5, QStringLiteral("..................................."), Qt::AlignCenter);
  m.text(L, y + 5.5, 70, 5, QStringLiteral("átadó"), Qt::AlignCenter);
  m.text(R - 70, y, 70, 5, QStringLiteral("..................................."), Qt::AlignCenter);
  m.text(R - 70, y + 5.5, 70, 5, QStringLiteral("átvevő"), Qt::AlignCenter);
}

// ---------------------------------------------------------------------------------------------------
// Form13: the vehicle washing certificate

Form13& Form13::instance() {
  static Form13* f = new Form13;
  return *f;
}

Form13::Form13() : Layout(QStringLiteral("Form13")) {
  documentTitle_ = QStringLiteral("Gépjármű fertőtlenítési igazolás");
  // These lists have to hold the eight names that paintPage() asks for literally, from RLLabel17
  // to RLLabel47. Each language has its own pair of fields, the plate and then the licence.
  for (const QString& n : platesFields() + licenceFields()) addField(n);
  addField(Datum);
}

void Form13::paintPage(QPainter& p) const {
  MmPainter m(p);
  const double L = 18, R = 192;
  m.font(16, true);
  m.text(L, 12, R - L, 10, QStringLiteral("Mirtavo Kft. Gépjármű fertőtlenítési Igazolás"), Qt::AlignCenter);
  const QString nl = QStringLiteral("\n");
  struct Block {
    QString heading;
    QList<Piece> body;
  };
  // Built again at each painting, so the pieces hold the current field values. The nl pieces fix
  // the lines; flow() prefers a smaller type to breaking them elsewhere.
  const QList<Block> blocks{
      {QStringLiteral("Fertőtlenítés igazolása"),
       {{QStringLiteral("Igazolom, hogy a(z) ")}, {text("RLLabel17"), true}, {QStringLiteral("forgalmi rendszámú, ")},
        {text("RLLabel19"), true}, {QStringLiteral("számú")}, {nl},
        {QStringLiteral("állatszállítási engedéllyel rendelkező gépjármű fertőtlenítése a 87/2003. (VII. 24.) FVM "
                        "rendelet előírásainak ")},
        {nl}, {QStringLiteral("megfelelően történt.")}}},
      {QStringLiteral("Certificate of desinfection"),
       {{QStringLiteral("I certify, that truck with ")}, {text("RLLabel24"), true},
        {QStringLiteral("registration number")}, {nl},
        {QStringLiteral(" and the licence for animal transport No ")}, {text("RLLabel27"), true}, {nl},
        {QStringLiteral("was disinfected in accordance with the provisions off Hungarian Council Regulation (FVM) No. "
                        "87/2003 (VII. 24.)")}}},
      {QStringLiteral("Certificato di disinfettazione"),
       {{QStringLiteral("Certifico, che la ")}, {text("RLLabel34"), true}, {QStringLiteral("num targa, ")},
        {text("RLLabel36"), true}, {QStringLiteral("numero di")}, {nl},
        {QStringLiteral("permesso per transportare animai vivi la disinfettazione dell camion con la legge di 87/2003 "
                        "(VII. 24.) stato fatto.")}}},
      {QStringLiteral("Swiadectwo Dezynfekcji"),
       {{QStringLiteral("Oswiadczam, íz samochód o num. rejestr")}, {text("RLLabel45"), true},
        {QStringLiteral("posiadajacy lisencje na")}, {nl}, {QStringLiteral("przewóz zwierzat zywych o. num")},
        {text("RLLabel47"), true}, {QStringLiteral("zostal zdezynfekowany zgodnie z przepisami ")}, {nl},
        {QStringLiteral("rozporzadzenia FVM nr. 87/2003. (VII. 24.)")}}},
  };
  double y = 28;
  for (const Block& b : blocks) {
    const double h = 42;
    m.rect(L, y, R - L, h, 0.5);
    m.rect(L, y, R - L, 8, 0.5, kBand);
    m.font(12, true);
    m.text(L, y, R - L, 8, b.heading, Qt::AlignCenter);
    // The size is chosen for each block by its own longest line, so the four languages may come
    // out in different sizes. The text starts 4 mm below the heading band.
    flow(m, L + 4, y + 12, R - L - 8, 10.5, b.body, 1.35);
    // A fixed pitch of 47 mm puts the blocks at 28, 75, 122 and 169, whatever the length of their
    // texts.
    y += h + 5;
  }
  y += 2;
  m.font(11);
  m.textAt(L, y, QStringLiteral("A mosás elvégzését, eredményét "));
  m.textAt(L, y + 6, QStringLiteral("és a vegyszerfogyást ellenőriztem: "));
  m.text(110, y + 6, 82, 5, kDots, Qt::AlignCenter);
  m.text(110, y + 12, 82, 5, QStringLiteral("A vágóhíd képviseletében"), Qt::AlignCenter);
  y += 26;
  double x = m.textAt(L, y, QStringLiteral("Kelt:  Tornavés, "));
  m.font(11, true);
  m.textAt(x, y, text(Datum));
  m.font(11);
  y += 14;
  m.text(110, y, 82, 5, kDots, Qt::AlignCenter);
  m.text(110, y + 6, 82, 5, QStringLiteral("Fertőtlenítést végző"), Qt::AlignCenter);
  m.font(12, true);
  m.text(60, y + 2, 30, 8, QStringLiteral("P.H."), Qt::AlignCenter);
}

// ---------------------------------------------------------------------------------------------------
// Form45: the container label

Form45& Form45::instance() {
  static Form45* f = new Form45;
  return *f;
}

Form45::Form45() : Layout(QStringLiteral("Form45")) {
  documentTitle_ = QStringLiteral("Tárolócímke");
  printDialog_ = true;
  previewFullScreen_ = true;
  for (const char* n : {Tartalom, Kezdes, Lezaras, Eltarthato, Napok, Sorszam, Mennyiseg}) addField(QString::fromLatin1(n));
}

void Form45::loadPicture(const QString& file) {
  QImage img;
  // Loaded into a local image first, so a file that cannot be read throws and leaves the earlier
  // picture in place.
  if (!img.load(file))
    throw FileError(QStringLiteral("A(z) „%1” kép nem olvasható.").arg(QDir::toNativeSeparators(file)),
                    QStringLiteral("QImage::load failed"));
  picture_ = img;
}

void Form45::paintPage(QPainter& p) const {
  MmPainter m(p);
  const double L = 15, R = 195, T = 15, B = 178;
  m.rect(L, T, R - L, B - T, 0.6);
  m.rect(L, T, R - L, 26, 0.4, kBand);
  m.font(28, true);
  m.text(L, T + 1, R - L, 14, QStringLiteral("Mirtavo Kft."), Qt::AlignCenter);
  m.font(14, true);
  m.text(L, T + 15, R - L, 9, QStringLiteral("Melléktermék feldolgozás"), Qt::AlignCenter);

  const double cy = T + 26, ch = 24, cw = (R - L) / 4;
  const QStringList caps{QStringLiteral("Tartalom"), QStringLiteral("Kezdés dátuma"), QStringLiteral("Lezárás dátuma"),
                         QStringLiteral("Eltartható")};
  // Matched with caps by position, so a column has to be added or moved in both lists, and in the
  // count and width of the cells.
  const QList<const char*> vals{Tartalom, Kezdes, Lezaras, Eltarthato};
  for (int i = 0; i < 4; ++i) {
    m.rect(L + i * cw, cy, cw, ch, 0.4);
    m.font(11, true);
    m.text(L + i * cw, cy + 1, cw, 7, caps[i], Qt::AlignCenter);
    m.font(13, false, true);
    m.text(L + i * cw + 1, cy + 8, cw - 2, ch - 9, text(vals[i]), Qt::AlignCenter | Qt::TextWordWrap);
  }
  double y = cy + ch + 5;
  m.font(12, true);
  m.textAt(L + 4, y, QStringLiteral("Tartalmazza a következő vágási napok "));
  m.textAt(L + 4, y + 6.5, QStringLiteral("'Tartalom' részben feltüntetett melléktermékeit!"));
  y += 16;
  m.font(11, true);
  // The list of days starts 2 mm after its caption and wraps in a box 16 mm high; the lower part
  // begins 19 mm below the same y.
  const double dx = m.textAt(L + 4, y, QStringLiteral("Dátum:")) + 2;
  m.font(11);
  m.text(dx, y, R - 4 - dx, 16, text(Napok), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

  // by comes to 105 and bh to 73. This part has three columns: 62 mm for the serial, 62 mm for the
  // quantity and the remaining 56 mm for the picture.
  const double by = y + 19, bh = B - by;
  m.line(L, by, R, by, 0.4);
  m.rect(L, by, 62, bh, 0.4);
  m.font(12, true);
  m.text(L, by + 2, 62, 7, QStringLiteral("Sorszám"), Qt::AlignCenter);
  // The serial as large as its cell allows.
  double serialPt = 54;
  // width() measures in the current font, so the font is set before the first test and again at
  // each step. The size falls by 2 points until the serial fits in 58 mm, the cell less 2 mm on
  // each side, or reaches 12; the last font set is the one it is drawn in.
  m.font(serialPt, true);
  while (serialPt > 12 && m.width(text(Sorszam)) > 58) m.font(serialPt -= 2, true);
  m.text(L, by + 9, 62, bh - 10, text(Sorszam), Qt::AlignCenter);
  m.font(12, true);
  m.text(L + 62, by + 2, 62, 7, QStringLiteral("Mennyiség:"), Qt::AlignCenter);
  m.font(36, true);
  m.text(L + 62, by + 10, 62, 22, text(Mennyiseg), Qt::AlignCenter);
  m.font(12);
  m.text(L + 62, by + 33, 62, 7, QStringLiteral("köteg/darab."), Qt::AlignCenter);
  if (!picture_.isNull()) {
    // The largest square that leaves 3 mm on each side: min(67, 50) = 50 mm, centred in its column
    // at x 142 and y 116.5.
    const double side = std::min(bh - 6, R - (L + 124) - 6);
    p.save();
    // Without smoothing the enlarged pixels keep hard edges, which the modules of a QR code need.
    // save() and restore() confine the setting to this picture.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m.image(L + 124 + (R - L - 124 - side) / 2, by + (bh - side) / 2, side, side, picture_);
    p.restore();
  }
  m.font(7);
  m.text(L, B + 1, R - L, 4, QStringLiteral("Mirtavo Kft. – Vezérlőpult, bélfeldolgozás"), Qt::AlignRight | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------------
// QR code

QImage qrImage(const QString& text, int module) {
  // Plain ASCII takes the library's short way; other text goes through an input object that can
  // carry the encoding mark. Both paths leave `code` null on failure and meet in one check. The
  // caller gets an image with the quiet zone included.
  const QByteArray utf8 = text.toUtf8();
  QRcode* code = nullptr;
  bool ascii = true;
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
  // for ASCII.
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    // Version 0 lets the library pick the smallest symbol that holds the text, and level H is the
    // strongest error correction, at the price of a larger symbol.
    code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_H);
  } else if (QRinput* input = QRinput_new2(0, QR_ECLEVEL_H)) {
    // Accented text is marked as UTF-8 (ECI 26), so that readers do not have to guess its encoding.
    if (QRinput_appendECIheader(input, 26) == 0 &&
        QRinput_append(input, QR_MODE_8, int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData())) == 0)
      code = QRcode_encodeInput(input);
    // The input remains ours after encoding, so it is freed here whether or not a code was made.
    QRinput_free(input);
  }
  // Reached also when the text is too long for the largest symbol at this level.
  if (!code) throw Error(QStringLiteral("A QR-kód nem készíthető el ebből a szövegből."), QStringLiteral("QRcode_encodeString8bit failed"));
  // The QR standard asks for a light border of four modules. `side` is in pixels: a symbol of 21
  // modules at 4 pixels each gives (21 + 8) * 4 = 116.
  const int n = code->width, quiet = 4, side = (n + 2 * quiet) * module;
  QImage img(side, side, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  // With a pen, drawRect() would draw an outline that makes each module a pixel larger and lets it
  // spill into its neighbours.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // data holds one byte per module, row after row; the lowest bit says dark, and the other bits
  // are masked off.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (code->data[y * n + x] & 1) p.drawRect((x + quiet) * module, (y + quiet) * module, module, module);
  // The painter has to let go of the image before it is returned.
  p.end();
  QRcode_free(code);
  return img;
}

void saveQrBitmap(const QString& text, const QString& path, int module) {
  const QImage img = qrImage(text, module);
  // The format is named outright, so the file is a BMP whatever the extension of the path. A text
  // that cannot be encoded has already thrown in qrImage(), before any file is touched.
  if (!img.save(path, "BMP"))
    throw FileError(QStringLiteral("A(z) „%1” fájl nem írható.").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("QImage::save BMP failed"));
}

}  // namespace vp::print

// Hands over functions rather than objects, so a form is built when its instance() is first
// called. The widget given out is the same one that other callers of instance() fill in, so it
// must not be deleted by whoever receives it.
void vp::registerPrintingScreens() {
  using namespace vp::print;
  registerLongLived(QStringLiteral("Form6"), [] { return static_cast<QWidget*>(&Form6::instance()); });
  registerLongLived(QStringLiteral("Form11"), [] { return static_cast<QWidget*>(&Form11::instance()); });
  registerLongLived(QStringLiteral("Form13"), [] { return static_cast<QWidget*>(&Form13::instance()); });
  registerLongLived(QStringLiteral("Form38"), [] { return static_cast<QWidget*>(&Form38::instance()); });
  registerLongLived(QStringLiteral("Form45"), [] { return static_cast<QWidget*>(&Form45::instance()); });
}
