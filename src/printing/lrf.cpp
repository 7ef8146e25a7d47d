/*
 * Turns a LazReport XML template into a Template of pages and objects for the print engine. load
 * checks the file and passes its bytes to parse, which has readTree build a lower-cased element
 * tree and then looks values up in it by path. Small helpers convert the texts into colours, band
 * types, paper sizes and frames. Broken XML or a wrong root structure throws FileError, an
 * unsupported page or object is dropped with a warning, and an unusable single value usually falls
 * back to a default.
 */
#include "printing/lrf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

#include "db/errors.h"

namespace vp::print::lrf {

QSizeF Page::sizePx() const {
  // sizeMm is stored upright and the sides are swapped only here, so callers must not swap them
  // again. An A4 landscape page becomes 297 x 210 mm, and its width 297 / 25.4 = 11.69 inches
  // times kPxPerInchX.
  QSizeF mm = landscape ? QSizeF(sizeMm.height(), sizeMm.width()) : sizeMm;
  return {mm.width() / 25.4 * kPxPerInchX, mm.height() / 25.4 * kPxPerInchY};
}

namespace {

// The file as a tree of elements: name (lower case), its Value attribute, its children.
struct Node {
  QString name;
  QString value;
  // Separates Value="" from a missing attribute: str() returns the empty text for the first and
  // the fallback for the second.
  bool hasValue = false;
  // Children are held by pointer so that their addresses stay put when the vector grows; readTree
  // keeps raw pointers to open elements.
  std::vector<std::unique_ptr<Node>> children;

  // Returns the first match in file order. Stored names are lower case, so the name asked for must
  // be too.
  const Node* child(QStringView n) const {
    for (const auto& c : children)
      if (c->name == n) return c.get();
    return nullptr;
  }
  // A path such as "size/left".
  const Node* at(QStringView path) const {
    // Walks one level per path part and gives null at the first missing one, so callers can ask
    // for deep paths without checking the levels between.
    const Node* n = this;
    for (QStringView part : path.split(u'/')) {
      n = n->child(part);
      if (!n) return nullptr;
    }
    return n;
  }
  QString str(QStringView path, const QString& fallback = {}) const {
    const Node* n = at(path);
    return n && n->hasValue ? n->value : fallback;
  }
  bool has(QStringView path) const { return at(path) != nullptr; }
  // A missing, non-numeric or infinite value gives the fallback. The conversion expects a decimal
  // point, so "1,5" also falls back.
  double num(QStringView path, double fallback = 0) const {
    bool ok = false;
    const double v = str(path).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
  }
  // Text other than true, false, 1 or 0 gives the fallback, as does a missing element.
  bool flag(QStringView path, bool fallback = false) const {
    const QString s = str(path).trimmed().toLower();
    if (s == u"true" || s == u"1") return true;
    if (s == u"false" || s == u"0") return false;
    return fallback;
  }
  // The numbered children "prefix1", "prefix2" … in number order.
  QList<const Node*> numbered(const QString& prefix) const {
    // Sorting by the parsed number puts "page10" after "page2", which sorting by name would not.
    // Equal numbers such as "page1" and "page01" keep their file order because the sort is stable.
    QList<std::pair<int, const Node*>> items;
    for (const auto& c : children) {
      // Skips the bare prefix; a tail that is not a number, as in "pagecount", is dropped by the
      // conversion below.
      if (!c->name.startsWith(prefix) || c->name.size() == prefix.size()) continue;
      bool ok = false;
      const int n = QStringView(c->name).mid(prefix.size()).toInt(&ok);
      if (ok && n >= 0) items.append({n, c.get()});
    }
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first < b.first; });
    QList<const Node*> out;
    for (auto& i : items) out.append(i.second);
    return out;
  }
};

// Limits recursion when the tree is freed, since each node destroys its children. The stack
// includes the nameless root, so 64 nested elements pass and the 65th throws.
constexpr int kMaxDepth = 64;

// Builds the tree without recursion: the back of the stack is the element now open, a start tag
// adds a child to it and an end tag returns to its parent. The returned root is a nameless holder
// whose child is the document element. Text between tags is ignored; only Value attributes carry
// data.
std::unique_ptr<Node> readTree(const QByteArray& xml, const QString& path) {
  QXmlStreamReader r(xml);
  auto root = std::make_unique<Node>();
  std::vector<Node*> stack{root.get()};
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      if (int(stack.size()) > kMaxDepth)
        throw FileError(QStringLiteral("A(z) „%1” sablon túl mélyen egymásba ágyazott (%2. sor, %3. oszlop).")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(r.lineNumber())
                            .arg(r.columnNumber()));
      auto n = std::make_unique<Node>();
      // Lower-casing here makes the later lookups independent of the case used in the file.
      n->name = r.name().toString().toLower();
      const auto attrs = r.attributes();
      for (const auto& a : attrs) {
        if (a.name().compare(QLatin1String("value"), Qt::CaseInsensitive) == 0) {
          n->value = a.value().toString();
          n->hasValue = true;
        }
      }
      // The raw pointer must be taken before the move empties n; the parent then owns the node.
      Node* raw = n.get();
      stack.back()->children.push_back(std::move(n));
      stack.push_back(raw);
    } else if (t == QXmlStreamReader::EndElement) {
      if (stack.size() > 1) stack.pop_back();
    }
  }
  // atEnd is also true after a parse error, so this check is what tells a broken or cut-off file
  // from a finished one. No partial tree is returned.
  if (r.hasError())
    throw FileError(QStringLiteral("A(z) „%1” sablon hibás: XML hiba a(z) %2. sor %3. oszlopában (%4).")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(r.lineNumber())
                        .arg(r.columnNumber())
                        .arg(r.errorString()),
                    QStringLiteral("%1:%2:%3: %4").arg(path).arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString()));
  return root;
}

// Accepts a colour name or a number. An empty or unreadable text gives the fallback, but clNone
// gives an invalid QColor meaning no colour, so callers that need a real one must test isValid.
QColor color(const QString& s, const QColor& fallback) {
  static const QHash<QString, QColor> names{
      {"clblack", QColor(0, 0, 0)},       {"clmaroon", QColor(128, 0, 0)},    {"clgreen", QColor(0, 128, 0)},
      {"clolive", QColor(128, 128, 0)},   {"clnavy", QColor(0, 0, 128)},      {"clpurple", QColor(128, 0, 128)},
      {"clteal", QColor(0, 128, 128)},    {"clgray", QColor(128, 128, 128)},  {"clgrey", QColor(128, 128, 128)},
      {"clsilver", QColor(192, 192, 192)}, {"clred", QColor(255, 0, 0)},      {"cllime", QColor(0, 255, 0)},
      {"clyellow", QColor(255, 255, 0)},  {"clblue", QColor(0, 0, 255)},      {"clfuchsia", QColor(255, 0, 255)},
      {"claqua", QColor(0, 255, 255)},    {"clwhite", QColor(255, 255, 255)}, {"clltgray", QColor(192, 192, 192)},
      {"cldkgray", QColor(128, 128, 128)}, {"clmoneygreen", QColor(192, 220, 192)},
      {"clskyblue", QColor(166, 202, 240)}, {"clcream", QColor(255, 251, 240)}, {"clmedgray", QColor(160, 160, 164)},
      {"clwindow", QColor(255, 255, 255)}, {"clwindowtext", QColor(0, 0, 0)}, {"clbtnface", QColor(240, 240, 240)},
      {"cldefault", QColor(0, 0, 0)}};
  const QString t = s.trimmed().toLower();
  if (t.isEmpty()) return fallback;
  if (t == u"clnone") return QColor();
  if (auto it = names.find(t); it != names.end()) return *it;
  bool ok = false;
  qlonglong v = 0;
  // "$" and "0x" mark hexadecimal; anything else is read as decimal, so "$FF" and "255" are the
  // same colour.
  if (t.startsWith(u'$')) v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(u"0x")) v = t.mid(2).toLongLong(&ok, 16);
  else v = t.toLongLong(&ok, 10);
  if (!ok) return fallback;
  // For example, $80000005 has its top bit set and gives the fallback.
  if (v < 0 || (v & 0xff000000)) return fallback;  // system colours and the like
  // The lowest byte is red and the third is blue, the reverse of the usual RRGGBB: $0000FF is red
  // and $FF0000 is blue.
  return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

BandType bandType(const QString& s) {
  static const QHash<QString, BandType> types{
      {"btreporttitle", BandType::ReportTitle},   {"btpageheader", BandType::PageHeader},
      {"btmasterheader", BandType::MasterHeader}, {"btmasterdata", BandType::MasterData},
      {"btmasterfooter", BandType::MasterFooter}, {"btgroupheader", BandType::GroupHeader},
      {"btgroupfooter", BandType::GroupFooter},   {"btreportsummary", BandType::ReportSummary},
      {"btpagefooter", BandType::PageFooter},     {"btchild", BandType::Child}};
  // None stands for an unknown band type; parse then drops the band with a warning.
  return types.value(s.trimmed().toLower(), BandType::None);
}

// Gives the upright size in millimetres; orientation is applied later by Page::sizePx. An unknown
// code gives A4.
QSizeF paperSize(int code, const Node& page) {
  switch (code) {
    case 9: return {210, 297};
    case 8: return {297, 420};
    case 11: return {148, 210};
    case 1: return {215.9, 279.4};
    case 5: return {215.9, 355.6};
    case 256: {
      // Custom sizes count in tenths of a millimetre.
      const double w = page.num(u"width"), h = page.num(u"height");
      // A width of 1000 and height of 1500 give 100 x 150 mm. Both sides must lie strictly between
      // 10 and 2000 mm, otherwise the page becomes A4.
      if (w > 100 && h > 100 && w < 20000 && h < 20000) return {w / 10.0, h / 10.0};
      return {210, 297};
    }
    default: return {210, 297};
  }
}

void readFrames(const Node& n, Object& o) {
  o.frameColor = color(n.str(u"frames/framecolor"), Qt::black);
  // A frame named clNone still gets a drawable colour.
  if (!o.frameColor.isValid()) o.frameColor = Qt::black;
  bool ok = false;
  // Accepts a decimal comma, so "1,5" is 1.5 here, unlike in num(). An unreadable width becomes 1,
  // and a readable one is held to 0 to 20.
  const double w = n.str(u"frames/framewidth").trimmed().replace(u',', u'.').toDouble(&ok);
  o.frameWidth = ok && std::isfinite(w) ? std::clamp(w, 0.0, 20.0) : 1.0;
  const QString style = n.str(u"frames/framestyle").trimmed().toLower();
  // The longest names are tested first, because "dashdotdot" also contains "dashdot", "dash" and
  // "dot". An unrecognised style leaves the Object default.
  if (style.contains(u"dashdotdot")) o.frameStyle = Qt::DashDotDotLine;
  else if (style.contains(u"dashdot")) o.frameStyle = Qt::DashDotLine;
  else if (style.contains(u"dash")) o.frameStyle = Qt::DashLine;
  else if (style.contains(u"dot")) o.frameStyle = Qt::DotLine;
  else if (style.contains(u"double")) o.frameStyle = Qt::SolidLine;
  // The borders are a set written as text, so each is searched for on its own: "[frbLeft,frbTop]"
  // sets two bits.
  const QString b = n.str(u"frames/frameborders").toLower();
  if (b.contains(u"frbleft")) o.frameBorders |= BorderLeft;
  if (b.contains(u"frbtop")) o.frameBorders |= BorderTop;
  if (b.contains(u"frbright")) o.frameBorders |= BorderRight;
  if (b.contains(u"frbbottom")) o.frameBorders |= BorderBottom;
}

QString memoText(QString s) {
  // The pairs must go first, or the next step would turn "\r\n" into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  // Drops just one closing line break: "a\r\n" becomes "a", while "a\n\n" keeps one as a
  // deliberate empty line.
  if (s.endsWith(u'\n')) s.chop(1);
  return s;
}

}  // namespace

// Reads pages and their objects in number order. path is used only for messages and
// Template::path; no file is opened here.
Template parse(const QByteArray& xml, const QString& path) {
  const auto root = readTree(xml, path);
  Template t;
  t.path = path;
  const Node* lr = root->at(u"config/lazreport");
  if (!lr)
    throw FileError(QStringLiteral("A(z) „%1” nem LazReport sablon (hiányzik a CONFIG/LazReport elem).")
                        .arg(QDir::toNativeSeparators(path)));
  t.version = int(lr->num(u"version"));
  t.title = lr->str(u"title");
  const Node* pages = lr->child(u"pages");
  // A template without pages is not an error: the result has its title and version but an empty
  // page list.
  if (!pages) return t;
  t.doublePass = pages->flag(u"doublepass");
  for (const Node* pg : pages->numbered(QStringLiteral("page"))) {
    // A page that names no class is taken as an ordinary report page.
    const QString cls = pg->str(u"classname", QStringLiteral("TfrPageReport"));
    if (cls.compare(QLatin1String("TfrPageReport"), Qt::CaseInsensitive) != 0) {
      t.warnings << QStringLiteral("%1: a(z) %2 oldalfajta kimarad").arg(pg->name, cls);
      continue;
    }
    Page page;
    page.name = pg->str(u"name");
    page.sizeMm = paperSize(int(pg->num(u"pgsize", 9)), *pg);
    page.landscape = pg->str(u"orientation").trimmed().compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
    // A missing UseMargins element counts as on. When it is off, the margins keep the Page
    // defaults.
    const bool useMargins = !pg->has(u"usemargins") || pg->flag(u"usemargins", true);
    if (useMargins) {
      auto m = [&](QStringView k) { return std::clamp(pg->num(k), 0.0, 300.0); };
      page.marginLeft = m(u"margins/left");
      page.marginTop = m(u"margins/top");
      page.marginRight = m(u"margins/right");
      page.marginBottom = m(u"margins/bottom");
    }
    for (const Node* on : pg->numbered(QStringLiteral("object"))) {
      Object o;
      o.name = on->str(u"name");
      const QString cls2 = on->str(u"classname").trimmed().toLower();
      const QString typ = on->str(u"typ").trimmed().toLower();
      // Type gtBand makes a band whatever the class name says. For the other kinds the type counts
      // only when the class name is empty, so an unknown class is not mistaken for a memo.
      if (cls2 == u"tfrbandview" || typ == u"gtband") o.kind = Object::Band;
      else if (cls2 == u"tfrmemoview" || (cls2.isEmpty() && typ == u"gtmemo")) o.kind = Object::Memo;
      else if (cls2 == u"tfrlineview" || (cls2.isEmpty() && typ == u"gtline")) o.kind = Object::Line;
      else if (cls2 == u"tfrpictureview" || (cls2.isEmpty() && typ == u"gtpicture")) o.kind = Object::Picture;
      else {
        t.warnings << QStringLiteral("%1: a(z) %2 objektumfajtát a nyomtatás nem ismeri, kimarad")
                          .arg(o.name, on->str(u"classname", typ));
        continue;
      }
      // Hidden objects are left out without a warning, since the template asks for it.
      if (on->has(u"visible") && !on->flag(u"visible", true)) continue;
      // Positions may be negative but widths and heights may not; the limits keep absurd numbers
      // in a template out of the layout arithmetic.
      auto clampPx = [](double v) { return std::clamp(v, -5000.0, 50000.0); };
      o.rect = QRectF(clampPx(on->num(u"size/left")), clampPx(on->num(u"size/top")),
                      std::clamp(on->num(u"size/width"), 0.0, 50000.0), std::clamp(on->num(u"size/height"), 0.0, 50000.0));
      // Remembered apart from the value, because an explicit 0 and a missing element both read as
      // 0 but differ for page headers and footers below.
      o.flagsGiven = on->has(u"flags");
      o.flags = int(on->num(u"flags"));
      // A missing or clNone fill gives an invalid colour, meaning no fill.
      o.fill = color(on->str(u"fillcolor"), QColor());
      readFrames(*on, o);
      switch (o.kind) {
        case Object::Band:
          o.bandType = bandType(on->str(u"bandtype"));
          if (o.bandType == BandType::None) {
            t.warnings << QStringLiteral("%1: a(z) „%2” sávfajta nem támogatott, kimarad").arg(o.name, on->str(u"bandtype"));
            // Continues the object loop from inside the switch, so the band never reaches the
            // append at the end.
            continue;
          }
          o.dataset = on->str(u"datasetstr").trimmed();
          o.condition = on->str(u"condition");
          o.child = on->str(u"child").trimmed();
          // Without Flags, page headers and footers appear on the first and last pages too; an
          // explicit 0 is left alone.
          if (!o.flagsGiven && (o.bandType == BandType::PageHeader || o.bandType == BandType::PageFooter))
            o.flags = BandOnFirstPage | BandOnLastPage;
          break;
        case Object::Memo: {
          o.text = memoText(on->str(u"data/memo"));
          o.font.name = on->str(u"font/name", QStringLiteral("Arial"));
          o.font.size = std::clamp(on->num(u"font/size", 10), 1.0, 200.0);
          o.font.color = color(on->str(u"font/color"), Qt::black);
          // Text must have a real colour, so clNone becomes black.
          if (!o.font.color.isValid()) o.font.color = Qt::black;
          const QString st = on->str(u"font/style").toLower();
          o.font.bold = st.contains(u"fsbold");
          o.font.italic = st.contains(u"fsitalic");
          o.font.underline = st.contains(u"fsunderline");
          const QString al = on->str(u"alignment").trimmed().toLower();
          o.halign = al == u"tacenter" ? Qt::AlignHCenter : al == u"tarightjustify" ? Qt::AlignRight : Qt::AlignLeft;
          const QString ly = on->str(u"layout").trimmed().toLower();
          o.valign = ly == u"tlcenter" ? Qt::AlignVCenter : ly == u"tlbottom" ? Qt::AlignBottom : Qt::AlignTop;
          // Only upright text and a quarter turn are supported: 90 stays, while 45 or 270 becomes
          // 0.
          o.angle = int(on->num(u"angle")) == 90 ? 90 : 0;
          o.gapX = std::clamp(on->num(u"data/gapx", 2), 0.0, 100.0);
          o.gapY = std::clamp(on->num(u"data/gapy", 1), 0.0, 100.0);
          // Keeps the low 32 bits as an unsigned pattern, so a value written as -1 becomes
          // 0xffffffff.
          o.format = quint32(qint64(on->num(u"data/format")) & 0xffffffff);
          o.formatStr = on->str(u"data/formatstr");
          break;
        }
        case Object::Line:
          break;
        case Object::Picture: {
          const QString hex = on->str(u"picture/data").trimmed();
          if (!hex.isEmpty()) {
            // fromHex skips characters that are not hex digits, so line breaks inside the data do
            // no harm.
            const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
            // An unreadable image costs only a warning; the object stays on the page with its
            // rectangle and frame.
            if (!o.image.loadFromData(bytes))
              t.warnings << QStringLiteral("%1: a kép nem olvasható, kimarad").arg(o.name);
          }
          break;
        }
      }
      // Reached only by objects that were not skipped, and the list keeps their number order.
      page.objects.append(std::move(o));
    }
    t.pages.append(std::move(page));
  }
  return t;
}

// Tests existence, opening and size in turn so that each failure has its own message, all as
// FileError. parse may throw it too.
Template load(const QString& path) {
  QFile f(path);
  if (!QFileInfo::exists(path))
    throw FileError(QStringLiteral("A(z) „%1” nyomtatási sablon nem található.").arg(QDir::toNativeSeparators(path)),
                    path);
  if (!f.open(QIODevice::ReadOnly))
    throw FileError(QStringLiteral("A(z) „%1” nyomtatási sablon nem olvasható.").arg(QDir::toNativeSeparators(path)),
                    f.errorString());
  // Checked before reading, so an oversized file is never loaded into memory; exactly 64 MiB still
  // passes.
  if (f.size() > 64 * 1024 * 1024)
    throw FileError(QStringLiteral("A(z) „%1” nyomtatási sablon túl nagy.").arg(QDir::toNativeSeparators(path)));
  return parse(f.readAll(), path);
}

}  // namespace vp::print::lrf
