/*
 * Keeps a change log of a fixed set of tables in a second database beside the program's own,
 * written by server triggers, so that a change made with another tool is recorded too. install
 * creates the log, has syncTriggers bring the triggers up to date, then gives rows without a
 * record a starting one. The trigger texts are generated from the live column list, so a changed
 * table needs syncTriggers again. verify and prune both replay records in id order through apply:
 * verify compares the outcome with the live tables, prune folds old records into one starting
 * record per surviving row. Who and where come from the session variables @vp_user, @vp_forras,
 * @vp_host and @vp_station, with fallbacks where they are unset.
 */
#include "db/audit.h"

#include <QJsonDocument>
#include <algorithm>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlQuery>
#include <QSqlRecord>
#include <unordered_map>

#include <mysql.h>

namespace vp::audit {

namespace {

// Also stands in the tabla column of the log's own records, which keeps them apart from those of
// the audited tables.
const QString kTrailName = QStringLiteral("valtozas");
// Six characters long; the limit of 58 in trailDatabase depends on that.
const QString kTrailSuffix = QStringLiteral("_naplo");

// What the generated SQL needs to know of one column. The kind of type decides both how the value
// is put into JSON and how an update tests it for change.
struct Column {
  QString name;
  bool key = false;
  bool text = false;  // a text type: its value goes into the JSON as it is, others as their text
  QString exact;      // for a text: the collation that compares its bytes with no padding, where the server has one
};

// Backticks within the name are not doubled, so the name must not contain one.
QString q(const QString& name) { return u'`' + name + u'`'; }

// A name as a quoted SQL text (the names are plain: letters, digits, underscore).
QString lit(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Asked by the trigger texts, which then log only asterisks, and by verify, which must skip such a
// column because asterisks would not match the real value.
bool masked(const QString& table, const QString& column) {
  return table.compare(u"login", Qt::CaseInsensitive) == 0 && column.compare(u"password", Qt::CaseInsensitive) == 0;
}

// For a column in utf8mb4 the join looks for utf8mb4_nopad_bin. A column without a character set
// gives NULL in the CONCAT and finds nothing, and so does a server that lacks these collations.
// The order by position keeps the generated trigger text the same from run to run, which
// syncTriggers needs for its comparison.
QList<Column> columnsOf(Connection& con, const QString& table) {
  QSqlQuery r = con.run(QStringLiteral("SELECT c.column_name, c.data_type, k.collation_name FROM information_schema.columns c "
                                       "LEFT JOIN information_schema.collations k ON k.collation_name = "
                                       "CONCAT(c.character_set_name, '_nopad_bin') WHERE c.table_schema = DATABASE() AND "
                                       "c.table_name = :pt ORDER BY c.ordinal_position"),
                        {{QStringLiteral("pt"), table}});
  QList<Column> out;
  while (r.next()) {
    Column c;
    c.name = r.value(0).toString();
    c.key = c.name.compare(u"id", Qt::CaseInsensitive) == 0;
    static const QStringList texts = {QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("tinytext"),
                                      QStringLiteral("text"), QStringLiteral("mediumtext"), QStringLiteral("longtext"),
                                      QStringLiteral("enum"), QStringLiteral("set")};
    c.text = texts.contains(r.value(1).toString().toLower());
    if (c.text) c.exact = r.value(2).toString();
    out << c;
  }
  return out;
}

// The key is found by its name, not by the table's primary key. A table without one stops the
// whole install, sync or verify with an error rather than being passed over.
QString keyOf(const QList<Column>& cols, const QString& table) {
  for (const Column& c : cols)
    if (c.key) return c.name;
  throw DbError(QStringLiteral("A(z) „%1” táblának nincs ID kulcsa, ezért a változásnapló nem követheti.").arg(table),
                QStringLiteral("table %1 has no ID column; the upgrade that adds it must run first").arg(table));
}

// A column's value as a JSON value: its text quoted, NULL as null; a password only as "***".
QString jsonValue(const QString& table, const QString& ref, const QString& column) {
  if (masked(table, column)) return QStringLiteral("IF(%1 IS NULL, 'null', '\"***\"')").arg(ref);
  // NULL has to become the text null here: CONCAT gives NULL if one part is NULL, and CONCAT_WS in
  // the update trigger would then drop the column from the record.
  return QStringLiteral("IFNULL(JSON_QUOTE(CAST(%1 AS CHAR)), 'null')").arg(ref);
}

// The JSON object of every column but the key, read through `prefix` (NEW., OLD., x.), built by the server in
// one call: texts as they are, other types as their text, a password only as "***".
QString wholeRow(const QString& table, const QList<Column>& cols, const QString& prefix) {
  QStringList parts;
  for (const Column& c : cols) {
    if (c.key) continue;
    const QString ref = prefix + q(c.name);
    // A number is cast so that 12 is logged as "12", the same form that update records and the
    // comparison in verify use.
    QString value = c.text ? ref : QStringLiteral("CAST(%1 AS CHAR)").arg(ref);
    // JSON_OBJECT adds the quotes itself, so this needs a real NULL and bare asterisks, unlike
    // jsonValue, which writes finished JSON.
    if (masked(table, c.name)) value = QStringLiteral("IF(%1 IS NULL, NULL, '***')").arg(ref);
    parts << lit(c.name) << value;
  }
  return QStringLiteral("JSON_OBJECT(%1)").arg(parts.join(QStringLiteral(", ")));
}

// The record's columns and the values that say who, where and when.
QString recordColumns() {
  // The first seven names take the values of whoWhereWhenParts in the same order; the table, row
  // ID, kind, before and after follow. A new column has to be added in both places, in install's
  // table and in the column list that prune spells out.
  return QStringLiteral("(ido, felhasznalo, forras, gep, allomas, fiok, kapcsolat, tabla, sor, muvelet, elotte, utana)");
}
// The LEFT lengths equal the column widths in install: an overlong session value is cut instead of
// making the insert fail, and with it the user's own write. An unset variable is NULL, so COALESCE
// moves on to the fallback; for the host that is the part of USER() after the last @, for example
// pc7 from app@pc7.
QStringList whoWhereWhenParts() {
  // SYSDATE, not NOW: a session cannot set it back with SET timestamp.
  return {QStringLiteral("SYSDATE(6)"), QStringLiteral("LEFT(COALESCE(@vp_user, 'külső'), 100)"),
          QStringLiteral("LEFT(COALESCE(@vp_forras, 'külső'), 30)"),
          QStringLiteral("LEFT(COALESCE(@vp_host, SUBSTRING_INDEX(USER(), '@', -1)), 255)"),
          QStringLiteral("LEFT(COALESCE(@vp_station, ''), 100)"), QStringLiteral("LEFT(USER(), 300)"),
          QStringLiteral("CONNECTION_ID()")};
}
QString whoWhereWhen() { return whoWhereWhenParts().join(QStringLiteral(", ")); }

// Returns only the BEGIN to END part, as that is what the server hands back as action_statement.
// syncTriggers compares the two as text, so even a changed space here makes it create the triggers
// again.
QString body(const QString& table, const QList<Column>& cols, const QString& key, char kind, const QString& trail) {
  // Left open after the table name: each kind of trigger adds the row ID, its letter and the
  // before and after values, and closes the bracket.
  const QString head = QStringLiteral("INSERT INTO %1 %2 VALUES (%3, %4, ").arg(trail, recordColumns(), whoWhereWhen(), lit(table));
  if (kind == kInsert)
    return QStringLiteral("BEGIN\n  %1NEW.%2, 'I', NULL, %3);\nEND").arg(head, q(key), wholeRow(table, cols, QStringLiteral("NEW.")));
  if (kind == kDelete)
    return QStringLiteral("BEGIN\n  %1OLD.%2, 'D', %3, NULL);\nEND").arg(head, q(key), wholeRow(table, cols, QStringLiteral("OLD.")));
  // An update: only the columns whose bytes changed (the collation would take "a" and "A " for equal). Each
  // column is tested in an IF of its own, so that the server builds the before and after texts only for the
  // columns that changed: a trigger's expressions are prepared anew for every row, cheap or not.
  QStringList steps;
  // The key is not skipped as it is in wholeRow, so a changed ID is logged too; the record itself
  // is filed under the old ID.
  for (const Column& c : cols) {
    const QString col = q(c.name);
    // The <=> operator treats two NULLs as equal and NULL against a value as different. With a
    // plain <> a change from NULL to "x" would give NULL, and the IF would pass over it.
    QString differs;
    if (!c.text)
      differs = QStringLiteral("NOT (OLD.%1 <=> NEW.%1)").arg(col);
    else if (!c.exact.isEmpty())
      differs = QStringLiteral("NOT (OLD.%1 <=> NEW.%1 COLLATE %2)").arg(col, c.exact);
    else
      differs = QStringLiteral("NOT (CAST(OLD.%1 AS BINARY) <=> CAST(NEW.%1 AS BINARY))").arg(col);
    // The JSON name with its colon, such as "nev": for the column nev, is put together here once,
    // so the server only has to append the value.
    const QString name = lit(QStringLiteral("\"%1\": ").arg(c.name));
    // CONCAT_WS skips NULL, so the first changed column starts the list without a comma and later
    // ones are joined with one. Changing nev from Kis to Nagy leaves "nev": "Kis" in vp_e and
    // "nev": "Nagy" in vp_u; the braces are added when the record is written.
    steps << QStringLiteral("  IF %1 THEN SET vp_e = CONCAT_WS(', ', vp_e, CONCAT(%2, %3)), vp_u = CONCAT_WS(', ', vp_u, CONCAT(%2, %4)); "
                            "END IF;")
                 .arg(differs, name, jsonValue(table, QStringLiteral("OLD.") + col, c.name),
                      jsonValue(table, QStringLiteral("NEW.") + col, c.name));
  }
  // vp_e is still NULL if no column changed, so an UPDATE that sets the same values again leaves
  // no record.
  return QStringLiteral(
             "BEGIN\n"
             "  DECLARE vp_e, vp_u LONGTEXT DEFAULT NULL;\n"
             "%1\n"
             "  IF vp_e IS NOT NULL THEN\n"
             "    %2OLD.%3, 'U', CONCAT('{', vp_e, '}'), CONCAT('{', vp_u, '}'));\n"
             "  END IF;\n"
             "END")
      .arg(steps.join(u'\n'), head, q(key));
}

// The kinds that have a trigger. The same letters are stored in muvelet; A and T are missing
// because install and prune write those themselves.
const char* kKinds = "IUD";

// Adding 32 turns an ASCII capital into its small letter, so the insert trigger of bdolgozo is
// vp_naplo_bdolgozo_i. Existing triggers are recognised by this name alone; another pattern would
// leave the old ones in place beside the new.
QString triggerName(const QString& table, char kind) {
  return QStringLiteral("vp_naplo_%1_%2").arg(table, QChar(QLatin1Char(char(kind + 32))));
}

QString eventOf(char kind) {
  return kind == kInsert ? QStringLiteral("INSERT") : kind == kUpdate ? QStringLiteral("UPDATE") : QStringLiteral("DELETE");
}

bool isMariaDb(Connection& con) { return con.scalar(QStringLiteral("SELECT VERSION()")).toString().contains(u"MariaDB"); }

// MariaDB swaps a trigger in one statement, so no write can fall between the old and the new one.
// Elsewhere the old one is dropped first. The caller passes replace when the trigger already
// exists, since a plain CREATE would then fail.
void createTrigger(Connection& con, const QString& table, char kind, const QString& text, bool replace) {
  const QString create = QStringLiteral("TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW\n%4")
                             .arg(q(triggerName(table, kind)), eventOf(kind), q(table), text);
  if (replace && isMariaDb(con)) {
    con.execute(QStringLiteral("CREATE OR REPLACE ") + create);
    return;
  }
  if (replace) con.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(q(triggerName(table, kind))));
  con.execute(QStringLiteral("CREATE ") + create);
}

// Lets install, syncTriggers and verify pass over listed tables that this database does not have.
bool tableExists(Connection& con, const QString& table) {
  return con
             .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND table_name = :pt"),
                     {{QStringLiteral("pt"), table}})
             .toInt() > 0;
}

// The bodies of the table's triggers as the server holds them, by kind.
QHash<char, QString> existingTriggers(Connection& con, const QString& table) {
  // Triggers of other names on the same table are ignored, so they are neither replaced nor
  // counted.
  QSqlQuery r = con.run(QStringLiteral("SELECT trigger_name, action_statement FROM information_schema.triggers "
                                       "WHERE trigger_schema = DATABASE() AND event_object_table = :pt"),
                        {{QStringLiteral("pt"), table}});
  QHash<char, QString> out;
  while (r.next()) {
    for (const char* k = kKinds; *k; ++k)
      if (r.value(0).toString() == triggerName(table, *k)) out.insert(*k, r.value(1).toString());
  }
  return out;
}

// The length is in bytes. A cell is a null pointer for SQL NULL, so callers that can meet one test
// for it first.
QString cellText(char* cell, unsigned long length) { return QString::fromUtf8(cell, qsizetype(length)); }

}  // namespace

// The same word as the COALESCE fallback in whoWhereWhenParts; the two have to stay equal for such
// records to be recognised.
QString outsideUser() { return QStringLiteral("külső"); }

// Each table here needs an ID column. After adding one, run install: syncTriggers alone would
// create its triggers but no starting records, and verify would report the older rows as missing
// from the log.
const QStringList& auditedTables() {
  static const QStringList tables = {
      QStringLiteral("beszallitasok"), QStringLiteral("vagas"),        QStringLiteral("bervagas"),
      QStringLiteral("sajatvagas"),    QStringLiteral("temp_kiir"),    QStringLiteral("temp_hetvege"),
      QStringLiteral("kobzas"),        QStringLiteral("atev"),         QStringLiteral("tszemelyeknev"),
      QStringLiteral("tszemelyek"),    QStringLiteral("tceg"),         QStringLiteral("trendszam"),
      QStringLiteral("tisztaovezeti"), QStringLiteral("szennyesbelfold"), QStringLiteral("szennyeskulfold"),
      QStringLiteral("kabito"),        QStringLiteral("belsor"),       QStringLiteral("belsorsz"),
      QStringLiteral("beltetel"),      QStringLiteral("bdolgozo"),     QStringLiteral("bvevo"),
      QStringLiteral("csomagolo"),     QStringLiteral("karbantartas"), QStringLiteral("login"),
      QStringLiteral("chatuser"),      QStringLiteral("chatdb")};
  return tables;
}

// With the six-character suffix, 58 characters make 64, the longest database name the server
// takes. DATABASE() is NULL when no database is selected and arrives here as an empty text.
QString trailDatabase(Connection& con) {
  const QString db = con.scalar(QStringLiteral("SELECT DATABASE()")).toString();
  if (db.isEmpty()) throw DbError(QStringLiteral("Nincs kiválasztott adatbázis."), QStringLiteral("DATABASE() is NULL"));
  if (db.size() > 58)
    throw DbError(QStringLiteral("Az adatbázis neve túl hosszú a változásnapló adatbázisához („%1_naplo”).").arg(db),
                  QStringLiteral("database name longer than 58 characters"));
  return db + kTrailSuffix;
}

// Without quotes and without the checks of trailDatabase; SQL statements use trailTable instead.
QString trailNameOf(const QString& database) { return database + kTrailSuffix + u'.' + kTrailName; }

QString trailTable(Connection& con) { return q(trailDatabase(con)) + u'.' + q(kTrailName); }

// Looks only for the log table, not for the triggers. information_schema lists just what the
// account has rights to, so an account with none on the log gets false even if it exists.
bool installed(Connection& con) {
  return con
             .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = :pd AND table_name = :pt"),
                     {{QStringLiteral("pd"), trailDatabase(con)}, {QStringLiteral("pt"), kTrailName}})
             .toInt() > 0;
}

QStringList triggerNames(const QString& table) {
  QStringList out;
  for (const char* k = kKinds; *k; ++k) out << triggerName(table, *k);
  return out;
}

// Only builds the statements and runs nothing. They are plain CREATE statements, so they work only
// where the triggers do not exist yet.
QStringList triggerStatements(Connection& con, const QString& table, const QString& trail) {
  const QList<Column> cols = columnsOf(con, table);
  const QString key = keyOf(cols, table);
  QStringList out;
  for (const char* k = kKinds; *k; ++k)
    out << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW\n%4")
               .arg(q(triggerName(table, *k)), eventOf(*k), q(table), body(table, cols, key, *k, trail));
  return out;
}

// Can be run again at will: the database and table are created only if absent, syncTriggers
// replaces only triggers whose text differs, and starting records go only to rows that have none.
void install(Connection& con) {
  const QString db = trailDatabase(con);
  try {
    con.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(q(db)));
  } catch (const DbError& e) {
    // Whatever the server's reason was, the message speaks of the account; the true cause travels
    // along in the detail and native code.
    throw DbError(QStringLiteral("A változásnapló adatbázisa („%1”) nem hozható létre ezzel a fiókkal. Az init-db-t az "
                                 "adatbázis rendszergazdájának fiókjával kell futtatni (a program fiókja csak olvashatja "
                                 "a naplót).")
                      .arg(db),
                  e.detail(), e.nativeCode());
  }
  const QString trail = trailTable(con);
  // sor may be NULL because the log's own records belong to no row. The key over tabla, sor and id
  // serves the look-up for unrecorded rows below and the reading order of verify.
  con.execute(QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS %1 (\n"
                  "  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,\n"
                  "  ido DATETIME(6) NOT NULL,\n"
                  "  felhasznalo VARCHAR(100) NOT NULL DEFAULT '',\n"
                  "  forras VARCHAR(30) NOT NULL DEFAULT '',\n"
                  "  gep VARCHAR(255) NOT NULL DEFAULT '',\n"
                  "  allomas VARCHAR(100) NOT NULL DEFAULT '',\n"
                  "  fiok VARCHAR(300) NOT NULL DEFAULT '',\n"
                  "  kapcsolat BIGINT NOT NULL DEFAULT 0,\n"
                  "  tabla VARCHAR(64) NOT NULL,\n"
                  "  sor BIGINT NULL,\n"
                  "  muvelet CHAR(1) NOT NULL,\n"
                  "  elotte LONGTEXT NULL,\n"
                  "  utana LONGTEXT NULL,\n"
                  "  KEY ix_valtozas_sor (tabla, sor, id),\n"
                  "  KEY ix_valtozas_ido (ido)\n"
                  ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci")
                  .arg(trail));
  // The triggers first: a row written while the starting records are taken has a record either way.
  syncTriggers(con);
  // The starting records. Who, where and when are worked out once, not for each row. (One table at a time: the
  // log's automatic numbering holds a lock on it for the whole of such a statement.)
  QStringList asText, marks;
  // Fetched as text so that the time keeps its six decimals on the way through the client; a
  // QDateTime holds only milliseconds.
  for (const QString& part : whoWhereWhenParts()) asText << QStringLiteral("CAST(%1 AS CHAR)").arg(part);
  QSqlQuery who = con.run(QStringLiteral("SELECT ") + asText.join(QStringLiteral(", ")));
  // Steps onto the single result row; without it no value could be read.
  who.next();
  Params values;
  // The markers :pw0 to :pw6 follow the order of the parts, which is also the column order of the
  // record.
  for (int i = 0; i < int(asText.size()); ++i) {
    values.set(QStringLiteral("pw%1").arg(i), who.value(i));
    marks << QStringLiteral(":pw%1").arg(i);
  }
  for (const QString& table : auditedTables()) {
    if (!tableExists(con, table)) continue;
    const QList<Column> cols = columnsOf(con, table);
    const QString key = keyOf(cols, table);
    // Only rows without a record get one. A table with no record at all (the first run) needs no look-up
    // for each row: a row written meanwhile through the trigger may then hold a starting record as well,
    // of the same values, which the log's order makes harmless.
    const bool recorded =
        con.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE tabla = %2)").arg(trail, lit(table))).toBool();
    // On a later run this finds rows that have no record at all, for instance ones added while the
    // table had no triggers.
    const QString unrecorded =
        recorded ? QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 v WHERE v.tabla = %2 AND v.sor = x.%3)").arg(trail, lit(table), q(key))
                 : QString();
    // The server copies the whole table in one statement, so its rows never travel to the client.
    // All starting records of one run carry the same time, user and connection.
    con.execute(QStringLiteral("INSERT INTO %1 %2 SELECT %3, %4, x.%5, 'A', NULL, %6 FROM %7 x%8")
                    .arg(trail, recordColumns(), marks.join(QStringLiteral(", ")), lit(table), q(key),
                         wholeRow(table, cols, QStringLiteral("x.")), q(table), unrecorded),
                values);
  }
}

namespace {
// Triggers run with the rights of the account that makes them: one that may not write the log would make
// every write to its table fail. Tried in a transaction that is rolled back.
void ensureCanWriteLog(Connection& con, const QString& trail) {
  // The trial record needs a transaction of its own to be undone, so inside a caller's transaction
  // the test is left out.
  if (con.inTransaction()) return;
  try {
    // There is no commit on purpose: leaving the block takes the trial record back. The id it used
    // up stays as a gap in the numbering.
    TransactionGuard tx(con);
    con.execute(QStringLiteral("INSERT INTO %1 %2 VALUES (%3, 'valtozas', NULL, 'T', NULL, NULL)").arg(trail, recordColumns(), whoWhereWhen()));
  } catch (const DbError& e) {
    throw DbError(QStringLiteral("A változásnapló triggereit csak olyan fiók hozhatja létre, amely írhatja a naplót. Az "
                                 "init-db-t az adatbázis rendszergazdájának fiókjával kell futtatni."),
                  e.detail(), e.nativeCode());
  }
}
}  // namespace

// The log table has to exist before this is called. Returns the tables where at least one trigger
// was created or replaced, so an empty list means that everything already matched.
QStringList syncTriggers(Connection& con) {
  const QString trail = trailTable(con);
  QStringList changed;
  bool checked = false;
  for (const QString& table : auditedTables()) {
    if (!tableExists(con, table)) continue;
    const QList<Column> cols = columnsOf(con, table);
    const QString key = keyOf(cols, table);
    const QHash<char, QString> have = existingTriggers(con, table);
    bool any = false;
    for (const char* k = kKinds; *k; ++k) {
      const QString want = body(table, cols, key, *k, trail);
      // A missing trigger gives an empty text here, which cannot equal the wanted one, so it is
      // created by the same path as an outdated one.
      if (have.value(*k).trimmed() == want) continue;
      if (!checked) {
        // Tested once, just before the first change. A run that finds nothing to change therefore
        // needs no right to write the log.
        ensureCanWriteLog(con, trail);
        checked = true;
      }
      createTrigger(con, table, *k, want, have.contains(*k));
      any = true;
    }
    if (any) changed << table;
  }
  return changed;
}

// JSON null becomes a null QVariant, which stays distinct from an empty text, and a number becomes
// its text. Input that is empty or not a JSON object gives an empty result, not an error.
Values parseValues(const QString& json) {
  Values out;
  if (json.isEmpty()) return out;
  const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
  for (auto it = o.begin(); it != o.end(); ++it)
    out.insert(it.key(), it.value().isNull()     ? QVariant(QMetaType::fromType<QString>())
                         : it.value().isString() ? QVariant(it.value().toString())
                                                 : QVariant(it.value().toVariant().toString()));
  return out;
}

QString kindText(const QString& kind) {
  if (kind == u"I") return QStringLiteral("felvitel");
  if (kind == u"U") return QStringLiteral("módosítás");
  if (kind == u"D") return QStringLiteral("törlés");
  if (kind == u"A") return QStringLiteral("kiinduló állapot");
  if (kind == u"T") return QStringLiteral("napló tisztítása");
  // A letter not known here is shown as it stands.
  return kind;
}

namespace {
// One row as the log describes it. A deleted row stays in the map with exists off, which lets
// verify tell a row the log saw deleted from one it never saw.
struct RowState {
  bool exists = false;
  QHash<QString, QVariant> values;  // lower-case column -> text or null
};

void apply(RowState& s, const QString& kind, const QString& after) {
  if (kind == u"D") {
    s.exists = false;
    s.values.clear();
    return;
  }
  const Values v = parseValues(after);
  if (kind == u"I" || kind == u"A") {
    s.exists = true;
    s.values.clear();
  }
  // Lower case, so that a column is still matched if its name is written differently in the record
  // and in the table.
  for (auto it = v.begin(); it != v.end(); ++it) s.values.insert(it.key().toLower(), it.value());
}

// NULL stands without quotes, so it cannot be mistaken for a cell that holds the text NULL.
QString shown(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : u'„' + v.toString() + u'”'; }
}  // namespace

// For each table the log is replayed into a map by row ID, the live table is walked against that
// map, and the map is then searched for rows the walk did not meet. It changes nothing. Only the
// presence of triggers is checked here; whether their text is current is for syncTriggers to
// decide.
VerifyResult verify(Connection& con, const std::function<void(const QString&)>& progress) {
  VerifyResult result;
  const QString trail = trailTable(con);
  for (const QString& table : auditedTables()) {
    if (!tableExists(con, table)) continue;
    const QHash<char, QString> have = existingTriggers(con, table);
    for (const char* k = kKinds; *k; ++k)
      if (!have.contains(*k)) result.missingTriggers << triggerName(table, *k);
    const QList<Column> cols = columnsOf(con, table);
    const QString key = keyOf(cols, table);
    std::unordered_map<qint64, RowState> state;
    // The order by sor and id is what apply depends on. tabla is fixed by the WHERE but leads the
    // ORDER BY so that it follows the key ix_valtozas_sor.
    con.stream(QStringLiteral("SELECT sor, muvelet, utana FROM %1 WHERE tabla = :pt AND muvelet IN ('I','U','D','A') "
                              "ORDER BY tabla, sor, id")
                   .arg(trail),
               {{QStringLiteral("pt"), table}}, [](const MYSQL_FIELD*, unsigned) {},
               [&](char** cells, const unsigned long* lengths) {
                 if (!cells[0]) return;
                 ++result.records;
                 apply(state[QByteArray(cells[0], qsizetype(lengths[0])).toLongLong()], cellText(cells[1], lengths[1]),
                       cells[2] ? cellText(cells[2], lengths[2]) : QString());
               });
    // The key is the first cell, so the column names[i] is found in cell i + 1 below. The casts
    // give values the same text form as the triggers log.
    QStringList select{QStringLiteral("x.") + q(key)};
    QStringList names;
    for (const Column& c : cols) {
      if (c.key) continue;
      select << QStringLiteral("CAST(x.%1 AS CHAR)").arg(q(c.name));
      names << c.name;
    }
    std::unordered_map<qint64, bool> seen;
    auto differ = [&](qint64 row, const QString& what) {
      result.differences << Difference{table, row, what};
    };
    con.stream(QStringLiteral("SELECT %1 FROM %2 x").arg(select.join(QStringLiteral(", ")), q(table)), {},
               [](const MYSQL_FIELD*, unsigned) {},
               [&](char** cells, const unsigned long* lengths) {
                 ++result.rows;
                 const qint64 row = QByteArray(cells[0], qsizetype(lengths[0])).toLongLong();
                 seen[row] = true;
                 auto it = state.find(row);
                 if (it == state.end() || !it->second.exists) {
                   differ(row, it == state.end() ? QStringLiteral("a sor nincs a naplóban")
                                                  : QStringLiteral("a napló szerint törölték, de a táblában megvan"));
                   return;
                 }
                 QStringList diffs;
                 for (int i = 0; i < names.size(); ++i) {
                   if (masked(table, names[i])) continue;
                   const QVariant now = cells[i + 1] ? QVariant(cellText(cells[i + 1], lengths[i + 1]))
                                                     : QVariant(QMetaType::fromType<QString>());
                   const QString lower = names[i].toLower();
                   // Happens when a column was added to the table after the row's last full record
                   // and has not been changed in this row since.
                   if (!it->second.values.contains(lower)) {
                     diffs << QStringLiteral("%1: a naplóban nincs, a táblában %2").arg(names[i], shown(now));
                     continue;
                   }
                   const QVariant logged = it->second.values.value(lower);
                   // The null test is needed beside the text: a null QVariant also reads as an
                   // empty text, so NULL against an empty cell would otherwise count as equal.
                   if (logged.isNull() != now.isNull() || logged.toString() != now.toString())
                     diffs << QStringLiteral("%1: a naplóban %2, a táblában %3").arg(names[i], shown(logged), shown(now));
                 }
                 if (!diffs.isEmpty()) differ(row, diffs.join(QStringLiteral("; ")));
               });
    // The opposite direction: rows that the log holds as present but the table no longer has, as
    // after a delete that no trigger recorded.
    for (const auto& [row, s] : state)
      if (s.exists && !seen.count(row)) differ(row, QStringLiteral("a napló szerint megvan, de a táblából hiányzik"));
    if (progress)
      progress(QStringLiteral("%1: %2 eltérés").arg(table).arg(
          std::count_if(result.differences.begin(), result.differences.end(), [&](const Difference& d) { return d.table == table; })));
  }
  // The map above is walked in no fixed order, so sorting gives the same report each time, by
  // table name and then row ID.
  std::sort(result.differences.begin(), result.differences.end(), [](const Difference& a, const Difference& b) {
    return a.table != b.table ? a.table < b.table : a.row < b.row;
  });
  return result;
}

// Removes records from before midnight at the start of the given day: one from 23:59 the evening
// before goes, one from 0:00 stays. Reading, deleting and writing back share one transaction, so a
// failure part way leaves the log as it was. Tables are not checked for existence, so old records
// of a table since dropped are folded as well.
PruneResult prune(Connection& con, const QDate& before) {
  const QString trail = trailTable(con);
  const QString day = before.toString(QStringLiteral("yyyy-MM-dd"));
  PruneResult result;
  TransactionGuard tx(con);
  try {
    for (const QString& table : auditedTables()) {
      // The state of every row on the day, from the records that go.
      struct Kept {
        // The id and time are overwritten with each record read, so they end up as those of the
        // row's last record before the day.
        qint64 id = 0;
        QString ido;
        RowState state;
      };
      std::unordered_map<qint64, Kept> rows;
      con.stream(QStringLiteral("SELECT id, ido, sor, muvelet, utana FROM %1 WHERE tabla = :pt AND ido < :pd AND "
                                "muvelet IN ('I','U','D','A') ORDER BY sor, id")
                     .arg(trail),
                 {{QStringLiteral("pt"), table}, {QStringLiteral("pd"), day}}, [](const MYSQL_FIELD*, unsigned) {},
                 [&](char** cells, const unsigned long* lengths) {
                   if (!cells[2]) return;
                   Kept& k = rows[QByteArray(cells[2], qsizetype(lengths[2])).toLongLong()];
                   k.id = QByteArray(cells[0], qsizetype(lengths[0])).toLongLong();
                   k.ido = cellText(cells[1], lengths[1]);
                   apply(k.state, cellText(cells[3], lengths[3]), cells[4] ? cellText(cells[4], lengths[4]) : QString());
                 });
      if (rows.empty()) continue;
      // The delete has to come before the inserts, because the new starting records take over ids
      // of the deleted ones. If a row has records 10 and 25 before the day and 90 after it, one A
      // record with id 25 remains; it still sorts before 90, and a replay ends in the same state.
      result.deleted += con.execute(QStringLiteral("DELETE FROM %1 WHERE tabla = :pt AND ido < :pd AND muvelet IN ('I','U','D','A')").arg(trail),
                                    {{QStringLiteral("pt"), table}, {QStringLiteral("pd"), day}});
      // Each row still there on the day keeps one starting record, in the place of its last record that went.
      QStringList values;
      Params params;
      // Writes up to 200 records in one statement. The last call may find nothing waiting, and an
      // INSERT with no values would be a syntax error.
      auto flush = [&] {
        if (values.isEmpty()) return;
        con.execute(QStringLiteral("INSERT INTO %1 (id, ido, felhasznalo, forras, gep, allomas, fiok, kapcsolat, tabla, sor, "
                                   "muvelet, elotte, utana) VALUES %2")
                        .arg(trail, values.join(u',')),
                    params);
        values.clear();
        params.clear();
      };
      for (const auto& [row, k] : rows) {
        // A row deleted before the day gets no starting record, so nothing of it remains from that
        // time.
        if (!k.state.exists) continue;
        QJsonObject o;
        for (auto it = k.state.values.begin(); it != k.state.values.end(); ++it)
          o.insert(it.key(), it.value().isNull() ? QJsonValue() : QJsonValue(it.value().toString()));
        // Numbers the markers within the batch. It starts again at 0 after a flush, which empties
        // the parameters too.
        const int n = int(values.size());
        values << QStringLiteral("(:pi%1, :pt%1, 'napló tisztítása', 'vezerlopult-admin', '', '', LEFT(USER(), 300), "
                                 "CONNECTION_ID(), :pn%1, :ps%1, 'A', NULL, :pu%1)")
                      .arg(n);
        params.set(QStringLiteral("pi%1").arg(n), k.id);
        params.set(QStringLiteral("pt%1").arg(n), k.ido);
        params.set(QStringLiteral("pn%1").arg(n), table);
        params.set(QStringLiteral("ps%1").arg(n), row);
        params.set(QStringLiteral("pu%1").arg(n), QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        ++result.merged;
        if (values.size() >= 200) flush();
      }
      flush();
    }
    // Leaves a trace of the clean-up itself. Kind T is not among the kinds that verify reads or
    // the deletes above remove, so these records outlast later clean-ups.
    con.execute(QStringLiteral("INSERT INTO %1 %2 VALUES (%3, %4, NULL, 'T', NULL, JSON_OBJECT('nap_elott', :pd, "
                               "'torolt', :pn, 'osszevont', :pm))")
                    .arg(trail, recordColumns(), whoWhereWhen(), lit(kTrailName)),
                {{QStringLiteral("pd"), day}, {QStringLiteral("pn"), result.deleted}, {QStringLiteral("pm"), result.merged}});
    tx.commit();
  } catch (const DbError& e) {
    // MySQL's codes for a right missing on the table (1142), on the database (1044) and for a
    // refused login (1045). Other errors go on unchanged.
    if (e.nativeCode() == u"1142" || e.nativeCode() == u"1044" || e.nativeCode() == u"1045") {
      throw DbError(QStringLiteral("A változásnaplóból csak az adatbázis rendszergazdája törölhet; ennek a fióknak nincs "
                                   "ehhez joga."),
                    e.detail(), e.nativeCode());
    }
    throw;
  }
  return result;
}

}  // namespace vp::audit
