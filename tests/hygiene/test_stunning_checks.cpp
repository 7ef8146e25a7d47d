// Form56, the stunning-device checks: the prepared measurements, typed values that survive message
// boxes and the preview, the record, and the print of a date interval.
#include <QDateEdit>
#include <QToolButton>

#include "app/editable_grid.h"
#include "fixtures.h"
#include "hygiene/stunning_checks.h"
#include "printing/preview.h"

using vp::hygiene::Form56;

class TestStunningChecks : public QObject {
  Q_OBJECT
  vp::test::ProgramDir dir_;

 private slots:
  void initTestCase() {
    VP_TRY(vp::test::setUpDatabase());
    fx::preparePrinting(dir_, dir_.file(QStringLiteral("pdf")));
  }
  void init() { VP_TRY(vp::test::truncate({QStringLiteral("kabito")})); }
  void cleanup() { Form56::setRandomSource({}); }

  // The prepared voltage is 225 … 234 and the current 1.20 … 1.40 written with "."; the ends of the
  // random source give the ends of the ranges; the system's source stays inside them.
  void preparedValues_data() {
    QTest::addColumn<int>("pick");  // -1: the system's source; 0: lowest; 1: highest
    QTest::addColumn<QString>("volt");
    QTest::addColumn<QString>("amper");
    QTest::newRow("lowest") << 0 << "225" << "1.20";
    QTest::newRow("highest") << 1 << "234" << "1.40";
    QTest::newRow("system") << -1 << "" << "";
  }
  void preparedValues() {
    QFETCH(int, pick);
    QFETCH(QString, volt);
    QFETCH(QString, amper);
    if (pick >= 0) Form56::setRandomSource([pick](int bound) { return pick ? bound - 1 : 0; });
    for (int i = 0; i < (pick < 0 ? 20 : 1); ++i) {
      Form56 f;
      const QString v = fx::edit(&f, "LabeledEdit2")->text();
      const QString a = fx::edit(&f, "LabeledEdit3")->text();
      if (pick >= 0) {
        QCOMPARE(v, volt);
        QCOMPARE(a, amper);
      } else {
        QVERIFY2(v.toInt() >= 225 && v.toInt() <= 234, qPrintable(v));
        QVERIFY2(QRegularExpression(QStringLiteral("^1\\.[234][0-9]$")).match(a).hasMatch(), qPrintable(a));
        QVERIFY2(a.toDouble() >= 1.2 && a.toDouble() <= 1.4, qPrintable(a));
      }
      QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("50"));
    }
  }

  // Values typed from the meter and a back-dated day survive a message box and the preview; a record
  // stores them as typed and prepares voltage and current again, the rest kept.
  void typedValuesSurvive() {
    int calls = 0;
    Form56::setRandomSource([&calls](int) { return calls++ % 2; });
    vp::test::MessageLog log;
    Form56 f;
    f.show();
    QApplication::processEvents();
    auto* date = fx::child<QDateEdit>(&f, "DateTimePicker1");
    QCOMPARE(date->date(), QDate::currentDate());
    date->setDate(QDate(2026, 12, 1));
    fx::edit(&f, "LabeledEdit2")->setText(QStringLiteral("230"));
    fx::edit(&f, "LabeledEdit3")->setText(QStringLiteral("1,33"));
    fx::combo(&f, "ComboBox1")->setCurrentText(QStringLiteral("nem"));
    vp::msg::info(QStringLiteral("Ellenőrizze a mérőt!"), &f);
    f.activateWindow();
    QApplication::processEvents();
    fx::edit(&f, "Edit1")->setText(QStringLiteral("2026-01-01"));
    fx::edit(&f, "Edit2")->setText(QStringLiteral("2026-12-31"));
    fx::click(&f, "BitBtn1");  // the preview
    f.activateWindow();
    QApplication::processEvents();
    QCOMPARE(date->date(), QDate(2026, 12, 1));
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("230"));
    QCOMPARE(fx::edit(&f, "LabeledEdit3")->text(), QStringLiteral("1,33"));
    fx::click(&f, "BitBtn2");
    QCOMPARE(fx::rows(QStringLiteral("SELECT datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek FROM kabito")),
             QStringList{QStringLiteral("2026-12-01|50|230|1,33|nem|megfelelő")});
    QVERIFY(fx::edit(&f, "LabeledEdit2")->text() != QStringLiteral("230"));
    QVERIFY(fx::edit(&f, "LabeledEdit3")->text().contains(u'.'));
    QCOMPARE(date->date(), QDate(2026, 12, 1));
    QCOMPARE(fx::combo(&f, "ComboBox1")->currentText(), QStringLiteral("nem"));
    QTableView* g = fx::grid(&f, "DBGrid1");
    QVERIFY(!fx::columns(g).contains(QStringLiteral("ID")));
    QCOMPARE(g->model()->rowCount(), 1);
    QCOMPARE(log.count(), 1);
    vp::test::screenshot(&f, QStringLiteral("Form56"));
    f.close();
  }

  // A check added in the grid with the navigator starts as one of the day picked with the usual
  // answers; the cells typed are written on "post"; the key column is never shown.
  void insertInTheGrid() {
    vp::test::MessageLog log;
    Form56 f;
    f.show();
    fx::child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 11, 3));
    auto* g = fx::child<vp::EditableGrid>(&f, "DBGrid1");
    auto* nav = fx::child<vp::DBNavigator>(&f, "DBNavigator1");
    nav->button(vp::DBNavigator::Insert)->click();
    QVERIFY(g->isInserting());
    g->setCurrentValue(QStringLiteral("feszultseg"), QStringLiteral("228"));
    g->setCurrentValue(QStringLiteral("aramer"), QStringLiteral("1.31"));
    nav->button(vp::DBNavigator::Post)->click();
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::rows(QStringLiteral("SELECT datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek FROM kabito")),
             QStringList{QStringLiteral("2026-11-03|50|228|1.31|igen|megfelelő")});
    QCOMPARE(g->rowCount(), 1);
    QVERIFY(!fx::columns(g).contains(QStringLiteral("ID"), Qt::CaseInsensitive));
    f.close();
  }

  // The list is read again when the user brings the screen back (a check recorded meanwhile at another
  // workstation appears), not after the screen's own messages; the values typed stay either way.
  void broughtBackByTheUser() {
    const QString ins = QStringLiteral("INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
                                       "VALUES ('2026-12-02','50','229','1.30','igen','megfelelő')");
    vp::test::sql(ins);
    vp::test::MessageLog log;
    Form56 f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* g = fx::child<vp::EditableGrid>(&f, "DBGrid1");
    fx::child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 12, 1));
    fx::edit(&f, "LabeledEdit2")->setText(QStringLiteral("231"));
    vp::test::sql(ins);  // another workstation
    log.answers.push_back(QMessageBox::No);
    fx::child<vp::DBNavigator>(&f, "DBNavigator1")->button(vp::DBNavigator::Delete)->click();
    if (QApplication::activeWindow() != &f) f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::qWait(20);
    QCOMPARE(log.count(), 1);
    QCOMPARE(g->rowCount(), 1);
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTRY_COMPARE(g->rowCount(), 2);
    QCOMPARE(fx::edit(&f, "LabeledEdit2")->text(), QStringLiteral("231"));
    QCOMPARE(fx::child<QDateEdit>(&f, "DateTimePicker1")->date(), QDate(2026, 12, 1));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM kabito")).toInt(), 2);
    f.close();
  }

  // A correction typed into the list and not yet posted is written when the screen is closed, by its
  // close button or by Escape in a field.
  void pendingEditWrittenOnClose_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close") << false;
    QTest::newRow("Escape") << true;
  }
  void pendingEditWrittenOnClose() {
    QFETCH(bool, escape);
    vp::test::sql(QStringLiteral("INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
                                 "VALUES ('2026-12-02','50','229','1.30','igen','megfelelő')"));
    vp::test::MessageLog log;
    Form56 f;
    f.show();
    auto* g = fx::child<vp::EditableGrid>(&f, "DBGrid1");
    g->setCurrentIndex(g->model()->index(0, 0));
    g->setCurrentValue(QStringLiteral("feszultseg"), QStringLiteral("232"));
    QVERIFY(g->hasPendingEdit());
    if (escape)
      QTest::keyClick(fx::edit(&f, "LabeledEdit1"), Qt::Key_Escape);
    else
      f.close();
    QVERIFY(!f.isVisible());
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT feszultseg FROM kabito")).toString(), QStringLiteral("232"));
  }

  // The print between two days includes both days, newest first, and names the interval.
  void printInterval() {
    for (const char* d : {"2022-12-31", "2023-01-01", "2023-06-15", "2023-12-31", "2024-01-01"})
      vp::test::sql(QStringLiteral("INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
                                   "VALUES (:d,'50','230','1.30','igen','megfelelő')"),
                    {{QStringLiteral("d"), QString::fromLatin1(d)}});
    vp::test::MessageLog log;
    Form56 f;
    fx::edit(&f, "Edit1")->setText(QStringLiteral("2023-01-01"));
    fx::edit(&f, "Edit2")->setText(QStringLiteral("2023-12-31"));
    const QString before = vp::print::lastPreviewPdf();
    fx::click(&f, "BitBtn1");
    const QString pdf = vp::print::lastPreviewPdf();
    QVERIFY(pdf != before);
    const QString text = fx::pdfText(pdf);
    fx::keepPdf(pdf, QStringLiteral("Form56_kabito"));
    const qsizetype a = text.indexOf(QStringLiteral("2023-12-31"));
    const qsizetype b = text.indexOf(QStringLiteral("2023-06-15"));
    const qsizetype c = text.lastIndexOf(QStringLiteral("2023-01-01"));
    QVERIFY2(a >= 0 && b > a && c > b, qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("2022-12-31")));
    QVERIFY(!text.contains(QStringLiteral("2024-01-01")));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }
};

QTEST_MAIN(TestStunningChecks)
#include "test_stunning_checks.moc"
