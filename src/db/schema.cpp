#include "db/schema.h"
#include "db/passwords.h"

#include "db/audit.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

static void initDbResources() { Q_INIT_RESOURCE(db); }

namespace vp {

namespace {

// Version 1 is schema.sql itself. A later change to the tables becomes step 2, 3, …: it runs once
// on every database still below its number, inside applySchema.
struct UpgradeStep {
  int version;
  std::function<void(Connection&)> run;
};

// Upgrade steps run on a new database too (after schema.sql has created its tables), so each one
// must leave a database that already has its change as it is: use the helpers below.
[[maybe_unused]] bool hasIndex(Connection& con, const QString& table, const QString& index) {
  return con
             .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                    "AND table_name = :pt AND index_name = :pi"),
                     {{QStringLiteral("pt"), table}, {QStringLiteral("pi"), index}})
             .toInt() > 0;
}

// Adds the index `index` on `columns` (a column list as written in SQL) unless it exists.
[[maybe_unused]] void addIndexIfMissing(Connection& con, const QString& table, const QString& index, const QString& columns) {
  if (hasIndex(con, table, index)) return;
  con.execute(QStringLiteral("ALTER TABLE `%1` ADD INDEX `%2` (%3)").arg(table, index, columns));
}

// The column's type as the server reports it ("varchar(255)", "mediumtext"), empty when missing.
[[maybe_unused]] QString columnType(Connection& con, const QString& table, const QString& column) {
  return con
      .scalar(QStringLiteral("SELECT column_type FROM information_schema.columns WHERE table_schema = DATABASE() "
                             "AND table_name = :pt AND column_name = :pc"),
              {{QStringLiteral("pt"), table}, {QStringLiteral("pc"), column}})
      .toString()
      .toLower();
}

// Changes a column's definition (e.g. "MEDIUMTEXT NOT NULL") unless its type is already `type`.
[[maybe_unused]] void modifyColumnIfNot(Connection& con, const QString& table, const QString& column, const QString& type,
                       const QString& definition) {
  if (columnType(con, table, column) == type.toLower()) return;
  con.execute(QStringLiteral("ALTER TABLE `%1` MODIFY `%2` %3").arg(table, column, definition));
}

// Adds a column unless it exists (`definition` as written after the name).
[[maybe_unused]] void addColumnIfMissing(Connection& con, const QString& table, const QString& column, const QString& definition) {
  if (!columnType(con, table, column).isEmpty()) return;
  con.execute(QStringLiteral("ALTER TABLE `%1` ADD COLUMN `%2` %3").arg(table, column, definition));
}

// ---- Bringing an existing database to schema.sql ----------------------------------------------------
//
// An existing plant's table is rebuilt when it differs from its definition in schema.sql in anything
// (engine, character set, a column's type, NULLs or default, a missing column or index): the new table
// is made beside it as `<name>__vpnew` from schema.sql's definition, every row is copied across in the
// order the old table holds them (a missing automatic ID numbers them in that order), the two are
// compared row by row through a checksum of every value as text, and only then does one RENAME swap
// them; the old table goes last. A run stopped anywhere leaves either the old table untouched (a
// half-made `__vpnew` is dropped by the next run) or the verified new one (a leftover `__vpold` is
// dropped). Everything that could stop a table's copy (duplicates against a new unique key, texts in a
// count column that are no whole numbers) is checked for every table before the first one changes.

const UpgradeLog*& currentLogSlot() {
  static const UpgradeLog* log = nullptr;
  return log;
}
void say(const UpgradeLog* log, const QString& line) {
  static QMutex lock;  // tables are rebuilt two at a time
  QMutexLocker hold(&lock);
  if (log && *log) (*log)(line);
}
const UpgradeLog* currentLog() { return currentLogSlot(); }

struct ColumnDesc {
  QString name, type, collation, null, def;
  bool defIsNull = true;
  bool isText() const { return !collation.isEmpty(); }
};
struct IndexDesc {
  QString name;
  bool unique = false;
  QStringList columns;
};
struct TableDesc {
  QList<ColumnDesc> columns;
  QMap<QString, IndexDesc> indexes;  // by lower-case name
  QString engine, collation;
  const ColumnDesc* column(const QString& name) const {
    for (const ColumnDesc& c : columns)
      if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
  }
};

QString q(const QString& name) { return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`'; }

TableDesc describe(Connection& con, const QString& table, bool withStatus) {
  TableDesc d;
  QSqlQuery c = con.run(QStringLiteral("SHOW FULL COLUMNS FROM %1").arg(q(table)));
  while (c.next()) {
    ColumnDesc col;
    col.name = c.value(0).toString();
    col.type = c.value(1).toString().toLower();
    col.collation = c.value(2).isNull() ? QString() : c.value(2).toString();
    col.null = c.value(3).toString();
    col.defIsNull = c.value(5).isNull();
    col.def = c.value(5).toString();
    // A long text's literal default is shown quoted, a short text's bare: the same default.
    if (col.def.size() >= 2 && col.def.startsWith(u'\'') && col.def.endsWith(u'\''))
      col.def = col.def.mid(1, col.def.size() - 2);
    d.columns << col;
  }
  QSqlQuery i = con.run(QStringLiteral("SHOW INDEX FROM %1").arg(q(table)));
  while (i.next()) {
    const QString name = i.value(2).toString();
    IndexDesc& x = d.indexes[name.toLower()];
    x.name = name;
    x.unique = i.value(1).toInt() == 0;
    x.columns << i.value(4).toString().toLower() + (i.value(7).isNull() ? QString() : u'(' + i.value(7).toString() + u')');
  }
  if (withStatus) {
    QSqlQuery t = con.run(QStringLiteral("SELECT engine, table_collation FROM information_schema.tables WHERE "
                                         "table_schema = DATABASE() AND table_name = :pt"),
                          {{QStringLiteral("pt"), table}});
    if (t.next()) {
      d.engine = t.value(0).toString();
      d.collation = t.value(1).toString();
    }
  }
  return d;
}

struct SchemaTable {
  QString name;
  QString create;  // schema.sql's statement
};

QList<SchemaTable> schemaTableDefs() {
  static const QRegularExpression re(QStringLiteral("^CREATE TABLE IF NOT EXISTS (\\w+) \\("));
  QList<SchemaTable> out;
  for (const QString& s : schemaStatements()) {
    const auto m = re.match(s);
    if (m.hasMatch()) out << SchemaTable{m.captured(1), s};
  }
  return out;
}

// The definition schema.sql gives the table, as the server reports it (a temporary table of the same
// definition, so that nothing of the database changes).
const TableDesc& targetDesc(Connection& con, const SchemaTable& t) {
  static QMap<QString, TableDesc> cache;  // a map's entries stay where they are as others are added
  static QMutex lock;
  QMutexLocker hold(&lock);
  auto it = cache.find(t.name);
  if (it != cache.end()) return *it;
  const QString tmp = QStringLiteral("__vp_target_") + t.name;
  QString create = t.create;
  create.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.name + QStringLiteral(" ("),
                 QStringLiteral("CREATE TEMPORARY TABLE ") + q(tmp) + QStringLiteral(" ("));
  // The columns and indexes read the same whatever the engine; a temporary MyISAM table costs the
  // least to make.
  create.replace(QStringLiteral("ENGINE=InnoDB"), QStringLiteral("ENGINE=MyISAM"));
  con.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(q(tmp)));
  con.execute(create);
  TableDesc d = describe(con, tmp, false);
  con.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(q(tmp)));
  static const QRegularExpression engine(QStringLiteral("ENGINE=(\\w+)")), coll(QStringLiteral("COLLATE=(\\w+)"));
  d.engine = engine.match(t.create).captured(1);
  d.collation = coll.match(t.create).captured(1);
  return *cache.insert(t.name, d);
}

bool tableExists(Connection& con, const QString& table) {
  return con
             .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                    "AND table_name = :pt"),
                     {{QStringLiteral("pt"), table}})
             .toInt() > 0;
}

QString baseType(const QString& type) {
  QString t = type;
  const int p = t.indexOf(u'(');
  if (p >= 0) t = t.left(p);
  return t.section(u' ', 0, 0);
}
int intRank(const QString& type) {
  static const QStringList r = {QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                QStringLiteral("int"), QStringLiteral("bigint")};
  return int(r.indexOf(baseType(type))) + 1;  // 0: not a whole-number type
}
int textRank(const QString& type) {
  static const QStringList r = {QStringLiteral("tinytext"), QStringLiteral("text"), QStringLiteral("mediumtext"),
                                QStringLiteral("longtext")};
  return int(r.indexOf(baseType(type))) + 1;
}
int charLength(const QString& type) {  // varchar(n) / char(n): n, else 0
  const QString b = baseType(type);
  if (b != u"varchar" && b != u"char") return 0;
  const int p = type.indexOf(u'(');
  return type.mid(p + 1, type.indexOf(u')') - p - 1).toInt();
}

// The text of an old column's value in utf8mb4, its letters kept. A single-byte column (latin1,
// latin2, …) whose bytes are a valid UTF-8 text with letters beyond ASCII held UTF-8 written under the
// wrong character set: those bytes are read as UTF-8. A UTF-8 column whose text, written back in
// latin1, is such a valid UTF-8 text held UTF-8 that was converted twice: it is undone once.
// The test for such a value (empty when the column's character set has none) and its text read right.
struct MisStored {
  QString test, text;
};
MisStored misStored(const ColumnDesc& c) {
  if (!c.isText()) return {};
  const QString col = q(c.name);
  const QString cs = c.collation.section(u'_', 0, 0).toLower();
  if (cs == u"utf8mb4" || cs == u"utf8mb3" || cs == u"utf8") {
    const QString l1 = QStringLiteral("CONVERT(%1 USING latin1)").arg(col);
    const QString asUtf8 = QStringLiteral("CONVERT(CONVERT(%1 USING binary) USING utf8mb4)").arg(l1);
    return {QStringLiteral("BINARY CONVERT(%1 USING utf8mb4) = BINARY %2 AND BINARY %3 = CONVERT(%1 USING binary) "
                           "AND LENGTH(%1) > CHAR_LENGTH(%3)")
                .arg(l1, col, asUtf8),
            asUtf8};
  }
  if (cs == u"ucs2" || cs == u"utf16" || cs == u"utf16le" || cs == u"utf32" || cs == u"binary") return {};
  const QString asUtf8 = QStringLiteral("CONVERT(BINARY %1 USING utf8mb4)").arg(col);
  return {QStringLiteral("BINARY CONVERT(%2 USING binary) = BINARY %1 AND LENGTH(%1) > CHAR_LENGTH(%2)").arg(col, asUtf8),
          asUtf8};
}

// The value as utf8mb4 text; `fix`: values stored under the wrong character set read as meant.
QString textOf(const ColumnDesc& c, bool fix = true) {
  const QString col = q(c.name);
  if (!c.isText()) return QStringLiteral("CAST(%1 AS CHAR CHARACTER SET utf8mb4)").arg(col);
  const MisStored m = misStored(c);
  if (!fix || m.test.isEmpty()) return QStringLiteral("CONVERT(%1 USING utf8mb4)").arg(col);
  return QStringLiteral("IF(%1, %2, CONVERT(%3 USING utf8mb4))").arg(m.test, m.text, col);
}

// The text columns of the table that hold a value stored under the wrong character set: one pass.
QStringList misStoredColumns(Connection& con, const QString& table, const QList<ColumnDesc>& columns) {
  QStringList tests, names;
  for (const ColumnDesc& c : columns) {
    const MisStored m = misStored(c);
    if (m.test.isEmpty()) continue;
    tests << QStringLiteral("COALESCE(SUM(%1), 0)").arg(m.test);
    names << c.name;
  }
  QStringList out;
  if (tests.isEmpty()) return out;
  QSqlQuery r = con.run(QStringLiteral("SELECT %1 FROM %2").arg(tests.join(QStringLiteral(", ")), q(table)));
  if (r.next())
    for (int i = 0; i < names.size(); ++i)
      if (r.value(i).toLongLong() > 0) out << names[i];
  return out;
}

// One row's values as text, NULL told apart from the empty text, in one digest.
QString rowDigest(const QStringList& texts) {
  QStringList parts;
  // Each value is worked out once: a NULL makes the CONCAT NULL.
  for (const QString& t : texts) parts << QStringLiteral("IFNULL(CONCAT('=', %1), '\\\\N')").arg(t);
  return QStringLiteral("MD5(CONCAT_WS(CHAR(30 USING utf8mb4), %1))").arg(parts.join(QStringLiteral(", ")));
}

// The rows' count and an order-free sum of their digests.
QString checksum(Connection& con, const QString& table, const QStringList& texts) {
  // The first 64 bits of each row's MD5, summed (no overflow: the sum is a decimal).
  QSqlQuery r = con.run(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CAST(CONV(LEFT(%1, 16), 16, 10) AS UNSIGNED)), 0) "
                                       "FROM %2")
                            .arg(rowDigest(texts), q(table)));
  r.next();
  return r.value(0).toString() + u'/' + r.value(1).toString();
}

struct ColumnPlan {
  QString name;
  QString newType;  // the type written in place of schema.sql's (a wider old one kept), empty: schema.sql's
  QString source;   // the value copied, empty when the old table lacks the column
  QString before;   // its text on the old side of the checksum
  bool toInt = false;  // a text made a whole number: every value must read back the same
};

struct TablePlan {
  SchemaTable def;
  bool exists = false;
  qint64 rows = 0;
  QStringList changes;  // what the rebuild changes, in words
  QList<ColumnPlan> columns;
  QList<ColumnDesc> extra;  // old columns that schema.sql does not know: kept
  QStringList cleanup;      // leftovers of a stopped run
  bool rebuild() const { return !changes.isEmpty(); }
};

QString quoteList(const QStringList& values) {
  QStringList out;
  for (const QString& v : values) out << u'„' + v + u'”';
  return out.join(QStringLiteral(", "));
}

TablePlan planTable(Connection& con, const SchemaTable& def) {
  TablePlan p;
  p.def = def;
  const QString t = def.name;
  if (tableExists(con, t + QStringLiteral("__vpnew")))
    p.cleanup << QStringLiteral("egy félbemaradt átalakítás (%1__vpnew) törlése").arg(t);
  if (tableExists(con, t + QStringLiteral("__vpold")))
    p.cleanup << QStringLiteral("a már ellenőrzött átalakítás régi táblájának (%1__vpold) törlése").arg(t);
  p.exists = tableExists(con, t);
  if (!p.exists) {
    if (tableExists(con, t + QStringLiteral("__vpold")))
      p.cleanup.last() = QStringLiteral("a tábla visszaállítása %1__vpold nevéről").arg(t);
    return p;
  }
  const TableDesc& want = targetDesc(con, def);
  const TableDesc have = describe(con, t, true);
  p.rows = con.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(t))).toLongLong();
  if (have.engine.compare(want.engine, Qt::CaseInsensitive) != 0)
    p.changes << QStringLiteral("tárolómotor: %1 → %2").arg(have.engine, want.engine);
  if (have.collation != want.collation)
    p.changes << QStringLiteral("karakterkészlet: %1 → %2").arg(have.collation, want.collation);
  // Only the columns that hold a text under the wrong character set are read through the test.
  const QStringList misread = misStoredColumns(con, t, have.columns);
  if (!misread.isEmpty())
    p.changes << QStringLiteral("rossz karakterkészlettel tárolt szövegek helyreállítva: %1").arg(misread.join(QStringLiteral(", ")));
  QMap<QString, int> charsets;
  QStringList types, nulls;
  bool defaults = false;
  for (const ColumnDesc& w : want.columns) {
    ColumnPlan cp;
    cp.name = w.name;
    const ColumnDesc* o = have.column(w.name);
    if (!o) {
      if (w.name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 && intRank(w.type))
        p.changes << QStringLiteral("új rejtett kulcs: %1 (a meglévő sorok a mostani sorrendjükben számozva)").arg(w.name);
      else
        p.changes << QStringLiteral("új oszlop: %1").arg(w.name);
      p.columns << cp;
      continue;
    }
    bool indexed = false;
    for (const IndexDesc& wi : want.indexes)
      for (const QString& c : wi.columns)
        if (c.compare(w.name, Qt::CaseInsensitive) == 0) indexed = true;
    const QString text = textOf(*o, misread.contains(o->name));
    cp.before = text;
    if (intRank(w.type)) {
      if (intRank(o->type)) {
        cp.source = q(o->name);
        cp.before = QStringLiteral("CAST(%1 AS CHAR CHARACTER SET utf8mb4)").arg(q(o->name));
        if (intRank(o->type) > intRank(w.type)) cp.newType = baseType(o->type).toUpper();
      } else {
        cp.source = QStringLiteral("CAST(%1 AS SIGNED)").arg(text);
        cp.toInt = true;
      }
    } else if (textRank(w.type)) {
      cp.source = text;
      if (textRank(o->type) > textRank(w.type)) cp.newType = baseType(o->type).toUpper();
    } else if (textRank(o->type) && !indexed) {
      // A long text stays a long text: a column is never made narrower than it was.
      cp.source = text;
      cp.newType = baseType(o->type).toUpper();
    } else {
      cp.source = text;
      int len = charLength(o->type);
      if (!len || baseType(o->type) != u"varchar") {
        // A long text that an index needs short, a number or a date kept as text: as wide as its
        // longest value needs.
        len = std::max(len, con.scalar(QStringLiteral("SELECT COALESCE(MAX(CHAR_LENGTH(%1)), 0) FROM %2").arg(text, q(t)))
                                .toInt());
      }
      if (len > charLength(w.type)) cp.newType = QStringLiteral("VARCHAR(%1)").arg(len);
    }
    const QString finalType = cp.newType.isEmpty() ? w.type : cp.newType.toLower();
    if (baseType(finalType) != baseType(o->type) || (charLength(finalType) && charLength(finalType) != charLength(o->type)) ||
        (intRank(finalType) && intRank(finalType) != intRank(o->type)))
      types << QStringLiteral("%1 %2 → %3").arg(o->name, o->type, finalType);
    if (w.isText() && o->isText() && o->collation != w.collation) ++charsets[o->collation];
    if (o->null != w.null) nulls << o->name;
    else if (o->defIsNull != w.defIsNull || o->def != w.def) defaults = true;
    p.columns << cp;
  }
  if (!charsets.isEmpty()) {
    QStringList parts;
    for (auto it = charsets.begin(); it != charsets.end(); ++it) parts << QStringLiteral("%1 (%2 oszlop)").arg(it.key()).arg(it.value());
    p.changes << QStringLiteral("szövegek utf8mb4-be, minden betű megtartva: %1").arg(parts.join(QStringLiteral(", ")));
  }
  if (!types.isEmpty()) p.changes << QStringLiteral("oszloptípusok: %1").arg(types.join(QStringLiteral(", ")));
  if (!nulls.isEmpty()) p.changes << QStringLiteral("üres (NULL) érték megengedve: %1").arg(nulls.join(QStringLiteral(", ")));
  if (defaults) p.changes << QStringLiteral("alapértékek a program szerint");
  for (const ColumnDesc& o : have.columns)
    if (!want.column(o.name)) p.extra << o;
  QStringList indexes;
  for (const IndexDesc& wi : want.indexes) {
    const auto hi = have.indexes.find(wi.name.toLower());
    if (hi == have.indexes.end() || hi->unique != wi.unique || hi->columns != wi.columns) {
      if (wi.name == u"PRIMARY") p.changes << QStringLiteral("elsődleges kulcs (ID)");
      else indexes << (wi.unique ? QStringLiteral("%1 (egyedi)").arg(wi.name) : wi.name);
    }
  }
  if (!indexes.isEmpty()) p.changes << QStringLiteral("indexek: %1").arg(indexes.join(QStringLiteral(", ")));
  if (p.rebuild() && !p.extra.isEmpty()) {
    QStringList names;
    for (const ColumnDesc& e : p.extra) names << e.name;
    p.changes << QStringLiteral("további oszlopok megtartva: %1").arg(names.join(QStringLiteral(", ")));
  }
  return p;
}

// What would stop the copy of the table, found before anything changes: the Hungarian message for the
// administrator, empty when nothing.
QString blockerOf(Connection& con, const TablePlan& p) {
  if (!p.rebuild()) return {};
  const QString t = p.def.name;
  const TableDesc& want = targetDesc(con, p.def);
  QStringList problems;
  for (const ColumnPlan& c : p.columns) {
    if (!c.toInt) continue;
    QSqlQuery r = con.run(QStringLiteral("SELECT v FROM (SELECT %1 v FROM %2) x WHERE v IS NOT NULL AND BINARY v <> "
                                         "BINARY CAST(CAST(v AS SIGNED) AS CHAR CHARACTER SET utf8mb4)")
                              .arg(c.before, q(t)));
    QStringList bad;
    int n = 0;
    while (r.next()) {
      if (bad.size() < 5 && !bad.contains(r.value(0).toString())) bad << r.value(0).toString();
      ++n;
    }
    if (n)
      problems << QStringLiteral("a(z) %1 oszlop egész számot tart, de %2 sorában más áll (%3); javítsa ezeket egész "
                                 "számra (például UPDATE %4 SET %1 = '…' WHERE %1 = '…')")
                      .arg(c.name)
                      .arg(n)
                      .arg(quoteList(bad), t);
  }
  for (const IndexDesc& wi : want.indexes) {
    if (!wi.unique) continue;
    QStringList exprs;
    QString nullCheck;
    for (const QString& col : wi.columns) {
      const ColumnPlan* cp = nullptr;
      for (const ColumnPlan& c : p.columns)
        if (c.name.compare(col, Qt::CaseInsensitive) == 0) cp = &c;
      if (!cp || cp->source.isEmpty()) {
        exprs.clear();
        break;
      }
      exprs << QStringLiteral("CONVERT(%1 USING utf8mb4) COLLATE utf8mb4_hungarian_ci").arg(cp->before);
    }
    if (exprs.isEmpty()) continue;
    const QString key = exprs.size() == 1 ? exprs[0] : QStringLiteral("CONCAT_WS('|', %1)").arg(exprs.join(u','));
    const bool primary = wi.name == u"PRIMARY";
    QSqlQuery r = con.run(QStringLiteral("SELECT k, COUNT(*) FROM (SELECT %1 k FROM %2) x GROUP BY k HAVING (COUNT(*) > 1 "
                                         "AND k IS NOT NULL)%3 ORDER BY k LIMIT 10")
                              .arg(key, q(t), primary ? QStringLiteral(" OR k IS NULL") : QString()));
    QStringList dup;
    while (r.next())
      dup << (r.value(0).isNull() ? QStringLiteral("üres (NULL)") : u'„' + r.value(0).toString() + u'”') +
                 QStringLiteral(" (%1 sor)").arg(r.value(1).toString());
    if (!dup.isEmpty())
      problems << QStringLiteral("az új %1 (%2) minden sorban más értéket kíván, de ezek az értékek többször (vagy "
                                 "üresen) szerepelnek, a kis- és nagybetű, valamint a záró szóköz nem számít: %3; a "
                                 "fölösleges sorokat törölje, vagy írja át az értéküket")
                      .arg(primary ? QStringLiteral("elsődleges kulcs") : QStringLiteral("egyedi kulcs"),
                           wi.columns.join(QStringLiteral(", ")), dup.join(QStringLiteral(", ")));
  }
  if (problems.isEmpty()) return {};
  return QStringLiteral("A(z) „%1” tábla nem alakítható át: %2. Utána futtassa újra: vezerlopult-admin init-db.")
      .arg(t, problems.join(QStringLiteral("; ")));
}

// Each table is looked at on its own, two at a time.
QList<TablePlan> planTables(Connection& con) {
  const QList<SchemaTable> defs = schemaTableDefs();
  QList<TablePlan> out(defs.size());
  forEachOnTwoConnections(con, int(defs.size()), [&](Connection& c, int i) { out[i] = planTable(c, defs[i]); });
  return out;
}

void finishLeftovers(Connection& con, const TablePlan& p, const UpgradeLog* log) {
  const QString t = p.def.name;
  if (tableExists(con, t + QStringLiteral("__vpnew"))) {
    con.execute(QStringLiteral("DROP TABLE %1").arg(q(t + QStringLiteral("__vpnew"))));
    say(log, QStringLiteral("%1: egy félbemaradt átalakítás maradéka törölve (a tábla maga érintetlen volt)").arg(t));
  }
  if (tableExists(con, t + QStringLiteral("__vpold"))) {
    if (tableExists(con, t)) {
      con.execute(QStringLiteral("DROP TABLE %1").arg(q(t + QStringLiteral("__vpold"))));
      say(log, QStringLiteral("%1: a már ellenőrzött átalakítás régi példánya törölve").arg(t));
    } else {
      con.execute(QStringLiteral("RENAME TABLE %1 TO %2").arg(q(t + QStringLiteral("__vpold")), q(t)));
      say(log, QStringLiteral("%1: a tábla visszakapta a nevét").arg(t));
    }
  }
}

void rebuildTable(Connection& con, const TablePlan& p, const UpgradeLog* log) {
  const QString t = p.def.name;
  const QString fresh = t + QStringLiteral("__vpnew");
  const QString old = t + QStringLiteral("__vpold");
  QString create = p.def.create;
  create.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t + QStringLiteral(" ("),
                 QStringLiteral("CREATE TABLE ") + q(fresh) + QStringLiteral(" ("));
  for (const ColumnPlan& c : p.columns) {
    if (c.newType.isEmpty()) continue;
    const QRegularExpression line(QStringLiteral("(\\n\\s*%1\\s+)(\\S+)").arg(QRegularExpression::escape(c.name)));
    create.replace(line, QStringLiteral("\\1") + c.newType);
  }
  // The secondary indexes come after the rows: built by sorting, much faster than row by row.
  QStringList keptLines, keys;
  for (const QString& line : create.split(u'\n')) {
    const QString l = line.trimmed();
    if (l.startsWith(QStringLiteral("KEY ")) || l.startsWith(QStringLiteral("UNIQUE KEY "))) {
      keys << QStringLiteral("ADD ") + (l.endsWith(u',') ? l.chopped(1) : l);
      continue;
    }
    if (l.startsWith(u')') && !keptLines.isEmpty() && keptLines.last().trimmed().endsWith(u','))
      keptLines.last() = keptLines.last().trimmed().chopped(1);
    keptLines << line;
  }
  create = keptLines.join(u'\n');
  con.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(fresh)));
  con.execute(create);
  QStringList into, from, beforeTexts, afterTexts;
  for (const ColumnPlan& c : p.columns) {
    if (c.source.isEmpty()) continue;
    into << q(c.name);
    from << c.source;
    beforeTexts << c.before;
    afterTexts << QStringLiteral("CAST(%1 AS CHAR CHARACTER SET utf8mb4)").arg(q(c.name));
  }
  for (const ColumnDesc& e : p.extra) {
    con.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4 NULL")
                    .arg(q(fresh), q(e.name), e.type,
                         e.isText() ? QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci") : QString()));
    into << q(e.name);
    from << (e.isText() ? textOf(e) : q(e.name));
    beforeTexts << textOf(e);
    afterTexts << QStringLiteral("CAST(%1 AS CHAR CHARACTER SET utf8mb4)").arg(q(e.name));
  }
  // The copy itself runs without the strict mode: a text that is not UTF-8 only has to be looked at by
  // the character set test, and whatever the copy changed would show in the checksum below.
  con.execute(QStringLiteral("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'"));
  try {
    con.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                    .arg(q(fresh), into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), q(t)));
  } catch (const DbError& e) {
    con.execute(sessionStatements().at(1));
    con.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(fresh)));
    throw DbError(QStringLiteral("A(z) „%1” tábla sorai nem másolhatók át az új szerkezetbe; a tábla nem változott. %2")
                      .arg(t, e.summary()),
                  e.detail(), e.nativeCode());
  }
  con.execute(sessionStatements().at(1));
  if (!keys.isEmpty()) con.execute(QStringLiteral("ALTER TABLE %1 %2").arg(q(fresh), keys.join(QStringLiteral(", "))));
  const QString before = checksum(con, t, beforeTexts);
  const QString after = checksum(con, fresh, afterTexts);
  if (before != after) {
    con.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(fresh)));
    throw Error(QStringLiteral("A(z) „%1” tábla átmásolt sorai nem egyeznek a régiekkel (ellenőrző összeg: %2 ↔ %3); "
                               "a tábla nem változott. Kérje a fejlesztők segítségét, és küldje el nekik ezt az "
                               "üzenetet.")
                    .arg(t, before, after));
  }
  con.execute(QStringLiteral("RENAME TABLE %1 TO %2, %3 TO %1").arg(q(t), q(old), q(fresh)));
  con.execute(QStringLiteral("DROP TABLE %1").arg(q(old)));
  say(log, QStringLiteral("%1: %2 sor átmásolva, ellenőrző összeg egyezik — %3")
               .arg(t)
               .arg(p.rows)
               .arg(p.changes.join(QStringLiteral("; "))));
}

// Every table of schema.sql that exists, brought to its definition there; nothing changes unless every
// table can be brought.
// `beforeChange` runs once every table is known to be bringable, before the first change.
bool& conformedThisRun() {
  static bool done = false;
  return done;
}

void conformTables(Connection& con, const UpgradeLog* log, const std::function<void()>& beforeChange = {}) {
  if (conformedThisRun()) return;
  const QList<TablePlan> plans = planTables(con);
  QStringList found(plans.size());
  forEachOnTwoConnections(con, int(plans.size()), [&](Connection& c, int i) { found[i] = blockerOf(c, plans[i]); });
  QStringList blockers;
  for (const QString& b : found)
    if (!b.isEmpty()) blockers << b;
  if (!blockers.isEmpty())
    throw Error(blockers.join(u'\n') + QStringLiteral("\nAz adatbázis nem változott."));
  if (beforeChange) beforeChange();
  // The database's own default, so that a table made later without a character set gets the program's.
  const QString dbCollation = con.scalar(QStringLiteral("SELECT default_collation_name FROM information_schema.schemata "
                                                        "WHERE schema_name = DATABASE()"))
                                  .toString();
  if (dbCollation != u"utf8mb4_hungarian_ci") {
    con.execute(QStringLiteral("ALTER DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci")
                    .arg(q(con.scalar(QStringLiteral("SELECT DATABASE()")).toString())));
    say(log, QStringLiteral("az adatbázis alapértelmezett karakterkészlete: %1 → utf8mb4_hungarian_ci").arg(dbCollation));
  }
  QList<const TablePlan*> rebuilt;
  for (const TablePlan& p : plans) {
    finishLeftovers(con, p, log);
    if (p.exists && p.rebuild()) rebuilt << &p;
  }
  // Two tables at a time, the longest first: each one's copy, check and swap stands alone, so a run stopped
  // anywhere leaves every table either as it was or rebuilt and verified.
  std::stable_sort(rebuilt.begin(), rebuilt.end(), [](const TablePlan* a, const TablePlan* b) { return a->rows > b->rows; });
  forEachOnTwoConnections(con, int(rebuilt.size()), [&](Connection& c, int i) { rebuildTable(c, *rebuilt[i], log); });
}

int clearPasswordCount(Connection& con) {
  if (!tableExists(con, QStringLiteral("login"))) return 0;
  return con
      .scalar(QStringLiteral("SELECT COUNT(*) FROM login WHERE password IS NOT NULL AND password <> '' AND "
                             "password NOT LIKE '$argon2id$%'"))
      .toInt();
}

void hashClearPasswords(Connection& con, const UpgradeLog* log) {
  QSqlQuery r = con.run(QStringLiteral("SELECT ID, user, password FROM login WHERE password IS NOT NULL AND "
                                       "password <> '' AND password NOT LIKE '$argon2id$%'"));
  QList<std::pair<QVariant, QString>> rows;
  QStringList users;
  while (r.next()) {
    rows << std::pair{r.value(0), r.value(2).toString()};
    users << r.value(1).toString();
  }
  for (const auto& [id, password] : rows)
    con.execute(QStringLiteral("UPDATE login SET password = :ppassword WHERE ID = :pid"),
                {{QStringLiteral("ppassword"), hashPassword(password)}, {QStringLiteral("pid"), id}});
  if (!rows.isEmpty())
    say(log, QStringLiteral("login: %1 jelszó Argon2id kivonattá alakítva (a felhasználók a régi jelszavukkal lépnek be): %2")
                 .arg(rows.size())
                 .arg(users.join(QStringLiteral(", "))));
}

const std::vector<UpgradeStep>& upgradeSteps() {
  static const std::vector<UpgradeStep> steps = {
      {1, [](Connection&) {}},
      // 2: long texts (operations log, ticket faults, container makers).
      {2, [](Connection& con) {
         // Long texts have no literal default on MySQL (8.0.13+ takes an expression default, as MariaDB
         // does), so the empty text is given as the expression ('').
         modifyColumnIfNot(con, QStringLiteral("karbantartas"), QStringLiteral("hiba"), QStringLiteral("mediumtext"),
                           QStringLiteral("MEDIUMTEXT NOT NULL DEFAULT ('')"));
         modifyColumnIfNot(con, QStringLiteral("karbantartas"), QStringLiteral("muvelet"), QStringLiteral("mediumtext"),
                           QStringLiteral("MEDIUMTEXT NOT NULL DEFAULT ('')"));
         modifyColumnIfNot(con, QStringLiteral("belsorsz"), QStringLiteral("keszito"), QStringLiteral("text"),
                           QStringLiteral("TEXT NOT NULL DEFAULT ('')"));
       }},
      // 3: intake statistics and exports.
      {3, [](Connection& con) {
         // the certified lots of the infected areas, by date
         addIndexIfMissing(con, QStringLiteral("beszallitasok"), QStringLiteral("ix_besz_fert"), QStringLiteral("fert, datum"));
       }},
      // 4: slaughter statistics and confiscations: the ASP statistics select by country and span of days.
      {4, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("vagas"), QStringLiteral("ix_vagas_okod"), QStringLiteral("okod, datum"));
       }},
      // 5: site hygiene logs: the gate lists are ordered by day and arrival, the dirty-zone screens list
      // the deliveries of one country code by day, the pick lists are sorted by name.
      {5, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("tszemelyek"), QStringLiteral("ix_tszemelyek_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("tisztaovezeti"), QStringLiteral("ix_tiszta_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("szennyesbelfold"), QStringLiteral("ix_szbel_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("szennyeskulfold"), QStringLiteral("ix_szkul_datum_erk"),
                           QStringLiteral("datum, erkezes"));
         addIndexIfMissing(con, QStringLiteral("beszallitasok"), QStringLiteral("ix_besz_orszag"),
                           QStringLiteral("orszag, datum"));
         addIndexIfMissing(con, QStringLiteral("tceg"), QStringLiteral("ix_tceg_ceg"), QStringLiteral("ceg"));
         addIndexIfMissing(con, QStringLiteral("trendszam"), QStringLiteral("ix_trendszam_rendszam"),
                           QStringLiteral("rendszam"));
       }},
      // 6: by-products: the totals select a span of days and group by category.
      {6, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("atev"), QStringLiteral("ix_atev_datum_kat"),
                           QStringLiteral("datum, kategoria"));
       }},
      // 7: casing traceability.
      {7, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("belsorsz"), QStringLiteral("ix_belsorsz_cimzett"), QStringLiteral("cimzett, kidatum"));
         addIndexIfMissing(con, QStringLiteral("belsorsz"), QStringLiteral("ix_belsorsz_tartalom"), QStringLiteral("tartalom"));
         addIndexIfMissing(con, QStringLiteral("csomagolo"), QStringLiteral("ix_csomagolo_megnev"), QStringLiteral("megnev, datum"));
       }},
      // 8: maintenance and messenger.
      {8, [](Connection& con) {
         (void)con;
       }},
      // 9: an existing plant's tables (the earlier program's: any engine, character set, column types,
      // keys only where it had them) rebuilt to exactly schema.sql's definitions. applySchema runs it
      // before everything else on a database below 9; here it only finds nothing left to do.
      {9, [](Connection& con) { conformTables(con, currentLog()); }},
      // 10: passwords kept in the clear become Argon2id hashes; the users log in as before.
      {10, [](Connection& con) { hashClearPasswords(con, currentLog()); }},
      // 11: trace and recall — confiscations found by the serial they name, deliveries by farm name, the
      // slaughter issues of a serial in day order, and a container's fills by day with its serial.
      {11, [](Connection& con) {
         addIndexIfMissing(con, QStringLiteral("kobzas"), QStringLiteral("ix_kobzas_sorintra"), QStringLiteral("sorintra"));
         addIndexIfMissing(con, QStringLiteral("beszallitasok"), QStringLiteral("ix_besz_tenyeszet"),
                           QStringLiteral("tenyeszet, datum"));
         addIndexIfMissing(con, QStringLiteral("vagas"), QStringLiteral("ix_vagas_sorsz_datum"),
                           QStringLiteral("sorsz_intra, datum"));
         addIndexIfMissing(con, QStringLiteral("beltetel"), QStringLiteral("ix_beltetel_tdatum_sorszam"),
                           QStringLiteral("tdatum, sorszam"));
       }},
      // 12: the change log: its own database `<db>_naplo` with the table `valtozas`, the triggers of every
      // record table (after the steps that give every table its ID), and a starting record of each row
      // already there.
      {12, [](Connection& con) { audit::install(con); }},
      // 13: writes that must happen once, on one server or on a cluster: the commit tokens that tell
      // whether a transaction whose COMMIT got no answer landed, and the claims that keep two
      // check-then-write transactions (on any nodes) from both committing.
      {13, [](Connection& con) {
         con.execute(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS commit_token ("
             "token CHAR(32) CHARACTER SET ascii COLLATE ascii_bin NOT NULL PRIMARY KEY, "
             "origin CHAR(1) CHARACTER SET ascii COLLATE ascii_bin NOT NULL DEFAULT 'T', "
             "created TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
             "KEY ix_commit_token_created (created)"
             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci"));
         con.execute(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS write_claim ("
             "name VARCHAR(255) NOT NULL PRIMARY KEY, "
             "n BIGINT NOT NULL DEFAULT 0"
             ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci"));
       }},
  };
  return steps;
}

}  // namespace

int schemaTargetVersion() { return upgradeSteps().back().version; }

QStringList schemaStatements() {
  initDbResources();
  QFile f(QStringLiteral(":/db/schema.sql"));
  if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("A beépített adatbázis-séma nem olvasható."));
  QStringList out;
  QString current;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u"--")) continue;
    current += raw + u'\n';
    if (line.endsWith(u';')) {
      current = current.trimmed();
      current.chop(1);
      out << current;
      current.clear();
    }
  }
  if (!current.trimmed().isEmpty()) out << current.trimmed();
  return out;
}

int schemaVersion(Connection& con) {
  const QVariant exists = con.scalar(QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = 'schema_version'"));
  if (exists.toInt() == 0) return 0;
  return con.scalar(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")).toInt();
}

QStringList clusterUnfitTables(Connection& con) {
  QStringList out;
  QSqlQuery q = con.run(QStringLiteral(
      "SELECT t.TABLE_NAME, t.ENGINE, "
      "(SELECT COUNT(*) FROM information_schema.TABLE_CONSTRAINTS c WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA "
      " AND c.TABLE_NAME = t.TABLE_NAME AND c.CONSTRAINT_TYPE = 'PRIMARY KEY') "
      "FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
      "ORDER BY t.TABLE_NAME"));
  while (q.next()) {
    const QString table = q.value(0).toString();
    const QString engine = q.value(1).toString();
    QStringList why;
    if (engine.compare(u"InnoDB", Qt::CaseInsensitive) != 0) why << QStringLiteral("%1 tábla, nem InnoDB").arg(engine);
    if (q.value(2).toInt() == 0) why << QStringLiteral("nincs elsődleges kulcsa");
    if (!why.isEmpty()) out << QStringLiteral("%1 (%2)").arg(table, why.join(QStringLiteral(", ")));
  }
  return out;
}

void checkClusterFit(Connection& con) {
  QSqlQuery q = con.run(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"));
  if (!q.next() || q.value(1).toString().compare(u"ON", Qt::CaseInsensitive) != 0) return;
  const QStringList unfit = clusterUnfitTables(con);
  if (unfit.isEmpty()) return;
  throw DbError(QStringLiteral("Az adatbázis egy Galera-fürtön van, de ezeket a táblákat a fürt nem tudja "
                               "megbízhatóan tárolni (a fürt csak elsődleges kulccsal rendelkező InnoDB táblákat "
                               "másol soronként): %1. Alakítsa át vagy törölje őket, mielőtt a program a fürtön "
                               "dolgozik.")
                    .arg(unfit.join(QStringLiteral("; "))),
                QStringLiteral("wsrep_on = ON; tables unfit for Galera: %1").arg(unfit.join(QStringLiteral("; "))));
}

namespace {
constexpr int kConformVersion = 9;
}

QStringList schemaTables() {
  QStringList out;
  for (const SchemaTable& t : schemaTableDefs()) out << t.name;
  return out;
}

UpgradePlan planUpgrade(Connection& con) {
  UpgradePlan plan;
  plan.version = schemaVersion(con);
  plan.target = schemaTargetVersion();
  const bool conform = plan.version < kConformVersion;
  QStringList blockers;
  for (const SchemaTable& d : schemaTableDefs()) {
    TableChanges tc;
    tc.table = d.name;
    if (conform) {
      const TablePlan p = planTable(con, d);
      tc.exists = p.exists;
      tc.rows = p.rows;
      tc.changes = p.cleanup + p.changes;
      const QString b = blockerOf(con, p);
      if (!b.isEmpty()) blockers << b;
    } else {
      tc.exists = tableExists(con, d.name);
      if (tc.exists) tc.rows = con.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(d.name))).toLongLong();
    }
    if (!tc.exists) tc.changes << QStringLiteral("új, üres tábla");
    if (tc.exists && d.name == u"belsor" &&
        con.scalar(QStringLiteral("SELECT COUNT(*) FROM belsor WHERE ID = 1")).toInt() == 0)
      tc.changes << QStringLiteral("a konténer-sorszám számlálója (ID 1, sor 1) létrejön");
    if (tc.exists && d.name == u"login") {
      const int n = clearPasswordCount(con);
      if (n) tc.changes << QStringLiteral("%1 nyílt jelszó Argon2id kivonattá alakul").arg(n);
    }
    if (tc.exists) plan.existingTables << d.name;
    plan.tables << tc;
  }
  for (const UpgradeStep& step : upgradeSteps())
    if (step.version > plan.version) plan.pendingSteps << step.version;
  plan.blocker = blockers.join(u'\n');
  if (!plan.blocker.isEmpty()) plan.blocker += QStringLiteral("\nAz adatbázis nem változott.");
  return plan;
}

bool UpgradePlan::changesAnything() const {
  if (!pendingSteps.isEmpty()) return true;
  for (const TableChanges& t : tables)
    if (!t.changes.isEmpty()) return true;
  return false;
}

int applySchema(Connection& con, const UpgradeLog& log, const std::function<void()>& beforeChange) {
  const UpgradeLog* previous = currentLogSlot();
  currentLogSlot() = &log;
  struct Restore {
    const UpgradeLog* p;
    ~Restore() { currentLogSlot() = p; }
  } restore{previous};
  int have = schemaVersion(con);
  conformedThisRun() = false;
  struct Forget {
    ~Forget() { conformedThisRun() = false; }
  } forget;
  // An existing plant's tables first: the steps below and schema.sql's rows rely on their keys. The
  // backup (beforeChange) comes once they are known to be bringable, before anything changes.
  if (have < kConformVersion) {
    bool any = false;
    for (const SchemaTable& t : schemaTableDefs()) any = any || tableExists(con, t.name);
    conformTables(con, &log, any ? beforeChange : std::function<void()>());
    conformedThisRun() = true;
  } else if (have < schemaTargetVersion() && beforeChange) {
    beforeChange();
  }
  QStringList missing;
  for (const SchemaTable& t : schemaTableDefs())
    if (!tableExists(con, t.name)) missing << t.name;
  const bool hadCounter = !missing.contains(QStringLiteral("belsor")) &&
                          con.scalar(QStringLiteral("SELECT COUNT(*) FROM belsor WHERE ID = 1")).toInt() > 0;
  for (const QString& s : schemaStatements()) con.execute(s);
  if (!missing.isEmpty()) say(&log, QStringLiteral("új táblák: %1").arg(missing.join(QStringLiteral(", "))));
  if (!hadCounter) say(&log, QStringLiteral("belsor: a konténer-sorszám számlálója (ID 1, sor 1) létrejött"));
  for (const UpgradeStep& step : upgradeSteps()) {
    if (step.version <= have) continue;
    step.run(con);
    con.execute(QStringLiteral("REPLACE INTO schema_version (ID, version, applied) VALUES (1, :pv, :pt)"),
                {{QStringLiteral("pv"), step.version},
                 {QStringLiteral("pt"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
    say(&log, QStringLiteral("séma verzió: %1").arg(step.version));
    have = step.version;
  }
  // The change log's triggers follow the tables' columns as the steps left them (and the database's own
  // name after a restore under another name); nothing changes when they match.
  if (have >= 12 && audit::installed(con)) audit::syncTriggers(con);
  checkClusterFit(con);
  return have;
}

void checkSchemaAtStart(Connection& con) {
  int have = 0;
  try {
    have = con.scalar(QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
  } catch (const DbError& e) {
    if (e.nativeCode() != u"1146") throw;  // no such table: the earlier program's database
  }
  const int want = schemaTargetVersion();
  if (have < want) {
    throw Error(have == 0 ? QStringLiteral("Az adatbázist még nem készítették elő ehhez a programhoz (nincs "
                                           "sémaverziója). A rendszergazdának le kell futtatnia a "
                                           "„vezerlopult-admin init-db” parancsot, utána a program indítható.")
                          : QStringLiteral("Az adatbázis szerkezete régebbi (%1. változat), mint amit ez a program "
                                           "használ (%2. változat). A rendszergazdának le kell futtatnia a "
                                           "„vezerlopult-admin init-db” parancsot, utána a program indítható.")
                                .arg(have)
                                .arg(want),
                QStringLiteral("schema version %1, program expects %2").arg(have).arg(want));
  }
  if (have > want) {
    throw Error(QStringLiteral("Ez a program régebbi, mint az adatbázis: az adatbázist egy újabb program már a(z) "
                               "%1. szerkezeti változatra hozta, ez a program a(z) %2. változatot ismeri. Telepítse "
                               "a program újabb kiadását.")
                    .arg(have)
                    .arg(want),
                QStringLiteral("schema version %1, program expects %2").arg(have).arg(want));
  }
}

}  // namespace vp
