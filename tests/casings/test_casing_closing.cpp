// Form44 (closing with the QR label, dispatch, contents list, stock), Form55 (casing lists and
// documents) and Form57 (packaging materials).
#include <QImage>
#include <memory>

#include "app/editable_grid.h"
#include "casings/casing_lists.h"
#include "casings/closing.h"
#include "casings/containers.h"
#include "casings/packaging.h"
#include "fixtures.h"
#include "printing/layouts.h"

using namespace vp::casings;

// Drives the Form44, Form55 and Form57 screens against a real database and checks what a user or
// another workstation would find afterwards: table fields, grid contents, logged messages and the
// PDF files. The path of a test is to insert rows, prepare the program folder if something will be
// printed, build the form, then act on it through widgets found by name. Rows come before the form
// because the lists are checked straight after construction. Tests share only the database, which
// is emptied and given its customers again before each one, so serials such as 1/24 can be reused.
class TestCasingClosing : public QObject {
  Q_OBJECT
 private:
  // Empties the five tables the screens read or write. Exact row counts and totals in the tests
  // depend on this, since a single leftover container would change the stock figures.
  static void reset() {
    vp::test::truncate({QStringLiteral("belsorsz"), QStringLiteral("beltetel"), QStringLiteral("bvevo"),
                        QStringLiteral("csomagolo"), QStringLiteral("vagas")});
    // These names must match the ones passed to setCustomer letter for letter, because the
    // customer boxes are searched by text.
    vp::test::sql(QStringLiteral("INSERT INTO bvevo (vneve) VALUES ('KOVA'), ('Naturdarm GmbH'), ('Tasló Ker. Kft.')"));
  }
  // Closes the container of the closing list with the quantity typed.
  static void closeOne(Form44& f, const QString& serial, const QString& quantity) {
    // The row is chosen first because BitBtn2 starts out disabled, and a click on a disabled
    // button does nothing.
    fx::clickSerial(&f, "DBGrid1", serial);
    fx::edit(&f, "Edit1")->setText(quantity);
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
  }
  // The QR payload on the printed label: the PDF page as a picture, read by zbarimg.
  static QString labelQr(const QString& pdf, const QString& dir) {
    // With -singlefile pdftoppm converts one page and adds no page number to the name, so the
    // picture is exactly label.png and can be opened without searching for it.
    const QString base = dir + QStringLiteral("/label");
    fx::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                         QStringLiteral("-singlefile"), pdf, base});
    return fx::zbar(base + QStringLiteral(".png"));
  }
  // findText gives -1 for a name that is not in the box, and index -1 clears the choice. A
  // misspelt name therefore behaves like "no customer chosen" instead of failing here.
  static void setCustomer(QWidget* f, const char* box, const QString& name) {
    QComboBox* c = fx::combo(f, box);
    c->setCurrentIndex(c->findText(name));
  }

 private slots:
  // Runs once, before the first init(), so the tables exist when reset() truncates them.
  void initTestCase() { VP_TRY(vp::test::setUpDatabase()); }
  // Qt Test calls this before each test function and also before each data row, so the rows of
  // closingRefused and gridCorrections do not see each other's containers.
  void init() { VP_TRY(reset()); }

  // The label: QR code (zbarimg on QRcode.bmp and on the printed page), the memo of fill days, and the
  // container leaves the closing list for the dispatch list.
  void closeAndLabel() {
    // Declared before the form so that it is destroyed after it: the form writes QRcode.bmp and
    // the PDF files into this folder.
    vp::test::ProgramDir dir;
    const QString pdfDir = dir.file(QStringLiteral("pdf"));
    fx::preparePrinting(dir, pdfDir);
    const int id = fx::addContainer(QStringLiteral("57/24"), QStringLiteral("vékonybél"));
    // The later day is inserted first. The expected text lists 2024-03-01 before 2024-03-04, so
    // the order has to come from sorting and not from the order of insertion.
    fx::addFill(QStringLiteral("57/24"), QStringLiteral("2024-03-04"));
    fx::addFill(QStringLiteral("57/24"), QStringLiteral("2024-03-01"));
    vp::test::MessageLog log;
    Form44 f;
    // The list already holds 57/24 at this point, but no row has been chosen, and that alone must
    // keep the button disabled.
    QVERIFY(!fx::button(&f, "BitBtn2")->isEnabled());
    QVERIFY(fx::child<QWidget>(&f, "Panel2")->isHidden());
    fx::picker(&f, "DateTimePicker1")->setDate(QDate(2024, 3, 5));
    fx::picker(&f, "DateTimePicker2")->setDate(QDate(2025, 3, 5));
    closeOne(f, QStringLiteral("57/24"), QStringLiteral("120"));
    // A successful closing is silent, so even an informational message counts as a failure.
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // The payload is compared character by character: lines end in CR LF, there is no break after
    // the last one, and the company name has no final dot, unlike on the printed page. The start
    // date 2024-02-27 is addContainer's default; the closing and use-by dates are those set in the
    // two pickers.
    const QString expected = QStringLiteral(
        "Mirtavo Kft\r\nKod: 57/24\r\nTartalom: vékonybél\r\nTarolo: hordó\r\nMegkezdes datuma: 2024-02-27\r\n"
        "Lezaras datuma: 2024-03-05\r\nFogyaszthato: 2025-03-05\r\nVagasi napok: 2024-03-01, 2024-03-04\r\nMennyiség: 120");
    // The same text is checked in three places: in memory here, in the picture file next, and
    // further down on the printed page. A mismatch in only one of them shows which step damaged
    // it.
    QCOMPARE(f.lastQrText(), expected);
    QCOMPARE(fx::zbar(dir.file(QStringLiteral("QRcode.bmp"))), expected);
    // CONCAT_WS skips NULL values, so a column left unset shortens the result and fails the
    // comparison instead of turning the whole string into NULL.
    QCOMPARE(fx::field(id, QStringLiteral("CONCAT_WS('|',lezarva,fogyaszthato,db)")), QStringLiteral("2024-03-05|2025-03-05|120"));
    QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 0);
    QCOMPARE(fx::columnTexts(fx::grid(&f, "DBGrid2"), QStringLiteral("sorszam")), QStringList{QStringLiteral("57/24")});
    // The quantity is cleared after a closing, so the reprint below has to type one again.
    QVERIFY(fx::edit(&f, "Edit1")->text().isEmpty());
    // isVisible() is true only if the window itself is shown as well; clickRow showed it when the
    // row was selected.
    QVERIFY(fx::child<QWidget>(&f, "Panel2")->isVisible());
    const QString pdf = fx::newestPdf(pdfDir);
    QVERIFY(!pdf.isEmpty());
    fx::keep(pdf, QStringLiteral("Form45_label.pdf"));
    const QString text = fx::pdfText(pdf);
    for (const QString& s : {QStringLiteral("2024-03-01, 2024-03-04"), QStringLiteral("57/24"), QStringLiteral("vékonybél"),
                             QStringLiteral("Mirtavo Kft."), QStringLiteral("120")})
      QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing from:\n") + text));
    // Reads the code back from the rendered page, which also proves that it is printed large and
    // sharp enough to decode at 150 dpi.
    QCOMPARE(labelQr(pdf, dir.path()), expected);
    vp::test::screenshot(&f, QStringLiteral("Form44_closed"));
    // The contents list of the closed containers of that kind.
    QComboBox* contents = fx::combo(&f, "DBLookupComboBox1");
    // The container just closed must already count as closed for this list, without the screen
    // being reopened.
    contents->setCurrentIndex(contents->findText(QStringLiteral("vékonybél")));
    QTest::mouseClick(fx::button(&f, "BitBtn3"), Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    const QString list = fx::newestPdf(pdfDir);
    fx::keep(list, QStringLiteral("Form44_beleslista.pdf"));
    QVERIFY2(fx::pdfText(list).contains(QStringLiteral("57/24")), qPrintable(fx::pdfText(list)));
    // One file for the label and one for the contents list. The count rises by one with each later
    // print, to 3 and then 4, so a missing or doubled print shows up.
    QCOMPARE(fx::pdfCount(pdfDir), 2);

    // Pressing again reprints the same container with the current inputs.
    fx::edit(&f, "Edit1")->setText(QStringLiteral("118"));
    // closeOne cannot be used here because 57/24 has left DBGrid1. The screen still holds the
    // container it closed last, and the press stores the new quantity over the old one: 120
    // becomes 118.
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::field(id, QStringLiteral("db")), QStringLiteral("118"));
    QCOMPARE(fx::pdfCount(pdfDir), 3);

    // Unlocked elsewhere and closed again: a new label with the new date, the same fills.
    unlockContainer(vp::Connection::zcon(), id);
    Form44 g;
    fx::picker(&g, "DateTimePicker1")->setDate(QDate(2024, 3, 8));
    closeOne(g, QStringLiteral("57/24"), QStringLiteral("130"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    // Only the closing date was set on this screen, so the check stops after "Fogyaszthato: " and
    // does not fix the use-by date the screen proposes.
    QVERIFY(g.lastQrText().contains(QStringLiteral("Lezaras datuma: 2024-03-08\r\nFogyaszthato: ")));
    QVERIFY(g.lastQrText().contains(QStringLiteral("Vagasi napok: 2024-03-01, 2024-03-04\r\nMennyiség: 130")));
    QCOMPARE(fx::pdfCount(pdfDir), 4);
  }

  // Nothing is closed when the quantity is missing or no number, when another workstation closed the
  // container meanwhile, or when the QR code cannot be made (too many fill days, unwritable folder).
  void closingRefused_data() {
    // The messages are fragments that must occur in the logged text, so the wording around them
    // may change without breaking the test.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("case_");  // 0 plain, 1 closed elsewhere, 2 too many days, 3 unwritable folder
    QTest::addColumn<QString>("message");
    QTest::newRow("no quantity") << "" << 0 << "Nincs megadva mennyiség a hordóhoz";
    QTest::newRow("not a number") << "sok" << 0 << "csak szám lehet";
    QTest::newRow("closed elsewhere") << "50" << 1 << "másik gépen lezárták";
    QTest::newRow("too many fill days") << "50" << 2 << "QR-kód";
    QTest::newRow("unwritable folder") << "50" << 3 << "QRcode.bmp";
  }
  void closingRefused() {
    QFETCH(QString, quantity);
    QFETCH(int, case_);
    QFETCH(QString, message);
    vp::test::ProgramDir dir;
    fx::preparePrinting(dir, dir.file(QStringLiteral("pdf")));
    const int id = fx::addContainer(QStringLiteral("60/24"));
    // The days run from 2024-01-01 to 2024-04-29. Joined with a comma and a blank they take 120 ×
    // 10 + 119 × 2 = 1438 characters before the other lines of the payload are added.
    if (case_ == 2)
      for (int i = 0; i < 120; ++i) fx::addFill(QStringLiteral("60/24"), QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate));
    // A folder of that name cannot be opened for writing as a file, whatever rights the account
    // running the test has.
    if (case_ == 3) QDir().mkpath(dir.file(QStringLiteral("QRcode.bmp")));  // a folder where the file should go
    // 59/24 is the container for the earlier, successful closing. With the folder in the way no
    // closing can succeed, so that case goes without it.
    if (case_ != 3) fx::addContainer(QStringLiteral("59/24"));
    vp::test::MessageLog log;
    Form44 f;
    // An earlier closing on this screen left its label file and picture.
    QByteArray before;
    QImage shown;
    // Records the state a refused closing must leave behind: the bytes of the label file and the
    // picture on the screen.
    if (case_ != 3) {
      closeOne(f, QStringLiteral("59/24"), QStringLiteral("10"));
      QVERIFY2(log.count() == 0, qPrintable(log.texts()));
      QFile file(dir.file(QStringLiteral("QRcode.bmp")));
      QVERIFY(file.open(QIODevice::ReadOnly));
      before = file.readAll();
      shown = fx::label(&f, "BarcodeQR1")->pixmap().toImage();
      QVERIFY(!before.isEmpty() && !shown.isNull());
    }
    fx::clickSerial(&f, "DBGrid1", QStringLiteral("60/24"));
    // The row is selected before this call closes it directly, so the screen acts on a list that
    // is out of date. The quantity 9 differs from the typed 50, so an overwrite of the other
    // workstation's closing would be noticed.
    if (case_ == 1) VP_TRY(closeContainer(vp::Connection::zcon(), id, QStringLiteral("2024-03-02"), QStringLiteral("2025-03-02"), QStringLiteral("9"), false));
    fx::edit(&f, "Edit1")->setText(quantity);
    QTest::mouseClick(fx::button(&f, "BitBtn2"), Qt::LeftButton);
    QVERIFY2(log.contains(message), qPrintable(log.texts()));
    // For the cases other than "closed elsewhere" the container must still be open. An empty field
    // reads back as an empty string, which equals QString().
    QCOMPARE(fx::field(id, QStringLiteral("lezarva")), case_ == 1 ? QStringLiteral("2024-03-02") : QString());
    QCOMPARE(fx::field(id, QStringLiteral("db")), case_ == 1 ? QStringLiteral("9") : QString());
    if (case_ == 1) QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 0);  // the lists reloaded
    if (case_ != 3) {
      // The closing that did not happen left the label file and the screen's picture as they were.
      QFile file(dir.file(QStringLiteral("QRcode.bmp")));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY(file.readAll() == before);
      // section() counts from 0, so index 1 is the second line of the payload, the one with the
      // serial of the earlier container.
      QCOMPARE(fx::zbar(dir.file(QStringLiteral("QRcode.bmp"))).section(QStringLiteral("\r\n"), 1, 1),
               QStringLiteral("Kod: 59/24"));
      QCOMPARE(fx::label(&f, "BarcodeQR1")->pixmap().toImage(), shown);
    }
    // The pattern also matches temporary files whose names begin with QRcode. QDir::Files leaves
    // out folders, which is why the unwritable case expects an empty result although its
    // QRcode.bmp folder exists.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("QRcode*")}, QDir::Files).join(u' '),
             case_ == 3 ? QString() : QStringLiteral("QRcode.bmp"));  // nothing left aside
  }

  // Dispatch: a customer is needed; a container dispatched elsewhere is refused; the stock follows.
  void dispatch() {
    const int a = fx::addContainer(QStringLiteral("1/24"), QStringLiteral("vékonybél"), QStringLiteral("2024-03-01"), {}, QStringLiteral("10"));
    // 0.1 and 0.2 are chosen because their binary floating-point sum prints as
    // 0.30000000000000004. The totals expected below are exactly 10.3 and, once 1/24 is gone, 0.3.
    const int b = fx::addContainer(QStringLiteral("2/24"), QStringLiteral("vékonybél"), QStringLiteral("2024-03-01"), {}, QStringLiteral("0.1"));
    fx::addContainer(QStringLiteral("3/24"), QStringLiteral("vékonybél"), QStringLiteral("2024-03-01"), {}, QStringLiteral("0.2"));
    fx::addContainer(QStringLiteral("4/24"), QStringLiteral("gyomor"), QStringLiteral("2024-03-01"), {}, QStringLiteral("20"));
    // Neither this dispatched container nor the open one after it belongs to the stock, so gyomor
    // counts one container with 20 and not three.
    fx::addContainer(QStringLiteral("5/24"), QStringLiteral("gyomor"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-02"), QStringLiteral("7"), QStringLiteral("KOVA"));
    fx::addContainer(QStringLiteral("6/24"), QStringLiteral("gyomor"));  // open
    vp::test::MessageLog log;
    Form44 f;
    QTableView* stock = fx::grid(&f, "DBGrid3");
    QCOMPARE(fx::columnTexts(stock, QStringLiteral("tartalom")), (QStringList{QStringLiteral("gyomor"), QStringLiteral("vékonybél")}));
    QCOMPARE(fx::columnTexts(stock, QStringLiteral("keszlet")), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QCOMPARE(fx::columnTexts(stock, QStringLiteral("osszesdb")), (QStringList{QStringLiteral("20"), QStringLiteral("10.3")}));
    // The containers 1/24 to 4/24: closed and not yet dispatched.
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), 4);
    QVERIFY(!fx::button(&f, "BitBtn1")->isEnabled());
    fx::clickSerial(&f, "DBGrid2", QStringLiteral("1/24"));
    QVERIFY(fx::button(&f, "BitBtn1")->isEnabled());
    // No customer is chosen yet, so the press must only produce the message; the empty kidatum
    // below shows that nothing was written.
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("ki kell választani a vevőt")), qPrintable(log.texts()));
    QCOMPARE(fx::field(a, QStringLiteral("kidatum")), QString());
    setCustomer(&f, "DBLookupComboBox2", QStringLiteral("KOVA"));
    fx::picker(&f, "DateTimePicker3")->setDate(QDate(2024, 3, 10));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    // CONCAT gives NULL if either part is NULL, so this passes only when both the customer and the
    // day were stored.
    QCOMPARE(fx::field(a, QStringLiteral("CONCAT(cimzett,'|',kidatum)")), QStringLiteral("KOVA|2024-03-10"));
    // The dispatched row has left the list, and the button must not stay ready for a second press
    // without a new selection.
    QVERIFY(!fx::button(&f, "BitBtn1")->isEnabled());
    QCOMPARE(fx::columnTexts(stock, QStringLiteral("osszesdb")), (QStringList{QStringLiteral("20"), QStringLiteral("0.3")}));
    vp::test::screenshot(&f, QStringLiteral("Form44"));

    // Another workstation dispatches 2/24 first: the second dispatch is refused.
    fx::clickSerial(&f, "DBGrid2", QStringLiteral("2/24"));
    // The order matters: 2/24 is selected while still available and then dispatched behind the
    // screen's back, with another customer and day, so that an overwrite would be visible.
    VP_TRY(dispatchContainer(vp::Connection::zcon(), b, QStringLiteral("Naturdarm GmbH"), QStringLiteral("2024-03-09")));
    // The message about the missing customer is still in the log; clearing it leaves only what the
    // next press produces.
    log.clear();
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("kikerült a kiszállítható")), qPrintable(log.texts()));
    QCOMPARE(fx::field(b, QStringLiteral("CONCAT(cimzett,'|',kidatum)")), QStringLiteral("Naturdarm GmbH|2024-03-09"));
    // Of the four containers 1/24 and 2/24 are gone. The refused press must also have reloaded the
    // list, since the second dispatch did not go through this screen.
    QCOMPARE(fx::grid(&f, "DBGrid2")->model()->rowCount(), 2);
  }

  // The default use-by day is the same day one year later. 2025 has no 29 February, so 2024-02-29
  // must give 2025-02-28 and not run over into March.
  void useBy_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("useBy");
    QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2025, 2, 28);
    QTest::newRow("ordinary day") << QDate(2024, 3, 1) << QDate(2025, 3, 1);
  }
  void useBy() {
    QFETCH(QDate, day);
    QFETCH(QDate, useBy);
    QCOMPARE(useByDefault(day), useBy);
  }

  // The combined search: meter, totals, the batch-list template by customer, empty totals.
  void casingLists() {
    // The first character of the serial becomes the last digit of the closing date, so 1/24 to
    // 3/24 close on 1, 2 and 3 March. That gives the min and max totals below distinct values.
    for (const auto& [s, db] : {std::pair{"1/24", "10"}, std::pair{"2/24", "12"}, std::pair{"3/24", "8"}})
      fx::addContainer(QString::fromLatin1(s), QStringLiteral("vékonybél"), QStringLiteral("2024-03-0%1").arg(s[0]),
                       QStringLiteral("2024-03-10"), QString::fromLatin1(db), QStringLiteral("KOVA"));
    // Differs from the other three in customer and dispatch day, so that a search by either one
    // can single it out.
    fx::addContainer(QStringLiteral("4/24"), QStringLiteral("gyomor"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-11"),
                     QStringLiteral("5"), QStringLiteral("Naturdarm GmbH"));
    vp::test::ProgramDir dir;
    const QString pdfDir = dir.file(QStringLiteral("pdf"));
    fx::preparePrinting(dir, pdfDir);
    vp::test::MessageLog log;
    Form55 f;
    // The window must be shown here, because the later isVisible() checks on its buttons would
    // otherwise fail.
    f.show();
    for (const char* b : {"BitBtn2", "BitBtn4", "BitBtn6", "Button1", "Button2"}) QVERIFY(fx::button(&f, b)->isHidden());
    QTest::mouseClick(fx::button(&f, "BitBtn5"), Qt::LeftButton);  // no customer chosen
    QVERIFY2(log.contains(QStringLiteral("Válassz vevőt")), qPrintable(log.texts()));
    QVERIFY(fx::button(&f, "BitBtn6")->isHidden());
    log.clear();
    fx::picker(&f, "DateTimePicker3")->setDate(QDate(2024, 3, 1));
    fx::picker(&f, "DateTimePicker4")->setDate(QDate(2024, 3, 31));
    setCustomer(&f, "DBLookupComboBox2", QStringLiteral("KOVA"));
    QTest::mouseClick(fx::button(&f, "BitBtn5"), Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QTableView* g = fx::grid(&f, "DBGrid1");
    // Each value is 9.5 times the quantity: 8 gives 76, 12 gives 114 and 10 gives 95. The rows
    // therefore appear as 3/24, 2/24, 1/24, the reverse of the order they were inserted in.
    QCOMPARE(fx::columnTexts(g, QStringLiteral("meter")), (QStringList{QStringLiteral("76"), QStringLiteral("114"), QStringLiteral("95")}));
    // 10 + 12 + 8 = 30 over three containers; 4/24 belongs to another customer and must not be
    // counted.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("ossz")), QStringLiteral("30"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("tetel")), QStringLiteral("3"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("min")), QStringLiteral("2024-03-01"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("max")), QStringLiteral("2024-03-03"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("bvevo")), QStringLiteral("KOVA"));
    // The combined search fills "bvevo" only. "vevo" stays empty because no search by
    // DBLookupComboBox1 has run yet.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("vevo")), QString());
    // Which print buttons show depends on the last search: Button1 after this one, BitBtn2 after
    // the search by customer alone. The reverse is checked further down.
    QVERIFY(fx::button(&f, "Button1")->isVisible());
    QVERIFY(fx::button(&f, "BitBtn2")->isHidden());
    vp::test::screenshot(&f, QStringLiteral("Form55"));
    QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
    QCOMPARE(f.lastTemplate(), QStringLiteral("batchlisthu.lrf"));
    // The template is chosen from the customer's name alone, so it can be checked without a search
    // or a print.
    QCOMPARE(Form55::batchTemplate(QStringLiteral("Tasló Ker. Kft.")), QStringLiteral("batchlisthu.lrf"));
    QCOMPARE(Form55::batchTemplate(QStringLiteral("Naturdarm GmbH")), QStringLiteral("batchlist.lrf"));
    QTest::mouseClick(fx::button(&f, "Button2"), Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    const QString pdf = fx::newestPdf(pdfDir);
    fx::keep(pdf, QStringLiteral("Form55_declaration.pdf"));
    QVERIFY2(fx::pdfText(pdf).contains(QStringLiteral("KOVA")), qPrintable(fx::pdfText(pdf)));

    // No match: empty totals, "tetel" 0.
    setCustomer(&f, "DBLookupComboBox2", QStringLiteral("Tasló Ker. Kft."));
    QTest::mouseClick(fx::button(&f, "BitBtn5"), Qt::LeftButton);
    // With no rows the sum and the dates are empty strings, while the count is a real "0". Totals
    // of the previous search must not remain.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("ossz")), QString());
    QCOMPARE(f.frReport1GetValue(QStringLiteral("min")), QString());
    QCOMPARE(f.frReport1GetValue(QStringLiteral("tetel")), QStringLiteral("0"));

    // The other two searches.
    setCustomer(&f, "DBLookupComboBox1", QStringLiteral("Naturdarm GmbH"));
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(fx::columnTexts(g, QStringLiteral("sorszam")), QStringList{QStringLiteral("4/24")});
    QVERIFY(fx::button(&f, "BitBtn2")->isVisible());
    QVERIFY(fx::button(&f, "Button1")->isHidden());
    // The interval starts on the dispatch day of 4/24, which shows that the first day is included;
    // the other three left on 2024-03-10 and fall just outside.
    fx::picker(&f, "DateTimePicker1")->setDate(QDate(2024, 3, 11));
    fx::picker(&f, "DateTimePicker2")->setDate(QDate(2024, 3, 31));
    QTest::mouseClick(fx::button(&f, "BitBtn3"), Qt::LeftButton);
    QCOMPARE(fx::columnTexts(g, QStringLiteral("sorszam")), QStringList{QStringLiteral("4/24")});
    QCOMPARE(f.frReport1GetValue(QStringLiteral("adatum")), QStringLiteral("2024-03-11"));
  }

  // Packaging: numbers only (a decimal comma becomes "."), a material needed, totals per material.
  void packaging() {
    vp::test::ProgramDir dir;
    const QString pdfDir = dir.file(QStringLiteral("pdf"));
    fx::preparePrinting(dir, pdfDir);
    vp::test::MessageLog log;
    Form57 f;
    QComboBox* material = fx::combo(&f, "ComboBox1");
    // The count and the first entry follow the shipped pick list, which preparePrinting copies
    // beside the program before the form is built. A change to that list means a change here.
    QCOMPARE(material->count(), 5);
    QCOMPARE(material->currentText(), QStringLiteral("Bélcsomagoló vödör 20 l"));
    // Fills in every input each time, because a successful recording empties the quantity while
    // the material stays chosen.
    auto record = [&](const QString& date, const QString& m, const QString& q, const QString& kg) {
      fx::picker(&f, "DateTimePicker1")->setDate(QDate::fromString(date, Qt::ISODate));
      material->setCurrentIndex(material->findText(m));
      fx::edit(&f, "Edit1")->setText(QStringLiteral("SZLA-1"));
      fx::edit(&f, "Edit2")->setText(QStringLiteral("K-1"));
      fx::edit(&f, "Edit3")->setText(q);
      fx::edit(&f, "Edit4")->setText(kg);
      QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    };
    record(QStringLiteral("2024-03-01"), QStringLiteral("Fólia"), QStringLiteral("100"), QStringLiteral("12"));
    // The blanks around 50 must be dropped and 5,5 stored as 5.5; the totals below, 150 and 17.5,
    // depend on both.
    record(QStringLiteral("2024-03-20"), QStringLiteral("Fólia"), QStringLiteral(" 50 "), QStringLiteral("5,5"));
    record(QStringLiteral("2024-03-20"), QStringLiteral("Kartondoboz"), QStringLiteral("7"), QStringLiteral("0.5"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT GROUP_CONCAT(kg ORDER BY ID) FROM csomagolo")).toString(), QStringLiteral("12,5.5,0.5"));
    QVERIFY(fx::edit(&f, "Edit3")->text().isEmpty());
    QCOMPARE(material->currentText(), QStringLiteral("Kartondoboz"));
    // One entry has a quantity that is no number, the other an empty weight. Each must give its
    // own message, and the table must still hold three rows.
    record(QStringLiteral("2024-03-20"), QStringLiteral("Fólia"), QStringLiteral("sok"), QStringLiteral("1"));
    record(QStringLiteral("2024-03-20"), QStringLiteral("Fólia"), QStringLiteral("1"), QString());
    QCOMPARE(log.count(), 2);
    QVERIFY(log.contains(QStringLiteral("számmal kell megadni")));
    QCOMPARE(fx::scalar(QStringLiteral("SELECT COUNT(*) FROM csomagolo")).toInt(), 3);

    QComboBox* printed = fx::combo(&f, "ComboBox2");
    printed->setCurrentIndex(printed->findText(QStringLiteral("Fólia")));
    fx::picker(&f, "DateTimePicker2")->setDate(QDate(2024, 3, 1));
    fx::picker(&f, "DateTimePicker3")->setDate(QDate(2024, 3, 31));
    QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
    // 100 + 50 = 150 pieces, and 12 + 5.5 = 17.5 for the weight. The Kartondoboz row lies in the
    // same interval but is another material. The purchase of 2024-03-01 counts, so the first day
    // is included.
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesm")), QStringLiteral("150"));
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszeskg")), QStringLiteral("17.5"));
    const QString pdf = fx::newestPdf(pdfDir);
    fx::keep(pdf, QStringLiteral("Form57_csomagolomegnev.pdf"));
    QVERIFY2(fx::pdfText(pdf).contains(QStringLiteral("150")), qPrintable(fx::pdfText(pdf)));
    // The full list keeps the totals of the earlier print; an empty interval gives empty totals.
    QTest::mouseClick(fx::button(&f, "Button2"), Qt::LeftButton);
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesm")), QStringLiteral("150"));
    fx::picker(&f, "DateTimePicker2")->setDate(QDate(2023, 1, 1));
    fx::picker(&f, "DateTimePicker3")->setDate(QDate(2023, 1, 31));
    QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton);
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszesm")), QString());
    // Button3 totals the material over all dates: the pickers still stand at January 2023, for
    // which Button1 has just given empty totals, and yet the sum is 17.5 again.
    QTest::mouseClick(fx::button(&f, "Button3"), Qt::LeftButton);
    QCOMPARE(f.frReport1GetValue(QStringLiteral("osszeskg")), QStringLiteral("17.5"));
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    vp::test::screenshot(&f, QStringLiteral("Form57"));
  }

  // The lists corrected in place (the dispatch list, the purchases): Enter writes the one row edited,
  // of two identical ones; numbers and dates take what recording takes; the serial stays as issued.
  void gridCorrections_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: refused, the row keeps its value
    // Typed with a leading blank and a comma, stored as 12.5, the same treatment as on the
    // recording side.
    QTest::newRow("quantity, decimal comma") << "Form44" << "db" << " 12,5" << "12.5";
    QTest::newRow("quantity not a number") << "Form44" << "db" << "sok" << "";
    QTest::newRow("use-by not a day") << "Form44" << "fogyaszthato" << "2025-02-30" << "";
    QTest::newRow("use-by") << "Form44" << "fogyaszthato" << "2025-02-28" << "2025-02-28";
    QTest::newRow("serial") << "Form44" << "sorszam" << "9/24" << "";
    QTest::newRow("weight, decimal comma") << "Form57" << "kg" << "6,5" << "6.5";
    QTest::newRow("pieces not a number") << "Form57" << "mennyiseg" << "sok" << "";
    QTest::newRow("invoice") << "Form57" << "szamlaszam" << "SZ-2" << "SZ-2";
  }
  void gridCorrections() {
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const bool dispatchList = screen == u"Form44";
    const QString table = dispatchList ? QStringLiteral("belsorsz") : QStringLiteral("csomagolo");
    if (dispatchList) {
      // Two rows alike in everything but their ID. A correction that looked its row up by the
      // column values would change both.
      for (int i = 0; i < 2; ++i)
        fx::addContainer(QStringLiteral("1/24"), QStringLiteral("gyomor"), QStringLiteral("2024-03-01"), {}, QStringLiteral("10"));
    } else {
      vp::test::sql(QStringLiteral("INSERT INTO csomagolo (datum,szamlaszam,megnev,mennyiseg,kg,kod) VALUES "
                                   "('2024-03-01','SZ-1','Fólia','100','12','K-1'), ('2024-03-01','SZ-1','Fólia','100','12','K-1')"));
    }
    // Column and table names cannot be bound as parameters, so they are put into the text; they
    // come only from the data rows above and the choice of screen. The ID is bound.
    auto value = [&](qint64 id) {
      return fx::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :p").arg(field, table), {{QStringLiteral("p"), id}})
          .toString();
    };
    vp::test::ProgramDir dir;
    fx::preparePrinting(dir, dir.file(QStringLiteral("pdf")));
    vp::test::MessageLog log;
    // The two new expressions have unrelated pointer types, so one is cast to the common base to
    // give the conditional a single type. The form is declared after the folder and the log and is
    // destroyed before them.
    std::unique_ptr<QDialog> f(dispatchList ? static_cast<QDialog*>(new Form44) : new Form57);
    auto* g = qobject_cast<vp::EditableGrid*>(fx::grid(f.get(), dispatchList ? "DBGrid2" : "DBGrid1"));
    QVERIFY(g);
    QCOMPARE(g->rowCount(), 2);
    QVERIFY(g->isColumnHidden(fx::column(g, QStringLiteral("ID"))));
    // The keys are taken before the edit, so the checks afterwards read the database by ID and do
    // not depend on how the grid then shows its rows.
    const qint64 edited = g->rowId(0), twin = g->rowId(1);
    const QString before = value(edited);
    QCOMPARE(value(twin), before);
    const bool typedIn = fx::typeIntoCell(g, 0, field, typed);
    if (stored.isEmpty()) {
      // A refusal may take either of two forms: the cell opens no editor, or the text is typed and
      // a message follows. The macro keeps retrying, since the message may come only after further
      // events are processed.
      QTRY_VERIFY(!typedIn || log.contains(QStringLiteral("nem fogadható el")));
      QCOMPARE(value(edited), before);
    } else {
      QVERIFY(typedIn);
      QTRY_COMPARE(value(edited), stored);
      QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    }
    // Holds for accepted and refused corrections alike: the second, identical row is not touched.
    QCOMPARE(value(twin), before);
  }

  // The totals statements run on a server that enforces full grouping.
  void strictGrouping() {
    fx::addContainer(QStringLiteral("1/24"), QStringLiteral("vékonybél"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-10"),
                     QStringLiteral("10"), QStringLiteral("KOVA"));
    fx::addContainer(QStringLiteral("2/24"), QStringLiteral("gyomor"), QStringLiteral("2024-03-01"), {}, QStringLiteral("4"));
    vp::test::sql(QStringLiteral("INSERT INTO csomagolo (datum,megnev,mennyiseg,kg) VALUES ('2024-03-01','Fólia','100','12'),"
                                 "('2024-03-02','Fólia','50','6')"));
    vp::test::ProgramDir dir;
    fx::preparePrinting(dir, dir.file(QStringLiteral("pdf")));
    // In this mode the server rejects a SELECT with a column that is neither grouped, nor
    // aggregated, nor determined by the grouped ones. It applies to this connection only and must
    // be set before a form runs its queries.
    vp::test::sql(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')"));
    vp::test::MessageLog log;
    {
      Form44 f;
      // Only 2/24 is in stock, with 4; 1/24 has been dispatched.
      QCOMPARE(fx::columnTexts(fx::grid(&f, "DBGrid3"), QStringLiteral("osszesdb")), QStringList{QStringLiteral("4")});
    }
    Form55 lists;
    lists.show();
    fx::picker(&lists, "DateTimePicker3")->setDate(QDate(2024, 3, 1));
    fx::picker(&lists, "DateTimePicker4")->setDate(QDate(2024, 3, 31));
    setCustomer(&lists, "DBLookupComboBox2", QStringLiteral("KOVA"));
    QTest::mouseClick(fx::button(&lists, "BitBtn5"), Qt::LeftButton);
    QCOMPARE(lists.frReport1GetValue(QStringLiteral("ossz")), QStringLiteral("10"));
    Form57 pack;
    QComboBox* printed = fx::combo(&pack, "ComboBox2");
    printed->setCurrentIndex(printed->findText(QStringLiteral("Fólia")));
    // No interval is set here, since Button3 does not use one: 100 + 50 = 150 and 12 + 6 = 18.
    QTest::mouseClick(fx::button(&pack, "Button3"), Qt::LeftButton);
    QCOMPARE(pack.frReport1GetValue(QStringLiteral("osszesm")), QStringLiteral("150"));
    QCOMPARE(pack.frReport1GetValue(QStringLiteral("osszeskg")), QStringLiteral("18"));
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    // The mode belongs to the session and would stay in force for whatever runs on the connection
    // next.
    vp::test::sql(QStringLiteral("SET SESSION sql_mode = REPLACE(@@sql_mode, 'ONLY_FULL_GROUP_BY', '')"));
  }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in the
// order of their declaration. The moc file is included after it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestCasingClosing)
#include "test_casing_closing.moc"
