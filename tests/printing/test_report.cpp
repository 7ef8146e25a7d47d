// The report engine: templates rendered to PDF and read back, the failures a screen may meet, the
// expression language, groups and totals, the preview window.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QSet>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QProcess>
#include <QtTest>

#include "app/settings.h"
#include "db/dataset.h"
#include "printing/engine.h"
#include "printing/expr.h"
#include "printing/paintkit.h"
#include "printing/lrf.h"
#include "printing/preview.h"
#include "printing/printer.h"
#include "printing/report.h"
#include "printkit.h"
#include "support/testsupport.h"

using namespace vp;
using namespace vp::print;

namespace {

// A context with a few names and one row of fields, for the expression table.
class TableContext : public expr::Context {
 public:
  // Variables as a template sees them: osszesen comes as text, PAGE# as a number. Another name
  // answers an invalid QVariant, which has to print as nothing, so "[nincs]!" gives "!".
  QVariant name(const QString& n) override {
    if (n == u"osszesen") return QStringLiteral("60");
    if (n == u"PAGE#") return 3;
    return QVariant();
  }
  // The dataset name is ignored, so frDBDataSet1 and ZQuery10 both reach the same row. "SUM(db)"
  // is here a column's name, as a query without an alias produces it, and does not go through
  // aggregate(). A field that is not in the list throws, unlike an unknown variable, which stays
  // blank.
  QVariant field(const QString&, const QString& f) override {
    if (f == u"db") return 25;
    if (f == u"tenyeszet") return QStringLiteral("Kovács Béla");
    if (f == u"SUM(db)") return 7.5;
    throw Error(QStringLiteral("nincs mező: ") + f);
  }
  // Fixed answers that do not look at the argument: the table checks only that the call arrives
  // here under the right function name, 100 for SUM and 4 for COUNT.
  QVariant aggregate(const QString& fn, const expr::NodeP&) override { return fn == u"COUNT" ? 4 : 100; }
  void warn(const QString&) override {}
};

// Puts a memo text together from the segments parseText cuts it into. A segment is plain text, a
// parsed expression, or a source with no expression behind it, which is looked up as a variable
// name; the results are joined in the order of the text.
QString evalText(const QString& text) {
  TableContext ctx;
  QString out;
  for (const expr::Segment& s : expr::parseText(text)) {
    // Both tests are needed: a segment without an expression may still carry a source, and that
    // one has to be looked up as a name and not copied as a literal.
    if (!s.expr && s.source.isEmpty()) {
      out += s.literal;
      continue;
    }
    // "[valami nev]" goes the second way: the blank keeps it from being an expression, so the
    // whole of it is asked for as one name.
    const QVariant v = s.expr ? expr::eval(*s.expr, ctx) : ctx.name(s.source);
    // The format belongs to the segment, so two brackets in one text can each have their own, as
    // in "[1234567.891 #N0.00] [-0.04 #N0.0]".
    out += s.format.isEmpty() ? expr::toText(v) : expr::formatValue(v, s.format);
  }
  return out;
}

// A small template of our own: title with a variable, a group per day with its sum, a page footer.
QByteArray groupTemplate() {
  // The number is filled in first and the body last, so a "%" sign with a digit inside the body is
  // not taken for a place marker.
  auto obj = [](int i, const QString& body) -> QString { return QStringLiteral("<Object%1>%2</Object%1>").arg(i).arg(body); };
  auto size = [](int l, int t, int w, int h) -> QString {
    return QStringLiteral("<Size><Left Value=\"%1\"/><Top Value=\"%2\"/><Width Value=\"%3\"/><Height Value=\"%4\"/></Size>")
        .arg(l).arg(t).arg(w).arg(h);
  };
  // A band spans the full 752 units and differs from the next by its top, height and type. What
  // only some types need, the group's condition or the name of the dataset, comes in through
  // extra.
  auto band = [&](const QString& name, const QString& type, int top, int h, const QString& extra = {}) -> QString {
    return QStringLiteral("<Name Value=\"%1\"/><ClassName Value=\"TfrBandView\"/><Typ Value=\"gtBand\"/>").arg(name) +
           size(0, top, 752, h) + QStringLiteral("<BandType Value=\"%1\"/>").arg(type) + extra;
  };
  // The text is escaped because it sits in an XML attribute and may hold quotes, as in
  // frDBDataSet1."datum". The line end is written as a character reference, since an XML reader
  // turns a raw newline in an attribute into a blank.
  auto memo = [&](const QString& name, int l, int t, int w, const QString& text) -> QString {
    return QStringLiteral("<Name Value=\"%1\"/><ClassName Value=\"TfrMemoView\"/><Typ Value=\"gtMemo\"/>").arg(name) +
           size(l, t, w, 18) + QStringLiteral("<Data><Memo Value=\"%1&#xA;\"/></Data>").arg(text.toHtmlEscaped()) +
           QStringLiteral("<Font><Name Value=\"Arial\"/><Size Value=\"10\"/></Font>");
  };
  // Memos have page coordinates, not ones relative to their band: M2 at 81 lies within the header
  // band that runs from 80 to 100. Moving a band therefore means moving its memos by the same
  // amount. The bar code object at the end is there to be skipped with a warning.
  QStringList o;
  o << band("Cim", "btReportTitle", 40, 30) << memo("M1", 40, 42, 600, "Csoportos lista [idoszak]")
    << band("Fej", "btGroupHeader", 80, 20, "<Condition Value=\"[frDBDataSet1.&quot;datum&quot;]\"/>")
    << memo("M2", 40, 81, 400, "Nap: [frDBDataSet1.\"datum\"]")
    << band("Sor", "btMasterData", 110, 20, "<DatasetStr Value=\"frDBDataSet1\"/>")
    << memo("M3", 60, 111, 300, "[LINE#]. [tenyeszet]") << memo("M4", 400, 111, 100, "[db]")
    << band("Lab", "btGroupFooter", 140, 20) << memo("M5", 60, 141, 400, "Napi összeg: [SUM([db])] db, [COUNT(Sor)] tétel")
    << band("Osszegzes", "btReportSummary", 170, 20) << memo("M6", 60, 171, 500, "Mindösszesen: [SUM([db])] db")
    << band("Lablec", "btPageFooter", 1000, 20) << memo("M7", 500, 1001, 200, "[PAGE#]/[TOTALPAGES]")
    << QStringLiteral("<Name Value=\"Kod\"/><ClassName Value=\"TfrBarCodeView\"/><Typ Value=\"gtAddIn\"/>") + size(40, 171, 50, 18);
  QString objects;
  // The tags count from 1 while the list counts from 0: the 14 entries become Object1 to Object14,
  // in agreement with the ObjectCount of 14 written below.
  for (int i = 0; i < o.size(); ++i) objects += obj(i + 1, o[i]);
  // arg() applies to the head alone, before the objects are appended, so nothing in a memo's text
  // can be mistaken for the place of the count.
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG><LazReport><Version Value=\"31\"/>"
                         "<Pages><PageCount Value=\"1\"/><Page1><Name Value=\"Page1\"/><ClassName Value=\"TfrPageReport\"/>"
                         "<PgSize Value=\"9\"/><Margins><left Value=\"36\"/><Top Value=\"36\"/><Right Value=\"36\"/>"
                         "<Bottom Value=\"36\"/></Margins><ObjectCount Value=\"%1\"/>")
              .arg(o.size()) +
          objects + QStringLiteral("</Page1></Pages></LazReport></CONFIG>"))
      .toUtf8();
}

}  // namespace

// Tests of the report engine from template to PDF, with one program folder and one message log
// shared by them. The folder is filled once and keeps the files that tests write into it, while
// the vagas table and the log start empty for each test function and each data row. Most tests
// open a Dataset, render it with a template and a function that answers variable names, then read
// the text back; the rest check the parser, the expressions, the measuring of text and the preview
// window directly.
class TestReport : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before the tests. The database comes first, then the templates are copied into the
  // program folder. The pdf folder made here is the one that printGoesToPdfFolder names in
  // site.ini.
  void initTestCase() {
    test::setUpDatabase();
    QVERIFY(test::installTemplates(dir_.path()));
    QDir().mkpath(dir_.file(QStringLiteral("pdf")));
  }
  // Qt Test calls this before each test function and also before each data row. Without it the row
  // that failures() inserts would pile up from case to case, and the exact message counts checked
  // on log_ would include those of earlier tests.
  void init() {
    test::truncate({QStringLiteral("vagas")});
    log_.clear();
  }

  // Every shipped template loads and renders with the columns of its feeding query.
  void shippedTemplatesLoad_data() {
    QTest::addColumn<QString>("file");
    // The rows are read from the folder of the source templates, so a template added there is
    // tested without a change here.
    for (const QString& f : QDir(test::sourceTemplates()).entryList({QStringLiteral("*.lrf")}, QDir::Files))
      QTest::newRow(qPrintable(f)) << f;
  }
  void shippedTemplatesLoad() {
    QFETCH(QString, file);
    const lrf::Template t = lrf::load(templatePath(file));
    QCOMPARE(t.pages.size(), 1);
    QVERIFY2(t.warnings.isEmpty(), qPrintable(t.warnings.join(u'\n')));
    // No dataset is given and each variable answers an empty string. The report must still come to
    // a single page that carries some text, and it must do so without a warning.
    auto doc = buildReport(t, {}, [](const QString&) { return QString(); });
    QCOMPARE(doc->pageCount(), 1);
    QVERIFY(!doc->pageTexts(0).isEmpty());
    QVERIFY2(doc->warnings().isEmpty(), qPrintable(doc->warnings().join(u'\n')));
  }

  // No printed value is cut at its column's edge or runs into its neighbour: every shipped template is
  // printed on a row that holds, in every column it shows, the longest value the database column allows
  // (serials and plates without a blank, names and localities in words); every value is found whole in
  // the PDF's text, and no two words of a line overlap or leave the page.
  void longestValuesWhole_data() {
    QTest::addColumn<QString>("file");
    for (const QString& f : QDir(test::sourceTemplates()).entryList({QStringLiteral("*.lrf")}, QDir::Files))
      QTest::newRow(qPrintable(f)) << f;
  }
  void longestValuesWhole() {
    QFETCH(QString, file);
    QFile tf(templatePath(file));
    QVERIFY(tf.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(tf.readAll());
    QStringList fields;
    // The pattern runs over the raw XML, where a quote may stand as itself or as &quot;, so both
    // forms are accepted on either side. From frDBDataSet1.&quot;db&quot; it captures db, and a
    // name such as SUM(db) is captured whole.
    static const QRegularExpression fieldRef(QStringLiteral("frDBDataSet1\\.(?:&quot;|\")([^\"&]+)(?:&quot;|\")"));
    for (auto m = fieldRef.globalMatch(xml); m.hasNext();) {
      const QString f = m.next().captured(1);
      // A field shown twice is taken once, because each name becomes a column alias of the SELECT
      // built below.
      if (!fields.contains(f)) fields << f;
    }
    // The column lengths of the schema, by column name (the longest where tables differ).
    QHash<QString, int> length;
    // A column name counts as numeric as soon as one table of the schema gives it a number type,
    // because the query takes the MAX of the comparison over the tables.
    QSet<QString> numeric;
    // One row per column name, over all tables of the current schema. For columns that are not
    // text the length is NULL, which toInt() reads as 0; the value function below treats that as
    // unknown.
    QSqlQuery q = Connection::zcon().run(QStringLiteral(
        "SELECT column_name, MAX(character_maximum_length), MAX(data_type IN ('int','bigint','decimal','double')) "
        "FROM information_schema.columns WHERE table_schema = DATABASE() GROUP BY column_name"));
    while (q.next()) {
      length.insert(q.value(0).toString(), q.value(1).toInt());
      if (q.value(2).toInt()) numeric.insert(q.value(0).toString());
    }
    static const QSet<QString> unbroken{"sorsz_intra", "sorszam", "rendszam", "pot", "kod", "hkod", "okod", "asp",
                                        "szallszla", "szamlaszam", "sorintra"};
    static const QSet<QString> dates{"datum", "bdatum", "kdatum", "lezarva", "fogyaszthato", "kidatum", "ldatum"};
    static const QStringList words{"Kovácsné", "Szabó-Hegedűs", "Mezőkövesd", "Tenyésztő", "Szövetkezet",
                                   "Hajdúszoboszló", "Kft."};
    // Makes the test value of a field by its name. The order of the cases matters: dates and times
    // are picked out by name first, then numbers, and what remains is filled up as text to the
    // column's length.
    const auto value = [&](const QString& f) -> QString {
      if (dates.contains(f)) return QStringLiteral("2024-12-31");
      if (f == u"ora" || f == u"erkezes" || f == u"tavozas") return QStringLiteral("23:50");
      if (f == u"honap") return QStringLiteral("2024-12");
      // The largest signed 32-bit number, ten digits wide. Sums and meter are named here on their
      // own, because a name like SUM(db) is no column of the schema and so cannot be found in
      // numeric.
      if (numeric.contains(f) || f.startsWith(u"SUM(") || f == u"meter") return QStringLiteral("2147483647");
      // The length to fill: 30 for a column that is not in the schema or has no length, otherwise
      // the column's own up to 255. A column of 20 characters gives 20, one of 65535 gives 255.
      const int n = length.value(f, 30) > 0 ? std::min(length.value(f, 30), 255) : 30;
      if (unbroken.contains(f)) {
        // A value without a blank, which gives the layout no place between words to break it. The
        // start has 16 characters and each digit added is the last digit of the length so far: for
        // n = 20 the digits 6, 7, 8 and 9 follow. For n = 8 only "INTRA.EU" is left.
        QString v = QStringLiteral("INTRA.EU.9045828");
        while (v.size() < n) v += QString::number(v.size() % 10);
        return v.left(n);
      }
      QString v;
      // Words are added until the length is reached and the last one is then cut. For n = 30 the
      // first three words make 33 characters, and the cut leaves "Kovácsné Szabó-Hegedűs Mezőköv".
      for (int i = 0; v.size() < n; ++i) v += (v.isEmpty() ? QString() : QStringLiteral(" ")) + words[i % words.size()];
      // The cut may fall just after a blank. For n = 9 it leaves "Kovácsné" and a blank, which
      // trimmed() takes off, so the value can be one shorter than the column.
      v = v.left(n).trimmed();
      return v;
    };
    QStringList select;
    QStringList shown;
    for (const QString& f : fields) {
      const QString v = value(f);
      // The values are literals of the query, so no table has to be filled. The alias stands in
      // backquotes because names such as SUM(db) are not plain identifiers. The plain quoting
      // relies on the made values having no apostrophe in them.
      select << QStringLiteral("'%1' AS `%2`").arg(v, f);
      shown << v;
    }
    Dataset ds;
    // A template that names no field gets a dummy column, since a SELECT with an empty list would
    // not open; it is still printed with one row.
    ds.setSql(select.isEmpty() ? QStringLiteral("SELECT 1 AS x") : QStringLiteral("SELECT ") + select.join(u','));
    VP_TRY(ds.open());
    const QString pdf = dir_.file(QStringLiteral("longest-") + file + QStringLiteral(".pdf"));
    // Each variable gets a value, none stays empty, so the texts around the fields are also filled
    // when the overlap is measured.
    const auto vars = [](const QString& n) -> QString {
      if (n == u"idoszak" || n == u"datum" || n == u"ev" || n == u"evnap" || n == u"honap") return QStringLiteral("2024-12");
      if (n == u"bdatum" || n == u"vdatum" || n == u"kdatum" || n == u"adatum" || n == u"bdatum1") return QStringLiteral("2024-12-31");
      return QStringLiteral("1234567");
    };
    QVERIFY2(renderReportToPdf(file, &ds, vars, pdf), qPrintable(log_.texts()));
    test::pdfScreenshot(pdf, QStringLiteral("longest_") + QFileInfo(file).completeBaseName());
    // Every value whole (a value broken over lines of its own box is whole once the line breaks go).
    const QString text = test::pdfTextJoined(pdf);
    if (!file.startsWith(u"ukobzas"))  // the form to fill in by hand prints no rows
      for (QString v : shown) {
        // The loop works on a copy and remove() changes that copy, so shown keeps its blanks,
        // while the message below names the value without them. The blanks have to go because a
        // value may be broken at them over several lines.
        const QString want = v.remove(QRegularExpression(QStringLiteral("\\s+")));
        QVERIFY2(text.contains(want), qPrintable(QStringLiteral("%1 not found whole in %2").arg(v, file)));
      }
    // No word runs into another on its line, none leaves the page.
    const QString overlap = test::pdfOverlap(pdf);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap + QStringLiteral(" in ") + file));
  }

  // A text's height as the report measures it (kept texts, one line taken at the font's height) is the
  // height Qt lays the text out in, the first time and again from what was kept.
  void measuredHeights_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("fits") << "Hajdúszoboszló" << 200.0 << true;
    QTest::newRow("fits, blanks around") << "  Kft.  " << 200.0 << true;
    QTest::newRow("words wrap") << "Szabó-Hegedűs Tenyésztő Szövetkezet Mezőkövesd" << 60.0 << true;
    QTest::newRow("one long word") << "INTRA.EU.904582812345678901234" << 40.0 << true;
    QTest::newRow("too wide, no wrap") << "INTRA.EU.904582812345678901234" << 40.0 << false;
    QTest::newRow("lines") << "első sor\nmásodik sor" << 200.0 << true;
    QTest::newRow("tab") << "a\tb" << 200.0 << true;
    QTest::newRow("empty") << "" << 100.0 << true;
  }
  void measuredHeights() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, wrap);
    QImage device(8, 8, QImage::Format_RGB32);
    // 72 dots to the inch, so one dot is one point: 72 / 0.0254 is 2834.6 dots per metre, rounded
    // to 2835. The picture itself stays at 8 by 8, as it only lends its resolution to the font
    // metrics.
    device.setDotsPerMeterX(int(72 / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(72 / 0.0254 + 0.5));
    // The text is measured at ten times its size and the result divided by ten, so that rounding
    // inside the font metrics weighs less. The width has to grow by the same factor: 60 becomes
    // 600.
    const double unit = 10;
    const QFontMetricsF fm(print::sizedFont(&device, QStringLiteral("Arial"), 9, unit), &device);
    // An empty text counts as one line of the font's height, not as zero. The rectangle for the
    // others is made so tall that only its width can shape the layout.
    const double want = text.isEmpty() ? fm.height() / unit
                                       : fm.boundingRect(QRectF(0, 0, width * unit, 1e7),
                                                         Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), text)
                                                 .height() / unit;
    print::lrf::Font font;
    font.size = 9;
    QCOMPARE(print::textHeight(text, font, width, wrap), want);
    QCOMPARE(print::textHeight(text, font, width, wrap), want);
  }

  // A long day list: headings, every row, the variables, the totals and "n. oldal / N" on each page.
  void multiPageList() {
    // The quantities run 2, 3, 4, 5, 6, 7, 1 and round again. The first 119 rows are 17 rounds of
    // 28, which is 476, and row 120 adds 2, so the true sum is 478.
    for (int i = 1; i <= 120; ++i)
      test::sql(QStringLiteral("INSERT INTO vagas (datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas) "
                               "VALUES ('2026-12-16','2026-12-15',:k,:s,:t,'Tornavés',:d,'3','1-10','')"),
                {{QStringLiteral("k"), QString::number(1000 + i)},
                 {QStringLiteral("s"), QStringLiteral("SOR%1").arg(i, 4, 10, QChar(u'0'))},
                 {QStringLiteral("t"), QStringLiteral("Tenyészet %1").arg(i)},
                 {QStringLiteral("d"), i % 7 + 1}});
    Dataset ds;
    ds.setSql(QStringLiteral("Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas from vagas "
                             "WHERE datum like :pdatum ORDER BY ID ASC"));
    ds.setParam(QStringLiteral("pdatum"), QStringLiteral("2026-12-16%"));
    VP_TRY(ds.open());
    // The cursor is put in the middle of the list before printing, because a cursor left on the
    // first row could not show whether the report moves it and puts it back.
    ds.setRecNo(5);
    const QString pdf = dir_.file(QStringLiteral("napivagas.pdf"));
    const bool ok = renderReportToPdf(QStringLiteral("napivagas.lrf"), &ds,
                                      [](const QString& n) {
                                        if (n == u"datum") return QStringLiteral("2026.12.16.");
                                        // On purpose not the sum of the rows, which is 478. With
                                        // two different numbers the checks below can tell the
                                        // total handed in by the caller from the one the report
                                        // adds up itself.
                                        if (n == u"osszesen") return QStringLiteral("480");
                                        return QString();
                                      },
                                      pdf);
    QVERIFY2(ok, qPrintable(log_.texts()));
    QCOMPARE(ds.recNo(), 5);  // the screen's cursor stays where it was
    const int pages = test::pdfPages(pdf);
    // Fewer than three pages would leave no page between the first and the last, and the check of
    // the numbering would say less.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString text = test::pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Napi vágás")));
    QVERIFY(text.contains(QStringLiteral("A vágás napja: 2026.12.16.")));
    QVERIFY(text.contains(QStringLiteral("Tenyészet")));
    QVERIFY(text.contains(QStringLiteral("SOR0001")));
    QVERIFY(text.contains(QStringLiteral("SOR0120")));
    QVERIFY(text.contains(QStringLiteral("Tenyészet 77")));
    int sum = 0;
    for (int i = 1; i <= 120; ++i) sum += i % 7 + 1;
    QVERIFY2(text.contains(QStringLiteral("Tételek száma: 120")), qPrintable(text.right(2000)));
    QVERIFY(text.contains(QStringLiteral("A napi vágás összesen: 480 db")));
    QVERIFY(text.contains(QString::number(sum)));
    // The second number is the count of all pages, so page 1 has to carry a figure that is known
    // only when the last page has been laid out.
    for (int p = 1; p <= pages; ++p)
      QVERIFY2(text.contains(QStringLiteral("%1. oldal / %2").arg(p).arg(pages)), qPrintable(QString::number(p)));
    // The headings stand on every page.
    QCOMPARE(text.count(QStringLiteral("Szállás")), pages);
    test::pdfScreenshot(pdf, QStringLiteral("report_napivagas_p1"));
    test::pdfScreenshot(pdf, QStringLiteral("report_napivagas_p2"), 2);
  }

  // A query without rows is a normal case and not a failure: the title, the column headings and a
  // count of 0 come out on one page, and no message is logged. The variables are left out too, as
  // an empty function.
  void emptyListHasHeadingsOnly() {
    Dataset ds;
    ds.setSql(QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas from vagas "
                             "Where sorsz_intra= :psorszi ORDER BY datum DESC"));
    ds.setParam(QStringLiteral("psorszi"), QStringLiteral("NINCS"));
    VP_TRY(ds.open());
    const QString pdf = dir_.file(QStringLiteral("ures.pdf"));
    QVERIFY(renderReportToPdf(QStringLiteral("vagas.lrf"), &ds, {}, pdf));
    const QString text = test::pdfText(pdf);
    QCOMPARE(test::pdfPages(pdf), 1);
    QVERIFY(text.contains(QStringLiteral("Vágási adatok részletezése")));
    QVERIFY(text.contains(QStringLiteral("Tenyészet")));
    QVERIFY(text.contains(QStringLiteral("Tételek száma: 0")));
    QVERIFY(!text.contains(QStringLiteral("Tornavés,")));
    QCOMPARE(log_.count(), 0);
  }

  // Printing the same screen twice: the second template and rows are what comes out.
  void secondTemplateShowsSecond() {
    test::sql(QStringLiteral("INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db) VALUES "
                             "('2026-12-01','1','A1','Első Kft.','X',5)"));
    Dataset ds;
    ds.setSql(QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db from vagas ORDER BY ID ASC"));
    VP_TRY(ds.open());
    const QString a = dir_.file(QStringLiteral("a.pdf")), b = dir_.file(QStringLiteral("b.pdf"));
    QVERIFY(renderReportToPdf(QStringLiteral("havitetelesvagas.lrf"), &ds, {}, a));
    // The same Dataset object gets a new query, as a screen does when another list is chosen. The
    // sum has no alias, so the template has to find it under the column name SUM(db).
    ds.setSql(QStringLiteral("Select datum,SUM(db) from vagas GROUP By datum ORDER BY datum ASC"));
    VP_TRY(ds.open());
    QVERIFY(renderReportToPdf(QStringLiteral("haviosszvagas.lrf"), &ds, {}, b));
    const QString ta = test::pdfText(a), tb = test::pdfText(b);
    QVERIFY(ta.contains(QStringLiteral("Havi vágás tételesen")));
    QVERIFY(ta.contains(QStringLiteral("Első Kft.")));
    QVERIFY(tb.contains(QStringLiteral("Havi vágás napi összesítésben")));
    QVERIFY(!tb.contains(QStringLiteral("Havi vágás tételesen")));
    QVERIFY(!tb.contains(QStringLiteral("Első Kft.")));
    QVERIFY(tb.contains(QStringLiteral("2026-12-01")));
  }

  // The failures a screen meets: a message that names the problem, false, and nothing shown.
  void failures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << QStringLiteral("nincs_ilyen.lrf") << QByteArray()
                             << QStringLiteral("templates/nincs_ilyen.lrf");
    QTest::newRow("malformed") << QStringLiteral("rossz.lrf")
                               << QByteArray("<?xml version=\"1.0\"?>\n<CONFIG>\n  <LazReport>\n    <Title Value=\"x\">\n"
                                             "  </LazReport>\n</CONFIG>\n")
                               << QStringLiteral("5. sor");
    // This one is well-formed XML, so the parser has no complaint; the refusal must come from the
    // root element not being that of a report.
    QTest::newRow("not a report") << QStringLiteral("idegen.lrf") << QByteArray("<?xml version=\"1.0\"?><html/>")
                                  << QStringLiteral("nem LazReport sablon");
    // Only the group's condition is changed. The memo that prints the same field has the line end
    // reference before its closing quote, so the searched text, which ends in "/>, does not match
    // there and the memo keeps datum.
    QTest::newRow("missing field") << QStringLiteral("mezo.lrf")
                                   << groupTemplate().replace("[frDBDataSet1.&quot;datum&quot;]\"/>",
                                                              "[frDBDataSet1.&quot;nincsmezo&quot;]\"/>")
                                   << QStringLiteral("„nincsmezo” mezőt");
  }
  void failures() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    if (!content.isEmpty()) dir_.write(QStringLiteral("templates/") + file, content);
    // One row is needed for the case with the missing field, so that there is something to
    // evaluate the group's condition on.
    test::sql(QStringLiteral("INSERT INTO vagas (datum,tenyeszet,db) VALUES ('2026-12-01','A',1)"));
    Dataset ds;
    ds.setSql(QStringLiteral("Select datum,tenyeszet,db from vagas"));
    VP_TRY(ds.open());
    int previews = 0;
    setPreviewHook([&](const Document&, bool) { ++previews; });
    const bool ok = runReport(file, &ds, {}, Output::Preview);
    // The hook holds a reference to the local counter, so it is taken off before the checks: a
    // failing QVERIFY returns at once and would otherwise leave the hook pointing at a variable
    // that is gone.
    setPreviewHook({});
    QVERIFY(!ok);
    QCOMPARE(previews, 0);
    // Exactly one message: the same failure must not be reported again on its way up through the
    // callers.
    QCOMPARE(log_.errors(), 1);
    QVERIFY2(log_.contains(expected), qPrintable(log_.texts()));
  }

  void malformedNamesLineAndColumn() {
    try {
      lrf::parse("<CONFIG>\n<LazReport>\n<Pages></LazReport>", QStringLiteral("x.lrf"));
      QFAIL("no error");
    } catch (const FileError& e) {
      QVERIFY2(e.summary().contains(QStringLiteral("3. sor")) && e.summary().contains(QStringLiteral("oszlop")),
               qPrintable(e.summary()));
    }
  }

  // Each row is a memo text and what it prints, with the values that TableContext answers: db is
  // 25, osszesen is "60" and the page is 3.
  void expressions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("literal") << "Összesen:" << "Összesen:";
    QTest::newRow("variable") << "Összesen: [osszesen] db" << "Összesen: 60 db";
    QTest::newRow("unknown variable") << "[nincs]!" << "!";
    QTest::newRow("field quoted") << "[frDBDataSet1.\"tenyeszet\"]" << "Kovács Béla";
    QTest::newRow("field plain") << "[ZQuery10.db]" << "25";
    QTest::newRow("field odd name") << "[frDBDataSet1.\"SUM(db)\"]" << "7.5";
    QTest::newRow("arithmetic") << "[ZQuery10.db * 2 + 1]" << "51";
    // An expression that cannot give a number prints as nothing; the report goes on.
    QTest::newRow("division by zero") << "[10 / 0]" << "";
    // The plus sign joins texts, and the variable counts as one because the context gives it as a
    // string: the result ends in 60 and no addition is tried.
    QTest::newRow("join") << "['a' + 'b' + [osszesen]]" << "ab60";
    QTest::newRow("if") << "[IF([frDBDataSet1.db] > 20, 'sok', 'kevés')]" << "sok";
    QTest::newRow("comparison") << "[IF(3 <= 2, 'x', 'y')]" << "y";
    QTest::newRow("page") << "[PAGE#]. oldal" << "3. oldal";
    QTest::newRow("aggregate") << "[SUM([db])] / [COUNT(Sor)]" << "100 / 4";
    // The comma in the format asks for groups of three digits, and the groups are parted by a
    // no-break space (U+00A0), so a number cannot be broken over two lines. The dot is the decimal
    // sign, and .891 is rounded to .89.
    QTest::newRow("format") << "[1234567.891 #N#,##0.00]" << QStringLiteral("1\u00a0234\u00a0567.89");
    // Rounded to one decimal, -0.04 is zero and has to lose its sign: 0.0 and not -0.0.
    QTest::newRow("format without thousands") << "[1234567.891 #N0.00] [-0.04 #N0.0]" << "1234567.89 0.0";
    QTest::newRow("format one decimal") << "[18.5 #N0.0] kg" << "18.5 kg";
    QTest::newRow("format plain") << "[2.6 #N0]" << "3";
    // A # after the dot prints a decimal only when there is one: 114 stays without a dot. The half
    // in 114.25 is rounded up to 114.3.
    QTest::newRow("format optional decimal") << "[114 #N#,##0.#] [114.25 #N0.#]" << "114 114.3";
    // Brackets inside a quoted text belong to the text; the first closing one must not end the
    // expression.
    QTest::newRow("brackets in quotes") << "['[nem]']" << "[nem]";
    // A bracket without its pair is ordinary text and is printed as it stands.
    QTest::newRow("unclosed") << "a [b" << "a [b";
    QTest::newRow("name with blanks") << "[valami nev]" << "";
    // The accented letter must change as well, which a conversion limited to ASCII would leave as
    // it is.
    QTest::newRow("upper") << "[UPPERCASE('bél')]" << QStringLiteral("BÉL");
    QTest::newRow("nested parens") << "[((((1+2))))*3]" << "9";
  }
  void expressions() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(evalText(text), expected);
  }

  // Nesting has a limit: 5000 open parentheses end in a SyntaxError when parsed alone. Within a
  // memo text the same input throws nothing and prints as empty, so one bad expression does not
  // stop the report. The few levels of "nested parens" in the table above must still be accepted.
  void deepNestingIsRefused() {
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    QVERIFY_THROWS_EXCEPTION(expr::SyntaxError, expr::parse(deep));
    QCOMPARE(evalText(u'[' + deep + u']'), QString());
  }

  // Groups with their footers' sums, the summary, the skipped object, TOTALPAGES.
  void groupsAndTotals() {
    // The quantities are powers of two, so each total tells exactly which rows went into it: 3 is
    // 1 + 2, 24 is 8 + 16 and 31 is all five.
    test::sql(QStringLiteral("INSERT INTO vagas (datum,tenyeszet,db) VALUES ('2026-12-01','A',1),('2026-12-01','B',2),"
                             "('2026-12-02','C',4),('2026-12-03','D',8),('2026-12-03','E',16)"));
    dir_.write(QStringLiteral("templates/csoport.lrf"), groupTemplate());
    Dataset ds;
    // The ID settles the order within a day, so that the line numbers in the expected texts fall
    // to the same rows on each run.
    ds.setSql(QStringLiteral("Select datum,tenyeszet,db from vagas ORDER BY datum, ID"));
    VP_TRY(ds.open());
    const lrf::Template t = lrf::load(templatePath(QStringLiteral("csoport.lrf")));
    QCOMPARE(t.warnings.size(), 1);  // the bar code object is skipped
    auto doc = buildReport(t, {{QStringLiteral("frDBDataSet1"), &ds}},
                           [](const QString& n) { return n == u"idoszak" ? QStringLiteral("2026-12") : QString(); });
    const QStringList texts = doc->pageTexts(0);
    // The same expression SUM([db]) gives the total of the day in the group footer and that of the
    // whole list in the summary, so its range depends on the band it stands in. LINE# runs on from
    // 1 to 5 through the groups, while COUNT starts again in each. The page footer comes last in
    // the texts.
    const QStringList expected{QStringLiteral("Csoportos lista 2026-12"),
                               QStringLiteral("Nap: 2026-12-01"), QStringLiteral("1. A"), QStringLiteral("1"),
                               QStringLiteral("2. B"), QStringLiteral("2"),
                               QStringLiteral("Napi összeg: 3 db, 2 tétel"),
                               QStringLiteral("Nap: 2026-12-02"), QStringLiteral("3. C"), QStringLiteral("4"),
                               QStringLiteral("Napi összeg: 4 db, 1 tétel"),
                               QStringLiteral("Nap: 2026-12-03"), QStringLiteral("4. D"), QStringLiteral("8"),
                               QStringLiteral("5. E"), QStringLiteral("16"),
                               QStringLiteral("Napi összeg: 24 db, 2 tétel"),
                               QStringLiteral("Mindösszesen: 31 db"), QStringLiteral("1/1")};
    QCOMPARE(texts, expected);
  }

  // A file as LazReport itself writes them: counts after the items, mixed-case names, old booleans,
  // a dialog page, a font with its foundry, CRLF memo lines, BGR colours, an embedded picture.
  void lazReportFile() {
    // A small picture made in memory and saved as PNG; its bytes go into the template below as
    // hexadecimal digits in upper case.
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    dot.save(&buf, "PNG");
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <LazReport>\n    <Version Value=\"28\"/>\n"
        "    <Title Value=\"Régi lista\"/>\n    <Pages>\n"
        "      <Page1>\n        <Name Value=\"Dialog1\"/>\n        <ClassName Value=\"TfrPageDialog\"/>\n      </Page1>\n"
        "      <Page2>\n        <Name Value=\"Page1\"/>\n        <ClassName Value=\"TfrPageReport\"/>\n"
        "        <PGSIZE Value=\"9\"/>\n        <Orientation Value=\"poLandscape\"/>\n        <UseMargins Value=\"1\"/>\n"
        "        <MARGINS><LEFT Value=\"36\"/><top Value=\"36\"/><right Value=\"36\"/><bottom Value=\"36\"/></MARGINS>\n"
        "        <Object1>\n          <ClassName Value=\"TfrBandView\"/>\n          <Name Value=\"MasterData1\"/>\n"
        "          <Visible Value=\"1\"/>\n          <Size><Left Value=\"0\"/><Top Value=\"100\"/><Width Value=\"1060\"/><Height Value=\"40\"/></Size>\n"
        "          <Flags Value=\"1\"/>\n          <BandType Value=\"btMasterData\"/>\n          <DatasetStr Value=\"ZQuery10\"/>\n"
        "        </Object1>\n"
        "        <Object2>\n          <ClassName Value=\"TfrMemoView\"/>\n          <Name Value=\"Memo1\"/>\n"
        "          <Size><Left Value=\"40\"/><Top Value=\"100\"/><Width Value=\"300\"/><Height Value=\"18\"/></Size>\n"
        "          <Flags Value=\"3\"/>\n          <FillColor Value=\"$000000FF\"/>\n"
        "          <Frames><FrameColor Value=\"clNavy\"/><FrameWidth Value=\"1.5\"/><FrameBorders Value=\"frbLeft,frbBottom\"/></Frames>\n"
        "          <Font><Name Value=\"Arial [Monotype]\"/><Size Value=\"11\"/><Color Value=\"clRed\"/><Style Value=\"fsBold,fsItalic\"/></Font>\n"
        "          <Alignment Value=\"taRightJustify\"/>\n          <Layout Value=\"tlCenter\"/>\n"
        "          <Data><Memo Value=\"Név: [ZQuery10.&quot;tenyeszet&quot;]&#xD;&#xA;Db: [ZQuery10.db]&#xD;&#xA;\"/></Data>\n"
        "        </Object2>\n"
        "        <Object3>\n          <ClassName Value=\"TfrPictureView\"/>\n          <Name Value=\"Picture1\"/>\n"
        "          <Size><Left Value=\"400\"/><Top Value=\"100\"/><Width Value=\"20\"/><Height Value=\"20\"/></Size>\n"
        "          <Flags Value=\"6\"/>\n          <Picture><Type Value=\"png\"/><Data Value=\"" + png.toHex().toUpper() + "\"/></Picture>\n"
        "        </Object3>\n"
        "        <Object4>\n          <ClassName Value=\"TfrMemoView\"/>\n          <Name Value=\"Memo2\"/>\n"
        "          <Size><Left Value=\"500\"/><Top Value=\"100\"/><Width Value=\"20\"/><Height Value=\"38\"/></Size>\n"
        "          <Angle Value=\"90\"/>\n          <Data><Memo Value=\"[LINE#]\"/></Data>\n        </Object4>\n"
        "        <ObjectCount Value=\"4\"/>\n      </Page2>\n      <PageCount Value=\"2\"/>\n"
        "    </Pages>\n  </LazReport>\n</CONFIG>\n";
    const lrf::Template t = lrf::parse(xml, QStringLiteral("regi.lrf"));
    QCOMPARE(t.version, 28);
    QCOMPARE(t.pages.size(), 1);  // the dialog page is skipped
    QCOMPARE(t.warnings.size(), 1);
    const lrf::Page& page = t.pages[0];
    QVERIFY(page.landscape);
    QCOMPARE(page.marginLeft, 36.0);
    QCOMPARE(page.objects.size(), 4);
    const lrf::Object& memo = page.objects[1];
    // The &quot; references are read as quotes, CR LF becomes a single line feed, and the line end
    // after the last line is dropped, so it does not add an empty line to the height.
    QCOMPARE(memo.text, QStringLiteral("Név: [ZQuery10.\"tenyeszet\"]\nDb: [ZQuery10.db]"));
    // In $000000FF the lowest byte is red and the order is blue, green, red; read as RGB the same
    // number would be blue.
    QCOMPARE(memo.fill, QColor(255, 0, 0));
    QCOMPARE(memo.frameColor, QColor(0, 0, 128));
    QCOMPARE(memo.frameWidth, 1.5);
    QCOMPARE(memo.frameBorders, lrf::BorderLeft | lrf::BorderBottom);
    QVERIFY(memo.font.bold && memo.font.italic);
    QCOMPARE(memo.font.color, QColor(255, 0, 0));
    // The part in square brackets must not hinder the search for a font: the name is still treated
    // as Arial, for which Liberation Sans is used.
    QCOMPARE(installedFamily(memo.font.name), QStringLiteral("Liberation Sans"));
    QCOMPARE(memo.halign, Qt::AlignRight);
    QCOMPARE(memo.valign, Qt::AlignVCenter);
    QVERIFY(!page.objects[2].image.isNull());
    QCOMPARE(page.objects[3].angle, 90);

    test::sql(QStringLiteral("INSERT INTO vagas (datum,tenyeszet,db) VALUES ('2026-12-01','Hosszú nevű tenyészet',3),"
                             "('2026-12-02','B',4)"));
    Dataset ds;
    ds.setSql(QStringLiteral("Select tenyeszet,db from vagas ORDER BY ID"));
    VP_TRY(ds.open());
    // The template speaks of ZQuery10 while the dataset is handed over as frDBDataSet1. The rows
    // must be printed all the same, both for the band and for the fields in the memo.
    auto doc = buildReport(t, {{QStringLiteral("frDBDataSet1"), &ds}}, {});
    QCOMPARE(doc->pageCount(), 1);
    QVERIFY(doc->pageLayout().fullRectPoints().width() > doc->pageLayout().fullRectPoints().height());
    // Two texts for each row, the memo and the line number; the picture takes part in the layout
    // but adds no text.
    QCOMPARE(doc->pageTexts(0), (QStringList{QStringLiteral("Név: Hosszú nevű tenyészet\nDb: 3"), QStringLiteral("1"),
                                            QStringLiteral("Név: B\nDb: 4"), QStringLiteral("2")}));
    // The stretching band grew to hold the two lines of the text.
    const auto& items = doc->pages()[0].items;
    // Two lines at font size 11 need at least 22.
    QVERIFY(items[0].rect.height() >= 2 * 11);
    // Each row puts three items on the page, the memo, the picture and the line number, so item 3
    // is the memo of the second row. It must start below the grown memo of the first; the 0.01
    // allows for rounding.
    QVERIFY(items[3].rect.top() >= items[0].rect.bottom() - 0.01);
    const QString pdf = dir_.file(QStringLiteral("regi.pdf"));
    VP_TRY(writePdf(*doc, pdf));
    QVERIFY(test::pdfText(pdf).contains(QStringLiteral("Hosszú nevű tenyészet")));
  }

  // The plain "Print" output goes to the PDF folder when site.ini sets one; the copies go back to 1.
  void printGoesToPdfFolder() {
    // The folder is given relative to the program folder, which the check on the path of the
    // finished PDF confirms. The settings have been read before this, so they take up the new file
    // only after reload().
    dir_.write(QStringLiteral("site.ini"), "[print]\npdf_dir=pdf\n");
    Settings::current().reload();
    Dataset ds;
    ds.setSql(QStringLiteral("Select hkod,htenyeszto,hcim,hdb,hbervagas from temp_hetvege"));
    VP_TRY(ds.open());
    // The number of copies holds for one printing only. After the run it must be back at 1, or the
    // next report would also come out twice; lastCopies() tells what was really used.
    Printer::instance().setCopies(2);
    QVERIFY(runReport(QStringLiteral("hetvege.lrf"), &ds, {}, Output::Print));
    QCOMPARE(Printer::instance().copies(), 1);
    QCOMPARE(Printer::instance().lastCopies(), 2);
    const QString pdf = Printer::instance().lastPdf();
    QVERIFY(pdf.startsWith(dir_.file(QStringLiteral("pdf"))));
    // The two copies come out as two pages of a single PDF.
    QCOMPARE(test::pdfPages(pdf), 2);
    QVERIFY(test::pdfText(pdf).contains(QStringLiteral("Hétvégére maradó tételek")));
    // A preview where no one can see it lands in the same folder.
    QVERIFY(runReport(QStringLiteral("kabito.lrf"), &ds, {}, Output::PreviewMaximized));
    QVERIFY(test::pdfText(lastPreviewPdf()).contains(QStringLiteral("Kábítóberendezés")));
    // The settings are shared by the whole program, so the folder is taken out again; otherwise
    // the tests that follow would run with it.
    dir_.write(QStringLiteral("site.ini"), "");
    Settings::current().reload();
  }

  // The document is built first and handed to the window directly, without runReport, so the
  // window can be examined without the preview hook or a choice of output.
  void previewWindow() {
    test::sql(QStringLiteral("INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db) VALUES "
                             "('2026-12-01','1','A1','Első Kft.','X',5),('2026-12-02','2','A2','Második Bt.','Y',6)"));
    Dataset ds;
    ds.setSql(QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db from vagas ORDER BY ID ASC"));
    VP_TRY(ds.open());
    auto doc = buildReport(lrf::load(templatePath(QStringLiteral("havitetelesvagas.lrf"))),
                           {{QStringLiteral("frDBDataSet1"), &ds}},
                           [](const QString& n) { return n == u"honap" ? QStringLiteral("2026-12") : QString(); });
    PreviewWindow w(doc);
    QCOMPARE(w.pageCount(), 1);
    w.setZoom(0.75);
    QCOMPARE(w.zoom(), 0.75);
    // The row holds "Második Bt.", so the search has to disregard upper and lower case. The page
    // of the match is counted from 0, and a text that is not found answers false.
    QVERIFY(w.findNext(QStringLiteral("második")));
    QCOMPARE(w.currentFindPage(), 0);
    QVERIFY(!w.findNext(QStringLiteral("nincs ilyen szöveg")));
    test::screenshot(&w, QStringLiteral("report_preview"));
  }

  // Printed totals use "." as every number the program formats, and show the decimals of their column:
  // the haulier invoices' amount total beside the screen's own total, the casing metres under rows of
  // halves.
  void printedTotals_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expect");
    QTest::addColumn<QStringList>("absent");
    // The amounts are given as text and must still be added: 120 + 80.5 is 200.5, and the
    // quantities 40 + 38 make 78. A printed 201 would mean that the total was rounded to whole
    // numbers.
    QTest::newRow("haulier invoices") << "dorviktruck.lrf"
                                      << "SELECT 1 id,'2026-12-01' datum,'Első Kft.' tenyeszet,'Ózd' cim,40 db,"
                                         "'Dorvik Truck' szallito,'SZ-1' szallszla,'120' szallosszeg UNION ALL "
                                         "SELECT 2,'2026-12-02','Második Bt.','Eger',38,'Dorvik Truck','SZ-2','80.5'"
                                      << QStringList{"80.5", "200.5", "A számlák összege: 200.5 e Ft", "78"}
                                      << QStringList{"201", "200,5", "80,5"};
    // The second row is a whole number and the first a half, so the sum 47.5 + 209 = 256.5 keeps
    // its decimal only if the report goes by the column and not by the last row.
    QTest::newRow("casing metres") << "belvevodatumkozottvevovel.lrf"
                                   << "SELECT 'B-1' sorszam,'2026-11-02' kdatum,'vékonybél' tartalom,'hordó' tarolo,"
                                      "'2026-11-20' lezarva,'2027-11-20' fogyaszthato,'KOVA' cimzett,"
                                      "'2026-12-01' kidatum,'Kiss J.' keszito,12 db,47.5 meter UNION ALL "
                                      "SELECT 'B-2','2026-11-03','vékonybél','hordó','2026-11-21','2027-11-21','KOVA',"
                                      "'2026-12-01','Kiss J.',30,209"
                                   << QStringList{"47.5", "256.5"}
                                   << QStringList{"256,5", "47,5"};
  }
  void printedTotals() {
    QFETCH(QString, file);
    QFETCH(QString, sql);
    QFETCH(QStringList, expect);
    QFETCH(QStringList, absent);
    Dataset ds;
    ds.setSql(sql);
    VP_TRY(ds.open());
    const QString pdf = dir_.file(QStringLiteral("totals_") + file + QStringLiteral(".pdf"));
    // The screen's own total, the same 200.5 that the invoice rows add up to. The casing list gets
    // this value too if it asks, so its expected 256.5 can come only from the rows.
    const auto vars = [](const QString& n) { return n == u"osszesen" ? QStringLiteral("200.5") : QString(); };
    QVERIFY2(renderReportToPdf(file, &ds, vars, pdf), qPrintable(log_.texts()));
    const QString text = test::pdfText(pdf);
    for (const QString& e : expect) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + text));
    for (const QString& a : absent) QVERIFY2(!text.contains(a), qPrintable(a + QStringLiteral(" printed in:\n") + text));
    test::pdfScreenshot(pdf, QStringLiteral("report_totals_") + QFileInfo(file).completeBaseName());
  }

  // Representative lists for the screenshots (and a check that each renders with data).
  void representativeRenders_data() {
    // The rows are written into the queries as constants, so these lists do not depend on what the
    // tables hold. The expected text is one that appears only if the data, the title or a variable
    // really reached the page.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expect");
    QTest::newRow("beszall_datum") << "beszall_datum.lrf"
                                   << "SELECT '2026-12-16' datum,'07:30' ora,'4711' kod,'HU-1234' sorsz_intra,"
                                      "'Kovács és Társa Sertéstelep Kft.' tenyeszet,'Tornavés' cim,'ABC-123' rendszam,"
                                      "'XYZ-987' pot,84 db,'Bérvágás' bervagas,'3' szallas,'Agro-Int Zrt.' integrator"
                                   << "Kovács és Társa";
    QTest::newRow("kobzas") << "kobzas.lrf"
                            << "SELECT 42 kdb,'Nagy Farm Kft.' ktenyeszto,'Ózd' kcim,'' bervagas,'HU-77' sorsz_intra,"
                               "'123' kod,'1-42' sorszam,'HU' okod,'N' asp"
                            << "Nagy Farm";
    // The fault's description is long on purpose, so that the screenshot shows a text broken over
    // several lines in its column.
    QTest::newRow("karbantartohibalista") << "karbantartohibalista.lrf"
                                          << "SELECT 7 ID,'SZ-01' kod,'Szalagfűrész' megnev,"
                                             "'A fűrészlap rezeg, a védőburkolat rögzítése laza, ellenőrizni kell a "
                                             "csapágyakat is.' hiba,'2026-12-10' bdatum,'' ldatum,'' lezarva,"
                                             "'6 nap' eltelt,'' muvelet"
                                          << "Szalagfűrész";
    QTest::newRow("belvevodatumkozottvevovel") << "belvevodatumkozottvevovel.lrf"
                                               << "SELECT 'B-0042' sorszam,'2026-11-02' kdatum,'vékonybél' tartalom,"
                                                  "'hordó' tarolo,'2026-11-20' lezarva,'2027-11-20' fogyaszthato,"
                                                  "'KOVA' cimzett,'2026-12-01' kidatum,'Kiss J.' keszito,12 db,114.0 meter"
                                               << "vékonybél";
    // The blank form to fill in by hand: the query gives no row, and the title must be printed
    // nevertheless.
    QTest::newRow("ukobzas") << "ukobzas.lrf" << "SELECT 0 kdb FROM DUAL WHERE 1 = 0" << "Kobzási lap (kitöltendő)";
    // The expected title is not in the query: it is the value of the variable idoszak set in the
    // test below, so this row checks that variables reach the page.
    QTest::newRow("szennyeskb") << "szennyeskb.lrf"
                                << "SELECT '2026-12-16' datum,'Miskolc' helyseg,'ABC-123' rendszam,'06:10' erkezes,"
                                   "'06:45' tavozas"
                                << "Szennyes övezeti kapu belföldi forgalma";
  }
  void representativeRenders() {
    QFETCH(QString, file);
    QFETCH(QString, sql);
    QFETCH(QString, expect);
    Dataset ds;
    ds.setSql(sql);
    VP_TRY(ds.open());
    const QString pdf = dir_.file(file + QStringLiteral(".pdf"));
    // One table of variables serves all the lists. A name that is not in it gives an empty string,
    // which leaves its place on the page blank.
    const auto vars = [](const QString& n) -> QString {
      static const QMap<QString, QString> v{{"idoszak", "Szennyes övezeti kapu belföldi forgalma"},
                                            {"bdatum", "2026.12.16."}, {"osszesen", "42"}, {"okod", "HU"},
                                            {"bvevo", "KOVA"}, {"bdatum1", "2026-12-31"}, {"min", "2026-11-20"},
                                            {"max", "2026-11-20"}, {"ossz", "12"}, {"tetel", "1"}};
      return v.value(n);
    };
    QVERIFY2(renderReportToPdf(file, &ds, vars, pdf), qPrintable(log_.texts()));
    QVERIFY(test::pdfText(pdf).contains(expect));
    test::pdfScreenshot(pdf, QStringLiteral("report_") + QFileInfo(file).completeBaseName());
  }

 private:
  // The folder the program works in during the tests, with templates, site.ini and the PDFs. It
  // lasts as long as the test object, so a template written by one test is still there for the
  // next.
  test::ProgramDir dir_;
  // The messages the program would give the user. Its counts hold for a single test only because
  // init() clears it.
  test::MessageLog log_;
};

// Sets up the application object that the fonts and the preview window need, then runs the slots.
// The moc file is included below because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(TestReport)
#include "test_report.moc"
