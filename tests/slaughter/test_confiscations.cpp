// Form60: confiscations — saving, the kept fields, refused counts, the span search, the list corrected in place.
#include <QComboBox>
#include <QDateEdit>

#include "app/editable_grid.h"
#include "app/screens.h"
#include "app/subsystems.h"
#include "fixtures.h"
#include "slaughter/confiscations.h"

using vp::slaughter::Form60;

namespace {
QComboBox* combo(QWidget* w, const char* name) { return fx::child<QComboBox>(w, name); }
QDateEdit* picker(QWidget* w, const char* name) { return fx::child<QDateEdit>(w, name); }
int rows() { return fx::scalar(QStringLiteral("SELECT COUNT(*) FROM kobzas")).toInt(); }

// Types into the field as a person does.
void type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  QTest::keyClicks(e, text);
}

QStringList column(QTableView* g, const QString& field) {
  QStringList out;
  QAbstractItemModel* m = g->model();
  int col = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) col = c;
  if (col < 0) return {QStringLiteral("<no column %1>").arg(field)};
  for (int r = 0; r < m->rowCount(); ++r)
    if (!g->isRowHidden(r)) out << m->index(r, col).data().toString();
  return out;
}
// Types into a cell of the list as a person does: selects the cell, types (the first key opens the cell's
// editor and replaces its text), ends with `key`.
void typeCell(vp::EditableGrid* g, int row, const QString& field, const QString& text, int key) {
  const QModelIndex at = g->model()->index(row, g->dataSet()->fieldIndex(field));
  g->setFocus();
  g->setCurrentIndex(at);
  QTest::keyClicks(g, text);
  auto* ed = qobject_cast<QLineEdit*>(g->indexWidget(at));
  QVERIFY2(ed, qPrintable(field));
  QCOMPARE(ed->text(), text);
  QTest::keyClick(ed, Qt::Key(key));
}

// The head counts of the twin records, in order.
QStringList twins() {
  vp::Dataset q;
  q.setSql(QStringLiteral("SELECT db FROM kobzas WHERE sorintra = 'HU1' ORDER BY db, ID"));
  q.open();
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, QStringLiteral("db"));
  return out;
}
}  // namespace

class TestConfiscations : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { VP_TRY(vp::test::setUpDatabase()); }
  void init() { VP_TRY(vp::test::truncate({QStringLiteral("kobzas")})); }

  // The start-up instance and the ribbon's new one are different screens; the start-up one is kept.
  void registration() {
    vp::registerSlaughterScreens();
    QVERIFY(vp::hasScreen(QStringLiteral("Form60")));
    QVERIFY(vp::hasLongLived(QStringLiteral("Form60")));
    QWidget* kept = vp::longLived(QStringLiteral("Form60"));
    QVERIFY(kept && kept == vp::longLived(QStringLiteral("Form60")));
    std::unique_ptr<QWidget> fresh(vp::createScreen(QStringLiteral("Form60")));
    QVERIFY(fresh.get() != kept);
    QCOMPARE(fresh->windowTitle(), QStringLiteral("Kobzás rögzítése"));
    QCOMPARE(fresh->minimumSize(), fresh->maximumSize());
  }

  // Two confiscations saved one after the other keep day, country and reason; identifier and count clear.
  void savedTwiceKeepsDayCountryReason() {
    vp::test::MessageLog log;
    Form60 f;
    QCOMPARE(combo(&f, "ComboBox1")->currentText(), QStringLiteral("HU"));
    QCOMPARE(combo(&f, "ComboBox2")->currentText(), QStringLiteral("Teljes kobzás"));
    picker(&f, "DateTimePicker1")->setDate(QDate(2026, 5, 4));
    combo(&f, "ComboBox1")->setCurrentText(QStringLiteral("SK"));
    combo(&f, "ComboBox2")->setCurrentIndex(1);
    type(fx::edit(&f, "LabeledEdit2"), QStringLiteral("HU123456789"));
    type(fx::edit(&f, "LabeledEdit1"), QStringLiteral("2"));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY(fx::edit(&f, "LabeledEdit1")->text().isEmpty());
    QVERIFY(fx::edit(&f, "LabeledEdit2")->text().isEmpty());
    type(fx::edit(&f, "LabeledEdit2"), QStringLiteral("INTRA.EU.77"));
    type(fx::edit(&f, "LabeledEdit1"), QStringLiteral("1"));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    vp::Dataset q;
    q.setSql(QStringLiteral("SELECT datum,okod,sorintra,leiras,db FROM kobzas ORDER BY ID"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
    for (int r = 0; r < 2; ++r) {
      QCOMPARE(q.text(r, QStringLiteral("datum")), QStringLiteral("2026-05-04"));
      QCOMPARE(q.text(r, QStringLiteral("okod")), QStringLiteral("SK"));
      QCOMPARE(q.text(r, QStringLiteral("leiras")), QStringLiteral("Teljes kobzás sárgásodás miatt"));
    }
    QCOMPARE(q.text(0, QStringLiteral("sorintra")), QStringLiteral("HU123456789"));
    QCOMPARE(q.text(1, QStringLiteral("db")), QStringLiteral("1"));
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("sorintra")),
             (QStringList{"INTRA.EU.77", "HU123456789"}));
    vp::test::screenshot(&f, QStringLiteral("Form60"));
  }

  // A count that is missing or not a whole number is refused with a message and writes nothing.
  void refusedCounts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "Darabszámot meg kell adni";
    QTest::newRow("blanks") << "  " << "Mennyiség";
    QTest::newRow("text") << "sok" << "Mennyiség";
    QTest::newRow("fraction") << "1.5" << "Mennyiség";
  }
  void refusedCounts() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    vp::test::MessageLog log;
    Form60 f;
    type(fx::edit(&f, "LabeledEdit2"), QStringLiteral("HU1"));
    type(fx::edit(&f, "LabeledEdit1"), typed);
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.contains(message), qPrintable(log.texts()));
    QCOMPARE(rows(), 0);
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("HU1"));  // nothing cleared either
  }

  // The span includes both ends, newest first; a single day lists that day.
  void spanSearch_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("both ends") << QDate(2026, 5, 1) << QDate(2026, 5, 10) << QStringList{"C", "B", "A"};
    QTest::newRow("one day") << QDate(2026, 5, 10) << QDate(2026, 5, 10) << QStringList{"C", "B"};
    QTest::newRow("reversed") << QDate(2026, 5, 10) << QDate(2026, 5, 1) << QStringList{};
  }
  void spanSearch() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, ids);
    vp::test::sql(QStringLiteral("INSERT INTO kobzas (datum,okod,sorintra,leiras,db) VALUES "
                                 "('2026-05-01','HU','A','Teljes kobzás',1),('2026-05-10','HU','B','Teljes kobzás',1),"
                                 "('2026-05-10','HU','C','Teljes kobzás egyéb',2),('2026-05-11','HU','D','Teljes kobzás',1),"
                                 "('2026-04-30','HU','E','Teljes kobzás',1)"));
    vp::test::MessageLog log;
    Form60 f;
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 5);
    picker(&f, "DateTimePicker2")->setDate(from);
    picker(&f, "DateTimePicker3")->setDate(to);
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(column(fx::grid(&f, "DBGrid1"), QStringLiteral("sorintra")), ids);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // The list is corrected in place. Each row is found again by its own key, so one of two identical
  // confiscations is edited or deleted alone; Ctrl+Delete asks first, and "No" deletes nothing.
  void listCorrections_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("span");  // the list of a span rather than the whole list
    QTest::addColumn<QStringList>("counts");  // the twins' head counts afterwards
    QTest::addColumn<QStringList>("messages");
    const QStringList question{QStringLiteral("Törli a rekordot?")};
    QTest::newRow("edited, whole list") << "edit" << false << QStringList{"1", "3"} << QStringList{};
    QTest::newRow("edited, span") << "edit" << true << QStringList{"1", "3"} << QStringList{};
    QTest::newRow("edit undone by Escape") << "escape" << false << QStringList{"1", "1"} << QStringList{};
    QTest::newRow("Ctrl+Delete, Yes") << "yes" << false << QStringList{"1"} << question;
    QTest::newRow("Ctrl+Delete, Yes, span") << "yes" << true << QStringList{"1"} << question;
    QTest::newRow("Ctrl+Delete, No") << "no" << false << QStringList{"1", "1"} << question;
  }
  void listCorrections() {
    QFETCH(QString, action);
    QFETCH(bool, span);
    QFETCH(QStringList, counts);
    QFETCH(QStringList, messages);
    vp::test::sql(QStringLiteral("INSERT INTO kobzas (datum,okod,sorintra,leiras,db) VALUES "
                                 "('2026-05-03','SK','X','Teljes kobzás egyéb',2),"
                                 "('2026-05-04','HU','HU1','Teljes kobzás',1),('2026-05-04','HU','HU1','Teljes kobzás',1)"));
    vp::test::MessageLog log;
    if (action == QStringLiteral("no")) log.answers.push_back(QMessageBox::No);
    Form60 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* g = fx::child<vp::EditableGrid>(&f, "DBGrid1");
    if (span) {
      picker(&f, "DateTimePicker2")->setDate(QDate(2026, 5, 4));
      picker(&f, "DateTimePicker3")->setDate(QDate(2026, 5, 4));
      QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    }
    QCOMPARE(column(g, QStringLiteral("sorintra")).mid(0, 2), (QStringList{"HU1", "HU1"}));
    const qint64 other = g->rowId(1);
    g->setCurrentIndex(g->model()->index(0, g->dataSet()->fieldIndex(QStringLiteral("db"))));
    if (action == QStringLiteral("edit"))
      typeCell(g, 0, QStringLiteral("db"), QStringLiteral("3"), Qt::Key_Return);
    else if (action == QStringLiteral("escape"))
      typeCell(g, 0, QStringLiteral("db"), QStringLiteral("3"), Qt::Key_Escape);
    else
      QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    // Enter hands the cell over on the next turn of the event loop, and the grid writes the row after it.
    QTRY_VERIFY(!g->hasPendingEdit());
    QStringList shown;
    for (const auto& m : log.shown) shown << m.text;
    QCOMPARE(shown, messages);
    QCOMPARE(twins(), counts);
    // The twin not touched is still there as it was, and so is the other record.
    QCOMPARE(fx::scalar(QStringLiteral("SELECT db FROM kobzas WHERE ID = %1").arg(other)).toString(), QStringLiteral("1"));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM kobzas WHERE sorintra = 'X' AND db = 2")).toInt(), 1);
    QCOMPARE(g->rowCount(), span ? counts.size() : counts.size() + 1);
  }

  // A date typed into the list is kept only as a real day written YYYY-MM-DD (blanks trimmed); anything
  // else would drop the confiscation out of every span. A refused date leaves the row as it was.
  void dateCells_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("day") << "2026-05-20" << "2026-05-20";
    QTest::newRow("blanks") << " 2026-05-21 " << "2026-05-21";
    QTest::newRow("dots") << "2026.05.20." << "2026-05-20";  // the Hungarian form, stored YYYY-MM-DD
    QTest::newRow("no such day") << "2026-02-30" << "2026-05-04";
    QTest::newRow("words") << "majus 20" << "2026-05-04";
  }
  void dateCells() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    vp::test::sql(QStringLiteral("INSERT INTO kobzas (datum,okod,sorintra,leiras,db) VALUES "
                                 "('2026-05-04','HU','HU1','Teljes kobzás',1)"));
    vp::test::MessageLog log;
    Form60 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* g = fx::child<vp::EditableGrid>(&f, "DBGrid1");
    // The cell's editor opened (as a double click or F2 does), its text replaced, Enter.
    QLineEdit* ed = fx::openCellEditor(g, 0, QStringLiteral("datum"));
    QVERIFY(ed);
    QTest::keyClicks(ed, typed);
    QTest::keyClick(ed, Qt::Key_Return);
    QTRY_VERIFY(!g->hasPendingEdit());
    const bool refused = stored == QStringLiteral("2026-05-04");  // the cell kept the row's day
    QTRY_COMPARE(log.shown.size(), refused ? 1 : 0);
    if (refused) QVERIFY2(log.shown[0].text.contains(u"ÉÉÉÉ-HH-NN"), qPrintable(log.shown[0].text));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT datum FROM kobzas")).toString(), stored);
    QCOMPARE(column(g, QStringLiteral("datum")), QStringList{stored});
  }
};

QTEST_MAIN(TestConfiscations)
#include "test_confiscations.moc"
