// The shared screen parts: the editable grid and its navigator on a small table, numbers as the grids,
// labels and templates show them, and the "opened or brought back by the user" hook.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app/activation.h"
#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/numbers.h"
#include "app/widgets.h"
#include "db/dataset.h"
#include "printing/expr.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

int count(const QString& where) {
  return Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM eg WHERE ") + where).toInt();
}

// A screen with the grid and its navigator, as the log screens build it.
struct Screen {
  QDialog dialog;
  EditableGrid* grid = nullptr;
  DBNavigator* nav = nullptr;
  Screen() {
    dialog.setObjectName(QStringLiteral("FormTest"));
    auto* lay = new QVBoxLayout(&dialog);
    grid = new EditableGrid(&dialog, QStringLiteral("DBGrid1"));
    nav = new DBNavigator(&dialog, QStringLiteral("DBNavigator1"),
                          DBNavigator::Insert | DBNavigator::Delete | DBNavigator::Edit | DBNavigator::Post |
                              DBNavigator::Cancel | DBNavigator::Refresh);
    nav->setGrid(grid);
    lay->addWidget(nav);
    lay->addWidget(grid);
    grid->setTable(QStringLiteral("eg"));
    grid->setQuery(QStringLiteral("SELECT nev AS `Név`, db, megj FROM eg ORDER BY nev, db, megj"));
    grid->setDeleteQuestion(QStringLiteral("Törli a sort?"));
    grid->reload();
    dialog.resize(520, 300);
  }
  int rowOf(const QString& name, int from = 0) const {
    for (int r = from; r < grid->rowCount(); ++r)
      if (grid->value(r, QStringLiteral("Név")).toString() == name) return r;
    return -1;
  }
  int col(const QString& field) const { return grid->dataSet()->fieldIndex(field); }
  // Types into a cell as a person does: starts the editor, replaces the text, ends with `key`
  // (Enter writes, Escape undoes, none leaves the editor open).
  void type(int row, const QString& field, const QString& text, int key = 0) {
    const QModelIndex at = grid->model()->index(row, col(field));
    grid->setCurrentIndex(at);
    if (!grid->indexWidget(at)) grid->edit(at);  // (a new row opens its first cell by itself)
    auto* ed = qobject_cast<QLineEdit*>(grid->indexWidget(at));
    QVERIFY(ed);
    ed->selectAll();
    ed->insert(text);  // (QTest types ASCII only)
    if (key) QTest::keyClick(ed, Qt::Key(key));
  }
};

}  // namespace

class TestSharedParts : public QObject {
  Q_OBJECT
 private:
  DbParams params_;

 private slots:
  void initTestCase() {
    VP_TRY({
      params_ = test::setUpDatabase();
      test::sql("CREATE TABLE eg (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, nev VARCHAR(20) NOT NULL DEFAULT '', "
                "db INT NOT NULL DEFAULT 0, megj VARCHAR(10) NOT NULL) "
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci");
      test::sql("CREATE TABLE sums (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, db INT NOT NULL, suly DECIMAL(10,2))");
      test::sql("INSERT INTO sums (db, suly) VALUES (3000000, 1.25), (172345, 2.5), (0, 0.25)");
    });
  }

  void init() {
    VP_TRY({
      test::truncate({"eg"});
      test::sql("INSERT INTO eg (nev, db, megj) VALUES ('Kiss', 5, 'a'), ('Kiss', 5, 'a'), ('Nagy', 7, 'b')");
    });
  }

  void hiddenKeyAndReadOnlyColumns() {
    Screen s;
    QCOMPARE(s.grid->rowCount(), 3);
    const int id = s.col(QString::fromLatin1(EditableGrid::kRowIdField));
    QVERIFY(id >= 0);
    QVERIFY(s.grid->isColumnHidden(id));
    QVERIFY(!(s.grid->model()->index(0, id).flags() & Qt::ItemIsEditable));
    QVERIFY(s.grid->model()->index(0, s.col("Név")).flags() & Qt::ItemIsEditable);  // alias mapped to nev
    QVERIFY(s.grid->rowId(0) != s.grid->rowId(1));  // identical rows, two IDs
  }

  // The columns fit their texts when the screen asks for it (once, or at every reload); a plain reload
  // leaves the widths the user set.
  void columnSizing() {
    Screen s;
    const int name = s.col("Név");
    test::sql("INSERT INTO eg (nev, db, megj) VALUES ('Szentgyörgyvölgyi Á', 1, 'c')");
    const int wide = s.grid->fontMetrics().horizontalAdvance(QStringLiteral("Szentgyörgyvölgyi Á"));
    s.grid->setColumnWidth(name, 30);
    s.grid->reload();
    QCOMPARE(s.grid->columnWidth(name), 30);
    VP_TRY(s.grid->reloadAndSize());
    QCOMPARE(s.grid->rowCount(), 4);
    QVERIFY2(s.grid->columnWidth(name) >= wide, qPrintable(QString::number(s.grid->columnWidth(name))));
    s.grid->setColumnWidth(name, 30);
    s.grid->reload();
    QCOMPARE(s.grid->columnWidth(name), 30);
    s.grid->setSizeColumnsOnReload(true);
    s.grid->reload();
    QVERIFY(s.grid->columnWidth(name) >= wide);
  }

  // Enter writes the one row edited; its twin stays as it was.
  void editOneOfTwoIdenticalRows() {
    test::MessageLog log;
    Screen s;
    s.type(1, "Név", "Kovács", Qt::Key_Return);
    QTRY_COMPARE(count("nev = 'Kovács'"), 1);
    QCOMPARE(count("nev = 'Kiss' AND db = 5 AND megj = 'a'"), 1);
    QCOMPARE(count("1"), 3);
    QCOMPARE(log.count(), 0);
    QVERIFY(!s.grid->hasPendingEdit());
    QCOMPARE(s.grid->value(s.grid->currentRowIndex(), "Név").toString(), QStringLiteral("Kovács"));
  }

  void deleteOneOfTwoIdenticalRows_data() {
    QTest::addColumn<bool>("ctrlDelete");
    QTest::newRow("navigator") << false;
    QTest::newRow("Ctrl+Delete") << true;
  }
  void deleteOneOfTwoIdenticalRows() {
    QFETCH(bool, ctrlDelete);
    test::MessageLog log;
    Screen s;
    s.grid->setCurrentIndex(s.grid->model()->index(s.rowOf("Kiss"), 0));
    if (ctrlDelete) {
      s.grid->setCtrlDeleteEnabled(true);
      QTest::keyClick(s.grid, Qt::Key_Delete, Qt::ControlModifier);
    } else {
      s.nav->button(DBNavigator::Delete)->click();
    }
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown[0].text, QStringLiteral("Törli a sort?"));
    QCOMPARE(count("nev = 'Kiss'"), 1);
    QCOMPARE(count("1"), 2);
    QCOMPARE(s.grid->rowCount(), 2);
    // "No" keeps the row.
    log.answers.push_back(QMessageBox::No);
    s.nav->button(DBNavigator::Delete)->click();
    QCOMPARE(count("1"), 2);
  }

  // Another workstation deleted or changed the row meanwhile: a message, a reload, nothing else touched.
  void rowChangedElsewhere_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("del");
    QTest::newRow("deleted, edit") << "DELETE FROM eg WHERE ID = :id" << false;
    QTest::newRow("changed, edit") << "UPDATE eg SET megj = 'x' WHERE ID = :id" << false;
    QTest::newRow("deleted, delete") << "DELETE FROM eg WHERE ID = :id" << true;
    QTest::newRow("changed, delete") << "UPDATE eg SET db = 6 WHERE ID = :id" << true;
  }
  void rowChangedElsewhere() {
    QFETCH(QString, other);
    QFETCH(bool, del);
    test::MessageLog log;
    Screen s;
    const int row = s.rowOf("Nagy");
    const qint64 id = s.grid->rowId(row);
    Connection second(QStringLiteral("second-workstation"));
    VP_TRY({
      second.open(params_);
      second.execute(other, {{QStringLiteral("id"), id}});
    });
    const int before = count("1");
    if (del) {
      s.grid->setCurrentIndex(s.grid->model()->index(row, 0));
      QVERIFY(guarded(nullptr, [&] { QVERIFY(!s.grid->deleteCurrentRow()); }));
    } else {
      s.type(row, "Név", "Tóth");
      QVERIFY(guarded(nullptr, [&] { QVERIFY(!s.grid->post()); }));
    }
    QCOMPARE(log.count(), del ? 2 : 1);  // (the delete question first)
    QVERIFY2(log.contains(QStringLiteral("másik munkahelyen")), qPrintable(log.texts()));
    QCOMPARE(count("1"), before);
    QCOMPARE(count("nev = 'Tóth'"), 0);
    QCOMPARE(count("nev = 'Kiss' AND db = 5 AND megj = 'a'"), 2);
    QVERIFY(!s.grid->hasPendingEdit());
    QCOMPARE(s.grid->rowCount(), before);  // reloaded: what the table holds now
    second.close();
  }

  // A refused write puts the cell back and shows the server's reason.
  void refusedWrite_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a number") << "db" << "sok" << "Incorrect integer value";
    QTest::newRow("too long") << "megj" << "tizenegy betű" << "too long";
  }
  void refusedWrite() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    test::MessageLog log;
    Screen s;
    const int row = s.rowOf("Nagy");
    const QVariant before = s.grid->value(row, field);
    s.type(row, field, text, Qt::Key_Return);
    QTRY_COMPARE(log.count(), 1);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.shown[0].text.contains(reason) || log.shown[0].detail.contains(reason), qPrintable(log.texts()));
    QVERIFY2(log.shown[0].text.contains(reason), qPrintable(log.shown[0].text));  // the reason in the summary
    QCOMPARE(s.grid->value(row, field).toString(), before.toString());
    QVERIFY(!s.grid->hasPendingEdit());
    QCOMPARE(count("nev = 'Nagy' AND db = 7 AND megj = 'b'"), 1);
  }

  // A new row: the cells left empty go as '' (megj has no default under the strict session).
  void newRowWithEmptyCells() {
    test::MessageLog log;
    Screen s;
    s.nav->button(DBNavigator::Insert)->click();
    QVERIFY(s.grid->isInserting());
    QCOMPARE(s.grid->rowCount(), 4);
    s.type(3, "Név", "Új");
    s.nav->button(DBNavigator::Post)->click();
    QCOMPARE(log.count(), 0);
    QCOMPARE(count("nev = 'Új' AND megj = '' AND db = 0"), 1);
    QVERIFY(!s.grid->isInserting());
    QCOMPARE(s.grid->rowCount(), 4);
    QCOMPARE(s.grid->value(s.grid->currentRowIndex(), "Név").toString(), QStringLiteral("Új"));
    // A new row cancelled writes nothing.
    s.nav->button(DBNavigator::Insert)->click();
    s.type(4, "Név", "Mégsem");
    s.nav->button(DBNavigator::Cancel)->click();
    QCOMPARE(s.grid->rowCount(), 4);
    QCOMPARE(count("1"), 4);
  }

  // Cancel and Escape undo the edit; nothing is written.
  void cancelUndoes_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("navigator") << 0;
    QTest::newRow("Escape in the cell") << 1;
    QTest::newRow("Escape in the grid") << 2;
    QTest::newRow("navigator, cell still open") << 3;
  }
  void cancelUndoes() {
    QFETCH(int, how);
    test::MessageLog log;
    Screen s;
    const int row = s.rowOf("Nagy");
    s.grid->setCurrentIndex(s.grid->model()->index(row, s.col("db")));
    switch (how) {
      case 0:
        s.grid->setCurrentValue("db", "9");
        QVERIFY(s.grid->hasPendingEdit());
        QCOMPARE(s.grid->value(row, "db").toString(), QStringLiteral("9"));
        s.nav->button(DBNavigator::Cancel)->click();
        break;
      case 1:
        s.grid->setCurrentValue("db", "9");
        s.type(row, "Név", "Tóth", Qt::Key_Escape);
        break;
      case 2:
        s.grid->setCurrentValue("db", "9");
        QTest::keyClick(s.grid, Qt::Key_Escape);
        break;
      case 3:
        s.type(row, "Név", "Tóth");
        QVERIFY(s.grid->hasPendingEdit());
        s.nav->button(DBNavigator::Cancel)->click();
        break;
    }
    QVERIFY(!s.grid->hasPendingEdit());
    QCOMPARE(s.grid->value(row, "db").toInt(), 7);
    QCOMPARE(s.grid->value(row, "Név").toString(), QStringLiteral("Nagy"));
    QCOMPARE(count("nev = 'Nagy' AND db = 7"), 1);
    QCOMPARE(log.count(), 0);
  }

  // Leaving the row writes it; so does closing the screen, with the cell's editor still open.
  void writtenOnLeavingTheRowAndOnClose() {
    test::MessageLog log;
    {
      Screen s;
      s.dialog.show();
      s.grid->setCurrentIndex(s.grid->model()->index(s.rowOf("Nagy"), s.col("megj")));
      s.grid->setCurrentValue("megj", "c");
      s.grid->setCurrentIndex(s.grid->model()->index(s.rowOf("Kiss"), 0));
      QTRY_COMPARE(count("nev = 'Nagy' AND megj = 'c'"), 1);
      QCOMPARE(s.grid->currentRowIndex(), s.rowOf("Kiss"));  // the cursor went on to the row chosen
      s.type(s.rowOf("Nagy"), "megj", "d");
      s.dialog.reject();
      QCOMPARE(count("nev = 'Nagy' AND megj = 'd'"), 1);
    }
    QCOMPARE(log.count(), 0);
    QCOMPARE(count("1"), 3);
  }

  // An edit that leaves the values as they were (05 into 5) is not taken for a change made elsewhere.
  void sameValueIsNoConflict() {
    test::MessageLog log;
    Screen s;
    s.type(s.rowOf("Nagy"), "db", "07");
    s.nav->button(DBNavigator::Post)->click();
    QCOMPARE(log.count(), 0);
    QCOMPARE(count("nev = 'Nagy' AND db = 7"), 1);
  }

  void navigatorLooksNative() {
    Screen s;
    s.grid->setCurrentIndex(s.grid->model()->index(0, 0));
    sizeColumns(s.grid);
    s.dialog.show();
    QVERIFY(s.nav->button(DBNavigator::Refresh)->isEnabled());
    QVERIFY(!s.nav->button(DBNavigator::Post)->isEnabled());
    s.type(0, "Név", "Szabó");
    QVERIFY(s.nav->button(DBNavigator::Post)->isEnabled());
    test::screenshot(&s.dialog, QStringLiteral("editable_grid"));
    s.grid->cancel();
  }

  // --- numbers ---
  void displayRule_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole sum") << QVariant(3172345.0) << -1 << "3172345";
    QTest::newRow("300000") << QVariant(300000.0) << -1 << "300000";
    QTest::newRow("huge") << QVariant(1e20) << -1 << "100000000000000000000";
    QTest::newRow("negative") << QVariant(-2500000.0) << -1 << "-2500000";
    QTest::newRow("fraction") << QVariant(0.1 + 0.2) << -1 << "0.3";
    QTest::newRow("fixed decimals") << QVariant(12.5) << 2 << "12.50";
    QTest::newRow("fixed 0") << QVariant(3172345.0) << 0 << "3172345";
    QTest::newRow("long long") << QVariant(qlonglong(9007199254740993LL)) << -1 << "9007199254740993";
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << -1 << "";
    QTest::newRow("text") << QVariant(QStringLiteral("1e5")) << -1 << "1e5";
  }
  void displayRule() {
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    QCOMPARE(displayNumber(value, decimals), shown);
  }

  // A sum over 1,000,000 in a grid, in a total label and in a template reads the same.
  void bigSumsInGridLabelAndTemplate_data() {
    QTest::addColumn<bool>("withParam");
    QTest::newRow("plain statement") << false;
    QTest::newRow("with a parameter") << true;
  }
  void bigSumsInGridLabelAndTemplate() {
    QFETCH(bool, withParam);
    Dataset ds;
    ds.setSql(withParam ? "SELECT SUM(db) AS ossz, SUM(suly) AS suly, AVG(db) AS atlag FROM sums WHERE db >= :pmin"
                        : "SELECT SUM(db) AS ossz, SUM(suly) AS suly, AVG(db) AS atlag FROM sums");
    if (withParam) ds.setParam("pmin", 0);
    VP_TRY(ds.open());
    DataSource src;
    src.setDataSet(&ds);
    QTableView grid;
    bindGrid(&grid, &src);
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("3172345"));
    QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("4.00"));
    QCOMPARE(grid.model()->index(0, 2).data().toString(), QStringLiteral("1057448.3333"));
    QLabel label;
    label.setText(displayNumber(ds.field("ossz")));
    QCOMPARE(label.text(), QStringLiteral("3172345"));
    QCOMPARE(print::expr::toText(ds.field("ossz")), QStringLiteral("3172345"));
    QCOMPARE(ds.displayText(0, 0), QStringLiteral("3172345"));
  }

  // --- activation ---
  void activationSkipsOwnDialogs() {
    msg::setResponder({});
    QDialog screen;
    screen.setObjectName(QStringLiteral("FormOnTop"));
    screen.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    screen.resize(300, 200);
    int fired = 0;
    onUserActivation(&screen, [&] { ++fired; });
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTRY_COMPARE(fired, 1);

    // The program's own message box over it: parented to it, kept above it, and its closing is no
    // activation by the user.
    QWidget* boxParent = nullptr;
    bool boxOnTop = false;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      QTRY_VERIFY(box = QApplication::activeModalWidget());
      boxParent = box->parentWidget();
      boxOnTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
      QTRY_VERIFY(QApplication::activeWindow() == box);
      box->close();
    });
    msg::info(QStringLiteral("Üzenet"));
    // (the offscreen platform does not always give the focus back by itself, a desktop does)
    if (QApplication::activeWindow() != &screen) screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(boxParent, &screen);
    QVERIFY(boxOnTop);
    QTest::qWait(20);
    QCOMPARE(fired, 1);

    // A sub-dialog of the screen.
    QDialog sub(&screen);
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(QApplication::activeWindow() == &sub);
      sub.accept();
    });
    execOwnDialog(&sub);
    // (the offscreen platform does not always give the focus back by itself, a desktop does)
    if (QApplication::activeWindow() != &screen) screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::qWait(20);
    QCOMPARE(fired, 1);

    // The user goes to another window and comes back.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTRY_COMPARE(fired, 2);
  }

  // A handler that fails shows its error once and is not run again by the error box closing.
  void failingHandlerDoesNotLoop() {
    QDialog screen;
    screen.resize(300, 200);
    int fired = 0;
    int boxes = 0;
    msg::setResponder({});
    onUserActivation(&screen, [&] {
      ++fired;
      throw Error(QStringLiteral("A lista nem tölthető be."));
    });
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ++boxes;
        box->close();
      }
    });
    closer.start(10);
    screen.show();
    screen.activateWindow();
    QTRY_COMPARE(boxes, 1);
    QTest::qWait(100);
    QCOMPARE(fired, 1);
    QCOMPARE(boxes, 1);
  }

  // finishDialog keeps the dialog within the screen's available area.
  void finishDialogFitsTheScreen() {
    QDialog d;
    finishDialog(&d, QStringLiteral("Próba"), QSize(1280, 900));
    const QRect area = d.screen()->availableGeometry();
    QVERIFY(d.width() <= area.width());
    QVERIFY(d.height() <= area.height() - 40);
    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
    QPushButton* b = makeButton(&d, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
    QVERIFY(!b->autoDefault());
    QVERIFY(!b->icon().isNull());
  }
};

QTEST_MAIN(TestSharedParts)
#include "test_shared_parts.moc"
