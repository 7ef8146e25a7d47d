// The program on a plant's earlier database after init-db: before the upgrade it ends before the login
// with what to do; after it every registered screen opens without an error, its lists show the old rows,
// and an editable list edits and deletes one of two identical old rows alone.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest>

#include "app/editable_grid.h"
#include "app/main_window.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/shell_startup.h"
#include "app/subsystems.h"
#include "db/schema.h"
#include "main/program.h"
#include "printing/printkit.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// Closes whatever modal window a screen opened on its own, so that the test goes on.
class ModalWatch : public QObject {
 public:
  // The timer is what gets past a blocking exec(): the modal window's own event loop still
  // delivers timeouts, so within about 200 ms the window is dismissed and the call under test
  // returns.
  explicit ModalWatch(QWidget* screen) : screen_(screen) {
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* m = QApplication::activeModalWidget();
      // The screen under test may itself be modal, so it is left out; otherwise the watch would
      // close the very window being checked.
      if (m && m != screen_) {
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
      }
    });
    timer_.start();
  }

 private:
  QPointer<QWidget> screen_;
  QTimer timer_;
};

QString rowText(const QString& table, qint64 id) {
  QSqlQuery q = Connection::zcon().run(QStringLiteral("SELECT * FROM `%1` WHERE ID = %2").arg(table).arg(id));
  if (!q.next()) return QStringLiteral("<none>");
  QStringList cells;
  for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
  return cells.join(u'|');
}

}  // namespace

// initTestCase builds the old database and upgrades it once; every data row of everyScreen then
// works on that same database, so edits and deletions made through one screen are still there for
// the screens after it. The two tallies grow across those rows and are judged in cleanupTestCase.
class TestScreensUpgraded : public QObject {
  Q_OBJECT
  test::ProgramDir* dir_ = nullptr;
  Form1* main_ = nullptr;
  test::MessageLog* log_ = nullptr;
  QStringList pairsDone_;
  int gridsWithRows_ = 0;

 private slots:
  void initTestCase() {
    dir_ = new test::ProgramDir;
    QVERIFY(test::installTemplates(dir_->path()));
    const QString picks = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/resources/picklists/");
    for (const QString& f : QDir(picks).entryList({QStringLiteral("*.txt")}, QDir::Files))
      QFile::copy(picks + f, dir_->file(f));
    QDir().mkpath(dir_->file(QStringLiteral("pdf")));
    dir_->write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(dir_->file(QStringLiteral("pdf"))).toUtf8());
    DbParams base;
    VP_TRY(base = test::setUpDatabase());
    DbParams p = base;
    // A database of its own beside the base one: "x" gives "x_old". It is dropped and created over
    // the connection already open, since it must exist before that connection can be reopened on
    // it.
    p.database = base.database + QStringLiteral("_old");
    VP_TRY({
      Connection& con = Connection::zcon();
      con.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(p.database));
      con.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin2").arg(p.database));
      con.open(p);
      QFile f(qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/tests/tools/old_plant.sql"));
      QVERIFY(f.open(QIODevice::ReadOnly));
      for (const QString& s : QString::fromUtf8(f.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) con.execute(s.trimmed());
    });
    // Set before the reload, so that the settings read from here on can name the old database.
    qputenv("VEZERLOPULT_DB_NAME", p.database.toUtf8());
    Settings::current().reload();
    log_ = new test::MessageLog;
    registerShellScreens();
    registerSubsystems();

    // Not yet upgraded: no main window, the administrator is told what to run.
    QVERIFY(createMainWindow() == nullptr);
    QVERIFY2(log_->contains(QStringLiteral("vezerlopult-admin init-db")), qPrintable(log_->texts()));
    log_->clear();

    VP_TRY(applySchema(Connection::zcon()));
    VP_TRY(main_ = new Form1(Form1::Startup{true, false, false}));
    main_->applyLevel(QStringLiteral("0"));
  }
  void cleanupTestCase() {
    qInfo("identical old rows edited and deleted alone in: %s; grids with rows: %d",
          qPrintable(pairsDone_.join(QStringLiteral(", "))), gridsWithRows_);
    // The confiscations, by-products, gate logs, stunning checks, fills and packaging keep such pairs.
    QVERIFY2(pairsDone_.size() >= 3, qPrintable(pairsDone_.join(u',')));
    QVERIFY(gridsWithRows_ >= 5);
    delete main_;
    delete log_;
    delete dir_;
  }

  void everyScreen_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("longLivedOne");
    QStringList done;
    for (const RibbonCommand& c : ribbonCommands()) {
      // A form without a screen is not put in done, so it can still get its row from the
      // long-lived list below.
      if (done.contains(c.form) || !hasScreen(c.form)) continue;
      done << c.form;
      QTest::newRow(qPrintable(c.form)) << c.form << false;
    }
    for (const QString& f : longLivedOrder())
      if (hasLongLived(f) && !done.contains(f)) QTest::newRow(qPrintable(f + QStringLiteral(" (long-lived)"))) << f << true;
  }
  void everyScreen() {
    QFETCH(QString, form);
    QFETCH(bool, longLivedOne);
    log_->clear();
    QPointer<QWidget> w = longLivedOne ? longLived(form) : createScreen(form);
    QVERIFY(w);
    // Started before show(), so that a modal window opened while the screen is being shown is
    // dismissed too.
    ModalWatch watch(w);
    w->show();
    QCoreApplication::processEvents();
    QVERIFY2(log_->errors() == 0, qPrintable(form + QStringLiteral(": ") + log_->texts()));
    for (QTableView* g : w->findChildren<QTableView*>())
      if (g->model() && g->model()->rowCount() > 0) ++gridsWithRows_;

    for (EditableGrid* g : w->findChildren<EditableGrid*>()) {
      if (g->table().isEmpty() || !g->cellEditing() || g->rowCount() < 2) continue;
      // Two rows the same in every shown value: the earlier program could not tell them apart.
      const QStringList fields = [g] {
        QStringList out;
        // The model's header text doubles as the field name handed to value() and
        // setCurrentValue() below.
        for (int c = 0; c < g->model()->columnCount(); ++c)
          if (!g->isColumnHidden(c)) out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
      }();
      int a = -1, b = -1;
      // Both loops stop once a is set, so the first pair is taken: if only rows 1 and 3 match, a =
      // 1 and b = 3.
      for (int i = 0; i < g->rowCount() && a < 0; ++i)
        for (int j = i + 1; j < g->rowCount() && a < 0; ++j) {
          bool same = true;
          for (const QString& f : fields) same = same && g->value(i, f) == g->value(j, f);
          if (same) {
            a = i;
            b = j;
          }
        }
      if (a < 0) continue;
      const QString table = g->table();
      // The rows are followed by ID from here on, because equal values cannot tell them apart and
      // positions may shift after an edit.
      const qint64 idA = g->rowId(a), idB = g->rowId(b);
      QString beforeA, beforeB;
      int count = 0;
      VP_TRY({
        beforeA = rowText(table, idA);
        beforeB = rowText(table, idB);
        count = Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt();
      });
      // Dropping the first cell leaves out the ID: "12|x|y" and "13|x|y" both become "x|y". This
      // also compares columns the grid hides.
      QCOMPARE(beforeA.section(u'|', 1), beforeB.section(u'|', 1));
      // Edit one of them: a text field (not a date or a time).
      bool edited = false;
      for (const QString& f : fields) {
        const QString v = g->value(a, f).toString();
        // Only a value holding a letter qualifies, so "2020-01-31" or "15" is passed over.
        if (!v.contains(QRegularExpression(QStringLiteral("[A-Za-zÁÉÍÓÖŐÚÜŰáéíóöőúüű]")))) continue;
        QVERIFY(g->selectId(idA));
        g->setCurrentValue(f, QString(v + QStringLiteral(" jav")));
        if (g->post()) {
          edited = true;
          break;
        }
        // A refused value is undone before the next field is tried.
        g->cancel();
      }
      // Messages from refused attempts are expected and must not count in the error check at the
      // end.
      log_->clear();
      if (!edited) continue;
      VP_TRY({
        QVERIFY2(rowText(table, idA) != beforeA, qPrintable(table));
        QCOMPARE(rowText(table, idB), beforeB);
      });
      // Delete the other one alone.
      QVERIFY(g->selectId(idB));
      QVERIFY2(g->deleteCurrentRow(), qPrintable(table + log_->texts()));
      // After the edit the first row no longer equals the deleted one, so its survival alone would
      // not reveal a deletion by value; the count does, if a third identical row went too.
      VP_TRY({
        QCOMPARE(rowText(table, idB), QStringLiteral("<none>"));
        QVERIFY(rowText(table, idA) != QStringLiteral("<none>"));
        QCOMPARE(Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt(), count - 1);
      });
      pairsDone_ << form + u':' + table;
    }
    QVERIFY2(log_->errors() == 0, qPrintable(form + QStringLiteral(": ") + log_->texts()));
    // A long-lived screen is only hidden, as the test does not own it; one from createScreen is
    // deleted here.
    if (longLivedOne) w->hide();
    else delete w.data();
  }
};

QTEST_MAIN(TestScreensUpgraded)
#include "test_screens_upgraded.moc"
