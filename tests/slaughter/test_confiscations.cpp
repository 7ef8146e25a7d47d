// Form60: confiscations — saving, the kept fields, refused counts, the span search.
#include <QComboBox>
#include <QDateEdit>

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
};

QTEST_MAIN(TestConfiscations)
#include "test_confiscations.moc"
