// The rules every screen shares, each checked once over the screens it governs, typed as a clerk types:
// numbers with a decimal comma, dates and periods in the Hungarian forms, questions that default to
// "Nem", Tab past read-only fields, required fields of the gate logs, empty plates, printing a
// recorded paper again from its list, and PDF files named after the document's Hungarian title.
// (Grid captions, the picker form, Tab and Escape on every screen: test_screens.)
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/editable_grid.h"
#include "app/main_window.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/shell_startup.h"
#include "app/subsystems.h"
#include "db/dataset.h"
#include "main/program.h"
#include "support/screen_helpers.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// A screen as the ribbon opens it, shown, deleted at the end of the test function.
struct Opened {
  explicit Opened(const QString& form) : w(createScreen(form)) {
    if (w) {
      w->show();
      QApplication::processEvents();
    }
  }
  ~Opened() { delete w.data(); }
  QPointer<QWidget> w;
};

QString scalarText(const QString& sql) { return test::scalar(sql).toString(); }

}  // namespace

class TestScreenRules : public QObject {
  Q_OBJECT
  test::ProgramDir* dir_ = nullptr;
  Form1* main_ = nullptr;
  test::MessageLog* log_ = nullptr;
  QString pdf_;

  // Every delivery for the lists: one domestic lot per serial, one of them carried by Dorvik Truck.
  void seed() {
    test::truncate({QStringLiteral("beszallitasok"), QStringLiteral("bervagas"), QStringLiteral("sajatvagas"),
                    QStringLiteral("tszemelyek"), QStringLiteral("tszemelyeknev"), QStringLiteral("tisztaovezeti"),
                    QStringLiteral("tceg"), QStringLiteral("trendszam"), QStringLiteral("kabito"), QStringLiteral("kobzas"),
                    QStringLiteral("szennyesbelfold")});
    test::sql(QStringLiteral("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES "
                             "('100', 'Kovács Farm Kft.', 'Kecskemét', 'Bács-Kiskun')"));
    const QString y = QString::number(QDate::currentDate().year());
    test::sql(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, "
                             "sorsz_intra, szallas, integrator, levagott, orszag, ht, kg, megye, fert, szallito) VALUES "
                             "('%1-01-14', 6, 'Kovács Farm Kft.', 'Kecskemét', 'ABC-123', 'XYZ-987', 120, 'Bérvágás', '100', "
                             "'HU-445501', '1 3', 'Saját', 'N', 'B', 'N', '13250', 'Bács-Kiskun', 'N', 'Dorvik Truck')")
                  .arg(y));
  }

 private slots:
  void initTestCase() {
    dir_ = new test::ProgramDir;
    pdf_ = dir_->file(QStringLiteral("pdf"));
    test::preparePrinting(*dir_, pdf_);
    dir_->write(QStringLiteral("b_rendszam.txt"), QByteArrayLiteral("ABC-123\r\nKLM-456\r\n"));
    dir_->write(QStringLiteral("b_pot.txt"), QByteArrayLiteral("XYZ-987\r\nPOT-111\r\n"));
    dir_->write(QStringLiteral("integrator.txt"), QByteArrayLiteral("Saját\r\nPig-Trans Kft.\r\n"));
    const QString picks = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/resources/picklists/");
    for (const QString& f : QDir(picks).entryList({QStringLiteral("*.txt")}, QDir::Files))
      if (!QFileInfo::exists(dir_->file(f))) QFile::copy(picks + f, dir_->file(f));
    VP_TRY(test::setUpDatabase());
    log_ = new test::MessageLog;
    registerShellScreens();
    registerSubsystems();
    VP_TRY(main_ = new Form1(Form1::Startup{true, false, false}));
    main_->applyLevel(QStringLiteral("0"));
  }
  void cleanupTestCase() {
    msg::setResponder({});
    delete main_;
    delete log_;
    delete dir_;
  }
  void init() {
    VP_TRY(seed());
    log_->clear();
  }

  // ---- Numbers: a quantity, weight or amount takes the decimal comma and is stored with "."; text
  // that is no number is refused with a message naming the field, and nothing is stored.
  void numbers_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::addColumn<QString>("field");   // the caption the refusal names
    QTest::newRow("shipment weight, comma") << "Form35" << "12,5" << "12.5" << "";
    QTest::newRow("shipment weight, thousands") << "Form35" << "13 105" << "13105" << "";
    QTest::newRow("shipment weight, word") << "Form35" << "kilenc" << "" << "Tömeg:";
    QTest::newRow("haulier amount, comma") << "Form61" << "12,5" << "12.5" << "";
    QTest::newRow("haulier amount, word") << "Form61" << "sok" << "" << "Összeg 'e' Ft-ban:";
    QTest::newRow("delivery weight, comma") << "Form10" << "1250,5" << "1250.5" << "";
    QTest::newRow("delivery weight, word") << "Form10" << "kilenc" << "" << "Súly:";
  }
  void numbers() {
    QFETCH(QString, form);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, field);
    Opened s(form);
    QVERIFY(s.w);
    QString column;
    QString where;
    if (form == u"Form35") {
      QTableView* g = test::grid(s.w, "DBGrid1");
      test::clickRow(g, test::rowOf(g, QStringLiteral("sorsz_intra"), QStringLiteral("HU-445501")));
      QLineEdit* e = test::edit(s.w, "LabeledEdit7");
      e->selectAll();
      QTest::keyClicks(e, typed);
      QTest::keyClick(e, Qt::Key_Return);
      column = QStringLiteral("kg");
      where = QStringLiteral("sorsz_intra = 'HU-445501'");
    } else if (form == u"Form61") {
      QTableView* g = test::grid(s.w, "DBGrid1");
      test::clickRow(g, 0);
      QLineEdit* e = test::edit(s.w, "LabeledEdit5");
      e->selectAll();
      QTest::keyClicks(e, typed);
      test::click(s.w, "BitBtn1");
      column = QStringLiteral("szallosszeg");
      where = QStringLiteral("sorsz_intra = 'HU-445501'");
    } else {
      QLineEdit* code = test::edit(s.w, "Edit1");
      QTest::keyClicks(code, QStringLiteral("100"));
      QTest::keyClick(code, Qt::Key_Return);
      QTest::keyClicks(test::edit(s.w, "LabeledEdit4"), QStringLiteral("HU-9001"));
      QTest::keyClicks(test::edit(s.w, "LabeledEdit6"), QStringLiteral("40"));
      QTest::keyClicks(test::edit(s.w, "LabeledEdit9"), typed);
      test::click(s.w, "BitBtn1");
      column = QStringLiteral("kg");
      where = QStringLiteral("sorsz_intra = 'HU-9001'");
    }
    const QString now = scalarText(QStringLiteral("SELECT %1 FROM beszallitasok WHERE %2").arg(column, where));
    if (stored.isEmpty()) {
      QVERIFY2(log_->contains(QStringLiteral("„") + field + QStringLiteral("”")), qPrintable(log_->texts()));
      QVERIFY2(now != typed.trimmed(), qPrintable(now));
      QVERIFY2(form != u"Form10" || test::scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE %1").arg(where)).toInt() == 0,
               "a refused delivery was stored");
    } else {
      QCOMPARE(now, stored);
      QCOMPARE(log_->errors(), 0);
    }
  }

  // ---- Dates and periods: the forms a Hungarian clerk types are read as YYYY-MM-DD (a period as
  // YYYY, YYYY-MM or a day); another form is refused with a message naming the field.
  void dates_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");  // what the field shows afterwards; empty: refused
    QTest::addColumn<int>("rows");      // rows the list found
    QTest::newRow("stunning print, dotted day") << "Form56" << "Edit1" << "2026.12.01." << "2026-12-01" << 1;
    QTest::newRow("stunning print, dotted no end dot") << "Form56" << "Edit1" << "2026.12.01" << "2026-12-01" << 1;
    QTest::newRow("stunning print, blanks") << "Form56" << "Edit1" << "2026. 12. 01." << "2026-12-01" << 1;
    QTest::newRow("stunning print, no day") << "Form56" << "Edit1" << "2026.13.01" << "" << 0;
    QTest::newRow("gate print, month dotted") << "Form29" << "LabeledEdit1" << "2026.12." << "2026-12" << 1;
    QTest::newRow("gate print, year") << "Form29" << "LabeledEdit1" << "2026" << "2026" << 1;
    QTest::newRow("gate print, day") << "Form29" << "LabeledEdit1" << "2026-12-05" << "2026-12-05" << 1;
    QTest::newRow("gate print, reversed") << "Form29" << "LabeledEdit1" << "12/2026" << "" << 0;
    QTest::newRow("dirty gate filter, day dotted") << "Form26" << "LabeledEdit1" << "2026.01.14." << "2026-01-14" << 0;
    QTest::newRow("dirty gate filter, word") << "Form26" << "LabeledEdit1" << "tegnap" << "" << 0;
  }
  void dates() {
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QFETCH(int, rows);
    test::sql(QStringLiteral("INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) VALUES "
                             "('2026-12-05','50','230','1.3','igen','megfelelő')"));
    test::sql(QStringLiteral("INSERT INTO tszemelyek (datum,nev,erkezes,tavozas) VALUES ('2026-12-05','Kiss Anna','06:00','14:00')"));
    Opened s(form);
    QVERIFY(s.w);
    QLineEdit* e = test::edit(s.w, qPrintable(field));
    e->clear();
    QTest::keyClicks(e, typed);
    if (form == u"Form56") {
      QLineEdit* to = test::edit(s.w, "Edit2");
      to->clear();
      QTest::keyClicks(to, QStringLiteral("2026-12-31"));
      test::click(s.w, "BitBtn1");
    } else {
      test::click(s.w, "Button1");  // "Keres"
    }
    if (read.isEmpty()) {
      QVERIFY2(log_->count() == 1, qPrintable(log_->texts()));
      QCOMPARE(e->text(), typed);  // left as typed for the clerk to mend
    } else {
      QVERIFY2(log_->count() == 0, qPrintable(log_->texts()));
      QCOMPARE(e->text(), read);
      if (form == u"Form56") QCOMPARE(ZQuery(40)->recordCount(), rows);
      if (form == u"Form29") QCOMPARE(test::grid(s.w, "DBGrid1")->model()->rowCount(), rows);
    }
  }

  // ---- A question that deletes something defaults to "Nem": Enter on it (the default button)
  // deletes nothing.
  void deleteQuestionDefaultsToNo_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("table");
    QTest::newRow("personnel entrance") << "Form25" << "tszemelyek";
    QTest::newRow("stunning checks") << "Form56" << "kabito";
    QTest::newRow("confiscations") << "Form60" << "kobzas";
  }
  void deleteQuestionDefaultsToNo() {
    QFETCH(QString, form);
    QFETCH(QString, table);
    test::sql(QStringLiteral("INSERT INTO tszemelyek (datum,nev,erkezes,tavozas) VALUES ('2026-12-05','Kiss Anna','06:00','14:00')"));
    test::sql(QStringLiteral("INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) VALUES "
                             "('2026-12-05','50','230','1.3','igen','megfelelő')"));
    test::sql(QStringLiteral("INSERT INTO kobzas (datum,okod,sorintra,leiras,db) VALUES ('2026-12-05','HU','HU-1','Teljes kobzás','1')"));
    QList<Message> asked;
    msg::setResponder([&](const Message& m, QMessageBox::StandardButtons) {
      asked << m;
      return m.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : m.defaultButton;  // Enter
    });
    Opened s(form);
    auto* g = s.w->findChild<EditableGrid*>(QStringLiteral("DBGrid1"));
    QVERIFY(g);
    g->reload();
    QVERIFY(g->rowCount() >= 1);
    test::clickRow(g, 0);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    if (asked.isEmpty()) {
      auto* del = s.w->findChild<QToolButton*>(QStringLiteral("DBNavigator1Delete"));
      QVERIFY(del);
      QTest::mouseClick(del, Qt::LeftButton);
    }
    msg::setResponder({});
    delete log_;
    log_ = new test::MessageLog;
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Message::Question);
    QCOMPARE(asked[0].defaultButton, QMessageBox::No);
    QCOMPARE(test::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 1);
  }

  // ---- Tab follows the order of entry and passes read-only fields by: on the delivery registration,
  // Tab from the serial goes on to the certificate, never back to the code and its tick boxes.
  void tabFromSerial() {
    Opened s(QStringLiteral("Form10"));
    QLineEdit* serial = test::edit(s.w, "LabeledEdit4");
    serial->setFocus();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen.first(), QStringLiteral("LabeledEdit5"));
    for (const char* back : {"LabeledEdit1", "CheckBox1", "CheckBox6", "CheckBox2", "LabeledEdit2"})
      QVERIFY2(!seen.contains(QString::fromLatin1(back)), qPrintable(seen.join(u' ')));
    // The code search box leads to the tick boxes and the name, the read-only code box is passed by.
    test::edit(s.w, "Edit1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CheckBox1"));
  }

  // ---- Required fields: a gate-log visit with no person, firm or plate is refused by name, no blank
  // row is stored.
  void requiredGateFields_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::newRow("personnel, no name") << "Form25" << "" << "" << "Név:" << "tszemelyek";
    QTest::newRow("clean zone, no firm") << "Form31" << "" << "ABC-123" << "Cégnév:" << "tisztaovezeti";
    QTest::newRow("clean zone, no plate") << "Form31" << "Fuvar Kft." << "" << "Rendszám:" << "tisztaovezeti";
  }
  void requiredGateFields() {
    QFETCH(QString, form);
    QFETCH(QString, company);
    QFETCH(QString, plate);
    QFETCH(QString, field);
    QFETCH(QString, table);
    if (!company.isEmpty()) test::sql(QStringLiteral("INSERT INTO tceg (ceg) VALUES ('%1')").arg(company));
    if (!plate.isEmpty()) test::sql(QStringLiteral("INSERT INTO trendszam (rendszam) VALUES ('%1')").arg(plate));
    Opened s(form);
    // The clerk picks what the drop-downs offer; what is missing stays empty.
    for (auto [name, text] : {std::pair{"DBLookupComboBox1", company}, std::pair{"DBLookupComboBox2", plate}})
      if (auto* box = s.w->findChild<QComboBox*>(QString::fromLatin1(name)); box && !text.isEmpty())
        box->setCurrentIndex(box->findText(text));
    test::click(s.w, "Button1");  // "Rögzít"
    QVERIFY2(log_->contains(QStringLiteral("„") + field + QStringLiteral("”")), qPrintable(log_->texts()));
    QCOMPARE(test::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
  }

  // ---- The plates of a new delivery start empty; the pick lists offer their entries.
  void platesStartEmpty() {
    Opened s(QStringLiteral("Form10"));
    for (const char* name : {"ComboBox2", "ComboBox3"}) {
      QComboBox* c = test::combo(s.w, name);
      QCOMPARE(c->currentText(), QString());
      QCOMPARE(c->count(), 2);
    }
  }

  // ---- A recorded paper is printed again from its list's row (context menu), and every PDF of the
  // print folder is named after the document's Hungarian title, accents kept.
  void reprintAndPdfNames_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::newRow("reception tag from the delivery list") << "Form10" << "Élőállat átvételi bárca";
    QTest::newRow("washing certificate") << "Form14" << "Gépjármű fertőtlenítési igazolás";
  }
  void reprintAndPdfNames() {
    QFETCH(QString, form);
    QFETCH(QString, title);
    QDir(pdf_).removeRecursively();
    QDir().mkpath(pdf_);
    Opened s(form);
    QWidget* w = s.w ? s.w.data() : longLived(form);
    if (!s.w) w->show();
    if (form == u"Form10") {
      QTableView* g = test::grid(w, "DBGrid1");
      const int row = test::rowOf(g, QStringLiteral("sorsz_intra"), QStringLiteral("HU-445501"));
      QVERIFY(row >= 0);
      // A right click on the row, then the menu's entry.
      const QModelIndex at = g->model()->index(row, 0);
      QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(at).center());
      QAction* again = g->findChild<QAction*>(QStringLiteral("ReprintTag"));
      QVERIFY(again && g->actions().contains(again) && g->contextMenuPolicy() == Qt::ActionsContextMenu);
      again->trigger();
    } else {
      QTest::keyClicks(test::edit(w, "LabeledEdit1"), QStringLiteral("ABC-123"));
      test::click(w, "BitBtn1");
      w->hide();
    }
    const QString pdf = test::newestPdf(pdf_);
    QVERIFY2(!pdf.isEmpty(), qPrintable(log_->texts()));
    QVERIFY2(QFileInfo(pdf).fileName().startsWith(title + u'-'), qPrintable(pdf));
    if (form == u"Form10") {
      const QString text = test::pdfText(pdf);
      QVERIFY2(text.contains(QStringLiteral("HU-445501")) && text.contains(QStringLiteral("Kovács Farm Kft.")), qPrintable(text));
    }
  }
};

QTEST_MAIN(TestScreenRules)
#include "test_screen_rules.moc"
