// The one-page layouts: their texts and filled fields in the PDF, the optional parts, the copies count,
// the printer-less case and the container label's QR code.
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "app/screens.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "printing/layouts.h"
#include "printing/preview.h"
#include "printing/printer.h"
#include "printkit.h"
#include "support/testsupport.h"

using namespace vp;
using namespace vp::print;

namespace {

// Turns a run of whitespace, line breaks included, into one blank, so that a phrase which
// pdftotext pads into columns or wraps onto a second line still matches an expected text written
// on one line.
QString squeeze(QString s) { return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed(); }

// The form is one shared instance, so what an earlier row set is still there. Visibility is
// therefore set in both directions on each call, not only switched on. `foreign` changes the
// serial's label as well as its value, and hides the label and value of the Orvosi pair.
void fillForm11(bool bervagas, bool foreign) {
  Form11& f = Form11::instance();
  f.setFieldVisible(Form11::Bervagas, bervagas);
  f.setField(Form11::Leiras, QStringLiteral("fehér hús, vegyes ivar"));
  f.setField(Form11::Kod, QStringLiteral("4711"));
  f.setField(Form11::Nev, QStringLiteral("Kovács Sertéstelep Kft."));
  f.setField(Form11::Cim, QStringLiteral("Mezőkövesd"));
  f.setField(Form11::Integrator, QStringLiteral("Agro-Int Zrt."));
  f.setField(Form11::SorszamFelirat, foreign ? QStringLiteral("INTRA.EU.") : QStringLiteral("Sorszám:"));
  f.setField(Form11::Sorszam, foreign ? QStringLiteral("SK-2026-0042") : QStringLiteral("AB123456"));
  f.setFieldVisible(Form11::OrvosiFelirat, !foreign);
  f.setFieldVisible(Form11::Orvosi, !foreign);
  // Filled even when the field was just hidden. The foreign row of pages() then shows that a
  // hidden field stays off the paper although it holds a value.
  f.setField(Form11::Orvosi, QStringLiteral("OI-778899"));
  f.setField(Form11::Erkezes, QStringLiteral("2026.12.16. nap"));
  f.setField(Form11::Ora, QStringLiteral("7 óra"));
  f.setField(Form11::Darab, QStringLiteral("84"));
  f.setField(Form11::Box, QStringLiteral("3 1 3"));
  f.setField(Form11::Rendszam, QStringLiteral("ABC-123 / XYZ-987"));
}

// Month and day are given without leading zeros, as the expected "1 (hónap) 5 (nap)" needs. The
// restricted flag is passed on with false too, because the same form instance serves the
// restricted and the plain row.
void fillForm6(bool restricted) {
  Form6& f = Form6::instance();
  f.setField(Form6::Datum, QStringLiteral("2026.12.16."));
  f.setField(Form6::Megnevezes, QStringLiteral("sertés szőr"));
  f.setField(Form6::Kategoria, QStringLiteral("2"));
  f.setField(Form6::Pont, QStringLiteral("b)"));
  f.setField(Form6::Allatfaj, QStringLiteral("sertés"));
  f.setField(Form6::Mennyiseg, QStringLiteral("1750 kg"));
  f.setField(Form6::AtadoNev, QStringLiteral("Mirtavo Kft."));
  f.setField(Form6::AtadoCim, QStringLiteral("3994 Tornavés, Vágóhíd utca 1."));
  f.setField(Form6::Tenyeszetkod, QStringLiteral("4731902"));
  f.setField(Form6::Szallito, QStringLiteral("ATEV Fehérjefeldolgozó Zrt., 1097 Budapest, Illatos út 23."));
  f.setField(Form6::SzallitoNyilv, QStringLiteral("HU 58 ABP 0001"));
  f.setField(Form6::Rendszam, QStringLiteral("KLM-456"));
  f.setField(Form6::Atvevo, QStringLiteral("ATEV Zrt. Solti Üzem, 6320 Solt"));
  f.setField(Form6::AtvevoNyilv, QStringLiteral("HU 03 ABP 0002"));
  f.setField(Form6::Ev, QStringLiteral("2026"));
  f.setField(Form6::Honap, QStringLiteral("1"));
  f.setField(Form6::Nap, QStringLiteral("5"));
  f.setRestricted(restricted);
}

// The three weights are independent texts that agree with each other: 14500 kg in, 1750 kg loaded,
// 16250 kg out. Nothing here adds them up, so a change to one has to be carried to the others by
// hand and to the weighbridge row of pages_data().
void fillForm38() {
  Form38& f = Form38::instance();
  f.setField(Form38::Cegnev, QStringLiteral("Mirtavo Kft."));
  f.setField(Form38::Cim, QStringLiteral("3994 Tornavés, Vágóhíd utca 1."));
  f.setField(Form38::Tenyeszetkod, QStringLiteral("4731902"));
  f.setField(Form38::SzallitoCim, QStringLiteral("ATEV Zrt., Budapest"));
  f.setField(Form38::SzallitoNyilv, QStringLiteral("HU 58 ABP 0001"));
  f.setField(Form38::AtvevoCim, QStringLiteral("ATEV Zrt. Solti Üzem"));
  f.setField(Form38::AtvevoNyilv, QStringLiteral("HU 03 ABP 0002"));
  f.setField(Form38::Rendszam, QStringLiteral("KLM-456"));
  f.setField(Form38::Bejovo, QStringLiteral("14500 kg"));
  f.setField(Form38::Mennyiseg, QStringLiteral("1750 kg"));
  f.setField(Form38::Kimeno, QStringLiteral("16250 kg"));
  f.setField(Form38::Ev, QStringLiteral("2026"));
  f.setField(Form38::Honap, QStringLiteral("12"));
  f.setField(Form38::Nap, QStringLiteral("16"));
}

// The certificate repeats the plates and the licence number in several fields, so the names come
// from the form's own lists. `date` may be sixteen blanks, which stands for an undated
// certificate.
void fillForm13(const QString& date) {
  Form13& f = Form13::instance();
  for (const QString& n : Form13::platesFields()) f.setField(n, QStringLiteral("ABC-123 / XYZ-987"));
  for (const QString& n : Form13::licenceFields()) f.setField(n, QStringLiteral("EN-5566"));
  f.setField(Form13::Datum, date);
}

// Nine lines joined by CR LF, with none after the last. labelQrDecodes() compares the decoded
// payload with this text as a whole, so the separators count as much as the words. The words are
// plain ASCII, which keeps the read-back independent of a character encoding.
QString qrText() {
  return QStringList{QStringLiteral("Mirtavo Kft"), QStringLiteral("Kod: B-0042"), QStringLiteral("Tartalom: vekonybel"),
                     QStringLiteral("Tarolo: hordo"), QStringLiteral("Megkezdes datuma: 2026-11-02"),
                     QStringLiteral("Lezaras datuma: 2026-12-16"), QStringLiteral("Fogyaszthato: 2027-12-16"),
                     QStringLiteral("Vagasi napok: 2026-11-02, 2026-11-03, 2026-11-05"),
                     QStringLiteral("Mennyiseg (koteg/darab): 12")}
      .join(QStringLiteral("\r\n"));
}

// Besides setting fields this writes a file: the QR bitmap goes to the program folder and is
// loaded from there into the label. The caller needs a writable program folder, here the one of
// `dir_`.
void fillForm45() {
  Form45& f = Form45::instance();
  f.setField(Form45::Tartalom, QStringLiteral("vékonybél"));
  f.setField(Form45::Kezdes, QStringLiteral("2026-11-02"));
  f.setField(Form45::Lezaras, QStringLiteral("2026-12-16"));
  f.setField(Form45::Eltarthato, QStringLiteral("2027-12-16"));
  f.setField(Form45::Napok, QStringLiteral("2026-11-02, 2026-11-03, 2026-11-05"));
  f.setField(Form45::Sorszam, QStringLiteral("B-0042"));
  f.setField(Form45::Mennyiseg, QStringLiteral("12"));
  // The bitmap must be written before loadPicture() reads it. Both use the same name, so a new
  // call replaces the picture of the call before.
  saveQrBitmap(qrText(), programFile(QStringLiteral("QRcode.bmp")));
  f.loadPicture(programFile(QStringLiteral("QRcode.bmp")));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. They share the form instances,
// the settings and one program folder, so a test fills its form before rendering it, and a test
// that changes site.ini has to put it back for those that follow.
class TestLayouts : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    registerPrintingScreens();
    // pdf_dir sends prints to PDF files instead of a printer, which copiesGoBackToOne() relies on.
    // The address is the one expected at the end of the "tag contract" row, and fillForm11() does
    // not set it.
    dir_.write(QStringLiteral("site.ini"), "[print]\npdf_dir=pdf\n[site]\naddress=3994 Tornavés, Vágóhíd utca 1.\n");
    // The reload comes after the write, so that the settings in force are those of the file just
    // made.
    Settings::current().reload();
  }
  // Qt Test calls this before each test function and again before each data row, so message counts
  // start from zero in every one of them.
  void init() { log_.clear(); }

  // No filled field is cut or runs into its neighbour: each layout filled as usual, then its value
  // fields with the longest values their database columns allow (names and places in words, serials,
  // codes and plates unbroken); every value is found whole in the PDF, no two words of a line overlap.
  void longestValuesWhole_data() {
    // The layout travels as a name rather than a pointer; longestValuesWhole() maps it to the fill
    // function and the form instance.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("fields");  // "field=kind:length", kind w (words), u (unbroken), n (number)
    QTest::newRow("Form11 reception tag")
        << "Form11"
        << QStringList{QString::fromLatin1(Form11::Kod) + "=u:20",       QString::fromLatin1(Form11::Nev) + "=w:150",
                       QString::fromLatin1(Form11::Cim) + "=w:150",      QString::fromLatin1(Form11::Integrator) + "=w:150",
                       QString::fromLatin1(Form11::Sorszam) + "=u:60",   QString::fromLatin1(Form11::Orvosi) + "=u:20",
                       QString::fromLatin1(Form11::Box) + "=w:60",       QString::fromLatin1(Form11::Rendszam) + "=u:63",
                       QString::fromLatin1(Form11::Darab) + "=n:10",     QString::fromLatin1(Form11::Leiras) + "=w:60"};
    // The specs are built from the form's own field lists, so a plates or licence field added to
    // those lists is tested without a change here.
    QStringList plates;
    for (const QString& f : Form13::platesFields()) plates << f + "=u:63";
    for (const QString& f : Form13::licenceFields()) plates << f + "=u:30";
    QTest::newRow("Form13 washing certificate") << "Form13" << plates;
    QTest::newRow("Form45 container label")
        << "Form45"
        << QStringList{QString::fromLatin1(Form45::Tartalom) + "=w:150", QString::fromLatin1(Form45::Sorszam) + "=u:20",
                       QString::fromLatin1(Form45::Mennyiseg) + "=n:20"};
    QTest::newRow("Form6 commercial document")
        << "Form6"
        << QStringList{QString::fromLatin1(Form6::AtadoNev) + "=w:150",     QString::fromLatin1(Form6::AtadoCim) + "=w:150",
                       QString::fromLatin1(Form6::Tenyeszetkod) + "=u:30",  QString::fromLatin1(Form6::Szallito) + "=w:150",
                       QString::fromLatin1(Form6::SzallitoNyilv) + "=u:30", QString::fromLatin1(Form6::Rendszam) + "=u:30",
                       QString::fromLatin1(Form6::Atvevo) + "=w:150",       QString::fromLatin1(Form6::AtvevoNyilv) + "=u:30"};
    QTest::newRow("Form38 weighbridge ticket")
        << "Form38"
        << QStringList{QString::fromLatin1(Form38::Cegnev) + "=w:150",      QString::fromLatin1(Form38::Cim) + "=w:150",
                       QString::fromLatin1(Form38::Tenyeszetkod) + "=u:30", QString::fromLatin1(Form38::SzallitoCim) + "=w:150",
                       QString::fromLatin1(Form38::SzallitoNyilv) + "=u:30", QString::fromLatin1(Form38::AtvevoCim) + "=w:150",
                       QString::fromLatin1(Form38::AtvevoNyilv) + "=u:30",  QString::fromLatin1(Form38::Rendszam) + "=u:30"};
  }
  // The form is first filled with ordinary values, then the fields named in the row are
  // overwritten with generated ones of the given length, and the page is rendered and read back.
  // Fields not named keep their ordinary text, so the long values are tried beside realistic
  // neighbours.
  void longestValuesWhole() {
    QFETCH(QString, layout);
    QFETCH(QStringList, fields);
    Layout* l = nullptr;
    // The comma operator keeps the filling and the assignment in one statement, so both depend on
    // the `if`. Split at the comma without braces, the assignment would run for any layout.
    if (layout == u"Form11") fillForm11(false, true), l = &Form11::instance();
    if (layout == u"Form13") fillForm13(QStringLiteral("2026.12.16.")), l = &Form13::instance();
    if (layout == u"Form45") fillForm45(), l = &Form45::instance();
    if (layout == u"Form6") fillForm6(false), l = &Form6::instance();
    if (layout == u"Form38") fillForm38(), l = &Form38::instance();
    // A layout name that matches none of the lines above leaves the pointer null; the row then
    // stops here instead of crashing below.
    QVERIFY(l);
    static const QStringList words{"Kovácsné", "Szabó-Hegedűs", "Mezőkövesd", "Tenyésztő", "Szövetkezet",
                                   "Hajdúszoboszló", "Kft."};
    QStringList values;
    // A spec such as "X=w:150" is cut at the first "=" into the name X and "w:150", whose first
    // letter is the kind and whose part after ":" is the length 150. Field names must therefore
    // hold neither "=" nor ":". Kind n counts upwards: length 10 gives "1234567890".
    for (const QString& spec : fields) {
      const QString name = spec.section(u'=', 0, 0);
      const QChar kind = spec.section(u'=', 1).at(0);
      const int n = spec.section(u':', 1).toInt();
      QString v;
      if (kind == u'w') {
        // Repeats the seven words with single blanks until the text is at least n long. For n = 60
        // the first five words make 55 characters and the sixth takes it to 70, so the cut below
        // leaves "Hajd" as the last piece.
        for (int i = 0; v.size() < n; ++i) v += (v.isEmpty() ? QString() : QStringLiteral(" ")) + words[i % words.size()];
        // The cut may fall just after a blank. Trimming then makes the value one character shorter
        // than n, but leaves no trailing blank.
        v = v.left(n).trimmed();
      } else if (kind == u'n') {
        while (v.size() < n) v += QString::number((v.size() + 1) % 10);
      } else {
        // The start is 16 characters long, and each digit added is the current length modulo 10.
        // For n = 20 that adds 6, 7, 8, 9 and gives "INTRA.EU.90458286789", with no blank where a
        // line could break.
        v = QStringLiteral("INTRA.EU.9045828");
        while (v.size() < n) v += QString::number(v.size() % 10);
        // Matters only for a length below the 16 characters of the start; longer values already
        // have exactly n characters after the loop.
        v = v.left(n);
      }
      l->setField(name, v);
      values << v;
    }
    const QString pdf = dir_.file(QStringLiteral("longest-%1.pdf").arg(layout));
    VP_TRY(l->renderPdf(pdf));
    // Taken before the checks, since a failing QVERIFY2 leaves the function and the picture is
    // most useful for a layout that fails.
    test::pdfScreenshot(pdf, QStringLiteral("longest_") + layout);
    const QString text = test::pdfTextJoined(pdf);
    // The loop takes a copy because remove() edits the string in place. Blanks have to go from the
    // value as they are gone from the joined PDF text; otherwise a value wrapped inside its box
    // would not be found.
    for (QString v : values) {
      const QString want = v.remove(QRegularExpression(QStringLiteral("\\s+")));
      QVERIFY2(text.contains(want), qPrintable(QStringLiteral("%1 not found whole").arg(v)));
    }
    // The text search cannot see where words stand: a value printed over its neighbour may still
    // be found whole. This check looks at the positions on the page instead.
    const QString overlap = test::pdfOverlap(pdf);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
  }

  // Looks the forms up by name, as a caller without the class would, and compares objectName() so
  // that a name registered for the wrong form is noticed. The last check finds a label by its
  // object name, so renaming that label breaks it.
  void registeredLongLived() {
    for (const char* f : {"Form6", "Form11", "Form13", "Form38", "Form45"}) {
      QVERIFY(hasLongLived(QString::fromLatin1(f)));
      QCOMPARE(longLived(QString::fromLatin1(f))->objectName(), QString::fromLatin1(f));
    }
    QVERIFY(Form13::instance().findChild<QLabel*>(QStringLiteral("RLLabel17")));
  }

  // Qt Test builds the whole table before it runs the first row. The rows therefore hold a
  // function that fills the form, not a filled form: two rows for the same instance would
  // otherwise both print the values of the later one. `shot` names the PDF as well as the
  // screenshot, so it must differ from row to row.
  void pages_data() {
    QTest::addColumn<std::function<Layout&()>>("fill");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("shot");
    // The lambda states its return type because a plain `return` would deduce a Layout by value
    // and not a reference to the shared form. The explicit std::function gives the cell the exact
    // type of its column, which QTest requires.
    QTest::newRow("tag contract") << std::function<Layout&()>([]() -> Layout& { fillForm11(true, false); return Form11::instance(); })
        << QStringList{"Élőállat átvételi BÁRCA", "BÉRVÁGÁS", "Állat faja: SERTÉS", "Állatok leírása: fehér hús, vegyes ivar",
                       "Beszállító adatok", "Beszállító kódja: 4711", "Beszállító neve: Kovács Sertéstelep Kft.",
                       "Beszállító címe: Mezőkövesd", "Integrátor: Agro-Int Zrt.", "Szállítmány adatok",
                       "Sorszám: AB123456", "Orvosi igazolás: OI-778899", "Érkezés ideje: 2026.12.16. nap 7 óra",
                       "Darabszám: 84", "Box-szám: 3 1 3", "Rendszám: ABC-123 / XYZ-987",
                       "Átlagos testf. hőfok: ........... °C",
                       "I. sz. vizsgálat ideje: ......................................",
                       "Vizsgálat eredménye: ....................................", "Vizsgáló aláírása",
                       "Vizsgálat száma:", "Vizsgálat ideje", "Eredménye:", "Élő db:", "Ebből levágott db:", "Aláírás:",
                       "II. számú", "VII. számú", "Mirtavo Kft. – 3994 Tornavés, Vágóhíd utca 1."}
        << QStringList{"INTRA.EU."} << "layout_Form11_bervagas";
    // "Sorszám:" must be gone because the same label field now reads "INTRA.EU.". The OI-778899
    // was set all the same, so its absence comes from hiding the field.
    QTest::newRow("tag foreign") << std::function<Layout&()>([]() -> Layout& { fillForm11(false, true); return Form11::instance(); })
        << QStringList{"Élőállat átvételi BÁRCA", "INTRA.EU. SK-2026-0042", "Darabszám: 84"}
        << QStringList{"BÉRVÁGÁS", "Orvosi igazolás:", "OI-778899", "Sorszám:"} << "layout_Form11_foreign";
    // The expected texts are compared letter for letter apart from whitespace, so a change of
    // wording in the layout has to be repeated here. Labels and values stand in one string, which
    // also catches a value printed beside the wrong label.
    QTest::newRow("commercial restricted") << std::function<Layout&()>([]() -> Layout& { fillForm6(true); return Form6::instance(); })
        << QStringList{"3. melléklet a 45/2012. (V.8.) VM rendelethez",
                       "Kereskedelmi okmány állati melléktermékek és származtatott termékek",
                       "Magyarországon belül történő szállításhoz", "Iktatási szám: ....",
                       "1. Az elszállítás időpontja: 2026.12.16.", "2. A melléktermék megnevezése: sertés szőr",
                       "3. A melléktermék besorolása: 2 kategória, az 1069/2009/EK európai parlamenti és tanácsi",
                       "rendelet 10. cikke b) pontja szerint.", "4. Állatfaj: sertés",
                       "4.1. Elhullott állatok esetén azok száma: ....",
                       "4.2. Szarvasmarha, juh vagy kecske hulla esetén ENAR szám(ok): ....",
                       "5. A melléktermék mennyisége térfogatban, tömegben vagy csomagok számában: 1750 kg",
                       "6. A melléktermék származási helye, átadó (állattartó) neve, címe: Mirtavo Kft.",
                       "3994 Tornavés, Vágóhíd utca 1.",
                       "6.1. Átadó nyilvántartási száma vagy ENAR tenyészetkódja: 4731902",
                       "7. A szállító neve, címe: ATEV Fehérjefeldolgozó Zrt.", "7.1. Szállító nyilvántartási száma: HU 58 ABP 0001",
                       "7.2. A szállító jármű rendszáma: KLM-456", "8. Átvevő (címzett) neve, címe: ATEV Zrt. Solti Üzem, 6320 Solt",
                       "8.1. Az átvevő nyilvántartási száma: HU 03 ABP 0002", "9. Származtatott termék esetén:",
                       "A feldolgozás jellege és módszerei: ....", "Árukód (KN-kód): ....", "Tételszám: ....",
                       "Konténer azonosítója: ....", "Csomagolás típusa: ....", "Csomagok száma: ....",
                       "10. Az áru rendeltetési helyen történő átvételének időpontja: ....",
                       "\" az afrikai sertéspestis szempontjából II. típusú korlátozás alatt álló területről származó",
                       "mellékterméket tartalmaz! \"", "Kelt: Tornavés, 2026 (év) 1 (hónap) 5 (nap)",
                       "átadó (termelő)", "szállító", "átvevő (címzett)",
                       "Ez az okmány 3 példányban (egy eredeti és két másolat) készület, melyeket két évig meg kell őrizni.",
                       "Az eredeti példány a rendeltetési helyig kíséri a szállítmányt, a 2. példányt az átadó őrzi meg, a 3. példány a",
                       "szállítónál marad.",
                       "1. és 2. kategóriába tartozó anyagok és ezek származtatott termékei, valamint ún. feldolgozott állati fehérje esetén",
                       "az átvevő (címzett) az átadónak (termelőnek) az átvételtől számított 8 napon belül visszajuttatja az eredeti kereskedelmi",
                       "okmány másolatát, az áláírásával igazolva és feltüntetve rajta az átvétel időpontját."}
        << QStringList{} << "layout_Form6_korlatozott";
    // Follows the restricted row on the same form instance, so it also shows that
    // setRestricted(false) takes the notice away again.
    QTest::newRow("commercial plain") << std::function<Layout&()>([]() -> Layout& { fillForm6(false); return Form6::instance(); })
        << QStringList{"Kereskedelmi okmány", "2. A melléktermék megnevezése: sertés szőr"}
        << QStringList{"afrikai sertéspestis", "mellékterméket tartalmaz!"} << "layout_Form6";
    // "Cím:" and "Nyilvántartási szám:" occur in more than one block, so they are expected
    // together with their values. The dots after year, month and day are not in the values of
    // fillForm38(), which sets "2026", "12" and "16".
    QTest::newRow("weighbridge") << std::function<Layout&()>([]() -> Layout& { fillForm38(); return Form38::instance(); })
        << QStringList{"MÉRLEGJEGY", "Mirtavo Kft. Tornavés", "Származási hely", "Cégnév: Mirtavo Kft.",
                       "Cím: 3994 Tornavés, Vágóhíd utca 1.", "Tenyészetkód: 4731902", "Szállító adatai",
                       "Cím: ATEV Zrt., Budapest", "Nyilvántartási szám: HU 58 ABP 0001", "Átvevő adatai",
                       "Cím: ATEV Zrt. Solti Üzem", "Nyilvántartási szám: HU 03 ABP 0002", "Szállító jármű adatai",
                       "Rendszám: KLM-456", "Súlyadatok", "Bejövő súly: 14500 kg", "Felrakodott mennyiség: 1750 kg",
                       "Kimenő súly: 16250 kg", "Kelt: Tornavés, 2026. (év) 12. (hónap) 16. (nap)", "átadó", "átvevő"}
        << QStringList{} << "layout_Form38";
    // The plates and the licence number are expected in each of the four languages, so a field
    // missing from platesFields() or licenceFields() would show up as a sentence without its
    // value.
    QTest::newRow("certificate dated") << std::function<Layout&()>([]() -> Layout& { fillForm13(QStringLiteral("2026.12.16.")); return Form13::instance(); })
        << QStringList{"Mirtavo Kft. Gépjármű fertőtlenítési Igazolás", "Fertőtlenítés igazolása",
                       "Igazolom, hogy a(z) ABC-123 / XYZ-987 forgalmi rendszámú, EN-5566 számú",
                       "állatszállítási engedéllyel rendelkező gépjármű fertőtlenítése a 87/2003. (VII. 24.) FVM rendelet előírásainak",
                       "megfelelően történt.", "Certificate of desinfection",
                       "I certify, that truck with ABC-123 / XYZ-987 registration number",
                       "and the licence for animal transport No EN-5566",
                       "was disinfected in accordance with the provisions off Hungarian Council Regulation (FVM) No.",
                       "Certificato di disinfettazione", "Certifico, che la ABC-123 / XYZ-987 num targa, EN-5566 numero di",
                       "permesso per transportare animai vivi la disinfettazione dell camion con la legge di 87/2003",
                       "Swiadectwo Dezynfekcji", "Oswiadczam, íz samochód o num. rejestr ABC-123 / XYZ-987 posiadajacy lisencje na",
                       "przewóz zwierzat zywych o. num EN-5566 zostal zdezynfekowany zgodnie z przepisami",
                       "rozporzadzenia FVM nr. 87/2003. (VII. 24.)", "A mosás elvégzését, eredményét",
                       "és a vegyszerfogyást ellenőriztem:", "A vágóhíd képviseletében", "Kelt: Tornavés, 2026.12.16.",
                       "Fertőtlenítést végző", "P.H.", "...................................................."}
        << QStringList{} << "layout_Form13";
    // The row before left 2026.12.16. in the same form, so the absent text shows that the blanks
    // replaced the old date.
    QTest::newRow("certificate undated") << std::function<Layout&()>([]() -> Layout& { fillForm13(QString(16, u' ')); return Form13::instance(); })
        << QStringList{"Kelt: Tornavés,"} << QStringList{"2026.12.16."} << "layout_Form13_datum_nelkul";
    // Covers only the printed texts of the label; the QR picture has no text for pdftotext and is
    // read back in labelQrDecodes().
    QTest::newRow("label") << std::function<Layout&()>([]() -> Layout& { fillForm45(); return Form45::instance(); })
        << QStringList{"Mirtavo Kft.", "Melléktermék feldolgozás", "Tartalom", "Kezdés dátuma", "Lezárás dátuma",
                       "Eltartható", "vékonybél", "2026-11-02", "2027-12-16", "Tartalmazza a következő vágási napok",
                       "'Tartalom' részben feltüntetett melléktermékeit!", "Dátum: 2026-11-02, 2026-11-03, 2026-11-05",
                       "Sorszám", "B-0042", "Mennyiség:", "12", "köteg/darab."}
        << QStringList{} << "layout_Form45";
  }
  // Fills the form, renders it and compares the page's text with the row's two lists. The page
  // count is checked first, so content that spills onto a second page fails even if its words are
  // all there.
  void pages() {
    QFETCH(std::function<Layout&()>, fill);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QString, shot);
    Layout* layout = nullptr;
    VP_TRY(layout = &fill());
    const QString pdf = dir_.file(shot + QStringLiteral(".pdf"));
    VP_TRY(layout->renderPdf(pdf));
    QCOMPARE(test::pdfPages(pdf), 1);
    const QString text = squeeze(test::pdfText(pdf));
    // pdftotext may drop a narrow blank between digits ("3 1 3" → "313"): the words must still stand in order.
    auto bare = [](QString s) { return s.remove(u' '); };
    // The comparison without blanks is the second try: "Box-szám: 3 1 3" and a page that reads
    // "Box-szám: 313" both become "Box-szám:313". Squeezing has already turned line breaks into
    // blanks, so removing blanks is enough. A failure prints the text looked for and then the
    // whole page.
    for (const QString& p : present)
      QVERIFY2(text.contains(squeeze(p)) || bare(text).contains(bare(p)), qPrintable(p + QStringLiteral("\n---\n") + text));
    for (const QString& a : absent) QVERIFY2(!text.contains(squeeze(a)), qPrintable(a));
    test::pdfScreenshot(pdf, shot);
  }

  // The undated certificate ends its "Kelt:" line after the town.
  void undatedCertificateLine() {
    fillForm13(QString(16, u' '));
    const QString pdf = dir_.file(QStringLiteral("undated.pdf"));
    Form13::instance().renderPdf(pdf);
    // The text is not squeezed here: the pattern below reads up to the line break, and without
    // line breaks it would capture the rest of the page.
    const QString text = test::pdfText(pdf);
    const auto m = QRegularExpression(QStringLiteral("Kelt:\\s+Tornavés,([^\\n]*)")).match(text);
    QVERIFY(m.hasMatch());
    QVERIFY2(m.captured(1).trimmed().isEmpty(), qPrintable(m.captured(1)));
    // Rendering must leave the sixteen blanks in the field as they were set.
    QCOMPARE(Form13::instance().field(Form13::Datum), QString(16, u' '));
  }

  // setField() has to throw for a name the form does not have, so that a mistyped field name is
  // noticed at once. QFAIL is reached only when it returns normally, and the message must carry
  // the name that was asked for.
  void unknownFieldIsNamed() {
    try {
      Form13::instance().setField(QStringLiteral("RLLabel99"), QStringLiteral("x"));
      QFAIL("no error");
    } catch (const Error& e) {
      QVERIFY(e.summary().contains(QStringLiteral("RLLabel99")));
    }
  }

  // Three copies print the page three times and leave the printer at one copy; the next print with 3
  // prints three again.
  void copiesGoBackToOne() {
    fillForm13(QStringLiteral("2026.12.16."));
    // The second round shows that the count is set back after a print and does not add up or
    // stick: both rounds must give three pages.
    for (int round = 0; round < 2; ++round) {
      Printer::instance().setCopies(1);
      QVERIFY(Form13::instance().printDirect(3));
      // copies() is the count for the next print and is already back at 1, while lastCopies()
      // keeps what the finished print used.
      QCOMPARE(Printer::instance().copies(), 1);
      QCOMPARE(Printer::instance().lastCopies(), 3);
      const QString pdf = Printer::instance().lastPdf();
      QVERIFY(QFileInfo::exists(pdf));
      // The certificate is one page long, so three copies make 1 × 3 = 3 pages in the one file.
      QCOMPARE(test::pdfPages(pdf), 3);
    }
    QCOMPARE(log_.count(), 0);
  }

  // Without the PDF folder and without a printer: a clear message, no file, copies back to 1.
  void noPrinter() {
    // With a default printer the call below would put real pages on it. The skip comes before
    // site.ini is touched, so there is nothing to restore.
    if (!Printer::defaultPrinterName().isEmpty()) QSKIP("this machine has a default printer");
    // An empty site.ini takes away pdf_dir, and with it the way of printing that needs no printer.
    dir_.write(QStringLiteral("site.ini"), "");
    Settings::current().reload();
    // The folder may hold files from earlier tests, so the number is compared before and after. A
    // folder that does not exist yet lists as empty and counts as 0.
    const int before = int(QDir(dir_.file(QStringLiteral("pdf"))).entryList(QDir::Files).size());
    fillForm38();
    QVERIFY(!Form38::instance().printDirect(2));
    // The two copies asked for must not wait for the next print, even though this one failed.
    QCOMPARE(Printer::instance().copies(), 1);
    QCOMPARE(log_.errors(), 1);
    QVERIFY2(log_.contains(QStringLiteral("Nincs beállítva alapértelmezett nyomtató")), qPrintable(log_.texts()));
    QCOMPARE(int(QDir(dir_.file(QStringLiteral("pdf"))).entryList(QDir::Files).size()), before);
    // Puts back the same content as initTestCase(), followed by a reload, because labelPreview()
    // further down needs the PDF folder. The two texts have to be kept alike.
    dir_.write(QStringLiteral("site.ini"), "[print]\npdf_dir=pdf\n[site]\naddress=3994 Tornavés, Vágóhíd utca 1.\n");
    Settings::current().reload();
  }

  // The label's QR code, saved as QRcode.bmp and loaded back into the label, reads back as the nine lines.
  void labelQrDecodes() {
    VP_TRY(fillForm45());
    QVERIFY(QFileInfo::exists(dir_.file(QStringLiteral("QRcode.bmp"))));
    // The bitmap is decoded on its own first. If this passes and the check on the page fails, the
    // code itself is good and the fault lies in how the label prints it.
    QCOMPARE(test::decodeQr(dir_.file(QStringLiteral("QRcode.bmp"))), QStringList{qrText()});
    const QString pdf = dir_.file(QStringLiteral("label.pdf"));
    Form45::instance().renderPdf(pdf);
    // The page is turned into an image at 150 dpi and saved, because the decoder reads a file.
    // This tests the code at the size it has on the label, after scaling and rendering.
    const QImage page = test::pdfImage(pdf, 150);
    QVERIFY(!page.isNull());
    const QString png = dir_.file(QStringLiteral("label.png"));
    QVERIFY(page.save(png));
    const QStringList decoded = test::decodeQr(png);
    QCOMPARE(decoded, QStringList{qrText()});
    // Eight separators make nine parts. The comparison above only shows that the payload equals
    // qrText(); this one fixes the number of lines in qrText() itself.
    QCOMPARE(decoded.value(0).split(QStringLiteral("\r\n")).size(), 9);
  }

  // The label's preview (full screen) where no one can see it goes to the PDF folder.
  void labelPreview() {
    VP_TRY(fillForm45());
    QVERIFY(Form45::instance().preview());
    // B-0042 is the serial set by fillForm45(), so finding it shows that the preview was made from
    // the label's current fields.
    QVERIFY(test::pdfText(lastPreviewPdf()).contains(QStringLiteral("B-0042")));
  }

 private:
  // One folder for the whole run: files written by one test are still there for the next, which is
  // why the PDFs have names of their own.
  test::ProgramDir dir_;
  test::MessageLog log_;
};

// The forms hold QLabel children, so the tests need the QApplication that QTEST_MAIN sets up when
// Qt Widgets is in use.
QTEST_MAIN(TestLayouts)
#include "test_layouts.moc"
