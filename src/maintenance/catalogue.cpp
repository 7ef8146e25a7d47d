/*
 * Keeps the fixed table of floor plan elements, finds an element by its code, and supplies the
 * status pictures. The table is built on the first call of catalogue and stays unchanged for the
 * rest of the run; findElement's index holds pointers into it and depends on that. Pictures take a
 * separate path: arrowPicture turns an element's arrow into a Picture, and picture renders the
 * matching SVG resource and keeps the result. The picture cache has no lock and holds pixmaps, so
 * it belongs to the GUI thread.
 */
#include "maintenance/catalogue.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside. The explicit
// call is needed when the resource is linked in from a static library; repeating it does no harm.
static void initMaintenanceResources() { Q_INIT_RESOURCE(maintenance); }

namespace vp::maintenance {

namespace {
using K = Kind;
using A = Arrow;

// The values are passed in the order of Element's members. A member added in the middle of Element
// has to be added at the same place here.
Element el(const char* code, const char* name, K kind, A arrow, const char* widget, const char* text, int x, int y,
           bool hidden = false) {
  return Element{QString::fromUtf8(code), QString::fromUtf8(name), kind, arrow, QString::fromUtf8(widget),
                 QString::fromUtf8(text), x, y, hidden};
}
}  // namespace

// Codes must stay unique, because findElement keeps the later of two equal ones. They are also
// stored with the tickets, so changing a code cuts the element off from its earlier tickets. The
// name of "TC" has to equal otherPlacesName, by which the fault reporter recognises it. The text
// may be shorter than the name, as for "XE".
const std::vector<Element>& catalogue() {
  // clang-format off
  static const std::vector<Element> elements = {
    el("1",   "Lepucolás eszközfertőtlenítő",             K::Numbered, A::Left,  "A",  "1",   190, 160),
    el("1B",  "Lepucolás kézmosó",                        K::Numbered, A::Right, "AA", "1B",  290, 160),
    el("2",   "Leszalonnázás eszközfertőtlenítő",         K::Numbered, A::None,  "B",  "2",   390, 160),
    el("2B",  "Leszalonnázás kézmosó",                    K::Numbered, A::None,  "BB", "2B",  490, 160),
    el("3",   "Húsvizsgálat eszközfertőtlenítő",          K::Numbered, A::Up,    "C",  "3",   190, 250),
    el("3B",  "Húsvizsgálat kézmosó",                     K::Numbered, A::Down,  "CC", "3B",  290, 250),
    el("4",   "Hasítófűrész eszközfertőtlenítő",          K::Numbered, A::Left,  "D",  "4",   290, 205),
    el("5",   "Kuláré kivágás eszközfertőtlenítő",        K::Numbered, A::Right, "E",  "5",   390, 205),
    el("5B",  "Kuláré kivágás kézmosó",                   K::Numbered, A::Left,  "EE", "5B",  490, 205),
    el("6",   "Belsőség darabolás eszközfertőtlenítő",    K::Numbered, A::Up,    "F",  "6",   268, 438),
    el("6B",  "Belsőség darabolás kézmosó",               K::Numbered, A::Down,  "FF", "6B",  268, 468),
    el("7",   "Véreztetés eszközfertőtlenítő",            K::Numbered, A::Right, "G",  "7",    30, 165),
    el("7B",  "Véreztetés kézmosó",                       K::Numbered, A::Left,  "GG", "7B",   30, 205),
    el("8",   "Achilles, fülg. szem. eszközfertőtlenítő", K::Numbered, A::Right, "H",  "8",    30, 420),
    el("8B",  "Achilles, fülg. szem. kézmosó",            K::Numbered, A::Left,  "HH", "8B",   30, 450),
    el("9",   "Csizsmamosó",                              K::Numbered, A::Down,  "I",  "9",   300, 340),
    el("9B",  "Csizmamosó kézmosó",                       K::Numbered, A::Down,  "II", "9B",  400, 340),
    el("10",  "Késköszörű tiszta eszközfertőtlenítő",     K::Numbered, A::Left,  "J",  "10",  390, 250, true),
    el("10B", "Késköszörű tiszta kézmosó",                K::Numbered, A::Right, "JJ", "10B", 490, 250),
    el("11",  "Hasítófűrész",                             K::Numbered, A::Down,  "K",  "11",  190, 205),
    el("55",  "Ládamosó kézmosó",                         K::Numbered, A::None,  "WZ", "55",  440, 440),
    el("XA",  "Testhűtő \"2\"",                           K::Area,     A::Left,  "Panel4",  "Testhűtő \"2\"",   588, 228),
    el("XB",  "Testhűtő \"1\"",                           K::Area,     A::Left,  "Panel5",  "Testhűtő \"1\"",   588, 128),
    el("XC",  "Szalonnahűtő",                             K::Area,     A::Left,  "Panel6",  "Szalonnahűtő",     588, 328),
    el("XD",  "Belsőség hűtő",                            K::Area,     A::Left,  "Panel7",  "Belsőség hűtő",    588, 408),
    el("XE",  "Fej, lábvég hűtő",                         K::Area,     A::Left,  "Panel8",  "Fej, lábvég h.",   788, 128),
    el("XF",  "Ládamosó",                                 K::Area,     A::Left,  "Panel9",  "Ládamosó",         440, 408),
    el("XG",  "Gyanúshús hűtő",                           K::Area,     A::Left,  "Panel10", "Gyanúshús hűtő",   788, 208),
    el("XH",  "Vágócsarnok",                              K::Area,     A::Left,  "Panel11", "Vágócsarnok",      180, 126),
    el("XI",  "Forrázó",                                  K::Area,     A::Left,  "Panel12", "Forrázó",           28, 258),
    el("XJ",  "Utókoppasztó",                             K::Area,     A::Left,  "Panel13", "Utókoppasztó",      28, 388),
    el("XK",  "Szúró",                                    K::Area,     A::Left,  "Panel14", "Szúró",             28, 128),
    el("XL",  "Bontó folyosó",                            K::Area,     A::Left,  "Panel15", "Bontó folyosó",    788, 288),
    el("XM",  "Árukiadó",                                 K::Area,     A::Left,  "Panel16", "Árukiadó",         788, 408),
    el("TA",  "Bélfeldolgozás",                           K::Area,     A::Left,  "Panel17", "Bélfeldolgozás",   268, 406),
    el("TB",  "Udvar, Kocsik",                            K::Area,     A::Left,  "Panel18", "Udvar, Kocsik",     28, 528),
    el("TC",  "Egyéb->",                                  K::Area,     A::Left,  "Panel19", "Egyéb->",          728,  28),
    el("IA",  "Főnök iroda",                              K::Office,   A::Left,  "IA",      "Főnök",             26,  48),
    el("IB",  "Iroda",                                    K::Office,   A::Left,  "IB",      "Iroda",            156,  48),
    el("IC",  "Minősítő",                                 K::Office,   A::Left,  "IC",      "Minősítő",         286,  48),
    el("IX",  "Orvosi",                                   K::Office,   A::Left,  "IX",      "Orvosi",           416,  48),
  };
  // clang-format on
  return elements;
}

const Element* findElement(const QString& code) {
  // Built once on the first call. The pointers stay valid because the vector is static and const,
  // so its elements never move.
  static const QHash<QString, const Element*> byCode = [] {
    QHash<QString, const Element*> h;
    for (const Element& e : catalogue()) h.insert(e.code, &e);
    return h;
  }();
  // Upper and lower case differ: "1B" is found, "1b" gives nullptr.
  return byCode.value(code, nullptr);
}

// Form50 compares names with this text to decide whether to offer the list of places, so it must
// match the catalogue entry exactly.
QString otherPlacesName() { return QStringLiteral("Egyéb->"); }

QPixmap picture(Picture p, int size) {
  // Drawn once per picture and size for the whole run.
  static QHash<quint64, QPixmap> cache;
  // The picture fills the upper 32 bits and the size the lower: Fault, with value 1, at size 24
  // gives 4294967296 + 24 = 4294967320. The size must not be negative, or its sign would spill
  // into the upper half.
  const quint64 key = (quint64(p) << 32) | quint64(size);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  // The resource has to be registered before the renderer opens its path.
  initMaintenanceResources();
  // Indexed by the value of Picture, so the order must follow the enum: Working is "apply", Fault
  // is "settings". A new enumerator needs its file name at the same position.
  static const char* const files[] = {"apply", "settings", "left", "right", "up", "down"};
  QPixmap pm;
  QSvgRenderer svg(QStringLiteral(":/maintenance/%1.svg").arg(QLatin1String(files[int(p)])));
  if (svg.isValid()) {
    pm = QPixmap(size, size);
    // A new pixmap has undefined content; without the fill, the parts the drawing leaves open
    // would show it.
    pm.fill(Qt::transparent);
    // The painter ends with this block, so the pixmap is finished before it goes into the cache.
    QPainter painter(&pm);
    svg.render(&painter);
  }
  cache.insert(key, pm);  // an empty picture when it could not be drawn: no picture, no error
  return pm;
}

// The switch has no default, which lets the compiler warn about an Arrow value added later.
Picture arrowPicture(Arrow a) {
  switch (a) {
    case Arrow::Left: return Picture::Left;
    case Arrow::Right: return Picture::Right;
    case Arrow::Up: return Picture::Up;
    case Arrow::Down: return Picture::Down;
    case Arrow::None: break;
  }
  // Reached for None, as on element "2": without an arrow the Working picture is returned.
  return Picture::Working;
}

}  // namespace vp::maintenance
