// Form71, the change log viewer: its filters, each change before and after side by side with the changed
// columns marked, the screen that owns the row, the export and the print; and the "Előzmények" entry of an
// editable list's context menu.
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTimer>

#include "app/editable_grid.h"
#include "app/filedialogs.h"
#include "app/screens.h"
#include "app/subsystems.h"
#include "audit/change_log.h"
#include "db/audit.h"
#include "hygiene/stunning_checks.h"
#include "printing/preview.h"
#include "support/screen_helpers.h"

using vp::audit::Form71;
namespace t = vp::test;

namespace {

// The list's row of a change of the check at the gate.
int checkRow(QTableView* g, const QString& kind) {
  for (int r = 0; r < g->model()->rowCount(); ++r)
    if (t::cell(g, r, QStringLiteral("Tábla")) == u"kabito" && t::cell(g, r, QStringLiteral("Változás")) == kind) return r;
  return -1;
}

void as(const QString& user, const QString& station) {
  vp::SessionIdentity id;
  id.user = user;
  id.host = QStringLiteral("gep-teszt");
  id.station = station;
  id.source = QStringLiteral("program");
  vp::Connection::zcon().setIdentity(id);
}

// The modal window of the given class that opens next, handed to `check` and then closed.
template <typename W>
void whenOpens(std::function<void(W*)> check, bool* seen) {
  QTimer::singleShot(50, qApp, [check, seen] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* s = qobject_cast<W*>(w); s && s->isVisible()) {
        *seen = true;
        check(s);
        s->close();
        return;
      }
    }
  });
}

}  // namespace

class TestChangeLogScreen : public QObject {
  Q_OBJECT
  t::ProgramDir dir_;
  qint64 kabito_ = 0;

 private slots:
  void initTestCase() {
    VP_TRY(t::setUpDatabase());
    t::preparePrinting(dir_, dir_.file(QStringLiteral("pdf")));
    vp::registerHygieneScreens();
    vp::registerAuditScreens();
    // Three changes of a check at the gate, one confiscation from the office, one change from outside.
    VP_TRY({
      as(QStringLiteral("Kovács Anna"), QStringLiteral("Porta-1"));
      t::sql(QStringLiteral("INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
                            "VALUES ('2026-12-01','50','228','1.31','igen','megfelelő')"));
      kabito_ = t::scalar(QStringLiteral("SELECT MAX(ID) FROM kabito")).toLongLong();
      t::sql(QStringLiteral("UPDATE kabito SET feszultseg = '231' WHERE ID = :p"), {{QStringLiteral("p"), kabito_}});
      t::sql(QStringLiteral("INSERT INTO kabito (datum, aramer) VALUES ('2026-12-02', '1.20')"));
      t::sql(QStringLiteral("DELETE FROM kabito WHERE aramer = '1.20'"));
      as(QStringLiteral("Nagy Béla"), QStringLiteral("Iroda"));
      t::sql(QStringLiteral("INSERT INTO kobzas (datum, okod, sorintra, leiras, db) "
                            "VALUES ('2026-12-03', 'HU', 'A-17', 'tályog, \"100%\" kobzás', 1)"));
      vp::Connection::zcon().setIdentity({});
      t::sql(QStringLiteral("UPDATE kobzas SET db = 2"));
      as(QStringLiteral("Kovács Anna"), QStringLiteral("Porta-1"));
    });
  }

  // Each filter narrows the list to what it names; the text is found inside the values, its % and quote
  // taken literally.
  void filters_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days");  // the span ends today and begins so many days before
    QTest::addColumn<int>("rows");
    // Besides the six changes, the starting record of the container counter's row that the schema makes.
    QTest::newRow("all") << "" << "" << "" << "" << "" << 7 << 7;
    QTest::newRow("table") << "kobzas" << "" << "" << "" << "" << 7 << 2;
    QTest::newRow("user") << "" << "Nagy Béla" << "" << "" << "" << 7 << 1;
    QTest::newRow("outside") << "" << "külső" << "" << "" << "" << 7 << 2;
    QTest::newRow("workstation") << "" << "" << "Porta-1" << "" << "" << 7 << 4;
    QTest::newRow("host name") << "" << "" << "gep-teszt" << "" << "" << 7 << 5;
    QTest::newRow("kind") << "" << "" << "" << "törlés" << "" << 7 << 1;
    QTest::newRow("text") << "" << "" << "" << "" << "tályog" << 7 << 1;
    QTest::newRow("text with % and quote") << "" << "" << "" << "" << "\"100%\"" << 7 << 1;
    QTest::newRow("a % alone is no wildcard") << "" << "" << "" << "" << "1%" << 7 << 0;
    QTest::newRow("value of a correction") << "kabito" << "" << "" << "módosítás" << "231" << 7 << 1;
    QTest::newRow("span before") << "" << "" << "" << "" << "" << -1 << 0;
  }
  void filters() {
    QFETCH(QString, table);
    QFETCH(QString, user);
    QFETCH(QString, station);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, days);
    QFETCH(int, rows);
    t::MessageLog log;
    Form71 f;
    const QDate today = QDate::currentDate();
    t::child<QDateEdit>(&f, "DateTimePicker1")->setDate(days < 0 ? today.addDays(-10) : today.addDays(-days));
    t::child<QDateEdit>(&f, "DateTimePicker2")->setDate(days < 0 ? today.addDays(-1) : today);
    if (!table.isEmpty()) t::combo(&f, "ComboBox1")->setCurrentText(table);
    if (!user.isEmpty()) t::combo(&f, "ComboBox2")->setCurrentText(user);
    if (!station.isEmpty()) t::combo(&f, "ComboBox3")->setCurrentText(station);
    if (!kind.isEmpty()) t::combo(&f, "ComboBox4")->setCurrentText(kind);
    t::edit(&f, "Edit1")->setText(text);
    t::click(&f, "BitBtn1");
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(t::grid(&f, "DBGrid1")->model()->rowCount(), rows);
  }

  // A correction before and after, side by side: every column of the row, the changed one marked, the
  // others equal and unmarked. A delete shows the row before and nothing after.
  void sideBySide() {
    Form71 f;
    f.show();
    QTableView* g = t::grid(&f, "DBGrid1");
    auto* detail = t::child<QTableWidget>(&f, "StringGrid1");
    const int upd = checkRow(g, QStringLiteral("módosítás"));
    QVERIFY(upd >= 0);
    QCOMPARE(t::cell(g, upd, QStringLiteral("Felhasználó")), QStringLiteral("Kovács Anna"));
    QCOMPARE(t::cell(g, upd, QStringLiteral("Mezők")), QStringLiteral("feszultseg"));
    QCOMPARE(t::cell(g, upd, QStringLiteral("Előtte")), QStringLiteral("feszultseg: 228"));
    t::clickRow(g, upd);
    QCOMPARE(detail->rowCount(), 6);
    QStringList fields;
    for (int r = 0; r < detail->rowCount(); ++r) {
      const QString name = detail->item(r, 0)->text();
      fields << name;
      const bool marked = detail->item(r, 1)->data(Qt::UserRole).toBool();
      QCOMPARE(marked, name == u"feszultseg");
      if (name == u"feszultseg") {
        QCOMPARE(detail->item(r, 1)->text(), QStringLiteral("228"));
        QCOMPARE(detail->item(r, 2)->text(), QStringLiteral("231"));
      } else {
        QCOMPARE(detail->item(r, 1)->text(), detail->item(r, 2)->text());
      }
    }
    QCOMPARE(fields, (QStringList{"datum", "frekvencia", "feszultseg", "aramer", "fenyhang", "kabmertek"}));
    t::screenshot(&f, QStringLiteral("Form71"));

    const int del = checkRow(g, QStringLiteral("törlés"));
    t::clickRow(g, del);
    for (int r = 0; r < detail->rowCount(); ++r) {
      QVERIFY(detail->item(r, 1)->data(Qt::UserRole).toBool());
      QCOMPARE(detail->item(r, 2)->text(), QString());
    }
    f.close();
  }

  // The list goes to an .xlsx file that another reader opens, and to the printed list.
  void exportAndPrint() {
    t::MessageLog log;
    Form71 f;
    const QString path = dir_.file(QStringLiteral("naplo.xlsx"));
    vp::files::setResponder([&](const vp::files::Request&) { return path; });
    t::click(&f, "BitBtn3");
    vp::files::setResponder({});
    QVERIFY2(log.contains(path), qPrintable(log.texts()));
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/tests/export/read_workbook.py"), path});
    QVERIFY(reader.waitForFinished(60000));
    const QString book = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(book.contains(QStringLiteral("Előtte")) && book.contains(QStringLiteral("Nagy Béla")), qPrintable(book.left(400)));

    const QString before = vp::print::lastPreviewPdf();
    t::click(&f, "BitBtn4");
    const QString pdf = vp::print::lastPreviewPdf();
    QVERIFY(pdf != before);
    const QString text = t::pdfText(pdf);
    t::keepPdf(pdf, QStringLiteral("Form71_valtozasnaplo"));
    for (const QString& s : {QStringLiteral("Változásnapló"), QStringLiteral("kobzas"), QStringLiteral("módosítás"),
                             QStringLiteral("Változások száma: 7")})
      QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in: ") + text.left(600)));
  }

  // From a change, the screen that owns the row opens with that row current.
  void opensOwningScreen() {
    t::MessageLog log;
    Form71 f;
    f.show();
    QTableView* g = t::grid(&f, "DBGrid1");
    t::clickRow(g, checkRow(g, QStringLiteral("módosítás")));
    bool seen = false;
    qint64 current = -1;
    whenOpens<vp::hygiene::Form56>(
        [&current](vp::hygiene::Form56* s) { current = s->findChild<vp::EditableGrid*>(QStringLiteral("DBGrid1"))->currentId(); },
        &seen);
    t::click(&f, "BitBtn2");
    QVERIFY(seen);
    QCOMPARE(current, kabito_);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // The context menu of a row of an editable list: "Előzmények" opens that row's history alone.
  void rowHistoryFromAnEditableList() {
    t::MessageLog log;
    vp::hygiene::Form56 screen;
    screen.show();
    QApplication::processEvents();
    auto* g = screen.findChild<vp::EditableGrid*>(QStringLiteral("DBGrid1"));
    QVERIFY(g->selectId(kabito_));
    int rows = -1;
    QString title;
    bool seen = false;
    whenOpens<Form71>(
        [&](Form71* h) {
          rows = h->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount();
          title = h->windowTitle();
        },
        &seen);
    // The menu that pops up: its entry clicked through its window.
    QTimer::singleShot(20, qApp, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      QAction* a = menu->findChild<QAction*>(QStringLiteral("RowHistory"));
      if (!a) return;
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
    });
    const QRect cell = g->visualRect(g->currentIndex());
    QContextMenuEvent e(QContextMenuEvent::Mouse, cell.center(), g->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(g->viewport(), &e);
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Előzmények – kabito, ID %1").arg(kabito_));
    QCOMPARE(rows, 2);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // The user and workstation lists are looked up when they are opened, for the span then set: the
  // span's users and workstations (host names and messenger names), the one typed kept. Last, as it
  // writes a change of its own.
  void choicesWhenOpened() {
    t::MessageLog log;
    Form71 f;
    QComboBox* users = t::combo(&f, "ComboBox2");
    QComboBox* stations = t::combo(&f, "ComboBox3");
    auto items = [](QComboBox* c) {
      QStringList out;
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
      return out;
    };
    users->showPopup();
    users->hidePopup();
    QCOMPARE(items(users), (QStringList{QStringLiteral("(mind)"), QStringLiteral("Kovács Anna"), QStringLiteral("külső"),
                                        QStringLiteral("Nagy Béla")}));
    stations->setCurrentText(QStringLiteral("Porta"));
    stations->showPopup();
    stations->hidePopup();
    QVERIFY2(items(stations).contains(QStringLiteral("Porta-1")) && items(stations).contains(QStringLiteral("Iroda")) &&
                 items(stations).contains(QStringLiteral("gep-teszt")),
             qPrintable(items(stations).join(u',')));
    QCOMPARE(stations->currentText(), QStringLiteral("Porta"));
    // A span with no changes: only "all" is left to choose.
    const QDate today = QDate::currentDate();
    t::child<QDateEdit>(&f, "DateTimePicker1")->setDate(today.addDays(-10));
    t::child<QDateEdit>(&f, "DateTimePicker2")->setDate(today.addDays(-1));
    users->showPopup();
    users->hidePopup();
    QCOMPARE(items(users), QStringList{QStringLiteral("(mind)")});
    // A change made meanwhile is in the list after the next search.
    t::child<QDateEdit>(&f, "DateTimePicker1")->setDate(today.addDays(-7));
    t::child<QDateEdit>(&f, "DateTimePicker2")->setDate(today);
    users->showPopup();
    users->hidePopup();
    as(QStringLiteral("Szabó Éva"), QStringLiteral("Iroda"));
    VP_TRY(t::sql(QStringLiteral("UPDATE kabito SET fenyhang = 'nem' WHERE ID = :p"), {{QStringLiteral("p"), kabito_}}));
    as(QStringLiteral("Kovács Anna"), QStringLiteral("Porta-1"));
    t::click(&f, "BitBtn1");
    users->showPopup();
    users->hidePopup();
    QVERIFY2(items(users).contains(QStringLiteral("Szabó Éva")), qPrintable(items(users).join(u',')));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }
};

QTEST_MAIN(TestChangeLogScreen)
#include "test_change_log_screen.moc"
