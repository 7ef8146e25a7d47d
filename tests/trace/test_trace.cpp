// Trace and recall on a small plant where every link is present: a serial shared by two deliveries, a
// delivery slaughtered over a weekend, a container filled on three days, a customer with two containers.
// Forward and backward traces agree for every delivery and container; each balance flag is raised by its
// own case only; a search is only ever a value; the screen is driven as a person drives it.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "app/filedialogs.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "db/dataset.h"
#include "printing/report.h"
#include "support/screen_helpers.h"
#include "support/testsupport.h"
#include "trace/trace.h"
#include "trace/trace_screen.h"

using namespace vp;
using namespace vp::trace;

// The pair must enclose code in one function that returns void: VP_BEGIN opens a try block, VP_END
// closes it, and QFAIL returns after recording the failure. A vp::Error thrown in between is
// reported with its summary and detail, while other exceptions pass through.
#define VP_BEGIN try {
#define VP_END                                                                  \
  }                                                                             \
  catch (const vp::Error& e_) {                                                 \
    QFAIL(qPrintable(e_.summary() + QStringLiteral(" / ") + e_.detail()));      \
  }

namespace {

// The year covers every arrival in the plant, from 2024-02-01 to 2024-03-07, so a trace over this
// span leaves out no delivery because of its date.
const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);

// One delivery and its slaughter issues (day, head, bdatum).
struct Lot {
  // The arrival day and the serial together identify a lot, as a serial may repeat.
  QString datum, kod, tenyeszet, serial;
  // Head received. The issues below are weighed against this number.
  int db;
  QString levagott;
  QList<std::pair<QString, int>> issues;
};

// Several tests depend on these exact numbers. A100 closes because 25 + 15 = 40. F1 issues 12 of
// 10, F2 is marked slaughtered with 20 - 15 = 5 left, and F3 stays open with 30 - 10 = 20 left. F4
// issues all 5, but a day before arrival. Changing one head count or day can raise a second flag
// or move a lot to another container.
const QList<Lot> kLots = {
    // Arrived on a Friday, slaughtered on Friday and Monday; the weekend list carried the rest.
    {"2024-03-01", "11", "Alfa Farm", "A100", 40, "Y", {{"2024-03-01", 25}, {"2024-03-04", 15}}},
    // One serial, two deliveries: the issues are told apart by the arrival day they carry.
    {"2024-03-04", "12", "Béta Kft.", "S200", 20, "Y", {{"2024-03-05", 20}}},
    {"2024-03-05", "13", "Gamma Bt.", "S200", 10, "Y", {{"2024-03-06", 10}}},
    // One case for each flag.
    {"2024-03-06", "14", "Delta", "F1", 10, "Y", {{"2024-03-06", 12}}},     // more issued than received
    {"2024-03-06", "15", "Epszilon", "F2", 20, "Y", {{"2024-03-07", 15}}},  // slaughtered, head left
    {"2024-03-07", "16", "Zéta", "F3", 30, "N", {{"2024-03-07", 10}}},      // remainder, no weekend row
    {"2024-03-07", "17", "Éta", "F4", 5, "Y", {{"2024-03-06", 5}}},         // issued before arrival
    // Open, its remainder on the weekend list: holds.
    {"2024-03-07", "18", "Théta", "G5", 12, "N", {{"2024-03-07", 4}}},
    // A serial that is also a supplier code, a farm name with a quote.
    {"2024-02-01", "77", "Ómega 'Kft'", "77", 3, "Y", {{"2024-02-01", 3}}},
};

// Looks the key up by serial and arrival day, because S200 alone would match two rows. Tests use
// this rather than assumed key values.
QString idOf(const QString& serial, const QString& datum) {
  return test::scalar(QStringLiteral("SELECT ID FROM beszallitasok WHERE sorsz_intra = :s AND datum = :d"),
                      {{QStringLiteral("s"), serial}, {QStringLiteral("d"), datum}})
      .toString();
}

// Empties every table it fills, then inserts the deliveries with their issues, followed by the
// rows that hang on them by code, serial or day. Those later rows repeat values from kLots as
// literals, so the two must be changed together.
void loadPlant() {
  test::truncate({QStringLiteral("beszallitasok"), QStringLiteral("vagas"), QStringLiteral("kobzas"),
                  QStringLiteral("atev"), QStringLiteral("temp_kiir"), QStringLiteral("temp_hetvege"),
                  QStringLiteral("belsorsz"), QStringLiteral("beltetel"), QStringLiteral("bvevo")});
  for (const Lot& l : kLots) {
    // The code is bound once and used twice: as kod, and behind 'HU' in kitkod, so code 11 also
    // gives HU11.
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, kod, sorsz_intra, db, levagott, "
                             "kitkod, okod, orszag, szallito, rendszam, pot, szallas) VALUES (:d, '7', :t, 'Tornavés', :k, "
                             ":s, :n, :l, CONCAT('HU', :k), 'HU', 'B', 'RKV Trade', 'ABC-123', 'XYZ-987', '1')"),
              {{"d", l.datum}, {"t", l.tenyeszet}, {"k", l.kod}, {"s", l.serial}, {"n", l.db}, {"l", l.levagott}});
    // Running number of the first animal in the next issue. For A100 the two issues become "1 -
    // 25" and "26 - 40", so the ranges of one delivery join without gap or overlap.
    int first = 1;
    for (const auto& [day, n] : l.issues) {
      // bdatum takes the arrival day of the lot, not the day of the issue. For the two S200 lots
      // it is 2024-03-04 and 2024-03-05, which keeps their issues apart although the serial is the
      // same.
      test::sql(QStringLiteral("INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam) "
                               "VALUES (:d, :k, :s, :t, 'Tornavés', :n, :b, '1', :r)"),
                {{"d", day}, {"k", l.kod}, {"s", l.serial}, {"t", l.tenyeszet}, {"n", n}, {"b", l.datum},
                 {"r", QStringLiteral("%1 - %2").arg(first).arg(first + n - 1)}});
      first += n;
    }
  }
  // The 15 head of code 11 are what A100 had left after Friday, and the 8 of code 18 are the 12 -
  // 4 left of G5. Code 16 must get no row here, or F3 would lose its flag.
  test::sql(QStringLiteral("INSERT INTO temp_hetvege (hkod, htenyeszto, hcim, hdb, hbervagas) VALUES "
                           "('11', 'Alfa Farm', 'Tornavés', 15, ''), ('18', 'Théta', 'Tornavés', 8, '')"));
  test::sql(QStringLiteral("INSERT INTO temp_kiir (ktenyeszto, kcim, kdb, bervagas, sorsz_intra, kod, sorszam, okod, asp) "
                           "VALUES ('Alfa Farm', 'Tornavés', 15, '', 'A100', '11', '1 - 15', 'HU', '0.')"));
  // Both confiscations fall on A100's second slaughter day, but X999 belongs to no delivery. That
  // gives the tree one entry for the delivery itself and one for the rest of the day.
  test::sql(QStringLiteral("INSERT INTO kobzas (datum, okod, sorintra, leiras, db) VALUES "
                           "('2024-03-04', 'HU', 'A100', 'Teljes kobzás', 1), ('2024-03-04', 'HU', 'X999', 'Teljes kobzás egyéb', 2)"));
  test::sql(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-03-01', '3/A', '1200'), ('2024-03-04', '2', '400')"));
  // No container names the second customer, so tracing it covers a customer with nothing to link.
  test::sql(QStringLiteral("INSERT INTO bvevo (vneve) VALUES ('KOVA'), ('Tasló Ker. Kft.')"));
  // KOVA receives 1/24 and 2/24. 3/24 is closed but has no customer, and 4/24 has neither a
  // closing date nor a customer.
  test::sql(QStringLiteral(
      "INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, keszito, db, gyarto, gyartazon) VALUES "
      "('1/24', '2024-03-01', 'vékonybél', 'hordó', '2024-03-05', '2025-03-05', 'KOVA', '2024-03-20', 'Kiss Anna', '120', 'Mirtavo Kft.', 'M-TV1'),"
      "('2/24', '2024-03-06', 'gyomor', 'láda', '2024-03-06', '2025-03-06', 'KOVA', '2024-03-21', 'Kiss Anna', '40', 'Mirtavo Kft.', 'M-TV1'),"
      "('3/24', '2024-03-07', 'bélháj', 'kád', '2024-03-07', '2025-03-07', '', '', 'Kiss Anna', '15', 'Mirtavo Kft.', 'M-TV1'),"
      "('4/24', '2024-03-08', 'csont', 'rekesz', '', '', '', '', '', '', 'Mirtavo Kft.', 'M-TV1')"));
  // A filling day joins a container to the lots slaughtered on that day. 1/24 takes 1, 4 and 5
  // March, so it meets A100 twice and the first S200 once; 2/24 takes 6 March and 3/24 takes 7
  // March. 4/24 gets no filling day.
  test::sql(QStringLiteral("INSERT INTO beltetel (sorszam, tdatum) VALUES ('1/24', '2024-03-01'), ('1/24', '2024-03-04'), "
                           "('1/24', '2024-03-05'), ('2/24', '2024-03-06'), ('3/24', '2024-03-07')"));
}

// Keys in the order of kLots, looked up again on each call, so the plant must already be loaded.
QStringList deliveryIds() {
  QStringList ids;
  for (const Lot& l : kLots) ids << idOf(l.serial, l.datum);
  return ids;
}
const QStringList kContainers = {"1/24", "2/24", "3/24", "4/24"};

// The nodes of a tree whose text starts with `prefix`.
void collect(const Node& n, const QString& prefix, QList<const Node*>* out) {
  // A node is added before its children, so the result follows the tree from top to bottom and
  // tests can compare it as an ordered list. The pointers lead into the tree and are good only
  // while its Trace lives.
  if (n.text.startsWith(prefix)) out->append(&n);
  for (const auto& c : n.children) collect(*c, prefix, out);
}

// Searches depth first in column 0 for an exact text and returns the first match. A text that
// occurs more than once, such as "Tároló 1/24" under A100, therefore gives its topmost place. No
// match gives an invalid index, which callers check before use.
QModelIndex findIndex(QAbstractItemModel* m, const QString& text, const QModelIndex& parent = {}) {
  for (int r = 0; r < m->rowCount(parent); ++r) {
    const QModelIndex i = m->index(r, 0, parent);
    if (i.data().toString() == text) return i;
    const QModelIndex deeper = findIndex(m, text, i);
    if (deeper.isValid()) return deeper;
  }
  return {};
}

// Runs `check` on the modal window that the next action opens, then closes that window.
void onNextModal(const std::function<void(QWidget*)>& check) {
  // Must be armed before the action, because a modal window holds the caller until it closes; the
  // timer goes on firing in the window's own event loop. The check is copied into the timer, but
  // what it captures by reference must outlive the action.
  auto* t = new QTimer;
  t->setInterval(20);
  QObject::connect(t, &QTimer::timeout, t, [t, check] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    // Stopped before the check runs, since a check may itself process events while waiting, and
    // another tick would then run it a second time on the same window.
    t->stop();
    t->deleteLater();
    check(w);
    // Closing lets the blocked action return. It is also reached when the check has already
    // pressed a button or left early through a failed QVERIFY.
    w->close();
  });
  t->start();
}

}  // namespace

// All slots work on the one plant loaded at the start. A slot that changed its rows would upset
// the counts and links the others expect.
class TestTrace : public QObject {
  Q_OBJECT
  test::MessageLog log_;

 private slots:
  // Qt Test runs this once before the other slots. The tables must be ready before they are
  // filled, and the screens registered before a test creates one by name or opens one by
  // double-click.
  void initTestCase() {
    VP_TRY(test::setUpDatabase());
    VP_TRY(loadPlant());
    registerSlaughterScreens();
    registerCasingsScreens();
    registerIntakeScreens();
    registerTraceScreens();
  }

  void forwardAndBackwardAgree() {
    VP_BEGIN
      Tracer tr(Connection::zcon());
      // Each pair holds the delivery key first and the container or customer second, whichever way
      // the trace ran, so the sets can be compared directly. Being sets, they count a link once
      // even when two slaughter days produce it.
      std::set<std::pair<QString, QString>> fwd, bwd, fwdCust, custBack;
      for (const QString& id : deliveryIds()) {
        const Trace t = tr.fromDelivery(id);
        for (const auto& l : t.deliveryContainer) fwd.insert(l);
        for (const auto& l : t.deliveryCustomer) fwdCust.insert(l);
      }
      for (const QString& c : kContainers) {
        const Trace t = tr.fromContainer(c);
        for (const auto& l : t.deliveryContainer) bwd.insert(l);
      }
      // Equality works both ways: a link known to only one direction fails, whichever direction
      // that is.
      QCOMPARE(bwd, fwd);
      for (const QString& cust : {QStringLiteral("KOVA"), QStringLiteral("Tasló Ker. Kft.")}) {
        const Trace t = tr.fromCustomer(cust, kFrom, kTo);
        for (const auto& l : t.deliveryCustomer) custBack.insert(l);
      }
      QCOMPARE(custBack, fwdCust);
      // And the links are the right ones: the weekend delivery reaches the three-day container over both of
      // its days, the second of two deliveries sharing a serial reaches only its own day's container.
      const QString d1 = idOf("A100", "2024-03-01"), s2a = idOf("S200", "2024-03-04"), s2b = idOf("S200", "2024-03-05");
      std::set<std::pair<QString, QString>> c1;
      for (const auto& l : bwd)
        if (l.second == u"1/24") c1.insert(l);
      // A100 comes in through 1 and 4 March and the first S200 through 5 March. The two days of
      // A100 still make one pair.
      QCOMPARE(c1, (std::set<std::pair<QString, QString>>{{d1, "1/24"}, {s2a, "1/24"}}));
      QVERIFY(fwd.count({s2b, "2/24"}) == 1 && fwd.count({s2b, "1/24"}) == 0);
      std::set<QString> kova;
      for (const auto& l : custBack)
        if (l.second == u"KOVA") kova.insert(l.first);
      // The last three lots were slaughtered on 6 March, the filling day of 2/24. F2, F3 and G5
      // went into 3/24 on 7 March, which has no customer, so they must be absent.
      QCOMPARE(kova, (std::set<QString>{d1, s2a, s2b, idOf("F1", "2024-03-06"), idOf("F4", "2024-03-07")}));
      // A supplier's trace reaches the same customers as its delivery's.
      const Trace sup = tr.fromSupplier("Alfa Farm", kFrom, kTo);
      QList<const Node*> customers;
      collect(*sup.root, QStringLiteral("Vevő: "), &customers);
      QVERIFY(!customers.isEmpty());
      QCOMPARE(customers.first()->text, QStringLiteral("Vevő: KOVA"));
    VP_END
  }

  void deliveryTreeHasEveryLink() {
    VP_BEGIN
      Tracer tr(Connection::zcon());
      const Trace t = tr.fromDelivery(idOf("A100", "2024-03-01"));
      QCOMPARE(t.root->text, QStringLiteral("Beszállítás A100"));
      QCOMPARE(t.root->count, QStringLiteral("40"));
      // Joins text and count with a bar, so one list comparison checks the wording, the number,
      // the order and how often a node occurs.
      auto texts = [&](const QString& prefix) {
        QList<const Node*> l;
        collect(*t.root, prefix, &l);
        QStringList out;
        for (const Node* n : l) out << n->text + u'|' + n->count;
        return out;
      };
      QCOMPARE(texts("Vágási nap "), (QStringList{"Vágási nap 2024-03-01|25", "Vágási nap 2024-03-04|15"}));
      QCOMPARE(texts("Kobzás erre"), QStringList{"Kobzás erre a beszállításra|1"});
      QCOMPARE(texts("Aznapi egyéb"), QStringList{"Aznapi egyéb kobzások|2"});
      QCOMPARE(texts("Tároló "), (QStringList{"Tároló 1/24|120", "Tároló 1/24|120", "Tároló 1/24|120"}));  // two days + customer
      QCOMPARE(texts("Melléktermék "), (QStringList{"Melléktermék 2024-03-01|1200", "Melléktermék 2024-03-04|400"}));
      QCOMPARE(texts("Kiírás "), QStringList{"Kiírás A100|15"});
      QCOMPARE(texts("Hétvégére 1"), QStringList{"Hétvégére 11|15"});
      // Beside each of the two days' container, and once more among the customers with its one container.
      QCOMPARE(texts("Vevő: "), (QStringList{"Vevő: KOVA|", "Vevő: KOVA|", "Vevő: KOVA|1"}));
    VP_END
  }

  void balanceFlags_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("flags");  // o: over-issued, l: slaughtered with head left, r: remainder without
                                         // weekend row, e: issued before arrival
    QTest::newRow("weekend delivery") << "A100" << "2024-03-01" << "";
    QTest::newRow("shared serial, first") << "S200" << "2024-03-04" << "";
    QTest::newRow("shared serial, second") << "S200" << "2024-03-05" << "";
    QTest::newRow("more issued than received") << "F1" << "2024-03-06" << "o";
    QTest::newRow("slaughtered with head left") << "F2" << "2024-03-06" << "l";
    QTest::newRow("remainder without weekend row") << "F3" << "2024-03-07" << "r";
    QTest::newRow("issued before arrival") << "F4" << "2024-03-07" << "e";
    QTest::newRow("open, carried over the weekend") << "G5" << "2024-03-07" << "";
  }
  // Turns the four flags into letters, always in the order o, l, r, e, and compares the whole
  // string. A flag raised beside the expected one therefore fails as surely as a missing one.
  void balanceFlags() {
    QFETCH(QString, serial);
    QFETCH(QString, datum);
    QFETCH(QString, flags);
    VP_BEGIN
      Tracer tr(Connection::zcon());
      const QString id = idOf(serial, datum);
      const Trace t = tr.fromDelivery(id);
      // Guards front(), which is undefined on an empty list.
      QVERIFY(!t.balances.empty());
      const Balance& b = t.balances.front();
      QString got;
      if (b.overIssued) got += u'o';
      if (b.slaughteredWithLeft) got += u'l';
      if (b.remainderWithoutWeekend) got += u'r';
      if (b.issuedBeforeArrival) got += u'e';
      QCOMPARE(got, flags);
      // The plant-wide check lists exactly the deliveries whose balance does not hold.
      bool listed = false;
      // The same delivery must be judged alike by its own trace and by the check over March:
      // listed when a flag is expected, absent when none is.
      for (const Balance& x : tr.plantCheck(QDate(2024, 3, 1), QDate(2024, 3, 31))) listed = listed || x.id == id;
      QCOMPARE(listed, !flags.isEmpty());
    VP_END
  }

  void searchIsOnlyAValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kinds");  // the kinds found, in order
    // As a bare LIKE pattern, "%" would match everything, "_100" would match A100 and "A1%" would
    // match it too. Finding nothing shows that these characters are taken literally.
    QTest::newRow("percent") << "%" << "";
    QTest::newRow("underscore") << "_100" << "";
    QTest::newRow("prefix with percent") << "A1%" << "";
    QTest::newRow("quote or true") << "' OR '1'='1" << "";
    QTest::newRow("statement") << "A100'; DROP TABLE vagas; --" << "";
    QTest::newRow("backslash") << "A100\\" << "";
    QTest::newRow("quoted farm name") << "Ómega 'Kft'" << "S";
    // One text, two kinds: the serial of the February delivery and the code of its supplier.
    QTest::newRow("serial and supplier code") << "77" << "DS";
    QTest::newRow("prefix offers the serial") << "A10" << "D";
    QTest::newRow("customer, any case") << "kova" << "C";
  }
  void searchIsOnlyAValue() {
    QFETCH(QString, text);
    QFETCH(QString, kinds);
    VP_BEGIN
      const int before = test::scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt();
      Tracer tr(Connection::zcon());
      QString got;
      // Keeps each kind once, in order of first appearance, so the test fixes which kinds are
      // offered and in what order, not how many candidates each has.
      for (const Candidate& c : tr.find(text)) {
        const QChar k = c.kind == Kind::Delivery ? u'D' : c.kind == Kind::Container ? u'K' : c.kind == Kind::Supplier ? u'S' : u'C';
        if (!got.contains(k)) got += k;
      }
      QCOMPARE(got, kinds);
      // The row count of vagas must be unchanged after every search, including the one whose text
      // holds a DROP TABLE.
      QCOMPARE(test::scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), before);
    VP_END
  }

  // A person: types a serial and Enter, chooses between the two deliveries of a shared serial, chooses the
  // kind where a text names two, double-clicks a record to open its own screen.
  void screenAsAPerson() {
    // The cast gives null when the name yields no Form70, so it is checked before use. The test
    // owns the screen and deletes it at the end.
    auto* f = qobject_cast<Form70*>(createScreen(QStringLiteral("Form70")));
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    auto* edit = test::edit(f, "Edit1");
    auto* tree = test::child<QTreeView>(f, "TreeView1");
    QStringList headers;
    for (int c = 0; c < tree->model()->columnCount(); ++c) headers << tree->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Kapcsolat", "Db", "Részletek"}));

    auto typeAndEnter = [&](const QString& text) {
      // keyClicks adds to what is already in the field, so the previous search has to be cleared
      // first.
      edit->clear();
      QTest::keyClicks(edit, text);
      QTest::keyClick(edit, Qt::Key_Return);
    };
    typeAndEnter("A100");
    QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("Beszállítás A100"));
    QVERIFY2(test::label(f, "Label1")->text().contains(QStringLiteral("beszállítás")), qPrintable(test::label(f, "Label1")->text()));
    test::screenshot(f, QStringLiteral("Form70_delivery"));

    // The shared serial: the choice lists both deliveries; the second is chosen with the mouse.
    QStringList offered;
    onNextModal([&](QWidget* w) {
      auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBox1"));
      for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
      list->setCurrentRow(1);
      auto* ok = w->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
      // The click goes to the window at the button's position, translated into window coordinates,
      // so it reaches the button the way a real mouse click would.
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, ok->mapTo(w, ok->rect().center()));
    });
    typeAndEnter("S200");
    QCOMPARE(offered.size(), 2);
    // Row 1 of the choice must be the delivery of 2024-03-05; Gamma Bt. in the details tells it
    // from Béta Kft., which shares the serial.
    QVERIFY(tree->model()->index(0, 2).data().toString().contains(QStringLiteral("Gamma Bt.")));

    // Two kinds at once: the user picks the supplier.
    onNextModal([&](QWidget* w) {
      auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBox1"));
      // A failed QVERIFY leaves only this lambda. The helper still closes the window, so the
      // search returns and the test goes on.
      QVERIFY(w->findChild<QLabel*>(QStringLiteral("Label1"))->text().contains(QStringLiteral("több félét")));
      // The row is found by its text, so the test does not depend on the order in which the kinds
      // are listed.
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QStringLiteral("Beszállító "))) list->setCurrentRow(i);
      auto* ok = w->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, ok->mapTo(w, ok->rect().center()));
    });
    typeAndEnter("77");
    QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("Beszállító: 77"));

    // Nothing found: said plainly.
    log_.clear();
    typeAndEnter("nincs ilyen");
    QVERIFY2(log_.contains(QStringLiteral("Nincs találat")), qPrintable(log_.texts()));

    // A customer over the span, then a double-click on a delivery opens slaughter tracking on it.
    f->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(kFrom);
    f->findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(kTo);
    typeAndEnter("KOVA");
    QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("Vevő: KOVA"));
    QCOMPARE(tree->model()->index(0, 1).data().toString(), QStringLiteral("2"));
    test::screenshot(f, QStringLiteral("Form70_customer"));
    const QModelIndex group = findIndex(tree->model(), QStringLiteral("Érintett beszállítások"));
    QVERIFY(group.isValid());
    // A row under a collapsed parent has no rectangle to click on, so the group is opened and
    // scrolled into view before the position is taken.
    tree->expand(group);
    const QModelIndex first = tree->model()->index(0, 0, group);
    QCOMPARE(first.data().toString(), QStringLiteral("Beszállítás A100"));
    tree->scrollTo(first);
    QApplication::processEvents();
    QString openedSerial;
    // Starts at -1 so that a window that never opened is not mistaken for one with an empty grid.
    // A100 has two issues.
    int issues = -1;
    onNextModal([&](QWidget* w) {
      QCOMPARE(w->objectName(), QStringLiteral("Form17"));
      openedSerial = test::edit(w, "LabeledEdit1")->text();
      issues = test::grid(w, "DBGrid2")->model()->rowCount();
    });
    const QPoint at = tree->visualRect(first).center();
    // An item view accepts a double-click only on the item last pressed, so a single click on the
    // same spot comes first.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(openedSerial, QStringLiteral("A100"));
    QCOMPARE(issues, 2);

    // The plant-wide check lists the four deliveries whose balance does not hold.
    f->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 1));
    f->findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2024, 3, 31));
    QTest::mouseClick(test::button(f, "BitBtn2"), Qt::LeftButton);
    // F1, F2, F3 and F4; the other March deliveries hold.
    QCOMPARE(tree->model()->index(0, 1).data().toString(), QStringLiteral("4"));
    tree->expandAll();
    test::screenshot(f, QStringLiteral("Form70_check"));
    f->close();
    delete f;
  }

  // A double-click on a record opens the screen that owns it, standing on that record.
  void doubleClickOpensOwner_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");  // a field of the owner's grid, or "Form46" for the tracking window
    QTest::addColumn<QString>("value");
    // Each row names a search, the exact text of a node in its tree, the window expected to open,
    // and the value that window must stand on. The supplier is reached backwards from a container,
    // the others forwards from a delivery.
    QTest::newRow("container") << "A100" << "Tároló 1/24" << "Form42" << "Form46" << "1/24";
    QTest::newRow("confiscation") << "A100" << "Kobzás 2024-03-04" << "Form60" << "sorintra" << "A100";
    QTest::newRow("weekend line") << "A100" << "Hétvégére 11" << "Form30" << "hkod" << "11";
    QTest::newRow("supplier") << "1/24" << "Beszállító: 12 — Béta Kft." << "Form2" << "tenyeszet" << "Béta Kft.";
  }
  void doubleClickOpensOwner() {
    QFETCH(QString, search);
    QFETCH(QString, node);
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, value);
    Form70 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* tree = test::child<QTreeView>(&f, "TreeView1");
    QTest::keyClicks(test::edit(&f, "Edit1"), search);
    QTest::keyClick(test::edit(&f, "Edit1"), Qt::Key_Return);
    const QModelIndex idx = findIndex(tree->model(), node);
    QVERIFY2(idx.isValid(), qPrintable(node));
    // Every ancestor has to be open, however deep the node lies, or it has no place on the screen.
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent()) tree->expand(p);
    tree->scrollTo(idx);
    QApplication::processEvents();
    QString opened, current;
    onNextModal([&](QWidget* w) {
      opened = w->objectName();
      // The tracking window is not the modal one that opened, so it is fetched by name and given
      // up to three seconds to appear. It is hidden afterwards so that it does not stay visible
      // for the next data row.
      if (field == u"Form46") {
        QWidget* t = longLived(QStringLiteral("Form46"));
        QTest::qWaitFor([t] { return t && t->isVisible(); }, 3000);
        current = t && t->isVisible() ? test::label(t, "Label1")->text() : QString();
        if (t) t->hide();
        return;
      }
      // The row the owner's grid stands on (a screen that reloads on activation is positioned after it).
      auto standsOn = [&] {
        // Cleared on every poll, so a value from an earlier position cannot pass. Only tables that
        // have both a current row and the wanted column are read.
        current.clear();
        for (QTableView* g : w->findChildren<QTableView*>()) {
          const QModelIndex c = g->currentIndex();
          const int col = test::columnOf(g, field);
          if (c.isValid() && col >= 0) current = g->model()->index(c.row(), col).data().toString();
        }
        return current == value;
      };
      // The result of the wait is not used: current keeps the last reading, and the comparison
      // after the double-click then shows the value actually found.
      QTest::qWaitFor(standsOn, 3000);
    });
    const QPoint at = tree->visualRect(idx).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(opened, form);
    QCOMPARE(current, value);
  }

  // The printed trace (every level, the time of the trace) and the workbook.
  void printAndExport() {
    Form70 f;
    test::edit(&f, "Edit1")->setText(QStringLiteral("1/24"));
    // Calls the search directly, so the form need not be shown. "1/24" names a single container,
    // and the trace is ready when the call returns.
    f.BitBtn1Click();
    QVERIFY(f.currentTrace());
    QTemporaryDir dir;
    test::ProgramDir prog;
    test::preparePrinting(prog, dir.filePath(QStringLiteral("pdf")));
    Dataset rows;
    VP_TRY(f.fillReportRows(&rows));
    // One report row for each node, so no level of the tree is left out of the print.
    QCOMPARE(rows.recordCount(), f.currentTrace()->nodeCount());
    const QString pdf = dir.filePath(QStringLiteral("trace.pdf"));
    QVERIFY(print::renderReportToPdf(QStringLiteral("nyomonkovetes.lrf"), &rows,
                                     [&](const QString& n) { return f.frReport1GetValue(n); }, pdf));
    const QString text = test::pdfText(pdf);
    // These texts follow one path down the tree: container, filling day, delivery, supplier. The
    // time is read from the trace itself, so the print must show when the trace was made.
    for (const QString& want : {QStringLiteral("Nyomonkövetés és visszahívás"), QStringLiteral("Tároló 1/24"),
                                QStringLiteral("Töltési nap 2024-03-05"), QStringLiteral("Beszállítás S200"),
                                QStringLiteral("Beszállító: 11"), f.currentTrace()->at.toString(QStringLiteral("yyyy-MM-dd HH:mm"))})
      QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral("\n") + text));
    test::keepPdf(pdf, QStringLiteral("Form70_nyomonkovetes"));

    const QString xlsx = dir.filePath(QStringLiteral("trace.xlsx"));
    // Answers the save dialog with a path in the temporary folder. It is reset right after the
    // click, because it refers to a local variable and would answer later dialogs too.
    files::setResponder([&](const files::Request&) { return xlsx; });
    QTest::mouseClick(test::button(&f, "BitBtn4"), Qt::LeftButton);
    files::setResponder({});
    QProcess p;
    // Reads the workbook back with openpyxl rather than the program's own code, and prints three
    // lines: the row count, the second cell of the first data row, and the fourth heading.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                  "print(ws.max_row)\nprint(ws.cell(2, 2).value)\nprint(ws.cell(1, 4).value)"),
             xlsx});
    QVERIFY(p.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    QVERIFY2(out.size() >= 3, qPrintable(QString::fromUtf8(p.readAllStandardError())));
    // One heading row plus one row for each node.
    QCOMPARE(out[0].toInt(), f.currentTrace()->nodeCount() + 1);
    QCOMPARE(out[1], QStringLiteral("Tároló 1/24"));
    // This heading is third on the screen but fourth in the sheet, so one column stands before
    // those of the tree.
    QCOMPARE(out[2], QStringLiteral("Részletek"));
  }
};

QTEST_MAIN(TestTrace)
#include "test_trace.moc"
