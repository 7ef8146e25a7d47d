// Form5 (by-product declaration with its commercial document and weighbridge ticket) and Form47 (the
// by-product statistics).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "app/dates.h"
#include "app/editable_grid.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "byproducts/byproduct_declaration.h"
#include "byproducts/byproduct_statistics.h"
#include "db/dataset.h"
#include "printing/layouts.h"
#include "printing/printer.h"
#include "support/testsupport.h"

using vp::byproducts::Form47;
using vp::byproducts::Form5;

namespace {

// The lookup needs both the object name and the class to match, so a widget of the right name but
// another type counts as not found. qFatal then ends the whole test program, which is why callers
// use the result without a null check.
template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  if (!c) qFatal("widget %s not found", name);
  return c;
}
QLineEdit* edit(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
QComboBox* combo(QWidget* w, const char* name) { return child<QComboBox>(w, name); }

// Types into the field as a person does (everything selected first, then the keys).
void type(QLineEdit* e, const QString& text) {
  // Real keystrokes make the field emit textEdited, which setText would not, so a form listening
  // to either signal reacts as it does to a person.
  e->setFocus();
  e->selectAll();
  // keyClicks with an empty text sends nothing and would leave the old, selected text in place;
  // the Delete key removes it. The "D=" steps of netQuantity go this way.
  if (text.isEmpty())
    QTest::keyClick(e, Qt::Key_Delete);
  else
    QTest::keyClicks(e, text);
}

// Counts all rows of atev. Tests compare it with fixed numbers, which holds because init() empties
// the table before each of them.
int loads() { return vp::Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM atev")).toInt(); }

QString pdfText(const QString& path) {
  QProcess p;
  // The final "-" makes pdftotext write to standard output, where the text is read from; -layout
  // keeps the page's columns apart with runs of blanks. If the tool does not start or finish, the
  // result is just empty or short text, so a failure shows up in the caller's check for an
  // expected phrase.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
// Returns bare file names in QDir's default order by name, so two listings of the folder can be
// compared as they are.
QStringList pdfs(const QString& dir) { return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

// Keeps a printed page beside the screenshots, to look at it.
void keepPdf(const QString& path, const QString& name) {
  // Without the environment variable nothing is copied, and an empty path, meaning nothing was
  // printed, is passed over too.
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty() || path.isEmpty()) return;
  QDir().mkpath(dir);
  // QFile::copy never overwrites, so the copy left by an earlier run has to be removed first or it
  // would stay.
  QFile::remove(dir + u'/' + name + QStringLiteral(".pdf"));
  QFile::copy(path, dir + u'/' + name + QStringLiteral(".pdf"));
}

// Finds the column by its header text and returns its cells from top to bottom. A header that is
// not there gives a one-element list naming it, so the caller's comparison fails with a readable
// message; a grid without rows gives an empty list, which the reversed span of totals_data
// expects.
QStringList column(QTableView* g, const QString& field) {
  QStringList out;
  QAbstractItemModel* m = g->model();
  int col = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == field) col = c;
  if (col < 0) return {QStringLiteral("<no column %1>").arg(field)};
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
  return out;
}

// Types into a cell of the editable list as a person does: opens the cell's editor, replaces its text and
// ends with `key` (none: the editor stays open).
void typeCell(vp::EditableGrid* g, int row, const QString& field, const QString& text, int key = 0) {
  // The field's index in the data set is used directly as the grid's column, so the two must keep
  // the same order.
  const QModelIndex at = g->model()->index(row, g->dataSet()->fieldIndex(field));
  g->setCurrentIndex(at);
  // Making the cell current may already have opened an editor; edit() is called only when there is
  // none.
  if (!g->indexWidget(at)) g->edit(at);
  auto* ed = qobject_cast<QLineEdit*>(g->indexWidget(at));
  // A failed check here returns from this helper alone: the test is marked as failed, but its
  // calling function goes on with the next statement.
  QVERIFY2(ed, qPrintable(field));
  ed->selectAll();
  QTest::keyClicks(ed, text);
  if (key) QTest::keyClick(ed, Qt::Key(key));
}

// The weights of category 3 stored on the twin day, in order.
QStringList twinWeights() {
  // Adding 0 to suly sorts by number: 900 comes before 1750, while as text "1750" would come
  // first. The ID settles the order of equal weights.
  vp::Dataset q;
  q.setSql(QStringLiteral("SELECT suly FROM atev WHERE kategoria = '3' ORDER BY suly + 0, ID"));
  q.open();
  QStringList out;
  for (int r = 0; r < q.recordCount(); ++r) out << q.text(r, QStringLiteral("suly"));
  return out;
}

// The expected entries in the order of the pick list; names() uses the position here as the index
// in ComboBox1. The last two differ only in the blanks around the name and still lead to different
// consignees, so the blanks must not be trimmed.
const QStringList kNames = {QStringLiteral("sertés szőr"), QStringLiteral("sertés kobzás"),
                            QStringLiteral("vegyes vágóhídi melléktermék"), QStringLiteral("vágóhídi melléktermék"),
                            QStringLiteral(" vágóhídi melléktermék ")};

}  // namespace

// Drives the two forms through their widgets and checks what reached the atev table, the PDF files
// and the message log. Qt Test calls initTestCase once and init before every test function and
// every data row. The program folder, the settings and the printer object are shared by all tests,
// so whatever a test changes in them lasts until it or init puts it back.
class TestByproducts : public QObject {
  Q_OBJECT
 private:
  // Empty until initTestCase has set up the database; after that, one folder serves all tests, and
  // files written into it or its pdf subfolder stay there from test to test.
  std::unique_ptr<vp::test::ProgramDir> dir_;
  QString pdfDir_;

  // The program folder: the shipped pick list, prints to PDF, the partners of two names set by the site.
  void writeSite(const QString& pdfDir) {
    // The section number is the name's place in the pick list counted from one: [byproduct1]
    // belongs to index 0 of kNames and [byproduct5] to index 4. The three names between have no
    // section, so names_data expects other partners for them. [byproduct5] gives no haulier
    // number, and its row expects an empty one.
    dir_->write(QStringLiteral("site.ini"),
                QStringLiteral("[print]\npdf_dir=%1\n[site]\naddress=3994 Tornavés, Próba utca 9.\n"
                               "[byproducts]\nhaulier=Szőrfeldolgozó Kft., Kunhegyes\n"
                               "[byproduct1]\nconsignee=Alfa Próba Kft., Kecskemét\nconsignee_number=HU-A-1\n"
                               "haulier_number=SZ-11\n"
                               "[byproduct5]\nconsignee=Epszilon Próba Kft., Makó\nconsignee_number=HU-E-5\n")
                    .arg(pdfDir)
                    .toUtf8());
    // Rewriting the file does not touch the settings already in memory; without the reload a form
    // would still see the previous pdf_dir.
    vp::Settings::current().reload();
  }

 private slots:
  // The database comes first, then the folder, then the files in it. The pick list is copied from
  // the source tree, so VEZERLOPULT_SOURCE_DIR must point there; if the file cannot be opened,
  // this function fails and Qt Test runs none of the tests.
  void initTestCase() {
    VP_TRY(vp::test::setUpDatabase());
    dir_ = std::make_unique<vp::test::ProgramDir>();
    pdfDir_ = dir_->file(QStringLiteral("pdf"));
    QDir().mkpath(pdfDir_);
    QFile list(qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/resources/picklists/mellektermek.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    dir_->write(QStringLiteral("mellektermek.txt"), list.readAll());
    writeSite(pdfDir_);
  }
  // Gives every test and every data row an empty atev and the standard site.ini.
  // noPrinterBooksNothing leaves a site.ini without a PDF folder and missingListReportedOnce
  // reloads the settings under a folder of its own; neither cleans up after itself, so the next
  // test depends on this.
  void init() {
    VP_TRY(vp::test::truncate({QStringLiteral("atev")}));
    writeSite(pdfDir_);
  }

  // Screens are reached by name here, as the program does it, while the other tests construct the
  // forms directly and need no registration. createScreen hands over a widget that the caller must
  // delete, hence the unique_ptr.
  void registry() {
    vp::registerByproductsScreens();
    QVERIFY(vp::hasScreen(QStringLiteral("Form5")));
    QVERIFY(vp::hasScreen(QStringLiteral("Form47")));
    vp::test::MessageLog log;
    std::unique_ptr<QWidget> w(vp::createScreen(QStringLiteral("Form5")));
    vp::setBanner(w.get(), QStringLiteral("Panel5"), QStringLiteral(" -= ATEV adatlap kitöltő =- "));
    QCOMPARE(child<QLabel>(w.get(), "Panel5")->text(), QStringLiteral(" -= ATEV adatlap kitöltő =- "));
    // Checks the smallest size the window can be shrunk to, not the size it opens with: a layout
    // whose minimum grows past 1366 by 728 fails here.
    QVERIFY(w->minimumWidth() <= 1366 && w->minimumHeight() <= 728);
    std::unique_ptr<QWidget> s(vp::createScreen(QStringLiteral("Form47")));
    QVERIFY(s->minimumWidth() <= 1366 && s->minimumHeight() <= 728);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // The quantity follows both weights; a weight that is not a whole number empties it.
  void netQuantity_data() {
    // Each step is typed in turn, so the rows test the order of entry as well as the values. The
    // departure column matters because an emptied departure field turns into "0" by itself.
    QTest::addColumn<QStringList>("steps");  // field=text, in order ("A" arrival, "D" departure)
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("quantity");
    // 16250 - 14500 = 1750, the weight of the load.
    QTest::newRow("arrival then departure") << QStringList{"A=14500", "D=16250"} << "16250" << "1750";
    // The emptied departure counts as 0, so the quantity goes negative: 0 - 14500 = -14500. It is
    // shown like that, not blanked.
    QTest::newRow("departure emptied") << QStringList{"A=14500", "D=16250", "D="} << "0" << "-14500";
    // The 0 put in for the emptied departure stays and is used when the arrival changes next: 0 -
    // 14000 = -14000.
    QTest::newRow("emptied, then the arrival") << QStringList{"A=14500", "D=16250", "D=", "A=14000"} << "0"
                                               << "-14000";
    QTest::newRow("arrival changed after") << QStringList{"D=16250", "A=14500"} << "16250" << "1750";
    // A blank inside the number stops the running calculation; the typed text stays as it is and
    // the quantity becomes empty, not 0 or an old value.
    QTest::newRow("departure with a blank") << QStringList{"A=14500", "D=16 250"} << "16 250" << "";
    QTest::newRow("arrival not a number") << QStringList{"D=16250", "A=abc"} << "16250" << "";
  }
  void netQuantity() {
    QFETCH(QStringList, steps);
    QFETCH(QString, departure);
    QFETCH(QString, quantity);
    vp::test::MessageLog log;
    Form5 f;
    // The starting state the steps build on: quantity and arrival hold "0", the departure is
    // empty.
    QCOMPARE(edit(&f, "LabeledEdit5")->text(), QStringLiteral("0"));
    QCOMPARE(edit(&f, "LabeledEdit11")->text(), QStringLiteral("0"));
    QVERIFY(edit(&f, "LabeledEdit12")->text().isEmpty());
    // The first letter picks the field and mid(2) drops it with the equals sign, so "D=16250"
    // types 16250 and "D=" leaves an empty text, which type() turns into a Delete.
    for (const QString& s : steps) type(edit(&f, s.startsWith(u'A') ? "LabeledEdit11" : "LabeledEdit12"), s.mid(2));
    QCOMPARE(edit(&f, "LabeledEdit12")->text(), departure);
    QCOMPARE(edit(&f, "LabeledEdit5")->text(), quantity);
    QCOMPARE(log.count(), 0);
  }

  // A weight that is not a whole number: neither document is made and nothing is booked.
  void badWeightsRefused_data() {
    // The third column is the label of the field at fault; the message has to contain it, so the
    // user knows which weight to correct.
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("named");
    QTest::newRow("16 25") << "14500" << "16 25" << "Távozási:";  // "16 250" is read as 16250
    QTest::newRow("abc") << "abc" << "16250" << "5. x Érkezési súly:";
  }
  void badWeightsRefused() {
    QFETCH(QString, arrival);
    QFETCH(QString, departure);
    QFETCH(QString, named);
    vp::test::MessageLog log;
    Form5 f;
    type(edit(&f, "LabeledEdit11"), arrival);
    type(edit(&f, "LabeledEdit12"), departure);
    // The folder may hold PDFs of earlier tests, as init() does not clear it, so the listing is
    // compared with this one and not with an empty list.
    const QStringList before = pdfs(pdfDir_);
    for (const char* b : {"BitBtn1", "BitBtn2"}) {
      // Cleared for each button, so that the count of 1 below means one message per click and not
      // a sum of both.
      log.clear();
      QTest::mouseClick(button(&f, b), Qt::LeftButton);
      QCOMPARE(log.count(), 1);
      QVERIFY2(log.contains(named), qPrintable(log.texts()));
    }
    QCOMPARE(loads(), 0);
    QCOMPARE(pdfs(pdfDir_), before);
  }

  // The five names, read once on showing; each fills its category, point, haulier and consignee.
  void names_data() {
    // The index refers to kNames. Rows 0 and 4 expect the partners that writeSite puts into
    // site.ini, rows 1 to 3 partners it does not name.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("haulier");
    QTest::addColumn<QString>("haulierNumber");
    QTest::addColumn<QString>("consignee");
    QTest::addColumn<QString>("consigneeNumber");
    // The slaughterhouse as its own haulier: its name followed by the address from the [site]
    // section. The rows using it expect an empty haulier number.
    const QString own = QStringLiteral("Mirtavo Kft. 3994 Tornavés, Próba utca 9.");
    const QString usual = QStringLiteral("Szőrfeldolgozó Kft., Kunhegyes");
    QTest::newRow("sertés szőr") << 0 << "2" << "b)" << usual << "SZ-11" << "Alfa Próba Kft., Kecskemét" << "HU-A-1";
    QTest::newRow("sertés kobzás") << 1 << "3" << "b)" << usual << "HU-ATEV-SZ-0412"
                                   << "Béta Fehérjefeldolgozó Zrt., 2400 Dunaújváros, Gyár utca 3." << "HU 0752 FE";
    QTest::newRow("vegyes") << 2 << "3/A" << "e)" << own << ""
                            << "Gamma Ártalmatlanító Kft., 5600 Békéscsaba, Telep utca 11." << "HU 1120 ÁT";
    QTest::newRow("vágóhídi") << 3 << "3" << "e)" << own << ""
                              << "Delta Ártalmatlanító Bt., 6800 Hódmezővásárhely, Külterület 45." << "HU 1204 ÁT";
    // Same category, point and haulier as the row above; only the consignee shows that the entry
    // with blanks was told apart from the one without.
    QTest::newRow("vágóhídi with blanks") << 4 << "3" << "e)" << own << "" << "Epszilon Próba Kft., Makó" << "HU-E-5";
  }
  void names() {
    QFETCH(int, index);
    QFETCH(QString, category);
    QFETCH(QString, point);
    QFETCH(QString, haulier);
    QFETCH(QString, haulierNumber);
    QFETCH(QString, consignee);
    QFETCH(QString, consigneeNumber);
    vp::test::MessageLog log;
    Form5 f;
    f.show();
    // The pick list is read when the form is shown, so the combo box can be checked only after
    // this.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QComboBox* names = combo(&f, "ComboBox1");
    QStringList items;
    for (int i = 0; i < names->count(); ++i) items << names->itemText(i);
    QCOMPARE(items, kNames);
    QVERIFY(names->currentText().isEmpty());
    QCOMPARE(edit(&f, "LabeledEdit2")->text(), QStringLiteral("3994 Tornavés, Próba utca 9."));
    QCOMPARE(edit(&f, "LabeledEdit7")->text(), QStringLiteral("Szőrfeldolgozó Kft., Kunhegyes"));
    // Choosing the entry is what fills the fields. The haulier was already set to the usual one,
    // so for indexes 2 to 4 this also proves that an earlier value is replaced.
    names->setCurrentIndex(index);
    QCOMPARE(edit(&f, "Edit1")->text(), category);
    QCOMPARE(f.point(), point);
    QCOMPARE(edit(&f, "LabeledEdit7")->text(), haulier);
    QCOMPARE(edit(&f, "LabeledEdit8")->text(), haulierNumber);
    QCOMPARE(edit(&f, "LabeledEdit9")->text(), consignee);
    QCOMPARE(edit(&f, "LabeledEdit10")->text(), consigneeNumber);
    // A message box and the screen coming back keep the chosen name.
    vp::msg::info(QStringLiteral("próba"), &f);
    // A second show must not read the list again: that could double the five entries or lose the
    // choice, which the two checks below would notice.
    f.hide();
    f.show();
    QCOMPARE(names->currentText(), kNames[index]);
    QCOMPARE(names->count(), 5);
    // One row is enough for the screenshot, so only the last one fills in the weights and the
    // plate. The plate is typed in small letters and must come out in capitals.
    if (index == 4) {
      child<QCheckBox>(&f, "CheckBox2")->setChecked(true);
      type(edit(&f, "LabeledEdit11"), QStringLiteral("14500"));
      type(edit(&f, "LabeledEdit12"), QStringLiteral("16250"));
      type(edit(&f, "LabeledEdit6"), QStringLiteral("abc-123"));
      QCOMPARE(edit(&f, "LabeledEdit6")->text(), QStringLiteral("ABC-123"));
      vp::test::screenshot(&f, QStringLiteral("Form5"));
    }
  }

  // A missing name list is reported once, when the screen is first shown, not on every return to it.
  void missingListReportedOnce() {
    // This folder has no mellektermek.txt and takes the place of the shared one while the test
    // runs; the reload makes the settings follow.
    vp::test::ProgramDir empty;
    vp::Settings::current().reload();
    vp::test::MessageLog log;
    Form5 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(log.errors(), 1);
    f.hide();
    f.show();
    // The count is a running total, so 1 again means that the second show added no error.
    QCOMPARE(log.errors(), 1);
    QCOMPARE(combo(&f, "ComboBox1")->count(), 0);
  }

  // "Adatlap" books one row per document printed, "Mérlegjegy" none; the notice is printed only when ticked.
  void documentsAndBookings() {
    vp::test::MessageLog log;
    Form5 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // A fixed day, because it is looked for in three forms further down: on the printed pages, as
    // the short date, and as 2026-03-05 in the table.
    child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 3, 5));
    combo(&f, "ComboBox1")->setCurrentIndex(0);
    type(edit(&f, "LabeledEdit11"), QStringLiteral("14500"));
    type(edit(&f, "LabeledEdit12"), QStringLiteral("16250"));
    type(edit(&f, "LabeledEdit6"), QStringLiteral("KLM-456"));
    // The default numbers of copies: 3 for the commercial document and 2 for the ticket.
    // lastCopies() must give the same numbers after each print.
    QCOMPARE(child<QSpinBox>(&f, "SpinEdit1")->value(), 3);
    QCOMPARE(child<QSpinBox>(&f, "SpinEdit3")->value(), 2);

    // The weighbridge ticket: printed with its copies, nothing booked.
    QTest::mouseClick(button(&f, "BitBtn2"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(loads(), 0);
    // The printer object remembers only its latest job, so the copies and the path are read right
    // after each click, before the next print replaces them.
    QCOMPARE(vp::print::Printer::instance().lastCopies(), 2);
    const QString ticket = vp::print::Printer::instance().lastPdf();
    keepPdf(ticket, QStringLiteral("Form38_merlegjegy"));
    // simplified() folds line breaks and the runs of blanks from the -layout option into single
    // blanks; otherwise phrases such as "Rendszám: KLM-456" would be missed wherever the page sets
    // them apart.
    const QString t = pdfText(ticket).simplified();
    for (const QString& s : {QStringLiteral("MÉRLEGJEGY"), QStringLiteral("Bejövő súly: 14500 Kg"),
                             QStringLiteral("Felrakodott mennyiség: 1750 Kg"), QStringLiteral("Kimenő súly: 16250 Kg"),
                             QStringLiteral("Rendszám: KLM-456"), QStringLiteral("Nyilvántartási szám: SZ-11"),
                             QStringLiteral("Kelt: Tornavés, 2026. (év) 3. (hónap) 5. (nap)"),
                             QStringLiteral("3994 Tornavés, Próba utca 9.")})
      QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" missing from:\n") + t));

    // The commercial document with the notice, then again without it: two rows.
    child<QCheckBox>(&f, "CheckBox2")->setChecked(true);
    QTest::mouseClick(button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(vp::print::Printer::instance().lastCopies(), 3);
    // The tick holds for one document: a successful print clears it. The second click below relies
    // on this and prints without the notice although nobody unticks the box.
    QVERIFY(!child<QCheckBox>(&f, "CheckBox2")->isChecked());
    const QString first = vp::print::Printer::instance().lastPdf();
    keepPdf(first, QStringLiteral("Form6_kereskedelmi_okmany"));
    const QString d1 = pdfText(first).simplified();
    for (const QString& s :
         {QString(QStringLiteral("1. Az elszállítás időpontja: ") + vp::shortDate(QDate(2026, 3, 5))),
          QStringLiteral("2. A melléktermék megnevezése: sertés szőr"), QStringLiteral("3. A melléktermék besorolása: 2"),
          QStringLiteral("cikke b) pontja szerint"), QStringLiteral("4. Állatfaj: SERTÉS"),
          QStringLiteral("számában: 1750 Kg"), QStringLiteral("Mirtavo Kft."),
          QStringLiteral("3994 Tornavés, Próba utca 9."), QStringLiteral("tenyészetkódja: 4731902"),
          QStringLiteral("7. A szállító neve, címe: Szőrfeldolgozó Kft., Kunhegyes"),
          QStringLiteral("7.1. Szállító nyilvántartási száma: SZ-11"), QStringLiteral("7.2. A szállító jármű rendszáma: KLM-456"),
          QStringLiteral("8. Átvevő (címzett) neve, címe: Alfa Próba Kft., Kecskemét"),
          QStringLiteral("8.1. Az átvevő nyilvántartási száma: HU-A-1"),
          QStringLiteral("Kelt: Tornavés, 2026 (év) 3 (hónap) 5 (nap)"),
          QStringLiteral("korlátozás alatt álló területről származó"), QStringLiteral("mellékterméket tartalmaz!")})
      QVERIFY2(d1.contains(s), qPrintable(s + QStringLiteral(" missing from:\n") + d1));
    QTest::mouseClick(button(&f, "BitBtn1"), Qt::LeftButton);
    const QString d2 = pdfText(vp::print::Printer::instance().lastPdf());
    // Finding the name first proves that the page's text was really read; an empty text would also
    // pass the check for the missing notice that follows.
    QVERIFY(d2.contains(QStringLiteral("sertés szőr")));
    QVERIFY2(!d2.contains(QStringLiteral("korlátozás alatt")), qPrintable(d2));
    // One row for each of the two clicks on BitBtn1 and none for the ticket.
    QCOMPARE(loads(), 2);
    vp::Dataset q;
    // No ORDER BY is needed: both rows come from the same unchanged form and hold the same day,
    // category and weight, so either may come first.
    q.setSql(QStringLiteral("SELECT datum,kategoria,suly FROM atev"));
    q.open();
    QCOMPARE(q.text(0, QStringLiteral("datum")), QStringLiteral("2026-03-05"));
    QCOMPARE(q.text(0, QStringLiteral("kategoria")), QStringLiteral("2"));
    QCOMPARE(q.text(0, QStringLiteral("suly")), QStringLiteral("1750"));
  }

  // A print that fails books nothing, and the notice of that try does not reach the next document.
  void failedPrintBooksNothing() {
    vp::test::MessageLog log;
    Form5 f;
    combo(&f, "ComboBox1")->setCurrentIndex(1);
    // The PDF folder cannot be made: a file stands where it should be.
    const QString blocked = dir_->file(QStringLiteral("blocked"));
    dir_->write(QStringLiteral("blocked"), "x");
    // pdf_dir now points below an ordinary file, where no folder can be created, so the print
    // fails on any machine.
    writeSite(blocked + QStringLiteral("/pdf"));
    child<QCheckBox>(&f, "CheckBox2")->setChecked(true);
    QTest::mouseClick(button(&f, "BitBtn1"), Qt::LeftButton);
    // At least one message is required; how many the failing print gives is left open.
    QVERIFY(log.count() >= 1);
    QCOMPARE(loads(), 0);
    // Form6 is a single object used for every print, so a notice left visible after the failure
    // would appear on the next document. It has to be hidden again on the failing path as well.
    QVERIFY(!vp::print::Form6::instance().fieldVisible(QString::fromLatin1(vp::print::Form6::Korlatozas1)));
    // The second half needs a working PDF folder within this same test, so it cannot wait for
    // init().
    writeSite(pdfDir_);
    child<QCheckBox>(&f, "CheckBox2")->setChecked(false);
    log.clear();
    QTest::mouseClick(button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // Exactly one row: the second try booked its document and the failed one left nothing behind.
    QCOMPARE(loads(), 1);
    const QString d = pdfText(vp::print::Printer::instance().lastPdf());
    QVERIFY2(!d.contains(QStringLiteral("korlátozás alatt")), qPrintable(d));
  }

  // Without a printer (and no PDF folder) neither document is attempted and nothing is booked.
  void noPrinterBooksNothing() {
    // With a default printer the form would have somewhere to print, and the click could send real
    // pages to it, so the test is skipped there.
    if (!vp::print::Printer::defaultPrinterName().isEmpty()) QSKIP("this machine has a default printer");
    // Leaves out the [print] section, which takes the PDF route away too. The file stays like this
    // until the next init().
    dir_->write(QStringLiteral("site.ini"), "[site]\naddress=3994 Tornavés, Próba utca 9.\n");
    vp::Settings::current().reload();
    vp::test::MessageLog log;
    Form5 f;
    for (const char* b : {"BitBtn1", "BitBtn2"}) {
      log.clear();
      QTest::mouseClick(button(&f, b), Qt::LeftButton);
      QCOMPARE(log.count(), 1);
      QVERIFY2(log.contains(QStringLiteral("nyomtató")), qPrintable(log.texts()));
    }
    QCOMPARE(loads(), 0);
  }

  // Form47: totals by category for the span, both ends included, in kilograms in full and tonnes.
  void totals_data() {
    // The three lists run in parallel, one entry per category in the order the grid shows them.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("kg");
    QTest::addColumn<QStringList>("tonnes");
    // Category 3 adds up the loads of the first and the last day: 1750 + 250 = 2000 kg, or 2.000
    // t. The 999 of 1 April and the 7 of 28 February fall one day outside. 1250000 must appear
    // with all its digits and no grouping, and 40 kg as 0.040 t.
    QTest::newRow("both ends") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{"2", "3", "3/A"}
                               << QStringList{"1250000", "2000", "40"} << QStringList{"1250.000", "2.000", "0.040"};
    // With both ends on the same day, that day still counts: only the 250 of 31 March is left.
    QTest::newRow("one day") << QDate(2026, 3, 31) << QDate(2026, 3, 31) << QStringList{"3"} << QStringList{"250"}
                             << QStringList{"0.250"};
    // A span that ends before it begins gives an empty grid and no message.
    QTest::newRow("reversed") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << QStringList{} << QStringList{}
                              << QStringList{};
  }
  void totals() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, kg);
    QFETCH(QStringList, tonnes);
    // The days lie on both ends of March and directly beside them, so an end wrongly left out or a
    // day too many changes a total.
    vp::test::sql(QStringLiteral("INSERT INTO atev (datum,kategoria,suly) VALUES ('2026-03-01','3','1750'),"
                                 "('2026-03-31','3','250'),('2026-03-15','3/A','40'),('2026-03-10','2','1250000'),"
                                 "('2026-04-01','3','999'),('2026-02-28','2','7')"));
    vp::test::MessageLog log;
    Form47 f;
    // The list holds all six loads, those outside the span as well; the two dates narrow only the
    // totals.
    QCOMPARE(f.list()->recordCount(), 6);
    child<QDateEdit>(&f, "DateTimePicker1")->setDate(from);
    child<QDateEdit>(&f, "DateTimePicker2")->setDate(to);
    QTest::mouseClick(button(&f, "BitBtn1"), Qt::LeftButton);
    QTableView* g = child<QTableView>(&f, "DBGrid1");
    QCOMPARE(column(g, QStringLiteral("Kategoria")), categories);
    QCOMPARE(column(g, QStringLiteral("Ossz_suly")), kg);
    QCOMPARE(column(g, QStringLiteral("Tonna")), tonnes);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    if (categories.size() == 3) vp::test::screenshot(&f, QStringLiteral("Form47"));
  }

  // Form47: the full list is corrected in place. Each row is found again by its own key, so one of two
  // identical loads is changed or deleted alone; the totals follow at the next "Keresés".
  void listCorrections_data() {
    // The weights are read from the table and the total from the grid after a new search, so each
    // row checks both the stored value and what the statistics make of it.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("weights");  // category 3 afterwards
    QTest::addColumn<QString>("total");        // Ossz_suly of category 3 at the next "Keresés"
    QTest::addColumn<QStringList>("messages");
    const QString question = QStringLiteral("Törli a rekordot?");
    // One twin becomes 900 and the other stays: 900 + 1750 = 2650. The next row reaches the same
    // result with the navigator's Post instead of Enter.
    QTest::newRow("weight edited, Enter") << "enter" << QStringList{"900", "1750"} << "2650" << QStringList{};
    QTest::newRow("weight edited, post") << "post" << QStringList{"900", "1750"} << "2650" << QStringList{};
    // Of the keys 9, x and 0 the field takes only the digits, so 90 is stored and the total is 90
    // + 1750 = 1840.
    QTest::newRow("letters kept out of the weight") << "letters" << QStringList{"90", "1750"} << "1840"
                                                    << QStringList{};
    QTest::newRow("weight edited, Escape") << "escape" << QStringList{"1750", "1750"} << "3500" << QStringList{};
    QTest::newRow("deleted, Yes") << "yes" << QStringList{"1750"} << "1750" << QStringList{question};
    QTest::newRow("deleted, No") << "no" << QStringList{"1750", "1750"} << "3500" << QStringList{question};
    // The new load is dated 31 March, the last day of the span, and must be counted: 250 + 1750 +
    // 1750 = 3750.
    QTest::newRow("added in the range") << "insert" << QStringList{"250", "1750", "1750"} << "3750"
                                        << QStringList{};
  }
  void listCorrections() {
    QFETCH(QString, action);
    QFETCH(QStringList, weights);
    QFETCH(QString, total);
    QFETCH(QStringList, messages);
    vp::test::sql(QStringLiteral("INSERT INTO atev (datum,kategoria,suly) VALUES ('2026-03-01','3','1750'),"
                                 "('2026-03-01','3','1750'),('2026-03-02','2','500')"));
    vp::test::MessageLog log;
    // The answer must be queued before the question comes up. The "yes" row queues none and still
    // expects the row deleted, so an unqueued question counts as Yes.
    if (action == QStringLiteral("no")) log.answers.push_back(QMessageBox::No);
    Form47 f;
    auto* g = child<vp::EditableGrid>(&f, "DBGrid2");
    auto* nav = child<vp::DBNavigator>(&f, "DBNavigator1");
    QCOMPARE(column(g, QStringLiteral("Kategoria")), (QStringList{"2", "3", "3"}));
    // Row 0 is the load of category 2, rows 1 and 2 are the twins. The ID of the second twin is
    // taken before anything changes, because positions may shift after a delete or an insert.
    const qint64 twin = g->rowId(2);
    // The navigator works on the current row, so this decides which twin is deleted.
    g->setCurrentIndex(g->model()->index(1, g->dataSet()->fieldIndex(QStringLiteral("Suly"))));
    if (action == QStringLiteral("enter")) {
      typeCell(g, 1, QStringLiteral("Suly"), QStringLiteral("900"), Qt::Key_Return);
    } else if (action == QStringLiteral("letters")) {
      typeCell(g, 1, QStringLiteral("Suly"), QStringLiteral("9x0"), Qt::Key_Return);
    } else if (action == QStringLiteral("post")) {
      // No closing key: the editor is still open when Post is clicked, so Post itself has to take
      // over the typed text before writing the row.
      typeCell(g, 1, QStringLiteral("Suly"), QStringLiteral("900"));
      nav->button(vp::DBNavigator::Post)->click();
    } else if (action == QStringLiteral("escape")) {
      typeCell(g, 1, QStringLiteral("Suly"), QStringLiteral("900"), Qt::Key_Escape);
    } else if (action == QStringLiteral("insert")) {
      nav->button(vp::DBNavigator::Insert)->click();
      // Read after the click on Insert, when the new, empty row is already the last one.
      const int row = g->rowCount() - 1;
      // No key ends these cells either; moving to the next cell closes the editor before it, and
      // Post takes the last one.
      typeCell(g, row, QStringLiteral("Datum"), QStringLiteral("2026-03-31"));
      typeCell(g, row, QStringLiteral("Kategoria"), QStringLiteral("3"));
      typeCell(g, row, QStringLiteral("Suly"), QStringLiteral("250"));
      nav->button(vp::DBNavigator::Post)->click();
    } else {
      // Serves both "yes" and "no"; only the queued answer differs.
      nav->button(vp::DBNavigator::Delete)->click();
    }
    // Enter hands the cell over on the next turn of the event loop, and the grid writes the row after it.
    QTRY_VERIFY(!g->hasPendingEdit());
    QStringList shown;
    for (const auto& m : log.shown) shown << m.text;
    // Only a delete asks anything; every other action must pass without a message.
    QCOMPARE(shown, messages);
    QCOMPARE(twinWeights(), weights);
    // The twin that was not touched keeps its row.
    QCOMPARE(vp::Connection::zcon().scalar(QStringLiteral("SELECT suly FROM atev WHERE ID = %1").arg(twin)).toString(),
             QStringLiteral("1750"));
    child<QDateEdit>(&f, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
    child<QDateEdit>(&f, "DateTimePicker2")->setDate(QDate(2026, 3, 31));
    QTest::mouseClick(button(&f, "BitBtn1"), Qt::LeftButton);
    // Category 2 keeps its 500 throughout, which shows that the correction touched no other
    // category.
    QCOMPARE(column(child<QTableView>(&f, "DBGrid1"), QStringLiteral("Ossz_suly")), (QStringList{"500", total}));
    if (action == QStringLiteral("insert")) vp::test::screenshot(&f, QStringLiteral("Form47_list"));
  }

  // Form47: a date typed into the list is kept only as a real day written YYYY-MM-DD (blanks trimmed);
  // any other form would drop the load out of every span's totals, so it is refused with a message and
  // the row keeps its day.
  void dateCells_data() {
    // The second column is what the table holds afterwards; for a refused entry that is the
    // original day, 2026-03-01.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("day") << "2026-03-05" << "2026-03-05";
    QTest::newRow("blanks") << " 2026-03-06 " << "2026-03-06";
    QTest::newRow("dots") << "2026.03.05." << "2026-03-05";  // the Hungarian form, stored YYYY-MM-DD
    // 2026 is not a leap year, so 29 February has the right form but is no real day.
    QTest::newRow("no such day") << "2026-02-29" << "2026-03-01";
  }
  void dateCells() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    vp::test::sql(QStringLiteral("INSERT INTO atev (datum,kategoria,suly) VALUES ('2026-03-01','3','1750')"));
    vp::test::MessageLog log;
    Form47 f;
    auto* g = child<vp::EditableGrid>(&f, "DBGrid2");
    typeCell(g, 0, QStringLiteral("Datum"), typed, Qt::Key_Return);
    QTRY_VERIFY(!g->hasPendingEdit());
    // Works only while no data row types 2026-03-01 itself: such an entry would be accepted, yet
    // be taken for a refusal here.
    const bool refused = stored == QStringLiteral("2026-03-01");  // the cell kept the row's day
    // The message may arrive a little after the pending edit is gone, so the count is polled
    // instead of read once.
    QTRY_COMPARE(log.shown.size(), refused ? 1 : 0);
    if (refused) QVERIFY2(log.shown[0].text.contains(u"ÉÉÉÉ-HH-NN"), qPrintable(log.shown[0].text));
    QCOMPARE(vp::Connection::zcon().scalar(QStringLiteral("SELECT datum FROM atev")).toString(), stored);
  }
};

// Creates the QApplication that the widgets need and runs the tests. As the class with Q_OBJECT
// stands in a .cpp file, the generated .moc has to be included after it.
QTEST_MAIN(TestByproducts)
#include "test_byproducts.moc"
