/*
 * Follows meat through the plant in both directions, between arriving deliveries, slaughter
 * issues, filled containers and customers, and checks the head count of each delivery. A search
 * text becomes candidates, and the chosen one is dispatched to one of four trace builders. Each
 * builder reads its rows into a Graph, links them by position, and only then lets a Builder turn
 * them into a tree of nodes. Deliveries and containers have no direct link in the data: they are
 * joined through the day, slaughter day on one side and fill day on the other. Some nodes create
 * their children on first expansion, so the finished trace keeps the graph alive along with the
 * tree.
 */
#include "trace/trace.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <map>

#include "db/errors.h"

namespace vp::trace {

namespace {

// Serials of deliveries may carry this prefix where a confiscation or a typed search leaves it
// out. The statements in find and load spell the same text out in SQL, so a change here has to be
// made there too.
const QString kIntra = QStringLiteral("INTRA.EU.");

// The form in which serials, supplier codes and farms are compared in memory: " Ab12 " and "AB12"
// both become "ab12". Keys of the lookup tables must be built and looked up through it alike.
QString key(const QString& s) { return s.trimmed().toCaseFolded(); }
// Text that is not a whole number, including empty text, counts as 0.
int whole(const QString& s) { return s.trimmed().toInt(); }
QString num(int n) { return QString::number(n); }
// The dates are bound as text in the form the stored days are compared in. An invalid date gives
// an empty text.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// A text of the form YYYY-MM-DD (compared as text, which orders such days correctly).
bool isDay(const QString& s) {
  // Checks the shape only, not the calendar: "2024-99-99" passes, "2024-3-1" fails on its length.
  // The length test comes first because the next tests index fixed positions.
  if (s.size() != 10 || s[4] != u'-' || s[7] != u'-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!s[i].isDigit()) return false;
  return true;
}
// A database NULL becomes a null string. The length comes from the driver, so the bytes are not
// taken to end at a zero.
QString cell(char** c, const unsigned long* l, int i) {
  return c[i] ? QString::fromUtf8(c[i], qsizetype(l[i])) : QString();
}
// Trims the raw bytes before decoding. It serves the columns that link and the day lookups compare
// directly, where a stray space would make equal days or serials differ.
QString trimmedCell(char** c, const unsigned long* l, int i) {
  if (!c[i]) return QString();
  QByteArrayView v(c[i], qsizetype(l[i]));
  return QString::fromUtf8(v.trimmed());
}
// NULL, empty and non-numeric cells all give 0, so a missing head count adds nothing to a sum.
int intCell(char** c, const unsigned long* l, int i) {
  return c[i] ? QByteArrayView(c[i], qsizetype(l[i])).trimmed().toInt() : 0;
}

// A LIKE pattern that finds the texts starting with `text`, its % and _ plain characters ("=" escapes).
QString prefixPattern(const QString& text) {
  // For example "5%_a" becomes "5=%=_a%". The escape sign itself is escaped as well, or a "=" in
  // the search text would swallow the character after it.
  QString p;
  for (const QChar c : text) {
    if (c == u'=' || c == u'%' || c == u'_') p += u'=';
    p += c;
  }
  return p + u'%';
}

// Blank parts vanish together with their separator, so callers can pass an empty string for a
// detail that does not apply. The kept parts are not trimmed.
QString joinParts(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.trimmed().isEmpty()) kept << p;
  return kept.join(QStringLiteral(" · "));
}

// The rows are built by position in load, so the order of the members here and the order of the
// values there have to change together. The two members with defaults come last, which is why db
// is not at its place in the column order.
struct Delivery {
  QString id, datum, ora, tenyeszet, cim, kod, serial, levagott, kitkod, okod, orszag, szallito, rendszam, pot, szallas;
  int db = 0;
  // True for the deliveries the trace is about. The others are loaded only because they share a
  // serial with one of them.
  bool inScope = false;
};
struct Issue {
  QString id, datum, serial, bdatum, kod, sorszam, szallas;
  int db = 0;
  // Positions in Graph::d, filled by link. Empty when no delivery has the serial, and more than
  // one when date and code cannot tell the deliveries apart.
  std::vector<int> owners;
};
struct Container {
  QString id, sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, db;
  // Distinct fill days in ascending order, limited to the fills that the builder's "__fills"
  // condition let through.
  QStringList days;
};
struct Confiscation {
  QString id, datum, okod, sorintra, leiras;
  int db = 0;
};
struct Byproduct {
  QString id, datum, kategoria, suly;
};
struct Writeout {
  QString id, ktenyeszto, kcim, kdb, serial, kod, sorszam;
};
struct Weekend {
  QString id, hkod, htenyeszto, hcim;
  int hdb = 0;
};

}  // namespace

// The rows of one trace and the lookups between them. Rows refer to each other by position in
// these vectors, so nothing may be added, removed or reordered once link has run.
struct Tracer::Graph {
  std::vector<Delivery> d;
  std::vector<Issue> v;
  std::vector<Container> c;
  std::vector<Confiscation> k;
  std::vector<Byproduct> a;
  std::vector<Writeout> w;
  std::vector<Weekend> h;
  // Holds one list per entry of d, so it can be indexed with any delivery position after link. An
  // issue with several owners stands in the list of each.
  std::vector<std::vector<int>> issuesOf;        // per delivery
  QMap<QString, std::vector<int>> containersOn;  // fill day → containers
  QMap<QString, std::vector<int>> issuesOn;      // slaughter day → issues
  QHash<QString, int> containerBySerial;
  QHash<QString, std::vector<int>> deliveriesBySerial;
  QHash<QString, std::vector<int>> weekendOf;       // supplier code + farm → weekend rows
  QHash<QString, std::vector<int>> confiscationsOf;  // identifier (and with the foreign prefix) → rows
  // The separator keeps the two halves apart: code "A" with farm "BC" must not give the same key
  // as code "AB" with farm "C".
  static QString farmKey(const QString& kod, const QString& farm) { return key(kod) + u'\x1f' + key(farm); }

  // A confiscation names a delivery when its identifier is the serial, with or without the foreign prefix.
  bool names(const Confiscation& x, const Delivery& del) const {
    // A confiscation without an identifier names no delivery, not even one whose serial is empty
    // too. With identifier "123" both the serials "123" and "INTRA.EU.123" match. The table
    // confiscationsOf follows the same rule and has to stay in step with it.
    const QString s = key(x.sorintra);
    if (s.isEmpty()) return false;
    const QString ser = key(del.serial);
    return s == ser || key(kIntra + x.sorintra) == ser;
  }

  // Issues belong to the delivery of their serial; where deliveries share a serial, the arrival date
  // copied into the issue (bdatum) and then the supplier code tell them apart.
  void link() {
    // Weekend rows without a supplier code are left out, so a delivery that has no code either
    // does not pick them up in its balance.
    weekendOf.clear();
    for (int i = 0; i < int(h.size()); ++i)
      if (!key(h[size_t(i)].hkod).isEmpty()) weekendOf[farmKey(h[size_t(i)].hkod, h[size_t(i)].htenyeszto)].push_back(i);
    confiscationsOf.clear();
    for (int i = 0; i < int(k.size()); ++i) {
      const QString s = key(k[size_t(i)].sorintra);
      if (s.isEmpty()) continue;
      // The row is filed under both forms of its identifier, so that balance can look it up with
      // the delivery's serial as it stands. The comparison below keeps it from being entered twice
      // under one key.
      confiscationsOf[s].push_back(i);
      const QString prefixed = key(kIntra + k[size_t(i)].sorintra);
      if (prefixed != s) confiscationsOf[prefixed].push_back(i);
    }
    deliveriesBySerial.clear();
    // Positions are added in ascending order, which is arrival order as load reads the deliveries.
    for (int i = 0; i < int(d.size()); ++i) deliveriesBySerial[key(d[size_t(i)].serial)].push_back(i);
    issuesOf.assign(d.size(), {});
    issuesOn.clear();
    for (int i = 0; i < int(v.size()); ++i) {
      Issue& x = v[size_t(i)];
      const auto found = deliveriesBySerial.constFind(key(x.serial));
      // A copy, because it is narrowed below for this one issue while the table must keep all
      // deliveries of the serial.
      std::vector<int> owners = found == deliveriesBySerial.constEnd() ? std::vector<int>{} : *found;
      if (owners.size() > 1) {
        // Suppose two deliveries share a serial and arrived on 2024-03-01 and 2024-03-04: an issue
        // with bdatum 2024-03-04 keeps only the second. If no arrival date matches, the list stays
        // as it was and the code is tried on all of them.
        std::vector<int> byDate;
        for (int o : owners)
          if (d[size_t(o)].datum == x.bdatum) byDate.push_back(o);
        if (!byDate.empty()) owners = byDate;
      }
      // Reached with more than one owner only when the date did not settle it. A code that matches
      // none of them is ignored too, so an issue whose serial is known never loses its last owner.
      if (owners.size() > 1) {
        std::vector<int> byCode;
        for (int o : owners)
          if (key(d[size_t(o)].kod) == key(x.kod)) byCode.push_back(o);
        if (!byCode.empty()) owners = byCode;
      }
      x.owners = owners;
      // An issue that still has two owners is entered in full for both, so its head count enters
      // both balances. The tree marks such issues as inseparable.
      for (int o : owners) issuesOf[size_t(o)].push_back(i);
      issuesOn[x.datum].push_back(i);
    }
    containerBySerial.clear();
    for (int i = 0; i < int(c.size()); ++i) containerBySerial.insert(key(c[size_t(i)].sorszam), i);
    containersOn.clear();
    for (int i = 0; i < int(c.size()); ++i)
      for (const QString& day : c[size_t(i)].days) {
        std::vector<int>& on = containersOn[day];
        // Containers are visited in ascending position, so a look at the last entry is enough to
        // keep a container from standing twice under one day.
        if (on.empty() || on.back() != i) on.push_back(i);
      }
  }

  // The distinct days on which this delivery was slaughtered. Text sorting gives date order
  // because the days are written year first.
  QStringList daysOf(int di) const {
    QStringList days;
    for (int i : issuesOf[size_t(di)]) {
      const QString day = v[size_t(i)].datum;
      if (!days.contains(day)) days << day;
    }
    std::sort(days.begin(), days.end());
    return days;
  }

  // Containers reached through the slaughter days, each listed once even if it was filled on
  // several of them. Sharing a day is the whole link: the result says a container may hold meat of
  // the delivery, not how much.
  std::vector<int> containersOf(int di) const {
    std::vector<int> out;
    for (const QString& day : daysOf(di))
      for (int ci : containersOn.value(day))
        if (std::find(out.begin(), out.end(), ci) == out.end()) out.push_back(ci);
    return out;
  }

  // Adds up everything known of one delivery and derives the flags from the sums. It needs link to
  // have run, and the issues of all days to be loaded, not only those near the traced container or
  // customer.
  Balance balance(int di) const {
    const Delivery& x = d[size_t(di)];
    Balance b;
    b.id = x.id;
    b.serial = x.serial;
    b.datum = x.datum;
    b.tenyeszet = x.tenyeszet;
    b.levagott = x.levagott;
    b.received = x.db;
    for (int i : issuesOf[size_t(di)]) {
      const Issue& is = v[size_t(i)];
      b.issued += is.db;
      // Both dates must have the proper shape, or an empty or malformed one would sort before real
      // days and raise a false flag. The comparison is strict, so slaughter on the day of arrival
      // is in order. The earliest such day is kept for the message.
      if (isDay(is.datum) && isDay(x.datum) && is.datum < x.datum) {
        b.issuedBeforeArrival = true;
        if (b.earlyIssueDay.isEmpty() || is.datum < b.earlyIssueDay) b.earlyIssueDay = is.datum;
      }
    }
    // Weekend rows are matched by supplier code and farm, so several deliveries of one farm see
    // the same rows. A row with 0 head still counts as being on the list.
    for (int wi : weekendOf.value(farmKey(x.kod, x.tenyeszet))) {
      b.hasWeekendRow = true;
      b.weekend += h[size_t(wi)].hdb;
    }
    for (int ki : confiscationsOf.value(key(x.serial))) b.confiscated += k[size_t(ki)].db;
    const bool slaughtered = x.levagott.trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
    // With 100 received and issues of 60 and 45, issued is 105 and the flag is set; exactly 100
    // issued does not set it. The two flags below exclude each other, since one needs the delivery
    // marked as slaughtered and the other needs it not to be.
    b.overIssued = b.issued > b.received;
    b.slaughteredWithLeft = slaughtered && b.left() > 0;
    b.remainderWithoutWeekend = !slaughtered && b.left() > 0 && !b.hasWeekendRow;
    return b;
  }
};

// ---------------------------------------------------------------------------------------------------------

QString kindName(Kind k) {
  // There is no default branch, which lets the compiler warn when a new kind is added without a
  // name here.
  switch (k) {
    case Kind::Delivery: return QStringLiteral("beszállítás");
    case Kind::Container: return QStringLiteral("tároló");
    case Kind::Supplier: return QStringLiteral("beszállító");
    case Kind::Customer: return QStringLiteral("vevő");
    case Kind::None: break;
  }
  return QStringLiteral("ismeretlen");
}

// Returns a plain pointer that callers go on using while they add siblings. It stays valid because
// the node is owned through its own pointer, so growth of the children vector moves the pointers
// and not the nodes.
Node* Node::add(NodeType t, const QString& text_, const QString& count_, const QString& detail_,
                const QStringList& keys_) {
  auto n = std::make_unique<Node>();
  n->type = t;
  n->text = text_;
  n->count = count_;
  n->detail = detail_;
  n->keys = keys_;
  n->parent = this;
  // Remembered so that row can answer without searching the parent. It holds as long as children
  // are only appended.
  n->index = int(children.size());
  children.push_back(std::move(n));
  return children.back().get();
}

int Node::row() const { return parent ? index : 0; }

// Runs the deferred filler at most once. It is taken out and cleared before the call, so a filler
// that leads back to this node finds nothing left to do and the children are not added twice.
void Node::expand() {
  if (!later) return;
  auto f = std::move(later);
  later = nullptr;
  f(*this);
}

// The node itself comes first, since its children may exist only after its filler has run.
void Node::expandAll() {
  expand();
  for (auto& c : children) c->expandAll();
}

// One sentence per flag that is set, in a fixed order, and an empty list when none is. The callers
// turn each into a flag node of its own.
QStringList Balance::flagTexts() const {
  QStringList t;
  if (overIssued) t << QStringLiteral("Több a kiadott (%1 db), mint a beérkezett (%2 db)").arg(issued).arg(received);
  if (slaughteredWithLeft)
    t << QStringLiteral("Levágottnak jelölve, de %1 db maradt").arg(left());
  if (remainderWithoutWeekend)
    t << QStringLiteral("%1 db maradék, hétvégi listán nem szerepel").arg(left());
  if (issuedBeforeArrival)
    t << QStringLiteral("Vágás a beérkezés (%1) előtti napon: %2").arg(datum, earlyIssueDay);
  return t;
}

QString Balance::summary() const {
  return QStringLiteral("beérkezett %1 · kiadott %2 · maradt %3 · hétvégére %4 · elkobozva %5")
      .arg(received)
      .arg(issued)
      .arg(left())
      .arg(weekend)
      .arg(confiscated);
}

// Counts the root too, and gives 0 without a root. Although const, it builds all deferred children
// first, because the root is reached through a pointer; on a large trace this costs time and
// memory.
int Trace::nodeCount() const {
  if (root) root->expandAll();
  int n = 0;
  std::function<void(const Node&)> walk = [&](const Node& x) {
    ++n;
    for (const auto& c : x.children) walk(*c);
  };
  if (root) walk(*root);
  return n;
}

// Lists the tree with each parent before its children, the root at level 0. Everything deferred is
// built first, so the list is complete whatever was opened before.
std::vector<FlatRow> flatten(Node& root) {
  root.expandAll();
  std::vector<FlatRow> out;
  std::function<void(const Node&, int)> walk = [&](const Node& x, int level) {
    out.push_back({level, x.text, x.count, x.detail});
    for (const auto& c : x.children) walk(*c, level + 1);
  };
  walk(root, 0);
  return out;
}

// ---------------------------------------------------------------------------------------------------------

void Tracer::each(const QString& sql, const Params& params, const Connection::RowSink& row) {
  if (log_) log_(sql, params);
  // The column description is ignored: callers read cells by position and must match the order of
  // the SELECT list.
  con_.stream(sql, params, [](const MYSQL_FIELD*, unsigned) {}, row);
}

// Reads the whole result into memory, as text by column position. NULL becomes a null string, so
// the callers' index never runs past a short row.
std::vector<QStringList> Tracer::rows(const QString& sql, const Params& params) {
  if (log_) log_(sql, params);
  std::vector<QStringList> out;
  unsigned cols = 0;
  // The column count arrives through the first callback and the row callback depends on it, both
  // sharing the local variable.
  con_.stream(
      sql, params, [&](const MYSQL_FIELD*, unsigned n) { cols = n; },
      [&](char** cells, const unsigned long* lengths) {
        QStringList r;
        r.reserve(qsizetype(cols));
        for (unsigned i = 0; i < cols; ++i)
          r << (cells[i] ? QString::fromUtf8(cells[i], qsizetype(lengths[i])) : QString());
        out.push_back(std::move(r));
      });
  return out;
}

// Turns a typed text into things that can be traced. The first pass looks for exact matches in all
// wanted kinds, and the prefix pass runs only if that found nothing. So an exact container "12"
// hides a delivery "123" until the user types more.
std::vector<Candidate> Tracer::find(const QString& text, Kind forced) {
  std::vector<Candidate> out;
  const QString t = text.trimmed();
  if (t.isEmpty()) return out;
  // Kind::None as the forced kind means that every kind is searched.
  auto want = [&](Kind k) { return forced == Kind::None || forced == k; };
  for (int pass = 0; pass < 2 && out.empty(); ++pass) {
    const bool exact = pass == 0;
    const Params p{{QStringLiteral("pt"), exact ? t : prefixPattern(t)}};
    const QString cmp = exact ? QStringLiteral("= :pt") : QStringLiteral("LIKE :pt ESCAPE '='");
    // Prefix matches are cut at 8 for each kind, while exact matches of deliveries, containers and
    // customers are all returned.
    const QString limit = exact ? QString() : QStringLiteral(" LIMIT 8");
    if (want(Kind::Delivery)) {
      // The serial is tried as typed and with the foreign prefix put before it, so "123" also
      // finds "INTRA.EU.123". Several deliveries can share a serial, so the candidate carries the
      // ID, which is what the trace starts from.
      for (const QStringList& r :
           rows(QStringLiteral("SELECT ID, sorsz_intra, datum, tenyeszet, db FROM beszallitasok WHERE sorsz_intra %1 "
                               "OR sorsz_intra %2 ORDER BY datum, ID%3")
                    .arg(cmp, exact ? QStringLiteral("= CONCAT('INTRA.EU.', :pt)")
                                    : QStringLiteral("LIKE CONCAT('INTRA.EU.', :pt) ESCAPE '='"),
                         limit),
                p))
        out.push_back({Kind::Delivery, r[1], r[0],
                       QStringLiteral("Beszállítás %1 — %2, %3, %4 db (azonosító: %5)").arg(r[1], r[2], r[3], r[4], r[0])});
    }
    if (want(Kind::Container)) {
      for (const QStringList& r :
           rows(QStringLiteral("SELECT ID, sorszam, tartalom, tarolo, kdatum FROM belsorsz WHERE sorszam %1 "
                               "ORDER BY ID%2")
                    .arg(cmp, limit),
                p))
        out.push_back({Kind::Container, r[1], r[0],
                       QStringLiteral("Tároló %1 — %2, %3, kiadva %4").arg(r[1], r[2], r[3], r[4])});
    }
    if (want(Kind::Supplier)) {
      const auto found =
          rows(QStringLiteral("SELECT kod, tenyeszet, COUNT(*) AS n FROM beszallitasok WHERE kod %1 OR tenyeszet %1 "
                              "GROUP BY kod, tenyeszet ORDER BY n DESC LIMIT 8")
                   .arg(cmp),
               p);
      // An exact text gives a single candidate, however many pairs of code and farm it matches,
      // since fromSupplier takes the text as code or farm and covers them all. A prefix gives one
      // candidate per pair, with the farm name as its key.
      if (exact && !found.empty()) {
        QStringList names;
        for (const QStringList& r : found) names << QStringLiteral("%1 %2").arg(r[0], r[1]).trimmed();
        out.push_back({Kind::Supplier, t, {}, QStringLiteral("Beszállító „%1” — %2").arg(t, names.join(QStringLiteral("; ")))});
      } else {
        for (const QStringList& r : found)
          out.push_back({Kind::Supplier, r[1], {}, QStringLiteral("Beszállító %1 — kód %2, %3 beszállítás").arg(r[1], r[0], r[2])});
      }
    }
    if (want(Kind::Customer)) {
      // UNION drops duplicates, so a customer who is in the customer table and also on containers
      // appears once. The limit applies to the combined result.
      for (const QStringList& r :
           rows(QStringLiteral("SELECT vneve FROM bvevo WHERE vneve %1 UNION SELECT cimzett FROM belsorsz WHERE "
                               "cimzett %1 AND cimzett <> ''%2")
                    .arg(cmp, limit),
                p))
        out.push_back({Kind::Customer, r[0], {}, QStringLiteral("Vevő %1").arg(r[0])});
    }
  }
  return out;
}

// Loads the deliveries whose serial the scope names (all of them, also those of another supplier that
// share a serial, so that issues go to the right one), their issues, the confiscations naming them (with
// the confiscations and by-product loads of their slaughter days where `withDayRecords`), the write-out and
// weekend lists. `scopeWhere` marks the deliveries the trace is about.
void Tracer::load(Graph& g, const QString& serialScope, const Params& p, bool withDayRecords) {
  // The statement fragment that marks the deliveries in scope comes in the parameter list as "__scope".
  const QString scopeWhere = p.value(QStringLiteral("__scope")).toString();
  // The marker is taken out of the list because it is statement text and not a value to bind; the
  // remaining parameters serve every statement below that uses the serials.
  Params q;
  for (const auto& [name, value] : p.items())
    if (name != u"__scope") q.set(name, value);
  // The scope is itself a SELECT, so in parentheses it can be put after IN in each of the
  // statements.
  const QString serials = QStringLiteral("(") + serialScope + u')';
  each(QStringLiteral("SELECT ID, datum, ora, tenyeszet, cim, kod, sorsz_intra, db, levagott, kitkod, okod, orszag, "
                      "szallito, rendszam, pot, szallas, (%1) AS kor FROM beszallitasok WHERE sorsz_intra IN %2 "
                      "ORDER BY datum, ID")
           .arg(scopeWhere, serials),
       q, [&](char** c, const unsigned long* l) {
         // The cells follow the member order of Delivery, not the column order: db is column 7 and
         // the scope mark column 16, and both are placed at the end. Date and serial are trimmed
         // because link compares them.
         g.d.push_back({cell(c, l, 0), trimmedCell(c, l, 1), cell(c, l, 2), cell(c, l, 3), cell(c, l, 4), cell(c, l, 5),
                        trimmedCell(c, l, 6), cell(c, l, 8), cell(c, l, 9), cell(c, l, 10), cell(c, l, 11),
                        cell(c, l, 12), cell(c, l, 13), cell(c, l, 14), cell(c, l, 15), intCell(c, l, 7),
                        intCell(c, l, 16) == 1});
       });
  each(QStringLiteral("SELECT ID, datum, sorsz_intra, bdatum, kod, sorszam, szallas, db FROM vagas WHERE "
                      "sorsz_intra IN %1 ORDER BY datum, ID")
           .arg(serials),
       q, [&](char** c, const unsigned long* l) {
         // All issues of the serials are read, whatever their day. Otherwise a trace that starts
         // from one fill day would see only part of what was issued and the balances would be
         // wrong.
         g.v.push_back({cell(c, l, 0), trimmedCell(c, l, 1), trimmedCell(c, l, 2), trimmedCell(c, l, 3), cell(c, l, 4),
                        cell(c, l, 5), cell(c, l, 6), intCell(c, l, 7), {}});
       });
  const QString days = QStringLiteral("(SELECT datum FROM vagas WHERE sorsz_intra IN %1)").arg(serials);
  // The identifier is matched with and without the prefix, as in names. With day records, the
  // confiscations of every slaughter day of these serials come along, also those that name another
  // delivery or none.
  for (const QStringList& r :
       rows(QStringLiteral("SELECT ID, datum, okod, sorintra, leiras, db FROM kobzas WHERE sorintra IN %1 OR "
                           "CONCAT('INTRA.EU.', sorintra) IN %1%2 ORDER BY datum, ID")
                .arg(serials, withDayRecords ? QStringLiteral(" OR datum IN ") + days : QString()),
            q))
    g.k.push_back({r[0], r[1], r[2], r[3], r[4], whole(r[5])});
  // By-product loads carry no serial, so the day is the only way to attach them.
  if (withDayRecords) {
    for (const QStringList& r :
         rows(QStringLiteral("SELECT ID, datum, kategoria, suly FROM atev WHERE datum IN %1 ORDER BY datum, ID").arg(days), q))
      g.a.push_back({r[0], r[1], r[2], r[3]});
  }
  for (const QStringList& r :
       rows(QStringLiteral("SELECT ID, ktenyeszto, kcim, kdb, sorsz_intra, kod, sorszam FROM temp_kiir WHERE sorsz_intra "
                           "IN %1 ORDER BY ID")
                .arg(serials),
            q))
    g.w.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
  // The weekend list is a short working list without serials: it is matched by supplier code and farm.
  for (const QStringList& r : rows(QStringLiteral("SELECT ID, hkod, htenyeszto, hcim, hdb FROM temp_hetvege ORDER BY ID"), {}))
    g.h.push_back({r[0], r[1], r[2], r[3], whole(r[4])});
}

// Loads the containers that `containerWhere` (on belsorsz) names, with their fills where `fillWhere`
// (on beltetel t) holds.
void Tracer::loadContainers(Graph& g, const QString& containerWhere, const Params& p) {
  // As with the scope in load, the condition on the fills travels in the parameter list under a
  // reserved name and is put into the statement as text. Every name beginning with two underscores
  // is held back from binding.
  const QString fillWhere = p.value(QStringLiteral("__fills")).toString();
  Params q;
  for (const auto& [name, value] : p.items())
    if (!name.startsWith(QStringLiteral("__"))) q.set(name, value);
  for (const QStringList& r :
       rows(QStringLiteral("SELECT ID, sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, db FROM "
                           "belsorsz WHERE %1 ORDER BY ID")
                .arg(containerWhere),
            q))
    g.c.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], {}});
  QHash<QString, int> bySerial;
  for (int i = 0; i < int(g.c.size()); ++i) bySerial.insert(key(g.c[size_t(i)].sorszam), i);
  for (const QStringList& r :
       rows(QStringLiteral("SELECT t.sorszam, t.tdatum FROM beltetel t WHERE %1 ORDER BY t.tdatum").arg(fillWhere), q)) {
    // The fill condition may be wider than the container condition, so a fill whose container was
    // not loaded is passed over.
    const int ci = bySerial.value(key(r[0]), -1);
    if (ci < 0) continue;
    QStringList& days = g.c[size_t(ci)].days;
    // A container filled several times in a day keeps that day once. The statement sorts by day,
    // which leaves the list ascending. Day lookups compare this text with the trimmed slaughter
    // date, so it is trimmed as well.
    const QString day = r[1].trimmed();
    if (!days.contains(day)) days << day;
  }
}

// ---------------------------------------------------------------------------------------------------------
// The tree's pieces.

namespace {

QString deliveryDetail(const Delivery& x) {
  // Used only where the delivery has no country code of its own; then the text says just foreign
  // or domestic.
  const bool foreign = x.orszag.trimmed() == u"K";
  return joinParts({x.datum + (x.ora.isEmpty() ? QString() : QStringLiteral(" %1 óra").arg(x.ora)),
                    joinParts({x.tenyeszet, x.cim}).replace(QStringLiteral(" · "), QStringLiteral(", ")),
                    QStringLiteral("kód ") + x.kod,
                    x.kitkod.isEmpty() ? QString() : QStringLiteral("tenyészetkód ") + x.kitkod,
                    QStringLiteral("ország ") + (x.okod.isEmpty() ? (foreign ? QStringLiteral("külföld") : QStringLiteral("belföld")) : x.okod),
                    x.szallito.isEmpty() ? QString() : QStringLiteral("szállító ") + x.szallito,
                    joinParts({x.rendszam, x.pot}).replace(QStringLiteral(" · "), QStringLiteral(" / ")),
                    QStringLiteral("levágott: ") + (x.levagott.trimmed() == u"Y" ? QStringLiteral("igen") : QStringLiteral("nem")),
                    QStringLiteral("azonosító ") + x.id});
}

// Empty fields carry meaning here: no closing entry is shown as open, and no addressee as still in
// stock.
QString containerDetail(const Container& c) {
  return joinParts({joinParts({c.tartalom, c.tarolo}).replace(QStringLiteral(" · "), QStringLiteral(", ")),
                    QStringLiteral("kiadva ") + c.kdatum,
                    c.lezarva.trimmed().isEmpty() ? QStringLiteral("nyitott") : QStringLiteral("lezárva ") + c.lezarva,
                    c.fogyaszthato.trimmed().isEmpty() ? QString() : QStringLiteral("fogyasztható ") + c.fogyaszthato,
                    c.cimzett.trimmed().isEmpty() ? QStringLiteral("készleten") : QStringLiteral("címzett ") + c.cimzett,
                    c.kidatum.trimmed().isEmpty() ? QString() : QStringLiteral("elszállítva ") + c.kidatum});
}

}  // namespace

namespace detail {

// Works from a Balance alone, without Builder or Graph, so that a deferred filler can call it long
// after the Builder is gone. It does not mark the nodes above; the caller has done that before.
void addBalance(Node& parent, const Balance& b) {
  Node* n = parent.add(NodeType::Balance, QStringLiteral("Fejegyensúly"), num(b.left()), b.summary(), {b.id});
  for (const QString& f : b.flagTexts()) n->add(NodeType::Flag, QStringLiteral("Eltérés"), {}, f, {b.id})->flagged = true;
  n->flagged = !b.holds();
}

// Puts the tree together and records balances and links in the Trace along the way. It lives only
// while a trace is being built, so deferred fillers must not refer to it. The text caches are
// sized from g.d, so the rows have to be loaded before it is created.
struct Builder {
  const Tracer::Graph& g;
  Trace& t;
  // A delivery is met again on every day and in every container it reaches: its texts are made once.
  std::vector<QString> details = std::vector<QString>(g.d.size());
  std::vector<QStringList> keys = std::vector<QStringList>(g.d.size());
  std::vector<QString> titles = std::vector<QString>(g.d.size());

  Node* delivery(Node* parent, int di, const QString& count = {}) {
    const Delivery& x = g.d[size_t(di)];
    // A null title means that the texts were not made yet. Once made it is never null, since it
    // begins with fixed words.
    if (titles[size_t(di)].isNull()) {
      titles[size_t(di)] = QStringLiteral("Beszállítás ") + x.serial;
      details[size_t(di)] = deliveryDetail(x);
      keys[size_t(di)] = QStringList{x.id, x.serial, x.datum};
    }
    return parent->add(NodeType::Delivery, titles[size_t(di)], count.isEmpty() ? num(x.db) : count, details[size_t(di)],
                       keys[size_t(di)]);
  }
  // Records the balance in the trace and shows it under the parent at once. Each call adds an
  // entry to t.balances, so it should be called once per delivery.
  Node* balance(Node* parent, int di) {
    t.balances.push_back(g.balance(di));
    const Balance& b = t.balances.back();
    Node* n = parent->add(NodeType::Balance, QStringLiteral("Fejegyensúly"), num(b.left()), b.summary(), {b.id});
    for (const QString& f : b.flagTexts()) {
      Node* fl = n->add(NodeType::Flag, QStringLiteral("Eltérés"), {}, f, {b.id});
      fl->flagged = true;
    }
    n->flagged = !b.holds();
    // A balance that does not hold also marks every delivery node above it, so the problem shows
    // while the branch is closed. This goes by node type, so the parent's type has to be set
    // before the call.
    for (Node* up = parent; n->flagged && up; up = up->parent)
      if (up->type == NodeType::Delivery) up->flagged = true;
    return n;
  }
  // The customer is added below the container only on request; where the tree already stands under
  // that customer it would be repeated.
  Node* container(Node* parent, int ci, bool withCustomer) {
    const Container& c = g.c[size_t(ci)];
    Node* n = parent->add(NodeType::Container, QStringLiteral("Tároló ") + c.sorszam, c.db, containerDetail(c),
                          {c.id, c.sorszam});
    if (withCustomer && !c.cimzett.trimmed().isEmpty())
      n->add(NodeType::Customer, QStringLiteral("Vevő: ") + c.cimzett, {},
             QStringLiteral("elszállítva ") + c.kidatum, {c.cimzett});
    return n;
  }
  void customerNode(Node* parent, const QString& name, const std::vector<int>& containers) {
    Node* n = parent->add(NodeType::Customer, QStringLiteral("Vevő: ") + name, num(int(containers.size())), {}, {name});
    for (int ci : containers) container(n, ci, false);
  }
  // Fill days of a container, each with the deliveries slaughtered that day.
  void fillDays(Node* parent, int ci) {
    const Container& c = g.c[size_t(ci)];
    const QString customer = c.cimzett.trimmed();
    for (const QString& day : c.days) {
      // Counts each issue once for the day, while every owner gets the issue's full count. An
      // inseparable issue of 30 head with two owners gives 30 for the day and 30 for each
      // delivery, so the rows below can add up to more than the day.
      int head = 0;
      std::vector<std::pair<int, int>> perDelivery;  // delivery, head that day
      const auto on = g.issuesOn.constFind(day);
      if (on != g.issuesOn.constEnd())
      for (int ii : *on) {
        const Issue& is = g.v[size_t(ii)];
        head += is.db;
        for (int o : is.owners) {
          auto it = std::find_if(perDelivery.begin(), perDelivery.end(), [o](const auto& p) { return p.first == o; });
          // Issues of one delivery on the same day are added together: 40 and 20 head become one
          // row of 60.
          if (it == perDelivery.end()) perDelivery.push_back({o, is.db});
          else it->second += is.db;
          // Written for every issue, so the same pair can occur repeatedly when a delivery has
          // several issues that day.
          t.deliveryContainer.emplace_back(g.d[size_t(o)].id, c.sorszam);
          if (!customer.isEmpty()) t.deliveryCustomer.emplace_back(g.d[size_t(o)].id, customer);
        }
      }
      Node* dn = parent->add(NodeType::FillDay, QStringLiteral("Töltési nap ") + day, num(head),
                             perDelivery.empty() ? QStringLiteral("ezen a napon nincs vágás") : QStringLiteral("levágott fej aznap"),
                             {c.sorszam, day});
      // A day without slaughter gets no filler, so it has nothing to expand.
      if (!perDelivery.empty()) {
        // The filler takes a pointer to the graph and a copy of the list, not the Builder, which
        // is gone by the time a user opens the day. The graph is still there because the Trace
        // holds it through keep.
        const Tracer::Graph* G = &g;
        dn->later = [G, perDelivery](Node& n) {
          for (const auto& [o, head] : perDelivery) {
            const Delivery& x = G->d[size_t(o)];
            n.add(NodeType::Delivery, QStringLiteral("Beszállítás ") + x.serial, num(head), deliveryDetail(x),
                  {x.id, x.serial, x.datum});
          }
        };
      }
    }
  }
  // The distinct deliveries and suppliers met by a backward trace.
  void backwardSummary(Node* root, const std::vector<int>& containers) {
    std::vector<int> ds;
    // One mark per delivery, so a delivery reached through several days, issues or containers is
    // listed once.
    std::vector<char> seen(g.d.size(), 0);
    for (int ci : containers)
      for (const QString& day : g.c[size_t(ci)].days) {
        const auto on = g.issuesOn.constFind(day);
        if (on == g.issuesOn.constEnd()) continue;
        for (int ii : *on)
          for (int o : g.v[size_t(ii)].owners)
            if (!seen[size_t(o)]) {
              seen[size_t(o)] = 1;
              ds.push_back(o);
            }
      }
    std::sort(ds.begin(), ds.end());  // the deliveries are read in arrival order
    Node* all = root->add(NodeType::Group, QStringLiteral("Érintett beszállítások"), num(int(ds.size())));
    for (int o : ds) {
      Node* n = delivery(all, o);
      t.balances.push_back(g.balance(o));
      // Copied, because the filler below outlives this call and must not point into a vector that
      // goes on growing.
      const Balance bal = t.balances.back();
      // Set at once and not in the filler, so that a bad balance is visible before the node is
      // opened.
      n->flagged = !bal.holds();
      n->later = [bal](Node& dn) { addBalance(dn, bal); };
    }
    suppliers(root, ds);
  }
  // Groups the deliveries by code and farm exactly as written; unlike the key comparisons, a
  // difference in case or spacing makes a separate group.
  void suppliers(Node* root, const std::vector<int>& ds) {
    QHash<QString, int> group;
    std::vector<std::pair<std::pair<QString, QString>, std::vector<int>>> groups;
    for (int o : ds) {
      const Delivery& x = g.d[size_t(o)];
      const QString k = x.kod + u'\x1f' + x.tenyeszet;
      auto it = group.constFind(k);
      if (it == group.constEnd()) {
        // The table stores positions in groups. They hold only until the sort below, after which
        // the table is not used any more.
        it = group.insert(k, int(groups.size()));
        groups.push_back({{x.kod, x.tenyeszet}, {}});
      }
      groups[size_t(*it)].second.push_back(o);
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Node* sup = root->add(NodeType::Group, QStringLiteral("Beszállítók"), num(int(groups.size())));
    for (const auto& [who, list] : groups) {
      // Each value is listed once per supplier, in the order met, and empty ones are skipped.
      QStringList holdings, countries, hauliers;
      for (int o : list) {
        const Delivery& x = g.d[size_t(o)];
        if (!x.kitkod.isEmpty() && !holdings.contains(x.kitkod)) holdings << x.kitkod;
        if (!x.okod.isEmpty() && !countries.contains(x.okod)) countries << x.okod;
        if (!x.szallito.isEmpty() && !hauliers.contains(x.szallito)) hauliers << x.szallito;
      }
      sup->add(NodeType::Supplier, QStringLiteral("Beszállító: %1 — %2").arg(who.first, who.second), num(int(list.size())),
               joinParts({g.d[size_t(list.front())].cim,
                          holdings.isEmpty() ? QString() : QStringLiteral("tenyészetkód ") + holdings.join(QStringLiteral(", ")),
                          countries.isEmpty() ? QString() : QStringLiteral("ország ") + countries.join(QStringLiteral(", ")),
                          hauliers.isEmpty() ? QString() : QStringLiteral("szállító ") + hauliers.join(QStringLiteral(", "))}),
               {who.first, who.second});
    }
  }
  // One delivery forward: its balance, its slaughter days with what happened on them, the customers.
  void forward(Node* n, int di, bool full) {
    const Delivery& x = g.d[size_t(di)];
    balance(n, di);
    const QStringList days = g.daysOf(di);
    Node* daysNode = n->add(NodeType::Group, QStringLiteral("Vágási napok"), num(int(days.size())));
    // Gathered over all days and shown at the end; the map puts the customers in name order.
    std::map<QString, std::vector<int>> customers;
    for (const QString& day : days) {
      int head = 0;
      QStringList ranges;
      // First pass over the day's issues: their head count and carcass numbers are needed for the
      // day node, which must exist before the issue nodes can be put below it.
      for (int ii : g.issuesOf[size_t(di)])
        if (g.v[size_t(ii)].datum == day) {
          head += g.v[size_t(ii)].db;
          if (!g.v[size_t(ii)].sorszam.isEmpty()) ranges << g.v[size_t(ii)].sorszam;
        }
      Node* dn = daysNode->add(NodeType::Group, QStringLiteral("Vágási nap ") + day, num(head),
                               ranges.isEmpty() ? QString() : QStringLiteral("hasított ") + ranges.join(QStringLiteral(", ")),
                               {x.id, x.serial, x.datum});
      for (int ii : g.issuesOf[size_t(di)]) {
        const Issue& is = g.v[size_t(ii)];
        if (is.datum != day) continue;
        dn->add(NodeType::Issue, QStringLiteral("Vágás"), num(is.db),
                joinParts({is.sorszam.isEmpty() ? QString() : QStringLiteral("hasított ") + is.sorszam,
                           is.szallas.isEmpty() ? QString() : QStringLiteral("szállás ") + is.szallas,
                           is.owners.size() > 1 ? QStringLiteral("közös sorszám, nem választható szét") : QString()}),
                {is.id, is.serial, is.bdatum});
      }
      if (full) {
        // Splits the day's confiscations into those naming this delivery and the rest, so that
        // what merely happened on the same day is not read as belonging to it.
        std::vector<const Confiscation*> own, other;
        for (const Confiscation& cf : g.k)
          if (cf.datum.trimmed() == day) (g.names(cf, x) ? own : other).push_back(&cf);
        auto confNodes = [&](Node* parent, const QString& title, const std::vector<const Confiscation*>& list) {
          // An empty list makes no group. Otherwise the group's count is the sum of heads, not the
          // number of rows.
          if (list.empty()) return;
          int sum = 0;
          for (auto* cf : list) sum += cf->db;
          Node* gn = parent->add(NodeType::Group, title, num(sum));
          for (auto* cf : list)
            gn->add(NodeType::Confiscation, QStringLiteral("Kobzás ") + cf->datum, num(cf->db),
                    joinParts({cf->sorintra, cf->leiras, cf->okod}), {cf->id, cf->datum, cf->sorintra});
        };
        confNodes(dn, QStringLiteral("Kobzás erre a beszállításra"), own);
        confNodes(dn, QStringLiteral("Aznapi egyéb kobzások"), other);
      }
      const std::vector<int> on = g.containersOn.value(day);
      if (!on.empty()) {
        Node* cn = dn->add(NodeType::Group, QStringLiteral("Aznap töltött tárolók"), num(int(on.size())));
        for (int ci : on) {
          container(cn, ci, true);
          const Container& c = g.c[size_t(ci)];
          t.deliveryContainer.emplace_back(x.id, c.sorszam);
          if (!c.cimzett.trimmed().isEmpty()) {
            t.deliveryCustomer.emplace_back(x.id, c.cimzett.trimmed());
            std::vector<int>& l = customers[c.cimzett.trimmed()];
            // A container filled on two of the slaughter days is met twice but belongs once in its
            // customer's list.
            if (std::find(l.begin(), l.end(), ci) == l.end()) l.push_back(ci);
          }
        }
      }
      if (full) {
        std::vector<const Byproduct*> loads;
        for (const Byproduct& a : g.a)
          if (a.datum.trimmed() == day) loads.push_back(&a);
        if (!loads.empty()) {
          // Counts loads; the weights are kept as text on the single nodes and are not added up.
          Node* an = dn->add(NodeType::Group, QStringLiteral("Aznapi melléktermék-elszállítás"), num(int(loads.size())));
          for (auto* a : loads)
            an->add(NodeType::Byproduct, QStringLiteral("Melléktermék ") + a->datum, a->suly,
                    QStringLiteral("kategória ") + a->kategoria, {a->id, a->datum});
        }
      }
    }
    if (full) {
      // Confiscations that name this delivery on a day without slaughter of it. Those on slaughter
      // days already stand under their day, so none is shown twice.
      std::vector<const Confiscation*> elsewhere;
      for (const Confiscation& cf : g.k)
        if (g.names(cf, x) && !days.contains(cf.datum.trimmed())) elsewhere.push_back(&cf);
      if (!elsewhere.empty()) {
        Node* gn = n->add(NodeType::Group, QStringLiteral("Kobzás erre a beszállításra más napon"), num(int(elsewhere.size())));
        for (auto* cf : elsewhere)
          gn->add(NodeType::Confiscation, QStringLiteral("Kobzás ") + cf->datum, num(cf->db),
                  joinParts({cf->sorintra, cf->leiras, cf->okod}), {cf->id, cf->datum, cf->sorintra});
      }
    }
    Node* cust = n->add(NodeType::Group, QStringLiteral("Vevők"), num(int(customers.size())));
    for (const auto& [name, list] : customers) customerNode(cust, name, list);
    if (full) {
      std::vector<const Writeout*> lines;
      for (const Writeout& w : g.w)
        if (key(w.serial) == key(x.serial)) lines.push_back(&w);
      Node* wn = n->add(NodeType::Group, QStringLiteral("Napi kiírás sorai"), num(int(lines.size())));
      for (auto* w : lines)
        wn->add(NodeType::Writeout, QStringLiteral("Kiírás ") + w->serial, w->kdb,
                joinParts({w->ktenyeszto, w->kcim, w->sorszam.isEmpty() ? QString() : QStringLiteral("hasított ") + w->sorszam}),
                {w->id, w->serial});
      std::vector<const Weekend*> carried;
      for (const Weekend& wk : g.h)
        if (!key(wk.hkod).isEmpty() && key(wk.hkod) == key(x.kod) && key(wk.htenyeszto) == key(x.tenyeszet))
          carried.push_back(&wk);
      Node* hn = n->add(NodeType::Group, QStringLiteral("Hétvégére maradó sorok"), num(int(carried.size())));
      for (auto* wk : carried)
        hn->add(NodeType::Weekend, QStringLiteral("Hétvégére ") + wk->hkod, num(wk->hdb), joinParts({wk->htenyeszto, wk->hcim}),
                {wk->id, wk->hkod});
      const auto shared = g.deliveriesBySerial.value(key(x.serial));
      // The list includes this delivery itself, hence more than one.
      if (shared.size() > 1)
        n->add(NodeType::Note, QStringLiteral("Közös sorszám"), num(int(shared.size())),
               QStringLiteral("%1 beszállítás viseli ezt a sorszámot; a vágásokat a beérkezés napja és a kód választja szét")
                   .arg(shared.size()));
    }
  }
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------------------

Trace Tracer::fromDelivery(const QString& id) {
  // Forward trace of one delivery, chosen by ID because a serial may be shared. The graph sits in
  // a shared pointer that is handed to the Trace, as deferred nodes read it after this method has
  // returned.
  auto keep = std::make_shared<Graph>();
  Graph& g = *keep;
  Params p{{QStringLiteral("pid"), id}, {QStringLiteral("__scope"), QStringLiteral("ID = :pid")}};
  // The scope goes by serial, so deliveries sharing it are loaded as well and link can divide the
  // issues among them; only the requested ID is marked as in scope.
  load(g, QStringLiteral("SELECT sorsz_intra FROM beszallitasok WHERE ID = :pid"), p, true);
  // Only fills on the slaughter days of this serial are read, so the days of a container here are
  // not its complete fill history.
  Params cp{{QStringLiteral("pid"), id},
            {QStringLiteral("__fills"),
             QStringLiteral("t.tdatum IN (SELECT datum FROM vagas WHERE sorsz_intra IN (SELECT sorsz_intra FROM "
                            "beszallitasok WHERE ID = :pid))")}};
  loadContainers(g,
                 QStringLiteral("sorszam IN (SELECT t.sorszam FROM beltetel t WHERE t.tdatum IN (SELECT datum FROM vagas "
                                "WHERE sorsz_intra IN (SELECT sorsz_intra FROM beszallitasok WHERE ID = :pid)))"),
                 cp);
  // Comes after both loads, since it indexes the deliveries and issues as well as the fill days of
  // the containers.
  g.link();
  Trace t;
  t.kind = Kind::Delivery;
  t.keep = keep;
  t.key = id;
  t.at = QDateTime::currentDateTime();
  int di = -1;
  for (int i = 0; i < int(g.d.size()); ++i)
    if (g.d[size_t(i)].inScope) di = i;
  // Without a marked delivery there is no valid position, and everything below indexes with it.
  if (di < 0) throw Error(QStringLiteral("A beszállítás nem található (azonosító: %1).").arg(id));
  t.title = QStringLiteral("Beszállítás %1 (%2, %3)").arg(g.d[size_t(di)].serial, g.d[size_t(di)].datum, g.d[size_t(di)].tenyeszet);
  detail::Builder b{g, t};
  t.root = std::make_unique<Node>();
  Node* root = t.root.get();
  // Set before forward runs, because a failing balance marks only ancestors that are delivery
  // nodes.
  root->type = NodeType::Delivery;
  root->text = QStringLiteral("Beszállítás ") + g.d[size_t(di)].serial;
  root->count = num(g.d[size_t(di)].db);
  root->detail = deliveryDetail(g.d[size_t(di)]);
  root->keys = {g.d[size_t(di)].id, g.d[size_t(di)].serial, g.d[size_t(di)].datum};
  b.forward(root, di, true);
  return t;
}

// Backward trace of one container: its fill days, what was slaughtered on them, and the deliveries
// and suppliers behind it.
Trace Tracer::fromContainer(const QString& serial) {
  auto keep = std::make_shared<Graph>();
  Graph& g = *keep;
  const QString fillDays = QStringLiteral("(SELECT tdatum FROM beltetel WHERE sorszam = :pc)");
  // The constant 1 marks every delivery loaded as in scope, as all those sharing a serial may be
  // concerned.
  Params p{{QStringLiteral("pc"), serial}, {QStringLiteral("__scope"), QStringLiteral("1")}};
  load(g, QStringLiteral("SELECT sorsz_intra FROM vagas WHERE datum IN ") + fillDays, p, false);
  Params cp{{QStringLiteral("pc"), serial}, {QStringLiteral("__fills"), QStringLiteral("t.sorszam = :pc")}};
  loadContainers(g, QStringLiteral("sorszam = :pc"), cp);
  g.link();
  // Must come before the uses of front below, which need at least one container.
  if (g.c.empty()) throw Error(QStringLiteral("A tároló nem található: %1").arg(serial));
  Trace t;
  t.kind = Kind::Container;
  t.keep = keep;
  t.key = serial;
  t.at = QDateTime::currentDateTime();
  t.title = QStringLiteral("Tároló %1").arg(g.c.front().sorszam);
  detail::Builder b{g, t};
  t.root = std::make_unique<Node>();
  Node* root = t.root.get();
  const Container& c = g.c.front();
  root->type = NodeType::Container;
  root->text = QStringLiteral("Tároló ") + c.sorszam;
  root->count = c.db;
  root->detail = containerDetail(c);
  root->keys = {c.id, c.sorszam};
  if (!c.cimzett.trimmed().isEmpty())
    root->add(NodeType::Customer, QStringLiteral("Vevő: ") + c.cimzett, {}, QStringLiteral("elszállítva ") + c.kidatum, {c.cimzett});
  std::vector<int> all;
  for (int i = 0; i < int(g.c.size()); ++i) all.push_back(i);
  Node* days = root->add(NodeType::Group, QStringLiteral("Töltési napok"), num(int(c.days.size())));
  for (int ci : all) b.fillDays(days, ci);
  b.backwardSummary(root, all);
  return t;
}

Trace Tracer::fromCustomer(const QString& customer, const QDate& from, const QDate& to) {
  auto keep = std::make_shared<Graph>();
  Graph& g = *keep;
  // Both end days are included. A container without a delivery date does not satisfy the condition
  // and stays out.
  const QString cond = QStringLiteral("cimzett = :pv AND kidatum BETWEEN :pa AND :pb");
  const QString fillDays = QStringLiteral("(SELECT t.tdatum FROM beltetel t JOIN belsorsz c ON c.sorszam = t.sorszam WHERE "
                                          "c.cimzett = :pv AND c.kidatum BETWEEN :pa AND :pb)");
  // Shared by both statement sets, which differ only in the fragment added to each copy.
  const Params base{{QStringLiteral("pv"), customer}, {QStringLiteral("pa"), dateText(from)}, {QStringLiteral("pb"), dateText(to)}};
  Params p = base;
  p.set(QStringLiteral("__scope"), QStringLiteral("1"));
  load(g, QStringLiteral("SELECT sorsz_intra FROM vagas WHERE datum IN ") + fillDays, p, false);
  Params cp = base;
  cp.set(QStringLiteral("__fills"), QStringLiteral("t.sorszam IN (SELECT sorszam FROM belsorsz WHERE %1)").arg(cond));
  loadContainers(g, cond, cp);
  g.link();
  Trace t;
  t.kind = Kind::Customer;
  t.keep = keep;
  t.key = customer;
  t.from = from;
  t.to = to;
  t.at = QDateTime::currentDateTime();
  t.title = QStringLiteral("Vevő %1 (%2 – %3)").arg(customer, dateText(from), dateText(to));
  detail::Builder b{g, t};
  t.root = std::make_unique<Node>();
  Node* root = t.root.get();
  root->type = NodeType::Customer;
  root->text = QStringLiteral("Vevő: ") + customer;
  root->count = num(int(g.c.size()));
  root->detail = QStringLiteral("kiszállítás %1 – %2").arg(dateText(from), dateText(to));
  root->keys = {customer};
  Node* cs = root->add(NodeType::Group, QStringLiteral("Kiszállított tárolók"), num(int(g.c.size())));
  std::vector<int> all;
  for (int ci = 0; ci < int(g.c.size()); ++ci) {
    all.push_back(ci);
    Node* cn = b.container(cs, ci, false);
    // The fill days hang below their own container, while the summary after the loop covers all
    // containers together and lists each delivery once.
    b.fillDays(cn, ci);
  }
  b.backwardSummary(root, all);
  return t;
}

Trace Tracer::fromSupplier(const QString& supplier, const QDate& from, const QDate& to) {
  auto keep = std::make_shared<Graph>();
  Graph& g = *keep;
  // The text is compared with code and farm alike, so either form of a supplier candidate's key
  // works. The parentheses keep the date range binding both alternatives.
  const QString cond = QStringLiteral("(kod = :ps OR tenyeszet = :ps) AND datum BETWEEN :pa AND :pb");
  const Params base{{QStringLiteral("ps"), supplier}, {QStringLiteral("pa"), dateText(from)}, {QStringLiteral("pb"), dateText(to)}};
  Params p = base;
  p.set(QStringLiteral("__scope"), cond);
  const QString serials = QStringLiteral("SELECT sorsz_intra FROM beszallitasok WHERE ") + cond;
  // The condition serves twice: it selects the serials and marks the rows in scope. Deliveries of
  // other suppliers with the same serial are loaded unmarked.
  load(g, serials, p, false);
  const QString days = QStringLiteral("(SELECT datum FROM vagas WHERE sorsz_intra IN (%1))").arg(serials);
  Params cp = base;
  cp.set(QStringLiteral("__fills"), QString(QStringLiteral("t.tdatum IN ") + days));
  loadContainers(g, QStringLiteral("sorszam IN (SELECT t.sorszam FROM beltetel t WHERE t.tdatum IN %1)").arg(days), cp);
  g.link();
  Trace t;
  t.kind = Kind::Supplier;
  t.keep = keep;
  t.key = supplier;
  t.from = from;
  t.to = to;
  t.at = QDateTime::currentDateTime();
  t.title = QStringLiteral("Beszállító %1 (%2 – %3)").arg(supplier, dateText(from), dateText(to));
  detail::Builder b{g, t};
  t.root = std::make_unique<Node>();
  Node* root = t.root.get();
  std::vector<int> mine;
  // Leaves out the deliveries that were loaded only for a shared serial. They have done their part
  // in link by taking their own issues.
  for (int i = 0; i < int(g.d.size()); ++i)
    if (g.d[size_t(i)].inScope) mine.push_back(i);
  root->type = NodeType::Supplier;
  root->text = QStringLiteral("Beszállító: ") + supplier;
  root->count = num(int(mine.size()));
  root->detail = mine.empty() ? QStringLiteral("nincs beszállítás %1 – %2").arg(dateText(from), dateText(to))
                              : QStringLiteral("%1 %2 · beszállítás %3 – %4")
                                    .arg(g.d[size_t(mine.front())].kod, g.d[size_t(mine.front())].tenyeszet, dateText(from),
                                         dateText(to));
  // Always two entries, code and farm. When no delivery was found, the search text stands in for
  // both.
  root->keys = mine.empty() ? QStringList{supplier, supplier}
                            : QStringList{g.d[size_t(mine.front())].kod, g.d[size_t(mine.front())].tenyeszet};
  Node* ds = root->add(NodeType::Group, QStringLiteral("Beszállítások"), num(int(mine.size())));
  std::map<QString, std::vector<int>> customers;
  for (int di : mine) {
    Node* n = b.delivery(ds, di);
    b.forward(n, di, false);
    // Collects the customers over all deliveries. A container reached from several of them is
    // entered once for its customer.
    for (int ci : g.containersOf(di)) {
      const QString c = g.c[size_t(ci)].cimzett.trimmed();
      if (c.isEmpty()) continue;
      std::vector<int>& l = customers[c];
      if (std::find(l.begin(), l.end(), ci) == l.end()) l.push_back(ci);
    }
  }
  Node* cust = root->add(NodeType::Group, QStringLiteral("Vevők"), num(int(customers.size())));
  for (const auto& [name, list] : customers) b.customerNode(cust, name, list);
  return t;
}

// Deliveries go by ID and the other kinds by key. The date range matters only for customers and
// suppliers; for the other two it is ignored.
Trace Tracer::trace(const Candidate& c, const QDate& from, const QDate& to) {
  switch (c.kind) {
    case Kind::Delivery: return fromDelivery(c.id);
    case Kind::Container: return fromContainer(c.key);
    case Kind::Customer: return fromCustomer(c.key, from, to);
    case Kind::Supplier: return fromSupplier(c.key, from, to);
    case Kind::None: break;
  }
  throw Error(QStringLiteral("Nincs mit nyomon követni."));
}

// Returns the in-range deliveries whose balance does not hold, in arrival order. Containers are
// not loaded, as the balance does not need them, and the graph can be a local because nothing
// deferred refers to it.
std::vector<Balance> Tracer::plantCheck(const QDate& from, const QDate& to) {
  Graph g;
  const QString cond = QStringLiteral("datum BETWEEN :pa AND :pb");
  Params p{{QStringLiteral("pa"), dateText(from)}, {QStringLiteral("pb"), dateText(to)}, {QStringLiteral("__scope"), cond}};
  load(g, QStringLiteral("SELECT sorsz_intra FROM beszallitasok WHERE ") + cond, p, false);
  g.link();
  std::vector<Balance> out;
  for (int i = 0; i < int(g.d.size()); ++i) {
    // A delivery outside the range may be loaded because of a shared serial. It helps to divide
    // the issues but is not reported.
    if (!g.d[size_t(i)].inScope) continue;
    Balance b = g.balance(i);
    if (!b.holds()) out.push_back(std::move(b));
  }
  return out;
}

// Presents the check as a Trace so that it can be shown like the others. No graph is kept, since
// all nodes are built at once from the balances.
Trace Tracer::plantCheckTrace(const QDate& from, const QDate& to) {
  const std::vector<Balance> bad = plantCheck(from, to);
  Trace t;
  t.kind = Kind::None;
  t.from = from;
  t.to = to;
  t.at = QDateTime::currentDateTime();
  t.title = QStringLiteral("Üzemi fejegyensúly-ellenőrzés (%1 – %2)").arg(dateText(from), dateText(to));
  t.balances = bad;
  t.root = std::make_unique<Node>();
  Node* root = t.root.get();
  root->type = NodeType::Group;
  root->text = QStringLiteral("Eltérő fejegyensúlyú beszállítások");
  root->count = num(int(bad.size()));
  root->detail = bad.empty() ? QStringLiteral("minden beszállítás egyensúlya rendben %1 – %2").arg(dateText(from), dateText(to))
                             : QStringLiteral("beérkezés %1 – %2").arg(dateText(from), dateText(to));
  for (const Balance& b : bad) {
    Node* n = root->add(NodeType::Delivery, QStringLiteral("Beszállítás ") + b.serial, num(b.left()),
                        QStringLiteral("%1 · %2 · %3").arg(b.datum, b.tenyeszet, b.summary()), {b.id, b.serial, b.datum});
    n->flagged = true;
    for (const QString& f : b.flagTexts()) n->add(NodeType::Flag, QStringLiteral("Eltérés"), {}, f, {b.id})->flagged = true;
  }
  return t;
}

}  // namespace vp::trace
