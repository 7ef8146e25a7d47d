// seed-demo: a synthetic but consistent plant for trying the program and for the benchmarks.
//
// The plant is generated day by day, from the first day of the period to the last: the supplier
// registers first, then for every working day the deliveries, their slaughter issues (booked on the
// arrival day or carried over to the next slaughter day), the gate logs, the stunning checks, the
// by-product loads, the casing containers with their fills, the maintenance tickets and the messenger
// posts. Everything comes from one pseudo-random generator seeded with --seed, so the same seed and
// the same last day give the same plant. Rows go in as multi-row inserts with bound values, in one
// transaction: a failed run leaves the database as it was.
#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "tools/admin_commands.h"

namespace vp::admin {

namespace {

// ---------------------------------------------------------------------------------------------
// Random numbers: splitmix64, the same sequence on every platform and library.

class Rng {
 public:
  // The arithmetic wraps modulo 2^64. The multiplier is odd, so two different seeds give two
  // different starting states, and the added constant keeps seed 0 from starting at state 0.
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}
  std::uint64_t next() {
    // The state moves by a fixed odd step, so it passes through all 2^64 values before it repeats.
    // The mixing below works on a copy and does not feed back. Since each call moves the shared
    // state, one draw more or less anywhere changes everything generated after it.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 … n-1
  int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
  // a … b, both included
  int between(int a, int b) { return a + below(b - a + 1); }
  // The top 53 bits fill the precision of a double exactly, so the result is at least 0 and
  // strictly below 1.
  double unit() { return double(next() >> 11) / double(1ULL << 53); }
  // Because unit() never reaches 1, chance(1.0) is always true and chance(0.0) never. One number
  // is drawn whatever p is, unlike below(n), which draws nothing when n is 1 or less.
  bool chance(double p) { return unit() < p; }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    // The list must not be empty: below(0) returns 0, which would index past the end. The result
    // is a reference into the list, so it lives as long as the list does.
    return v[std::size_t(below(int(v.size())))];
  }
  // An index that favours the start of the list: a few regular suppliers bring most lots.
  int skewed(int n) {
    // Squaring pulls the value towards 0. With n = 40, u = 0.5 gives index 10, so half of the
    // draws land in the first quarter of the list. The cap guards the upper end against rounding.
    // n must be at least 1, or the result would be -1.
    const double u = unit();
    return std::min(n - 1, int(u * u * n));
  }

 private:
  std::uint64_t state_;
};

// Year first and fixed width, so these texts sort in date order.
QString iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// The Hungarian workstation's short date ("2026. 12. 16."), as the messenger and the ticket log write it.
QString hunDate(const QDate& d) { return d.toString(QStringLiteral("yyyy. MM. dd.")); }
// Takes minutes since midnight: 425 gives "07:05". Values outside the day are pulled to its edges,
// so 1500 gives "23:50" and not an hour above 23.
QString hhmm(int minutes) {
  minutes = std::clamp(minutes, 0, 23 * 60 + 50);
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------
// Multi-row inserts: rows are collected and sent in batches of up to 1,000 rows as one statement
// with positional bound values.

class Batch {
 public:
  Batch(const QString& table, const QStringList& columns) : table_(table), columns_(columns) {
    // Keeps one statement at no more than 30,000 bound values as long as the table has no more
    // columns than that: 30 columns still allow 1,000 rows, 40 columns would allow 750. The column
    // list must not be empty, since its size is the divisor.
    rowsPerStatement_ = std::max(1, std::min(1000, 30000 / int(columns.size())));
  }
  // A copied batch would hold the same pending rows and could insert them a second time.
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // The values must come in the order of the column list; the assertion checks their number, not
  // their order. The row is flattened into pending_, and a full batch is sent from here. Rows
  // short of a full batch wait until someone calls flush().
  void add(QVariantList row) {
    Q_ASSERT(row.size() == columns_.size());
    for (QVariant& v : row) {
      // An empty text is stored as the empty string, never as NULL.
      if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QVariant(QStringLiteral(""));
      pending_.append(std::move(v));
    }
    ++pendingRows_;
    ++total_;
    if (pendingRows_ >= rowsPerStatement_) flush();
  }

  // Sends what is pending and does nothing when there is nothing. With 1,000 rows per statement,
  // 2,350 rows go out as two runs of the kept full-size statement and one run of a statement
  // prepared for the last 350.
  void flush() {
    if (pendingRows_ == 0) return;
    QSqlQuery* q;
    std::unique_ptr<QSqlQuery> partial;
    // The number of placeholders is fixed when a statement is prepared, so only a batch of exactly
    // the full size can reuse full_. It is prepared at the first full batch, so a small table
    // never pays for it.
    if (pendingRows_ == rowsPerStatement_) {
      if (!full_) {
        full_ = std::make_unique<QSqlQuery>(Connection::zcon().database());
        prepare(*full_, rowsPerStatement_);
      }
      q = full_.get();
    } else {
      // Held by the outer unique_ptr so that the query outlives this block and q stays valid until
      // exec() is done.
      partial = std::make_unique<QSqlQuery>(Connection::zcon().database());
      prepare(*partial, pendingRows_);
      q = partial.get();
    }
    // pending_ runs row by row, the same order as the placeholders. exec() resets the bind
    // position, so the kept statement takes the next batch from its first placeholder again.
    for (const QVariant& v : pending_) q->addBindValue(v);
    // The exception leaves run() and seedDemo() before the commit there, and main() turns it into
    // exit code 1. The table name in the message tells which of the many batches failed.
    if (!q->exec()) {
      throw DbError(QStringLiteral("A bemutató adatok írása nem sikerült (%1).").arg(table_),
                    q->lastError().text(), q->lastError().nativeErrorCode());
    }
    pending_.clear();
    pendingRows_ = 0;
  }

  // Counts the rows handed to add(), including those still pending, so it equals the rows written
  // only after a flush.
  int total() const { return total_; }
  const QString& table() const { return table_; }

 private:
  // Two columns and three rows give "(?,?),(?,?),(?,?)". Table and column names are joined in as
  // text because a placeholder can stand for a value but not for an identifier; the batches below
  // take them from literals.
  void prepare(QSqlQuery& q, int rows) {
    QString one = QStringLiteral("(");
    for (int c = 0; c < columns_.size(); ++c) one += c ? QStringLiteral(",?") : QStringLiteral("?");
    one += u')';
    QString sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + columns_.join(u',') +
                  QStringLiteral(") VALUES ");
    // One row group plus its comma for each row, so appending up to 1,000 groups does not keep
    // reallocating the string.
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
      if (r) sql += u',';
      sql += one;
    }
    if (!q.prepare(sql)) {
      throw DbError(QStringLiteral("A bemutató adatok írása nem sikerült (%1).").arg(table_), q.lastError().text(),
                    q.lastError().nativeErrorCode());
    }
  }

  QString table_;
  QStringList columns_;
  int rowsPerStatement_;
  // Flat list of values; between calls it holds pendingRows_ times the number of columns.
  QVariantList pending_;
  int pendingRows_ = 0;
  int total_ = 0;
  // Null until the first full batch. It belongs to the connection that was current at that moment.
  std::unique_ptr<QSqlQuery> full_;
};

// ---------------------------------------------------------------------------------------------
// Names and places.

const std::vector<QString> kSurnames = {
    QStringLiteral("Nagy"),     QStringLiteral("Kovács"),  QStringLiteral("Tóth"),     QStringLiteral("Szabó"),
    QStringLiteral("Horváth"),  QStringLiteral("Varga"),   QStringLiteral("Kiss"),     QStringLiteral("Molnár"),
    QStringLiteral("Németh"),   QStringLiteral("Farkas"),  QStringLiteral("Balogh"),   QStringLiteral("Papp"),
    QStringLiteral("Takács"),   QStringLiteral("Juhász"),  QStringLiteral("Lakatos"),  QStringLiteral("Mészáros"),
    QStringLiteral("Oláh"),     QStringLiteral("Simon"),   QStringLiteral("Rácz"),     QStringLiteral("Fekete"),
    QStringLiteral("Szilágyi"), QStringLiteral("Török"),   QStringLiteral("Fehér"),    QStringLiteral("Balázs"),
    QStringLiteral("Gál"),      QStringLiteral("Szűcs"),   QStringLiteral("Kocsis"),   QStringLiteral("Pintér"),
    QStringLiteral("Fodor"),    QStringLiteral("Szalai"),  QStringLiteral("Sipos"),    QStringLiteral("Magyar"),
    QStringLiteral("Lukács"),   QStringLiteral("Gulyás"),  QStringLiteral("Bíró"),     QStringLiteral("Király"),
    QStringLiteral("Katona"),   QStringLiteral("Jakab"),   QStringLiteral("Sándor"),   QStringLiteral("Boros"),
    QStringLiteral("Fazekas"),  QStringLiteral("Kelemen"), QStringLiteral("Antal"),    QStringLiteral("Orosz"),
    QStringLiteral("Somogyi"),  QStringLiteral("Vincze"),  QStringLiteral("Csizmadia"), QStringLiteral("Hegedűs"),
    QStringLiteral("Csonka"),   QStringLiteral("Ökrös"),   QStringLiteral("Dudás"),    QStringLiteral("Érsek")};

// personName() puts these after the surname, the Hungarian order. As with the other lists drawn
// from by index, inserting, removing or moving an entry changes the plant that a given seed
// produces.
const std::vector<QString> kGivenNames = {
    QStringLiteral("László"),  QStringLiteral("István"),  QStringLiteral("József"),  QStringLiteral("János"),
    QStringLiteral("Zoltán"),  QStringLiteral("Sándor"),  QStringLiteral("Gábor"),   QStringLiteral("Ferenc"),
    QStringLiteral("Attila"),  QStringLiteral("Péter"),   QStringLiteral("Tamás"),   QStringLiteral("Zsolt"),
    QStringLiteral("Tibor"),   QStringLiteral("András"),  QStringLiteral("Csaba"),   QStringLiteral("Imre"),
    QStringLiteral("Lajos"),   QStringLiteral("György"),  QStringLiteral("Balázs"),  QStringLiteral("Mihály"),
    QStringLiteral("Mária"),   QStringLiteral("Erzsébet"), QStringLiteral("Katalin"), QStringLiteral("Éva"),
    QStringLiteral("Ilona"),   QStringLiteral("Anna"),    QStringLiteral("Zsuzsanna"), QStringLiteral("Judit"),
    QStringLiteral("Ágnes"),   QStringLiteral("Erika")};

// Locality and county are drawn as one pair, so a supplier's county always fits its locality.
struct Place {
  QString locality;
  QString county;
};

const std::vector<Place> kPlaces = {
    {QStringLiteral("Kiskunhalas"), QStringLiteral("Bács-Kiskun")},
    {QStringLiteral("Jánoshalma"), QStringLiteral("Bács-Kiskun")},
    {QStringLiteral("Kiskőrös"), QStringLiteral("Bács-Kiskun")},
    {QStringLiteral("Mezőberény"), QStringLiteral("Békés")},
    {QStringLiteral("Szarvas"), QStringLiteral("Békés")},
    {QStringLiteral("Orosháza"), QStringLiteral("Békés")},
    {QStringLiteral("Szentes"), QStringLiteral("Csongrád-Csanád")},
    {QStringLiteral("Mindszent"), QStringLiteral("Csongrád-Csanád")},
    {QStringLiteral("Hódmezővásárhely"), QStringLiteral("Csongrád-Csanád")},
    {QStringLiteral("Hajdúböszörmény"), QStringLiteral("Hajdú-Bihar")},
    {QStringLiteral("Balmazújváros"), QStringLiteral("Hajdú-Bihar")},
    {QStringLiteral("Berettyóújfalu"), QStringLiteral("Hajdú-Bihar")},
    {QStringLiteral("Karcag"), QStringLiteral("Jász-Nagykun-Szolnok")},
    {QStringLiteral("Túrkeve"), QStringLiteral("Jász-Nagykun-Szolnok")},
    {QStringLiteral("Jászberény"), QStringLiteral("Jász-Nagykun-Szolnok")},
    {QStringLiteral("Cegléd"), QStringLiteral("Pest")},
    {QStringLiteral("Nagykőrös"), QStringLiteral("Pest")},
    {QStringLiteral("Abony"), QStringLiteral("Pest")},
    {QStringLiteral("Mátészalka"), QStringLiteral("Szabolcs-Szatmár-Bereg")},
    {QStringLiteral("Kisvárda"), QStringLiteral("Szabolcs-Szatmár-Bereg")},
    {QStringLiteral("Nagykálló"), QStringLiteral("Szabolcs-Szatmár-Bereg")},
    {QStringLiteral("Paks"), QStringLiteral("Tolna")},
    {QStringLiteral("Tamási"), QStringLiteral("Tolna")},
    {QStringLiteral("Bonyhád"), QStringLiteral("Tolna")},
    {QStringLiteral("Mohács"), QStringLiteral("Baranya")},
    {QStringLiteral("Szigetvár"), QStringLiteral("Baranya")},
    {QStringLiteral("Nagyatád"), QStringLiteral("Somogy")},
    {QStringLiteral("Marcali"), QStringLiteral("Somogy")},
    {QStringLiteral("Lenti"), QStringLiteral("Zala")},
    {QStringLiteral("Sárvár"), QStringLiteral("Vas")},
    {QStringLiteral("Csorna"), QStringLiteral("Győr-Moson-Sopron")},
    {QStringLiteral("Kapuvár"), QStringLiteral("Győr-Moson-Sopron")},
    {QStringLiteral("Sárbogárd"), QStringLiteral("Fejér")},
    {QStringLiteral("Enying"), QStringLiteral("Fejér")},
    {QStringLiteral("Füzesabony"), QStringLiteral("Heves")},
    {QStringLiteral("Mezőkövesd"), QStringLiteral("Borsod-Abaúj-Zemplén")},
    {QStringLiteral("Szerencs"), QStringLiteral("Borsod-Abaúj-Zemplén")},
    {QStringLiteral("Pápa"), QStringLiteral("Veszprém")},
    {QStringLiteral("Kisbér"), QStringLiteral("Komárom-Esztergom")},
    {QStringLiteral("Szécsény"), QStringLiteral("Nógrád")}};

// registers() turns each entry into exactly one supplier, and the country code goes into the
// supplier's county field.
struct Foreign {
  QString name;
  QString locality;
  QString country;
};

const std::vector<Foreign> kForeign = {
    {QStringLiteral("Agrofarma Senec s.r.o."), QStringLiteral("Senec"), QStringLiteral("SK")},
    {QStringLiteral("PD Dunajská Streda"), QStringLiteral("Dunajská Streda"), QStringLiteral("SK")},
    {QStringLiteral("Ošíparé Komárno s.r.o."), QStringLiteral("Komárno"), QStringLiteral("SK")},
    {QStringLiteral("ZD Břeclav a.s."), QStringLiteral("Břeclav"), QStringLiteral("CZ")},
    {QStringLiteral("Vepřín Znojmo s.r.o."), QStringLiteral("Znojmo"), QStringLiteral("CZ")},
    {QStringLiteral("Ferma Tarnów Sp. z o.o."), QStringLiteral("Tarnów"), QStringLiteral("PL")},
    {QStringLiteral("Tuczarnia Rzeszów Sp. z o.o."), QStringLiteral("Rzeszów"), QStringLiteral("PL")},
    {QStringLiteral("Svinjogojstvo Osijek d.o.o."), QStringLiteral("Osijek"), QStringLiteral("HR")},
    {QStringLiteral("Farma Vukovar d.o.o."), QStringLiteral("Vukovar"), QStringLiteral("HR")},
    {QStringLiteral("Schweinehof Bauer GmbH"), QStringLiteral("Passau"), QStringLiteral("DE")},
    {QStringLiteral("Erzeugergemeinschaft Cham eG"), QStringLiteral("Cham"), QStringLiteral("DE")}};

const std::vector<QString> kIntegrators = {QStringLiteral("Pig-Trans Kft."), QStringLiteral("Húsipari Integrátor Zrt."),
                                           QStringLiteral("Alföldi Hízó Zrt."), QStringLiteral("Dél-Tisza Agro Kft."),
                                           QStringLiteral("Kunsági Sertés Integráció Kft.")};

// addDelivery() compares hauliers with these constants, and the first three are also the keys of
// lorries_ and trailers_. kProducer means that the keeper drives his own vehicle, so it has no
// fleet there.
const QString kDorvik = QStringLiteral("Dorvik Truck");
const QString kRkv = QStringLiteral("RKV Trade");
const QString kFerbot = QStringLiteral("FerboT");
const QString kProducer = QStringLiteral("Termelői");

const std::vector<QString> kCasingKinds = {
    QStringLiteral("bélháj"),    QStringLiteral("bőrke"),         QStringLiteral("csont"),
    QStringLiteral("fagyasztott máj"), QStringLiteral("forg. vékonybél"), QStringLiteral("gyomor"),
    QStringLiteral("húgyhólyag"), QStringLiteral("kuláré"),       QStringLiteral("nachenden"),
    QStringLiteral("vékonybél"), QStringLiteral("vakbél"),        QStringLiteral("vastagbél"),
    QStringLiteral("vastagbél eleje")};
const std::vector<QString> kContainers = {QStringLiteral("hordó"), QStringLiteral("láda"), QStringLiteral("rekesz"),
                                          QStringLiteral("kád")};
const std::vector<QString> kCustomers = {
    QStringLiteral("Tasló Ker. Kft."), QStringLiteral("KOVA"),           QStringLiteral("Bél-Export Kft."),
    QStringLiteral("Naturdarm GmbH"),  QStringLiteral("Kolbász-Mester Bt."), QStringLiteral("Pannon Bél Kft."),
    QStringLiteral("Darm-Handel Wien GmbH"), QStringLiteral("Szegedi Hentesáru Zrt.")};

// The code is text, since several devices have letters in it, such as "1B" or "XA".
struct Device {
  QString kod;
  QString name;
};
const std::vector<Device> kDevices = {
    {QStringLiteral("1"), QStringLiteral("Lepucolás eszközfertőtlenítő")},
    {QStringLiteral("1B"), QStringLiteral("Lepucolás kézmosó")},
    {QStringLiteral("2"), QStringLiteral("Leszalonnázás eszközfertőtlenítő")},
    {QStringLiteral("3"), QStringLiteral("Húsvizsgálat eszközfertőtlenítő")},
    {QStringLiteral("3B"), QStringLiteral("Húsvizsgálat kézmosó")},
    {QStringLiteral("4"), QStringLiteral("Hasítófűrész eszközfertőtlenítő")},
    {QStringLiteral("5"), QStringLiteral("Kuláré kivágás eszközfertőtlenítő")},
    {QStringLiteral("6B"), QStringLiteral("Belsőség darabolás kézmosó")},
    {QStringLiteral("7"), QStringLiteral("Véreztetés eszközfertőtlenítő")},
    {QStringLiteral("9"), QStringLiteral("Csizsmamosó")},
    {QStringLiteral("11"), QStringLiteral("Hasítófűrész")},
    {QStringLiteral("55"), QStringLiteral("Ládamosó kézmosó")},
    {QStringLiteral("XA"), QStringLiteral("Testhűtő \"2\"")},
    {QStringLiteral("XB"), QStringLiteral("Testhűtő \"1\"")},
    {QStringLiteral("XC"), QStringLiteral("Szalonnahűtő")},
    {QStringLiteral("XD"), QStringLiteral("Belsőség hűtő")},
    {QStringLiteral("XH"), QStringLiteral("Vágócsarnok")},
    {QStringLiteral("XI"), QStringLiteral("Forrázó")},
    {QStringLiteral("XJ"), QStringLiteral("Utókoppasztó")},
    {QStringLiteral("XM"), QStringLiteral("Árukiadó")},
    {QStringLiteral("TA"), QStringLiteral("Bélfeldolgozás")},
    {QStringLiteral("TB"), QStringLiteral("Udvar, Kocsik")},
    {QStringLiteral("TC"), QStringLiteral("Egyéb->Kazán")},
    {QStringLiteral("IB"), QStringLiteral("Iroda")}};

const std::vector<QString> kFaults = {
    QStringLiteral("Nem melegszik a víz."),
    QStringLiteral("Csöpög a csap, nem zár rendesen."),
    QStringLiteral("A fertőtlenítő nem éri el a 82 °C-ot."),
    QStringLiteral("Kiold a biztosíték bekapcsoláskor."),
    QStringLiteral("Zajos a motor, csapágyhiba gyanú."),
    QStringLiteral("Nem hűt megfelelően, 6 °C felett van."),
    QStringLiteral("Eltört az ajtó zsanérja."),
    QStringLiteral("Szivárog a hidraulika."),
    QStringLiteral("Nem működik a lámpa."),
    QStringLiteral("Eldugult a lefolyó.")};
// Parallel to kFaults: maintenanceOf() uses the index of the drawn fault to find its repair here.
// The two lists must keep the same length and order; a fault added without its repair would read
// past the end.
const std::vector<QString> kRepairs = {
    QStringLiteral("Fűtőszál cserélve."),       QStringLiteral("Tömítés cserélve."),
    QStringLiteral("Termosztát beállítva."),    QStringLiteral("Kábel javítva, szigetelés cserélve."),
    QStringLiteral("Csapágy cserélve."),        QStringLiteral("Hűtőközeg utántöltve."),
    QStringLiteral("Zsanér hegesztve."),        QStringLiteral("Tömlő cserélve."),
    QStringLiteral("Fénycső cserélve."),        QStringLiteral("Lefolyó kitisztítva.")};

const std::vector<QString> kChatMessages = {
    QStringLiteral("Megérkezett a Dorvik Truck kamionja, mehet a mérlegre."),
    QStringLiteral("Holnap 6-kor kezdünk a vágással."),
    QStringLiteral("Kérem a mai kiírást a húsvizsgálatnak."),
    QStringLiteral("Az állatorvos 9 órára jön."),
    QStringLiteral("Elfogyott a só a bélüzemben, rendeljetek."),
    QStringLiteral("A 2-es testhűtő ajtaja nem zár."),
    QStringLiteral("Ebédszünet után folytatjuk."),
    QStringLiteral("A szlovák szállítmány késik kb. egy órát."),
    QStringLiteral("Rendben, köszönöm!"),
    QStringLiteral("Kész a bélszállítmány, jöhet a kamion.")};

const std::vector<QString> kPackaging = {
    QStringLiteral("Bélcsomagoló vödör 20 l"), QStringLiteral("Só (zsák)"), QStringLiteral("Fólia"),
    QStringLiteral("Műanyag hordó 120 l"), QStringLiteral("Kartondoboz")};

// Compares month and day alone, so these dates are free in every year.
bool isHoliday(const QDate& d) {
  const int m = d.month(), day = d.day();
  return (m == 1 && day == 1) || (m == 3 && day == 15) || (m == 5 && day == 1) || (m == 8 && day == 20) ||
         (m == 10 && day == 23) || (m == 11 && day == 1) || (m == 12 && (day == 25 || day == 26));
}

// Deliveries arrive and pigs are slaughtered from Monday to Saturday, holidays excepted.
bool isWorkDay(const QDate& d) { return d.dayOfWeek() <= 6 && !isHoliday(d); }

// ---------------------------------------------------------------------------------------------

struct Supplier {
  // The flags allow four kinds: contract farm (contract), household keeper (contract and
  // household), foreign supplier (foreign) and domestic own-slaughter farm (none set). A code is
  // unique within its register, not across both: code 5 may be a contract farm and also an
  // own-slaughter farm, so a code needs the contract mark beside it to be clear.
  QString kod, name, locality, county;
  bool contract = false;   // bervagas register
  bool household = false;  // contract code 101 or more
  bool foreign = false;    // own slaughter, county is a country code
  QString holding;         // holding code of dispatch
  QString integrator;
  QString ownPlate;        // the keeper's own vehicle
};

// One lot as it arrived. supplier is an index into Seeder::suppliers_, db the head count, and db
// minus booked the head still waiting after the last day. bervagas holds the contract mark or
// stays empty.
struct Delivery {
  QDate datum;
  int ora = 0;
  int supplier = 0;
  int db = 0;
  QString sorsz, szallas, okod, asp, bervagas;
  int booked = 0;  // head issued up to the last day
};

// ---------------------------------------------------------------------------------------------
// Intake statistics and exports: what their screens need to show something. Nothing here draws a
// random number, so the rest of the plant stays as the seed makes it.
namespace intake {

// Every third domestic own-slaughter farm is recorded with the integrator "-": the lots of the
// commodity statistic 1099.
template <typename Suppliers>
void markIntegratorless(Suppliers& suppliers) {
  // own++ sits behind the two tests, so it counts domestic own-slaughter farms alone: numbers 0,
  // 3, 6 and so on are marked, 10 of 30 farms. It has to run after the integrators are set and
  // before the first delivery copies one into its row.
  int own = 0;
  for (auto& s : suppliers)
    if (!s.contract && !s.foreign && own++ % 3 == 0) s.integrator = QStringLiteral("-");
}

// Unreported animals of the authority's notification: now and then one or two.
inline QString unreportedAnimals(int head, int hour) {
  // Depends on the lot alone. 5 head at 6 o'clock give 35 + 6 = 41, a multiple of 41, and 5 is
  // odd, so the result is "2"; 110 head at 9 give 779 = 19 * 41 and "1". Other sums give "0".
  return (head * 7 + hour) % 41 == 0 ? QString::number(1 + head % 2) : QStringLiteral("0");
}

}  // namespace intake

// One issue of a lot to slaughter, kept in the bucket of its day. delivery is an index into
// deliveries_, which only grows, so it stays valid while later lots are added.
struct Booking {
  int delivery;
  int db;
  int order;  // order of bookings of one delivery on one day
  QString stalls;
};

// Holds the whole plant in memory as far as later days need it, and passes finished rows to one
// Batch per table. All steps draw from the same rng_, so the order of the calls, and of the draws
// within them, is part of the result: a new draw in the middle changes the rest of the plant for
// every seed.
class Seeder {
 public:
  Seeder(std::uint64_t seed, int years, const QDate& until) : rng_(seed), until_(until) {
    // Both ends count. One year until 2024-12-31 goes back to 2023-12-31, and the added day makes
    // it start on 2024-01-01. From 29 February, addYears() falls back to the 28th in a year that
    // has no 29th.
    first_ = until.addYears(-years).addDays(1);
  }

  // Suppliers and people come first because the days pick from them. On each day the deliveries
  // must precede the slaughter, since they book the issues that slaughterOf() writes for that same
  // day.
  void run() {
    registers();
    people();
    std::vector<QDate> days;
    for (QDate d = first_; d <= until_; d = d.addDays(1))
      if (isWorkDay(d)) days.push_back(d);
    // Stored before the day loop because casingsOf() looks ahead in this list to find a
    // container's later fill days.
    workDays_ = days;
    for (std::size_t i = 0; i < days.size(); ++i) {
      const QDate d = days[i];
      // The last working day has no successor in the list, so it is computed. It falls after
      // until_, and addDelivery() leaves what is planned for it unbooked.
      const QDate next = i + 1 < days.size() ? days[i + 1] : nextWorkDay(d);
      deliveriesOf(d, next);
      slaughterOf(d);
      gatesOf(d);
      hygieneOf(d);
      casingsOf(int(i));
      maintenanceOf(d);
      chatOf(d);
    }
    // Needs the final booked count of the lots, so it can run only after the last delivery has
    // been added.
    writeOut();
    // Sends the last, partly filled batches; without it those rows would be lost without any
    // error.
    for (Batch* b : batches()) b->flush();
    // nextContainer_ is one past the last number used: after containers 1 to 480 the row gets
    // "481". The value is overwritten, which is why belsor is not among the tables that --force
    // empties.
    Connection::zcon().execute(QStringLiteral("UPDATE belsor SET sor = :psor WHERE ID = :pid"),
                               {{QStringLiteral("psor"), QString::number(nextContainer_)},
                                {QStringLiteral("pid"), QStringLiteral("1")}});
  }

  // The order here is the order of the final flush and of the printed summary. A new Batch member
  // must be added to this list, or its last incomplete batch would never be sent. The pointers
  // lead to members and are valid as long as the Seeder is.
  std::vector<Batch*> batches() {
    return {&bervagas_, &sajatvagas_, &besz_, &vagas_, &kiir_, &kobzas_, &atev_, &tszn_, &tsz_, &tceg_, &trsz_,
            &tiszta_, &szbel_, &szkul_, &kabito_, &belsorsz_, &beltetel_, &bdolgozo_, &bvevo_, &csomagolo_,
            &karb_, &chatuser_, &chatdb_};
  }

  // Lots with at least one head not booked by the last day; a lot that is partly slaughtered
  // counts as one.
  int openDeliveries() const { return openDeliveries_; }

 private:
  // The result is strictly after d, even when d is itself a working day. From Tuesday 2024-12-24
  // it steps over the two holidays and returns Friday the 27th.
  QDate nextWorkDay(QDate d) const {
    do d = d.addDays(1);
    while (!isWorkDay(d));
    return d;
  }

  QString personName() { return rng_.pick(kSurnames) + u' ' + rng_.pick(kGivenNames); }
  // The reasons of the confiscation screen's pick list: each one early on, then mostly the first.
  QString confiscationReason() {
    static const std::vector<QString> reasons = {QStringLiteral("Teljes kobzás"),
                                                 QStringLiteral("Teljes kobzás sárgásodás miatt"),
                                                 QStringLiteral("Teljes kobzás egyéb")};
    // The first three calls return the three reasons in turn, so a plant with three confiscations
    // already shows each of them. After that the first has a chance of 0.75 and the other two
    // 0.125 each.
    const int n = confiscations_++;
    if (n < int(reasons.size())) return reasons[std::size_t(n)];
    return rng_.chance(0.75) ? reasons[0] : reasons[std::size_t(1 + rng_.below(2))];
  }
  // Runs over the whole period, not per day.
  int confiscations_ = 0;
  // Three letters and a zero-padded number from 001 to 999, such as "KBD-007". Nothing compares a
  // new plate with earlier ones, so two vehicles may share one.
  QString plate() {
    QString s;
    for (int i = 0; i < 3; ++i) s += QChar(u'A' + rng_.below(26));
    return s + QStringLiteral("-%1").arg(rng_.between(1, 999), 3, 10, QLatin1Char('0'));
  }
  QString holdingCode() { return QString::number(rng_.between(4000000, 4999999)); }

  // Builds suppliers_ group by group, then writes the two registers and sorts the indexes into
  // four pools. From then on suppliers_ must neither grow nor be reordered: deliveries store
  // indexes into it, and addDelivery() holds a reference to an element.
  void registers() {
    // Contract slaughter: farms below 101, household keepers from 101.
    std::vector<int> farmCodes;
    // Each code gets its own draw, so the register has gaps and holds about 45 farms on average.
    for (int k = 1; k <= 100; ++k)
      if (rng_.chance(0.45)) farmCodes.push_back(k);
    for (int k : farmCodes) {
      Supplier s;
      s.kod = QString::number(k);
      const Place& p = rng_.pick(kPlaces);
      s.locality = p.locality;
      s.county = p.county;
      switch (rng_.below(4)) {
        case 0: s.name = rng_.pick(kSurnames) + QStringLiteral(" és Társa Kft."); break;
        case 1: s.name = p.locality + QStringLiteral(" Agrár Zrt."); break;
        case 2: s.name = personName() + QStringLiteral(" e.v."); break;
        default: s.name = rng_.pick(kSurnames) + QStringLiteral(" Sertéstelep Kft."); break;
      }
      s.contract = true;
      s.holding = holdingCode();
      // Half of the farms are their own integrator; the rest belong to one from the list.
      s.integrator = rng_.chance(0.5) ? s.name : rng_.pick(kIntegrators);
      s.ownPlate = plate();
      suppliers_.push_back(s);
    }
    const int keepers = rng_.between(45, 60);
    for (int i = 0; i < keepers; ++i) {
      Supplier s;
      // 45 to 60 keepers take the codes from 101 to at most 160 without gaps, clear of the farm
      // codes, which end at 100.
      s.kod = QString::number(101 + i);
      const Place& p = rng_.pick(kPlaces);
      s.locality = p.locality;
      s.county = p.county;
      s.name = personName();
      s.contract = true;
      s.household = true;
      s.holding = holdingCode();
      s.integrator = s.name;
      s.ownPlate = plate();
      suppliers_.push_back(s);
    }
    // Own slaughter: domestic farms with their county, foreign suppliers with their country code.
    int code = 1;
    const int farms = rng_.between(30, 40);
    for (int i = 0; i < farms; ++i) {
      Supplier s;
      // Codes rise by 1 to 3, so they are unique and have gaps. The first is 2, 3 or 4, and 40
      // farms reach 121 at most, below the foreign codes from 501 that share the same register.
      code += rng_.between(1, 3);
      s.kod = QString::number(code);
      const Place& p = rng_.pick(kPlaces);
      s.locality = p.locality;
      s.county = p.county;
      s.name = rng_.chance(0.5) ? p.locality + QStringLiteral(" Sertéshizlaló Kft.")
                                : rng_.pick(kSurnames) + QStringLiteral(" Agro Kft.");
      s.holding = holdingCode();
      s.integrator = rng_.chance(0.4) ? QStringLiteral("Saját") : rng_.pick(kIntegrators);
      s.ownPlate = plate();
      suppliers_.push_back(s);
    }
    code = 500;
    for (const Foreign& f : kForeign) {
      Supplier s;
      // Incremented before use, so the eleven foreign suppliers get 501 to 511.
      s.kod = QString::number(++code);
      s.name = f.name;
      s.locality = f.locality;
      s.county = f.country;
      s.foreign = true;
      // Country code and eight digits, such as "SK" followed by the number, where domestic
      // holdings have seven digits and no prefix.
      s.holding = f.country + QString::number(rng_.between(10000000, 99999999));
      s.integrator = f.name;
      s.ownPlate = plate();
      suppliers_.push_back(s);
    }
    intake::markIntegratorless(suppliers_);
    for (std::size_t i = 0; i < suppliers_.size(); ++i) {
      const Supplier& s = suppliers_[i];
      (s.contract ? bervagas_ : sajatvagas_).add({s.kod, s.name, s.locality, s.county});
      // The tests go from special to general, so each supplier lands in exactly one pool. Order
      // within a pool matters: skewed() favours its start, so the suppliers registered first bring
      // the most lots.
      if (s.contract && !s.household) contractFarms_.push_back(int(i));
      else if (s.contract) households_.push_back(int(i));
      else if (s.foreign) foreignSuppliers_.push_back(int(i));
      else ownFarms_.push_back(int(i));
    }
    // Each hired haulier gets a fixed fleet, so the same plates come back through the years.
    // kProducer is left out, and addDelivery() must not look it up here: it would find an empty
    // list, from which pick() cannot choose.
    for (const QString& h : {kDorvik, kRkv, kFerbot}) {
      for (int i = 0; i < 8; ++i) {
        lorries_[h].push_back(plate());
        trailers_[h].push_back(plate());
      }
    }
  }

  // Names, firms and plates are written to their registers and also kept in memory, so the daily
  // logs use only registered ones. The mechanics have no register and appear just in the tickets.
  void people() {
    for (int i = 0; i < 20; ++i) {
      gateNames_.push_back(personName());
      tszn_.add({gateNames_.back()});
    }
    for (const QString& c : {QStringLiteral("Hús-Trans Kft."), QStringLiteral("Frigo-Log Kft."),
                             QStringLiteral("Hűtőkocsi Bt."), QStringLiteral("Alföld-Frig Kft."),
                             QStringLiteral("Dorvik Truck"), QStringLiteral("Kelet-Trans Zrt.")}) {
      firms_.push_back(c);
      tceg_.add({c});
    }
    for (int i = 0; i < 14; ++i) {
      firmPlates_.push_back(plate());
      trsz_.add({firmPlates_.back()});
    }
    for (int i = 0; i < 10; ++i) {
      workers_.push_back(personName());
      bdolgozo_.add({workers_.back()});
    }
    for (const QString& c : kCustomers) bvevo_.add({c});
    for (int i = 0; i < 4; ++i) mechanics_.push_back(personName());
    for (const QString& u : {QStringLiteral("Porta"), QStringLiteral("Iroda"), QStringLiteral("Bélüzem"),
                             QStringLiteral("Mérlegház"), QStringLiteral("Karbantartás"),
                             QStringLiteral("Állatorvos")}) {
      chatUsers_.push_back(u);
      chatuser_.add({u, QStringLiteral("N")});
    }
  }

  // --- intake ------------------------------------------------------------------------------

  void deliveriesOf(const QDate& d, const QDate& next) {
    // Day 6 is Saturday, a short day. Sundays don't get here, because run() passes working days
    // only.
    const int count = d.dayOfWeek() == 6 ? rng_.between(3, 8) : rng_.between(14, 20);
    std::vector<Delivery> today;
    for (int i = 0; i < count; ++i) {
      Delivery v;
      v.datum = d;
      const double r = rng_.unit();
      // One draw compared with rising limits: 30% contract farms, 25% households, 35% domestic own
      // slaughter and 10% foreign. A draw of 0.60 therefore picks an own-slaughter farm.
      const std::vector<int>& pool = r < 0.30 ? contractFarms_ : r < 0.55 ? households_ : r < 0.90 ? ownFarms_
                                                                                                  : foreignSuppliers_;
      v.supplier = pool[std::size_t(rng_.skewed(int(pool.size())))];
      const Supplier& s = suppliers_[std::size_t(v.supplier)];
      v.ora = s.foreign ? rng_.between(4, 9) : rng_.between(5, 14);
      // The order of the tests matters: households are contract suppliers too, so they must be
      // tested before the contract range of 12 to 110 head, or a backyard keeper would bring a
      // whole lorry.
      v.db = s.household ? rng_.between(1, 6) : s.foreign ? rng_.between(120, 220) : s.contract ? rng_.between(12, 110)
                                                                                              : rng_.between(30, 160);
      today.push_back(v);
    }
    // addDelivery() hands out serials and indexes in call order, and slaughterOf() reads the index
    // as the order of arrival, so the lots must be sorted first. The sort is stable, so lots of
    // the same hour stay in the order they were drawn with any library.
    std::stable_sort(today.begin(), today.end(), [](const Delivery& a, const Delivery& b) { return a.ora < b.ora; });
    for (Delivery& v : today) addDelivery(v, next);
  }

  // Completes the lot, plans its slaughter, books the issues, and writes the delivery and gate
  // rows. The row is final when it is written, as the plan already decides what is slaughtered by
  // until_, so nothing has to be updated later. v is a copy that is filled in here and stored at
  // the end.
  void addDelivery(Delivery v, const QDate& next) {
    const Supplier& s = suppliers_[std::size_t(v.supplier)];
    // The place this lot will take when it is appended at the end of the method. The bookings made
    // before that already refer to it, so nothing else may append to deliveries_ in between.
    const int index = int(deliveries_.size());
    // The document serial: unique, typed from the paper; a foreign lot carries the prefix.
    serial_ += rng_.between(1, 9);
    // Domestic and foreign lots share one counter that always rises, so no serial repeats. With
    // serial_ at 57 a domestic lot gets "3000057" and a foreign one "INTRA.EU.9000057".
    v.sorsz = s.foreign ? QStringLiteral("INTRA.EU.") + QString::number(9000000 + serial_)
                        : QString::number(3000000 + serial_);
    QList<int> stalls;
    // Lots of up to 10 head fit one stall. Larger ones use one with a chance of 0.6, two with 0.4
    // * 0.75 = 0.3 and three with 0.1.
    const int nStalls = v.db <= 10 ? 1 : rng_.chance(0.6) ? 1 : rng_.chance(0.75) ? 2 : 3;
    // Draws again on a repeated number, so the stalls are distinct. At most three of eight are
    // needed, so a free one is always left.
    while (stalls.size() < nStalls) {
      const int st = rng_.between(1, 8);
      if (!stalls.contains(st)) stalls.append(st);
    }
    std::sort(stalls.begin(), stalls.end());
    QStringList stallText;
    for (int st : stalls) stallText << QString::number(st);
    v.szallas = stallText.join(u' ');
    v.okod = s.foreign ? s.county : QStringLiteral("HU");
    // Foreign lots get "0." in 60% of cases, "I." in 30% and "II." in 10%; domestic ones get "0."
    // in 95% and otherwise "I.".
    v.asp = s.foreign ? (rng_.chance(0.6) ? QStringLiteral("0.") : rng_.chance(0.75) ? QStringLiteral("I.")
                                                                                  : QStringLiteral("II."))
                      : (rng_.chance(0.95) ? QStringLiteral("0.") : QStringLiteral("I."));
    v.bervagas = s.contract ? QStringLiteral("Bérvágás") : QString();

    // Haulier and plates.
    QString haulier;
    if (s.foreign) haulier = rng_.chance(0.7) ? kDorvik : kRkv;
    else if (s.household) haulier = rng_.chance(0.8) ? kProducer : kFerbot;
    else {
      const double r = rng_.unit();
      haulier = r < 0.4 ? kRkv : r < 0.65 ? kFerbot : r < 0.85 ? kDorvik : kProducer;
    }
    QString lorry, trailer;
    // A keeper's lorry plate stays the same from lot to lot. His trailer plate is drawn anew each
    // time, and a household has no trailer at all.
    if (haulier == kProducer) {
      lorry = s.ownPlate;
      trailer = s.household ? QString() : plate();
    } else {
      lorry = rng_.pick(lorries_[haulier]);
      trailer = rng_.pick(trailers_[haulier]);
    }
    const bool recent = v.datum.daysTo(until_) < 5;
    // On the last five calendar days half of the lots have no weight yet. Otherwise the integer
    // division rounds down to tens: 7 head at 113 kg are 791, stored as "790".
    const QString kg = recent && rng_.chance(0.5) ? QString() : QString::number(v.db * rng_.between(105, 125) / 10 * 10);
    QString invoice, amount;
    // Hired haulage alone is invoiced, and only lots more than 30 days before the end have their
    // invoice, so recent ones show as not yet billed.
    if (haulier != kProducer && v.datum.daysTo(until_) > 30) {
      const QString prefix = haulier == kDorvik ? QStringLiteral("DT") : haulier == kRkv ? QStringLiteral("RKV")
                                                                                        : QStringLiteral("FB");
      // The month makes up the leading digits: in March a draw of 7 gives 307, padded to four
      // places, as in "RKV-2024/0307".
      invoice = QStringLiteral("%1-%2/%3").arg(prefix).arg(v.datum.year()).arg(v.datum.month() * 100 + rng_.between(1, 40), 4, 10,
                                                                               QLatin1Char('0'));
      amount = QString::number(rng_.between(45, 180));  // thousands of forints, as the column holds it
    }

    // Slaughter plan: on the arrival day, in one or two issues, or partly carried over to the next
    // slaughter day. Lots of the last day are mostly still waiting.
    std::vector<std::pair<QDate, int>> plan;
    const bool lastDay = v.datum == until_;
    // One draw serves the whole chain, so the limits are cumulative. For lots above 10 head on an
    // ordinary day before 13 o'clock, 12% are split over two days, 18% are split on one day and
    // 70% go in one issue. From 13 o'clock on, half are carried over whole and the rest go the
    // same day. On the last day 40% wait, 20% are split over two days and 40% are done.
    const double r = rng_.unit();
    if (v.db <= 10) {
      // Small lots are never split, and they wait for the next day only when they arrive on the
      // last one.
      plan.push_back({lastDay && r < 0.4 ? next : v.datum, v.db});
    } else if (lastDay ? r < 0.4 : (v.ora >= 13 && r < 0.5)) {
      plan.push_back({next, v.db});
    } else if (lastDay ? r < 0.6 : r < 0.12) {
      // Both parts get at least one head. This branch sees lots above 10 head only, so the range
      // from 1 to db - 1 is never empty. A lot of 50 might become 20 and 30.
      const int first = rng_.between(1, v.db - 1);
      plan.push_back({v.datum, first});
      plan.push_back({next, v.db - first});
    } else if (r < 0.30) {
      const int first = rng_.between(1, v.db - 1);
      plan.push_back({v.datum, first});
      plan.push_back({v.datum, v.db - first});
    } else {
      plan.push_back({v.datum, v.db});
    }
    int order = 0;
    for (const auto& [day, head] : plan) {
      // What is planned after the end is not issued and not counted in booked. Those head are what
      // leaves a lot open and puts it on the list of writeOut().
      if (day > until_) continue;
      QString from = v.szallas;
      // The parts of a split lot empty its stalls in turn: with stalls 2 and 5 the first issue
      // names 2, the second 5. A lot issued whole, or kept in one stall, names its full list.
      if (plan.size() > 1 && stalls.size() > 1) from = QString::number(stalls[order % stalls.size()]);
      buckets_[day].push_back({index, head, order++, from});
      v.booked += head;
    }
    // Compares the head booked up to until_ with the head delivered, so a lot carried over to a
    // day inside the period is already marked as done in its row.
    const bool done = v.booked == v.db;
    if (!done) ++openDeliveries_;

    const QDate dispatch = s.foreign ? v.datum.addDays(-rng_.between(0, 1)) : v.datum;
    // The thirty values follow the column list of besz_ one by one, and a swap of two would go
    // unnoticed. The serial appears twice on purpose of the layout: as sorsz_intra and as
    // intrakabo.
    besz_.add({iso(v.datum), QString::number(v.ora), s.name, s.locality, lorry, trailer, QString::number(v.db),
               v.bervagas, s.kod, v.sorsz, v.szallas, s.integrator, done ? QStringLiteral("Y") : QStringLiteral("N"),
               s.foreign ? QStringLiteral("K") : QStringLiteral("B"), s.household ? QStringLiteral("I") : QStringLiteral("N"),
               kg, s.county, !s.foreign && rng_.chance(0.02) ? QStringLiteral("I") : QStringLiteral("N"),
               QStringLiteral("4731902"), rng_.chance(0.97) ? QStringLiteral("BEJELENTES") : QStringLiteral("MODOSITAS"),
               v.okod, s.holding, iso(dispatch),
               s.foreign ? QStringLiteral("IMP-%1").arg(rng_.between(100000, 999999)) : QString(),
               intake::unreportedAnimals(v.db, v.ora), v.sorsz, v.asp, haulier, invoice, amount});

    // The lorry passes the dirty-zone gate.
    const int in = v.ora * 60 + rng_.below(6) * 10;
    (s.foreign ? szkul_ : szbel_).add({iso(v.datum), s.locality, lorry, hhmm(in), hhmm(in + rng_.between(3, 9) * 10)});
    // Stored last, when booked has its final value, which writeOut() relies on.
    deliveries_.push_back(v);
  }

  // Writes the issues booked for this day, by today's deliveries or by those of the previous
  // working day. A day without bookings returns before any random number is drawn.
  void slaughterOf(const QDate& d) {
    auto it = buckets_.find(d);
    if (it == buckets_.end()) return;
    std::vector<Booking>& list = it->second;
    // Lots carried over stand in the stalls first; then the day's lots in their order of arrival.
    std::stable_sort(list.begin(), list.end(), [](const Booking& a, const Booking& b) {
      // The index rises with arrival, so comparing it is enough to put older lots first. order
      // separates the two issues of one lot.
      return a.delivery != b.delivery ? a.delivery < b.delivery : a.order < b.order;
    });
    // Carcass numbers start at 1 each day and run on without gaps: issues of 30 and 12 head get "1
    // - 30" and "31 - 42".
    int carcass = 1;
    for (const Booking& b : list) {
      const Delivery& v = deliveries_[std::size_t(b.delivery)];
      const Supplier& s = suppliers_[std::size_t(v.supplier)];
      const QString range = QStringLiteral("%1 - %2").arg(carcass).arg(carcass + b.db - 1);
      carcass += b.db;
      vagas_.add({iso(d), s.kod, v.sorsz, s.name, s.locality, QString::number(b.db), iso(v.datum), b.stalls, range,
                  v.bervagas, v.okod, v.asp});
    }
    // A whole-carcass confiscation now and then.
    if (rng_.chance(0.2) && !list.empty()) {
      // Picks one of the day's issues, so the confiscation always refers to a lot that was
      // slaughtered on that date.
      const Delivery& v = deliveries_[std::size_t(rng_.pick(list).delivery)];
      kobzas_.add({iso(d), v.okod, v.sorsz,
                   confiscationReason(),
                   QString::number(rng_.chance(0.85) ? 1 : 2)});
    }
    // The day is finished and its memory can go. This must stay last, since list refers to the
    // erased entry.
    buckets_.erase(it);
  }

  // The write-out list of the next slaughter day: the lots still open, with running carcass ranges.
  void writeOut() {
    int carcass = 1;
    for (const Delivery& v : deliveries_) {
      // A partly slaughtered lot appears with its remainder: 50 head with 20 booked are listed as
      // 30. Lots with nothing left take no carcass numbers.
      const int rest = v.db - v.booked;
      if (rest <= 0) continue;
      const Supplier& s = suppliers_[std::size_t(v.supplier)];
      kiir_.add({s.name, s.locality, QString::number(rest), v.bervagas, v.sorsz, s.kod,
                 QStringLiteral("%1 - %2").arg(carcass).arg(carcass + rest - 1), v.okod, v.asp});
      carcass += rest;
    }
  }

  // --- site hygiene ------------------------------------------------------------------------

  void gatesOf(const QDate& d) {
    const int visits = rng_.between(3, 8);
    for (int i = 0; i < visits; ++i) {
      // Drawn in steps of ten minutes: arrivals from 06:00 to 14:00, and stays of 20 minutes to
      // six hours, so the latest departure is 20:00.
      const int in = rng_.between(36, 84) * 10;
      // The elements of a braced list are evaluated from left to right, so the draws inside a row
      // happen in column order. Reordering the columns would therefore change the generated values
      // too.
      tsz_.add({iso(d), rng_.pick(gateNames_), hhmm(in), hhmm(in + rng_.between(2, 36) * 10)});
    }
    const int loads = rng_.between(2, 6);
    for (int i = 0; i < loads; ++i) {
      const int in = rng_.between(30, 96) * 10;
      tiszta_.add({iso(d), rng_.pick(firms_), rng_.pick(firmPlates_), hhmm(in), hhmm(in + rng_.between(2, 8) * 10)});
    }
  }

  void hygieneOf(const QDate& d) {
    const int checks = rng_.chance(0.2) ? 2 : 1;
    for (int i = 0; i < checks; ++i) {
      // Drawn once per check and used for both verdict columns, so they cannot contradict each
      // other: "nem" can appear only beside "nem megfelelő", in about half of the faulty checks.
      const bool fault = rng_.chance(0.01);
      kabito_.add({iso(d), QStringLiteral("50"), QString::number(rng_.between(225, 260)),
                   QStringLiteral("1.%1").arg(rng_.between(3, 9)),
                   fault && rng_.chance(0.5) ? QStringLiteral("nem") : QStringLiteral("igen"),
                   fault ? QStringLiteral("nem megfelelő") : QStringLiteral("megfelelő")});
    }
    // By-product loads: mixed slaughter by-products most days, pig hair and category 3 now and then.
    if (rng_.chance(0.6)) atev_.add({iso(d), QStringLiteral("3/A"), QString::number(rng_.between(12, 60) * 100)});
    // Each category has its own draw, so a day can have anything from no load to all three.
    // Weights are whole hundreds, here 400 to 2,000.
    if (rng_.chance(0.2)) atev_.add({iso(d), QStringLiteral("2"), QString::number(rng_.between(4, 20) * 100)});
    if (rng_.chance(0.15)) atev_.add({iso(d), QStringLiteral("3"), QString::number(rng_.between(5, 30) * 100)});
    // Packaging purchases, a few a month.
    if (rng_.chance(0.12)) {
      const QString m = rng_.pick(kPackaging);
      // Runs through the whole period without starting again at New Year. The twelfth purchase,
      // made on 2024-03-15, has the invoice "SZLA-2024/00012" and the code "CS240315-12".
      ++packagingNo_;
      csomagolo_.add({iso(d), QStringLiteral("SZLA-%1/%2").arg(d.year()).arg(packagingNo_, 5, 10, QLatin1Char('0')), m,
                      QString::number(rng_.between(1, 40) * 10), QString::number(rng_.between(2, 80) * 10),
                      QStringLiteral("CS%1-%2").arg(d.toString(QStringLiteral("yyMMdd"))).arg(packagingNo_)});
    }
  }

  // --- casings -----------------------------------------------------------------------------

  QString makers() {
    QStringList names;
    const int n = rng_.between(1, 3);
    for (int i = 0; i < n; ++i) names << rng_.pick(workers_);
    return names.join(QStringLiteral(", "));
  }

  // Takes the index and not the date, because the fills use the following entries of workDays_. A
  // container is written once with its whole future up to until_, so later days never come back to
  // it.
  void casingsOf(int dayIndex) {
    const QDate d = workDays_[std::size_t(dayIndex)];
    const int issued = rng_.between(1, 3);
    for (int i = 0; i < issued; ++i) {
      // The number goes on over the years and is shared with the bought-in containers; only the
      // suffix follows the date. Number 12 issued in 2024 is "12/24".
      const QString serial = QStringLiteral("%1/%2").arg(nextContainer_++).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
      const QString contents = rng_.pick(kCasingKinds);
      const QString kind = rng_.pick(kContainers);
      // Filled on one to six slaughter days, closed on the last of them, dispatched weeks later.
      const int fills = rng_.between(1, 6);
      // The loop below runs at least once, as dayIndex itself lies inside the list, so last is a
      // valid date afterwards.
      QDate last;
      for (int f = 0; f < fills && dayIndex + f < int(workDays_.size()); ++f) {
        last = workDays_[std::size_t(dayIndex + f)];
        beltetel_.add({serial, iso(last)});
      }
      // False when the planned fills go past the last working day. With 300 days, index 298 and
      // three fills, two fill rows are written and the container stays open.
      const bool lastFillDone = dayIndex + fills - 1 < int(workDays_.size());
      const QDate closed = last.addDays(rng_.between(0, 1));
      const QDate shipped = closed.addDays(rng_.between(2, 50));
      // Closing may fall on the day after the last fill, which can be after until_; such a
      // container counts as open too.
      const bool isClosed = lastFillDone && closed <= until_;
      // Dispatch requires closing, so a row never has a customer or dispatch date without a
      // closing date.
      const bool isShipped = isClosed && shipped <= until_;
      // The state decides which fields are filled. An open container has no closing date, expiry,
      // count, customer or dispatch date; a closed one gets its count and an expiry 18 months
      // after closing; a shipped one has them all.
      belsorsz_.add({serial, iso(d), contents, kind, isClosed ? iso(closed) : QString(),
                     isClosed ? iso(closed.addMonths(18)) : QString(),
                     isShipped ? rng_.pick(kCustomers) : QString(), isShipped ? iso(shipped) : QString(), makers(),
                     isClosed ? QString::number(rng_.between(40, 250)) : QString(), QStringLiteral("Mirtavo Kft."),
                     QStringLiteral("M-TV1")});
    }
    // A bought-in container about once a month: recorded closed, its closing date is its production date.
    if (rng_.chance(0.04)) {
      const QString serial = QStringLiteral("%1/%2").arg(nextContainer_++).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
      // Production lies 5 to 30 days before the arrival, so it needs no check against until_. The
      // expiry counts two years from it, not from the arrival. No fill rows are written for such a
      // container.
      const QDate made = d.addDays(-rng_.between(5, 30));
      const QDate shipped = d.addDays(rng_.between(3, 40));
      const bool isShipped = shipped <= until_;
      belsorsz_.add({serial, iso(d), rng_.pick(kCasingKinds), rng_.pick(kContainers), iso(made), iso(made.addYears(2)),
                     isShipped ? rng_.pick(kCustomers) : QString(), isShipped ? iso(shipped) : QString(), makers(),
                     QString::number(rng_.between(50, 300)), QStringLiteral("Farlena s.r.o."),
                     QStringLiteral("SK-F%1").arg(rng_.between(100, 999))});
    }
  }

  // --- maintenance and messenger -----------------------------------------------------------

  void maintenanceOf(const QDate& d) {
    if (!rng_.chance(0.25)) return;
    const Device& dev = rng_.pick(kDevices);
    const int fault = rng_.below(int(kFaults.size()));
    // 70% of the repairs take 0 to 2 days, the others 3 to 20. These are calendar days, and the
    // same number is stored as the elapsed time.
    const int days = rng_.chance(0.7) ? rng_.between(0, 2) : rng_.between(3, 20);
    const QDate done = d.addDays(days);
    // Most tickets are closed within days; a few stay open, the recent ones more often.
    const bool forgotten = rng_.chance(d.daysTo(until_) < 14 ? 0.6 : 0.01);
    QString log = hunDate(d) + QStringLiteral(" -> Hiba megvizsgálva.");
    // A ticket whose repair would fall after until_ stays open even if it is not among the
    // forgotten ones, so no row shows a date from the future.
    if (done <= until_ && !forgotten) {
      // The log has one line per step. Fault 0, the water that does not heat, gets repair 0, the
      // replaced heating element.
      log += u'\n' + hunDate(done) + QStringLiteral(" -> ") + kRepairs[std::size_t(fault)];
      karb_.add({dev.kod, dev.name, kFaults[std::size_t(fault)], iso(d), iso(done), rng_.pick(mechanics_),
                 QString::number(days), log});
    } else {
      // An open ticket leaves the closing date, the mechanic and the elapsed days empty, and half
      // of these have no log yet either.
      karb_.add({dev.kod, dev.name, kFaults[std::size_t(fault)], iso(d), QString(), QString(), QString(),
                 rng_.chance(0.5) ? log : QString()});
    }
  }

  void chatOf(const QDate& d) {
    const int posts = rng_.between(0, 4);
    std::vector<int> minutes;
    for (int i = 0; i < posts; ++i) minutes.push_back(rng_.between(6 * 60, 15 * 60));
    // Sorted so that the posts of a day are inserted in the order of their time.
    std::sort(minutes.begin(), minutes.end());
    for (int m : minutes) {
      const int from = rng_.below(int(chatUsers_.size()));
      // Draws among the other users and shifts the upper part by one, so nobody writes to himself
      // and the others are equally likely. With six users and sender 2, draws 0 and 1 stay, while
      // 2, 3 and 4 become 3, 4 and 5.
      int to = rng_.below(int(chatUsers_.size()) - 1);
      if (to >= from) ++to;
      // The hour has no leading zero here, unlike in hhmm(): 425 minutes and 9 seconds end in
      // "7:05:09".
      const QString time = hunDate(d) + QStringLiteral(" %1:%2:%3")
                                            .arg(m / 60)
                                            .arg(m % 60, 2, 10, QLatin1Char('0'))
                                            .arg(rng_.below(60), 2, 10, QLatin1Char('0'));
      chatdb_.add({time, chatUsers_[std::size_t(from)], QStringLiteral("=>"), chatUsers_[std::size_t(to)],
                   rng_.pick(kChatMessages)});
    }
  }

  Rng rng_;
  QDate first_, until_;
  std::vector<QDate> workDays_;
  std::vector<Supplier> suppliers_;
  // Indexes into suppliers_, each supplier in exactly one of the four.
  std::vector<int> contractFarms_, households_, ownFarms_, foreignSuppliers_;
  std::map<QString, std::vector<QString>> lorries_, trailers_;
  // In order of arrival over the whole period; Booking::delivery points into it.
  std::vector<Delivery> deliveries_;
  // Open issues by slaughter day. addDelivery() fills today's entry or the next working day's, and
  // slaughterOf() removes an entry once it is written, so the map stays small.
  std::map<QDate, std::vector<Booking>> buckets_;
  std::vector<QString> gateNames_, firms_, firmPlates_, workers_, mechanics_, chatUsers_;
  int serial_ = 0;
  int openDeliveries_ = 0;
  // The number the next container will get, whether filled here or bought in; run() stores its
  // final value.
  int nextContainer_ = 1;
  int packagingNo_ = 0;

  // The column lists fix the order in which add() expects the values, so a change here needs the
  // same change at each add() of that table.
  Batch bervagas_{QStringLiteral("bervagas"), {QStringLiteral("kod"), QStringLiteral("beszallito"), QStringLiteral("helyseg"), QStringLiteral("megye")}};
  // Same columns as bervagas_, which lets registers() choose the table by the contract flag and
  // pass one row to either.
  Batch sajatvagas_{QStringLiteral("sajatvagas"), {QStringLiteral("kod"), QStringLiteral("beszallito"), QStringLiteral("helyseg"), QStringLiteral("megye")}};
  Batch besz_{QStringLiteral("beszallitasok"),
              QStringLiteral("datum,ora,tenyeszet,cim,rendszam,pot,db,bervagas,kod,sorsz_intra,szallas,integrator,"
                             "levagott,orszag,ht,kg,megye,fert,tkod,bizt,okod,kitkod,kidatum,impszall,nemjel,"
                             "intrakabo,asp,szallito,szallszla,szallosszeg")
                  .split(u',')};
  Batch vagas_{QStringLiteral("vagas"),
               QStringLiteral("datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas,okod,asp").split(u',')};
  Batch kiir_{QStringLiteral("temp_kiir"),
              QStringLiteral("ktenyeszto,kcim,kdb,bervagas,sorsz_intra,kod,sorszam,okod,asp").split(u',')};
  Batch kobzas_{QStringLiteral("kobzas"), QStringLiteral("datum,okod,sorintra,leiras,db").split(u',')};
  Batch atev_{QStringLiteral("atev"), QStringLiteral("datum,kategoria,suly").split(u',')};
  Batch tszn_{QStringLiteral("tszemelyeknev"), {QStringLiteral("nev")}};
  Batch tsz_{QStringLiteral("tszemelyek"), QStringLiteral("datum,nev,erkezes,tavozas").split(u',')};
  Batch tceg_{QStringLiteral("tceg"), {QStringLiteral("ceg")}};
  Batch trsz_{QStringLiteral("trendszam"), {QStringLiteral("rendszam")}};
  Batch tiszta_{QStringLiteral("tisztaovezeti"), QStringLiteral("datum,ceg,rendszam,erkezes,tavozas").split(u',')};
  Batch szbel_{QStringLiteral("szennyesbelfold"), QStringLiteral("datum,helyseg,rendszam,erkezes,tavozas").split(u',')};
  // Same columns as szbel_: addDelivery() picks one of the two by whether the supplier is foreign.
  Batch szkul_{QStringLiteral("szennyeskulfold"), QStringLiteral("datum,helyseg,rendszam,erkezes,tavozas").split(u',')};
  Batch kabito_{QStringLiteral("kabito"),
                QStringLiteral("datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek").split(u',')};
  Batch belsorsz_{QStringLiteral("belsorsz"),
                  QStringLiteral("sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db,gyarto,"
                                 "gyartazon")
                      .split(u',')};
  Batch beltetel_{QStringLiteral("beltetel"), QStringLiteral("sorszam,tdatum").split(u',')};
  Batch bdolgozo_{QStringLiteral("bdolgozo"), {QStringLiteral("nev")}};
  Batch bvevo_{QStringLiteral("bvevo"), {QStringLiteral("vneve")}};
  Batch csomagolo_{QStringLiteral("csomagolo"), QStringLiteral("datum,szamlaszam,megnev,mennyiseg,kg,kod").split(u',')};
  Batch karb_{QStringLiteral("karbantartas"),
              QStringLiteral("kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet").split(u',')};
  Batch chatuser_{QStringLiteral("chatuser"), QStringLiteral("user,active").split(u',')};
  Batch chatdb_{QStringLiteral("chatdb"), QStringLiteral("time,sender,delim,receiver,message").split(u',')};
};

// The tables the demo plant fills; --force empties them first. Users (login) are never touched.
const QStringList kDemoTables = QStringLiteral(
                                    "beszallitasok,vagas,bervagas,sajatvagas,temp_kiir,temp_hetvege,kobzas,atev,"
                                    "tszemelyeknev,tszemelyek,tceg,trendszam,tisztaovezeti,szennyesbelfold,"
                                    "szennyeskulfold,kabito,belsorsz,beltetel,bdolgozo,bvevo,csomagolo,karbantartas,"
                                    "chatuser,chatdb")
                                    .split(u',');

// Returns 2 for wrong arguments and 1 when the work cannot be done, the codes main() passes on.
// All options are checked before the connection is opened, so a mistyped call does not reach the
// database.
int seedDemo(const QStringList& args, Io& io) {
  QMap<QString, QString> opt;
  QStringList pos;
  QStringList rest = args;
  // --force has no value, so it is taken out first; parseOptions() gets the names of the options
  // that do have one.
  const bool force = rest.removeAll(QStringLiteral("--force")) > 0;
  if (!parseOptions(rest, {QStringLiteral("years"), QStringLiteral("seed"), QStringLiteral("until")}, &opt, &pos, io) ||
      !pos.isEmpty() || !opt.contains(QStringLiteral("years")))
    return 2;
  bool ok = false;
  // Text such as "two" or "1.5" clears ok, so it is refused here and not taken as 0.
  const int years = opt.value(QStringLiteral("years")).toInt(&ok);
  if (!ok || years < 1 || years > 50) {
    io.err << "A --years értéke 1 és 50 közötti egész szám: " << opt.value(QStringLiteral("years")) << '\n';
    return 2;
  }
  // Without the option the seed is 1, so plain runs with the same last day repeat the same plant.
  // A negative number fails the conversion.
  const qulonglong seed = opt.value(QStringLiteral("seed"), QStringLiteral("1")).toULongLong(&ok);
  if (!ok) {
    io.err << "A --seed értéke nemnegatív egész szám: " << opt.value(QStringLiteral("seed")) << '\n';
    return 2;
  }
  QDate until = QDate::currentDate();
  if (opt.contains(QStringLiteral("until"))) {
    // Impossible dates such as 2024-02-30 give an invalid QDate and are refused like a wrong
    // format.
    until = QDate::fromString(opt.value(QStringLiteral("until")), QStringLiteral("yyyy-MM-dd"));
    if (!until.isValid()) {
      io.err << "A --until értéke ÉÉÉÉ-HH-NN alakú dátum: " << opt.value(QStringLiteral("until")) << '\n';
      return 2;
    }
  }
  if (!connect(io)) return 1;
  Connection& c = Connection::zcon();
  // The demo plant goes through the change log like every write, marked as demo data.
  SessionIdentity demo = c.identity();
  demo.user = QStringLiteral("demó adat");
  demo.source = QStringLiteral("demó adat");
  // Set before the first write, so the deletions of --force run under the demo identity as well as
  // the inserts.
  c.setIdentity(demo);
  // Deliveries alone decide whether the database counts as empty; rows in other demo tables do not
  // stop the run.
  const int existing = c.scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toInt();
  if (existing > 0 && !force) {
    io.err << "Az adatbázisban már van " << existing
           << " beszállítás; a bemutató üzem csak üres adatbázisba kerül.\n"
              "A --force kapcsolóval a bemutató táblák tartalma törlődik és újra feltöltődik (a felhasználók "
              "maradnak).\n";
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  TransactionGuard tx(c);
  // The deletions belong to the same transaction as the inserts, so if seeding fails the former
  // contents stay. The list also holds temp_hetvege, which the Seeder itself does not fill.
  if (force)
    for (const QString& t : kDemoTables) c.execute(QStringLiteral("DELETE FROM ") + t);
  Seeder seeder(seed, years, until);
  seeder.run();
  // run() has flushed all batches by now. An exception before this line leaves the function
  // without a commit.
  tx.commit();
  io.out << "Bemutató üzem feltöltve (" << years << " év, " << until.toString(QStringLiteral("yyyy-MM-dd"))
         << "-ig, seed " << seed << "):\n";
  // The counts come from the batches, not from a query; they match the tables' new rows because
  // all batches have been flushed.
  for (Batch* b : seeder.batches()) io.out << "  " << b->table().leftJustified(18) << b->total() << '\n';
  io.out << "Nyitott (még nem teljesen levágott) beszállítás: " << seeder.openDeliveries() << '\n';
  io.out << "Idő: " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
  return 0;
}

}  // namespace

void registerSeedCommand() {
  addCommand(QStringLiteral("seed-demo"),
             {QStringLiteral("seed-demo --years N [--seed S] [--until YYYY-MM-DD] [--force]"),
              QStringLiteral("fills the database with a synthetic demo plant of N years ending today (same seed, "
                             "same plant); refuses a database that already holds deliveries unless --force"),
              seedDemo});
}

}  // namespace vp::admin
