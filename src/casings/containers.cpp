/*
 * Carries a container from issue through filling, closing and dispatch, and back to open by
 * unlocking. Its state lives in two text columns of belsorsz: an empty lezarva means open, an
 * empty kidatum means not dispatched. Deleting, filling, closing and dispatching lock the
 * container's row, test those columns and write before the same transaction commits; unlocking is
 * one unconditional update. Issuing has no container row to lock yet, so it takes its turn on the
 * counter row in belsor. Fill days in beltetel refer to a container by serial, while the other
 * operations find it by ID.
 */
#include "containers.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include "app/editable_grid.h"
#include "db/connection.h"
#include "db/errors.h"

namespace vp::casings {

namespace {
// The row lock lasts until the transaction ends, so this must run inside a TransactionGuard. Under
// autocommit it would be released with the statement, and the state could change before the write.
const QString kLockContainer =
    QStringLiteral("SELECT sorszam, lezarva, kidatum FROM belsorsz WHERE ID = :pid FOR UPDATE");

// The state as it stood when the row was locked. With found false the texts are empty and must not
// be read as "open", so callers test found first.
struct ContainerState {
  bool found = false;
  QString serial, lezarva, kidatum;
};

ContainerState lockContainer(Connection& con, int id) {
  QSqlQuery q = con.run(kLockContainer, {{QStringLiteral("pid"), id}});
  ContainerState s;
  if (q.next()) {
    s.found = true;
    s.serial = q.value(0).toString();
    // Trimmed so that NULL, an empty text and blanks all count as "not set" in the callers'
    // isEmpty() tests.
    s.lezarva = q.value(1).toString().trimmed();
    s.kidatum = q.value(2).toString().trimmed();
  }
  return s;
}
}  // namespace

// Reads without a lock, so the value may be out of date at once. That is enough for an offer;
// issueContainer() reads the row again under a lock.
int readCounter(Connection& con) {
  const QVariant v = con.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID=:pid"), {{QStringLiteral("pid"), QStringLiteral("1")}});
  // A missing row is an error rather than a 0, which would start the numbering again from 1.
  if (!v.isValid()) throw Error(QStringLiteral("A sorszámláló (belsor, 1. sor) hiányzik az adatbázisból."), QStringLiteral("belsor ID 1 missing"));
  return toInt(v.toString());
}

QString serialText(int number, const QDate& issueDate) {
  // 57 issued in 2025 gives "57/25", and 5 in 2005 gives "5/05": the year is padded to two digits,
  // the number is not. The same number is therefore free again in another year.
  return QString::number(number) + u'/' + QStringLiteral("%1").arg(issueDate.year() % 100, 2, 10, QLatin1Char('0'));
}

int nextFreeNumber(Connection& con, int from, const QDate& issueDate) {
  // The serials are looked up a few at a time by the key on sorszam; a run of numbers typed ahead
  // costs one statement per batch.
  constexpr int kBatch = 32;
  // A counter of 0 or below starts at 1. There is no upper end: the search goes on until a batch
  // contains a free number.
  for (int start = std::max(1, from);; start += kBatch) {
    QStringList marks;
    Params p;
    for (int i = 0; i < kBatch; ++i) {
      marks << QStringLiteral(":ps%1").arg(i);
      p.set(QStringLiteral("ps%1").arg(i), serialText(start + i, issueDate));
    }
    QSqlQuery q = con.run(QStringLiteral("SELECT sorszam FROM belsorsz WHERE sorszam IN (%1)").arg(marks.join(u',')), p);
    QSet<QString> taken;
    while (q.next()) taken.insert(q.value(0).toString().trimmed());
    // Ascending order makes the result the lowest free number. From 40 with 40/25 and 41/25 taken
    // it is 42; if 40 to 71 are all taken, the next batch starts at 72.
    for (int i = 0; i < kBatch; ++i)
      if (!taken.contains(serialText(start + i, issueDate))) return start + i;
  }
}

Offer readOffer(Connection& con, const QDate& issueDate) {
  Offer o;
  o.counter = readCounter(con);
  // The number can run ahead of the counter: with the counter at 40 and serials 40 and 41 taken,
  // 42 is offered. Nothing is reserved by the offer.
  o.number = nextFreeNumber(con, o.counter, issueDate);
  return o;
}

QString makersText(const QString& typed) {
  QString t = typed.trimmed();
  // Needs the trim above, since the typed text may end in a blank after the comma: "A, B, "
  // becomes "A, B". One comma is dropped, so an inner one stays.
  if (t.endsWith(u',')) t.chop(1);
  return t.trimmed();
}

void checkLengths(Connection& con, const QString& table, const std::vector<ColumnText>& texts) {
  // Shared by every connection that issues containers, whichever thread it runs on.
  static QMutex mutex;
  // Kept until the program ends, so a column altered meanwhile keeps its old limit here.
  static QHash<QString, int> limits;  // "table.column" → characters
  QMutexLocker lock(&mutex);
  for (const ColumnText& t : texts) {
    const QString key = table + u'.' + t.column;
    if (!limits.contains(key)) {
      const QVariant v = con.scalar(
          QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = DATABASE() "
                         "AND table_name = :pt AND column_name = :pc"),
          {{QStringLiteral("pt"), table}, {QStringLiteral("pc"), t.column}});
      // A column with no character length, or one that is not found, gets 1 << 30, in practice no
      // limit. The same cap keeps the 4294967295 of a LONGTEXT from overflowing the int.
      limits.insert(key, v.isValid() && !v.isNull() ? int(qMin<qlonglong>(v.toLongLong(), 1 << 30)) : 1 << 30);
    }
    const int limit = limits.value(key);
    if (t.value.size() > limit)
      throw InputError(QStringLiteral("A(z) „%1” szövege túl hosszú: legfeljebb %2 karakter fér el, most %3 van benne.")
                           .arg(t.caption)
                           .arg(limit)
                           .arg(t.value.size()),
                       QStringLiteral("%1 longer than %2").arg(key).arg(limit));
  }
}

// Input is checked before the transaction starts, so a refusal there never holds the counter lock.
// A throw after that leaves without commit().
IssueResult issueContainer(Connection& con, const IssueRequest& r) {
  const QString typed = r.typedNumber.trimmed();
  if (typed.isEmpty()) throw InputError(QStringLiteral("Meg kell adni a sorszámot!!!"));
  // Nine digits at most keep toInt() within range, as 999999999 fits an int. Zeros such as "000"
  // pass the pattern and are refused by the <= 0 test.
  static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
  if (!digits.match(typed).hasMatch() || typed.toInt() <= 0)
    throw InputError(QStringLiteral("A kiadandó sorszám csak pozitív egész szám lehet („%1” nem az).").arg(typed));
  QString quantity;
  // For own production these fields are ignored: the quantity stays empty here and is written at
  // the closing.
  if (r.boughtIn) {
    const auto isDate = [](const QString& s) {
      // Also refuses days that do not exist, such as 2025-02-30. The text is tested trimmed, and
      // the insert stores it trimmed too.
      return QDate::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid();
    };
    if (!isDate(r.made) || !isDate(r.useBy) || r.quantity.trimmed().isEmpty())
      throw InputError(QStringLiteral(
          "Vásárolt tárolónál meg kell adni a gyártás napját és az eltarthatóságot (ÉÉÉÉ-HH-NN alakban), "
          "valamint a mennyiséget."));
    // The same rule as at the closing: a number, a decimal comma written as ".".
    quantity = normalisedNumber(r.quantity);
    if (quantity.isEmpty())
      throw InputError(QStringLiteral("A mennyiség csak szám lehet (például 120 vagy 12.5); „%1” nem az.")
                           .arg(r.quantity.trimmed()),
                       QStringLiteral("bought-in quantity not a number"));
  }
  // Done ahead of the insert so that the user is told which field is too long. An own container
  // passes an empty gyartazon because the insert uses the fixed kOwnProducerId instead.
  checkLengths(con, QStringLiteral("belsorsz"),
               {{QStringLiteral("keszito"), r.makers, QStringLiteral("Felelősök")},
                {QStringLiteral("tartalom"), r.tartalom, QStringLiteral("Tartalom")},
                {QStringLiteral("tarolo"), r.tarolo, QStringLiteral("Tároló eszköz")},
                {QStringLiteral("db"), quantity, QStringLiteral("Mennyiség")},
                {QStringLiteral("gyartazon"), r.boughtIn ? r.producerId.trimmed() : QString(),
                 QStringLiteral("Gyártói azonosító")}});

  const QString kdatum = r.issueDate.toString(QStringLiteral("yyyy-MM-dd"));
  TransactionGuard tx(con);
  // Every issue locks the counter row and writes it in the same transaction: two workstations that issue
  // at once are serialised by the lock on one server and, on a cluster that certifies transactions at
  // commit, the second commit that wrote the same row fails instead of issuing a second serial.
  QSqlQuery q = con.run(QStringLiteral("SELECT sor FROM belsor WHERE ID = :pid FOR UPDATE"), {{QStringLiteral("pid"), 1}});
  if (!q.next()) throw Error(QStringLiteral("A sorszámláló (belsor, 1. sor) hiányzik az adatbázisból."), QStringLiteral("belsor ID 1 missing"));
  // This value, not the one the screen showed, is the base for the numbering below, as other
  // issues may have moved the counter since.
  const int locked = toInt(q.value(0).toString());
  int number = typed.toInt();
  // The number offered unchanged stands for "the next serial": when it has been issued meanwhile (by
  // another workstation, or typed ahead earlier), the next free number from the counter is issued instead.
  if (number == r.counterShown) number = nextFreeNumber(con, locked, r.issueDate);
  // If 40 was offered and 40/25 has been issued meanwhile, number is now 41 or the next free one.
  // A typed 50 that differs from the offer stays 50 and is refused below if it exists.
  const QString serial = serialText(number, r.issueDate);
  // The counter lock is still held, so no other call of this function can insert the same serial
  // between this count and the insert.
  const int exists = con.scalar(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE sorszam = :psorszam"),
                                {{QStringLiteral("psorszam"), serial}})
                         .toInt();
  if (exists > 0)
    throw InputError(QStringLiteral("A(z) %1 sorszám már ki van adva, nem adható ki még egyszer.").arg(serial),
                     QStringLiteral("duplicate serial %1").arg(serial));
  // A bought-in container is stored as already closed, with its production day in lezarva. It can
  // be dispatched at once, and bookFill() refuses it.
  const bool own = !r.boughtIn;
  con.execute(QStringLiteral("INSERT INTO belsorsz (sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,"
                             "keszito,db,gyarto,gyartazon) VALUES (:psorszam,:pkdatum,:ptartalom,:ptarolo,:plezarva,"
                             ":pfogyaszthato,:pcimzett,:pkidatum,:pkeszito,:pdb,:pgyarto,:pgyartazon)"),
              {{QStringLiteral("psorszam"), serial},
               {QStringLiteral("pkdatum"), kdatum},
               {QStringLiteral("ptartalom"), r.tartalom},
               {QStringLiteral("ptarolo"), r.tarolo},
               {QStringLiteral("plezarva"), own ? QString() : r.made.trimmed()},
               {QStringLiteral("pfogyaszthato"), own ? QString() : r.useBy.trimmed()},
               {QStringLiteral("pcimzett"), QString()},
               {QStringLiteral("pkidatum"), QString()},
               {QStringLiteral("pkeszito"), r.makers},
               {QStringLiteral("pdb"), own ? QString() : quantity},
               {QStringLiteral("pgyarto"), own ? kOwnProducer : kBoughtInProducer},
               {QStringLiteral("pgyartazon"), own ? kOwnProducerId : r.producerId.trimmed()}});
  // The counter goes one past the number it stood at (a number typed ahead leaves it there, as before),
  // then past every serial of the year already issued, this one included.
  const int next = nextFreeNumber(con, locked + 1, r.issueDate);
  // With the counter at 40, issuing 40 moves it to 41. Typing 50 ahead also moves it only to 41;
  // 50 is stepped over later, when the counter reaches it.
  con.execute(QStringLiteral("UPDATE belsor SET sor = :psor WHERE ID = :pid"),
              {{QStringLiteral("psor"), QString::number(next)}, {QStringLiteral("pid"), QStringLiteral("1")}});
  tx.commit();
  // The first number the counter passed that this issue did not take itself.
  const int passed = number == locked + 1 ? locked + 2 : locked + 1;
  return {serial, number, next, next > passed ? passed : 0};
}

void deleteContainer(Connection& con, int id) {
  TransactionGuard tx(con);
  const ContainerState s = lockContainer(con, id);
  // A container that is already gone counts as deleted: no error is thrown.
  if (!s.found) return;
  if (!s.lezarva.isEmpty())
    throw InputError(QStringLiteral("A(z) %1 tároló le van zárva, nem törölhető.").arg(s.serial));
  // Counting after the row lock matters: bookFill() locks the same row, so no fill can be added
  // between this count and the delete.
  const int fills = con.scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel WHERE sorszam = :psorszam"),
                               {{QStringLiteral("psorszam"), s.serial}})
                        .toInt();
  if (fills > 0)
    throw InputError(QStringLiteral("A(z) %1 tárolóhoz már van napi tétel rögzítve, nem törölhető.").arg(s.serial));
  con.execute(QStringLiteral("DELETE FROM belsorsz WHERE ID = :pid"), {{QStringLiteral("pid"), id}});
  tx.commit();
}

bool bookFill(Connection& con, int containerId, const QString& day) {
  TransactionGuard tx(con);
  const ContainerState s = lockContainer(con, containerId);
  // False covers both a missing and a closed container; the caller cannot tell them apart. The
  // lock keeps a closing from slipping in before the insert.
  if (!s.found || !s.lezarva.isEmpty()) return false;
  con.execute(QStringLiteral("INSERT INTO beltetel (sorszam, tdatum) VALUES (:psorszam, :ptdatum)"),
              {{QStringLiteral("psorszam"), s.serial}, {QStringLiteral("ptdatum"), day}});
  tx.commit();
  return true;
}

QStringList fillDays(Connection& con, const QString& serial) {
  // Rows with the same day are all returned, and ID keeps their order stable.
  QSqlQuery q = con.run(QStringLiteral("SELECT tdatum FROM beltetel WHERE sorszam = :psorszam ORDER BY tdatum ASC, ID ASC"),
                        {{QStringLiteral("psorszam"), serial}});
  QStringList days;
  while (q.next()) days << q.value(0).toString();
  return days;
}

QString qrText(const LabelData& d) {
  const QStringList lines{QStringLiteral("Mirtavo Kft"),
                          QStringLiteral("Kod: ") + d.serial,
                          QStringLiteral("Tartalom: ") + d.tartalom,
                          QStringLiteral("Tarolo: ") + d.tarolo,
                          QStringLiteral("Megkezdes datuma: ") + d.kdatum,
                          QStringLiteral("Lezaras datuma: ") + d.lezarva,
                          QStringLiteral("Fogyaszthato: ") + d.fogyaszthato,
                          QStringLiteral("Vagasi napok: ") + d.days.join(QStringLiteral(", ")),
                          QStringLiteral("Mennyiség: ") + d.quantity};
  // An empty field still keeps its line, so the line positions do not shift. The fill days share
  // one line, and no CR LF follows the last.
  return lines.join(QStringLiteral("\r\n"));
}

QDate useByDefault(const QDate& day) { return day.addYears(1); }

bool closeContainer(Connection& con, int id, const QString& lezarva, const QString& fogyaszthato,
                    const QString& quantity, bool again) {
  TransactionGuard tx(con);
  const ContainerState s = lockContainer(con, id);
  // Tested before `again`, so a dispatched container cannot be closed anew even by the screen that
  // closed it.
  if (!s.found || !s.kidatum.isEmpty()) return false;
  // `again` lets a repeated closing overwrite the dates and quantity. Whether this screen did the
  // first closing is not checked here; the caller vouches for it.
  if (!s.lezarva.isEmpty() && !again) return false;
  con.execute(QStringLiteral("UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato, db = :pdb WHERE ID = :pid"),
              {{QStringLiteral("plezarva"), lezarva},
               {QStringLiteral("pfogyaszthato"), fogyaszthato},
               {QStringLiteral("pdb"), quantity},
               {QStringLiteral("pid"), id}});
  tx.commit();
  return true;
}

bool dispatchContainer(Connection& con, int id, const QString& customer, const QString& kidatum) {
  TransactionGuard tx(con);
  const ContainerState s = lockContainer(con, id);
  // The container must be closed first, and a second dispatch returns false, so the customer and
  // day of the first one stay.
  if (!s.found || s.lezarva.isEmpty() || !s.kidatum.isEmpty()) return false;
  con.execute(QStringLiteral("UPDATE belsorsz SET cimzett = :pcimzett, kidatum = :pkidatum WHERE ID = :pid"),
              {{QStringLiteral("pcimzett"), customer}, {QStringLiteral("pkidatum"), kidatum}, {QStringLiteral("pid"), id}});
  tx.commit();
  return true;
}

// Needs no row lock because it tests no state and is a single statement. It undoes a dispatch
// along with the closing and leaves the fill days in beltetel. With both state columns empty,
// bookFill() and closeContainer() accept the container again; an unknown ID changes nothing.
void unlockContainer(Connection& con, int id) {
  con.execute(QStringLiteral("UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato,  cimzett = :pcimzett, "
                             "kidatum = :pkidatum, db = :pdb WHERE id= :pid"),
              {{QStringLiteral("plezarva"), QString()},
               {QStringLiteral("pfogyaszthato"), QString()},
               {QStringLiteral("pcimzett"), QString()},
               {QStringLiteral("pkidatum"), QString()},
               {QStringLiteral("pdb"), QString()},
               {QStringLiteral("pid"), id}});
}

}  // namespace vp::casings
