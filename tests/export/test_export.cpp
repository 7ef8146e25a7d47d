// Spreadsheet export: workbooks read back by readers the program did not write (xlrd, openpyxl), the
// export operation's file naming, confirmations, cancel and unwritable targets.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <clocale>
#include <QtTest>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "app/filedialogs.h"
#include "db/dataset.h"
#include "export/export.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// The workbook as the outside reader sees it; `strict` reads it with Gnumeric, which checks record sizes.
QJsonArray readWorkbook(const QString& path, QString* error, bool strict = false) {
  // A failed start, a run past five minutes and a non-zero exit code all take the same way out:
  // the script's error output goes into `error` and the array comes back empty. Callers have to
  // look at `error` before they index the result.
  QProcess p;
  QStringList args{VP_READ_WORKBOOK_SCRIPT, path};
  if (strict) args << "--strict";
  p.start("/usr/bin/python3", args);
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    *error = QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  // Output that does not parse, or has no "sheets", also becomes an empty array, and `error` stays
  // as it was. For a dataset with records, compare() then reports 0 rows read back.
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("sheets").toArray();
}

// Every row and cell of the dataset against the sheets read back: the header row on every sheet, numbers
// as numbers, text as text, nulls empty, rows continuing on the next sheet. `shownNumbers`: the reader gives
// numbers as the texts it shows (Gnumeric's CSV), compared to 12 significant digits.
QString compare(const Dataset& ds, const QJsonArray& sheets, int rowsPerSheet, bool shownNumbers = false) {
  const int cols = int(ds.fieldNames().size());
  // This index runs on across the sheets and is not reset with `s`, so the first data row of the
  // second sheet is matched with the record after the last one on the first sheet.
  int row = 0;
  for (int s = 0; s < sheets.size(); ++s) {
    const QJsonArray rows = sheets[s].toObject().value("rows").toArray();
    if (rows.isEmpty()) return QString("sheet %1 is empty").arg(s);
    const QJsonArray head = rows[0].toArray();
    for (int c = 0; c < cols; ++c)
      if (head[c].toString() != ds.fieldNames()[c])
        return QString("sheet %1 header %2: %3").arg(s).arg(c).arg(head[c].toString());
    // Every sheet except the last must be full, the extra 1 being its header row. With one sheet
    // the test is skipped, so `rowsPerSheet` does not matter then.
    if (s + 1 < sheets.size() && rows.size() != rowsPerSheet + 1)
      return QString("sheet %1 has %2 rows").arg(s).arg(rows.size());
    for (int i = 1; i < rows.size(); ++i, ++row) {
      const QJsonArray cells = rows[i].toArray();
      for (int c = 0; c < cols; ++c) {
        const QVariant v = ds.value(row, c);
        // Past the end of the array at() gives an undefined value, which is not null. A row that
        // was cut short therefore fails even where the dataset holds a null, so the script has to
        // write nulls out explicitly.
        const QJsonValue got = cells.at(c);
        const QString where = QString("row %1 col %2: ").arg(row).arg(c);
        if (v.isNull()) {
          if (!got.isNull()) return where + "not empty";
        } else if (v.typeId() == QMetaType::QString) {
          // An empty text is expected back as an empty cell, like a null. For other texts a cell
          // that came back as a number fails too, because toString() gives an empty string for it.
          if (v.toString().isEmpty() ? !got.isNull() : got.toString() != v.toString())
            return where + "text " + got.toString().left(40) + " != " + v.toString().left(40);
        } else if (shownNumbers) {
          bool ok = false;
          const double a = got.toString().toDouble(&ok), b = v.toDouble();
          // The tolerance is relative to the larger value: near 2147483647 a difference of about
          // 0.002 passes. Two zeros pass because 0 > 0 is false.
          if (!ok || std::abs(a - b) > 1e-12 * std::max(std::abs(a), std::abs(b)))
            return where + "number " + got.toString() + " != " + QString::number(b, 'g', 17);
        } else {
          // .xlsx stores 16 significant digits (more than Excel shows); .xls the double itself.
          const double a = got.toDouble(), b = v.toDouble();
          if (!got.isDouble() || std::abs(a - b) > 1e-15 * std::max(std::abs(a), std::abs(b)))
            return where + QString("number %1 != %2").arg(got.toDouble()).arg(v.toDouble());
        }
      }
    }
  }
  // The loops walk what was read, not what was written, so records missing at the end come to
  // light only in this total.
  if (row != ds.recordCount()) return QString("%1 rows read back, %2 written").arg(row).arg(ds.recordCount());
  return {};
}

// The records of an .xls workbook stream: their sizes, the shared string table's two counts, the number
// of cells that refer to it and the size of its index.
struct BiffCensus {
  int records = 0;
  // Counts the bytes after a record's four-byte header, which is the size the format limits.
  int largest = 0;
  quint32 sstTotal = 0, sstUnique = 0;
  quint32 labelSst = 0;
  // Stays -1 when the stream has no such record, so a check for a size above 0 also proves that
  // the record is there.
  int extSstSize = -1;
  QString error;
};

// Opens the .xls as an OLE container, copies its "Workbook" stream into memory and walks the
// records one by one without interpreting the cells. The figures are meaningful only when `error`
// is empty.
BiffCensus biffCensus(const QString& path) {
  BiffCensus c;
  gsf_init();
  GError* err = nullptr;
  GsfInput* file = gsf_input_stdio_new(path.toLocal8Bit().constData(), &err);
  GsfInfile* ole = file ? gsf_infile_msole_new(file, &err) : nullptr;
  // Each step runs only if the one before gave an object, so a null passes down to `wb`. A
  // container without this stream leaves `err` unset, hence the second message below.
  GsfInput* wb = ole ? gsf_infile_child_by_name(ole, "Workbook") : nullptr;
  QByteArray s;
  if (wb) {
    s.resize(qsizetype(gsf_input_size(wb)));
    if (!gsf_input_read(wb, size_t(s.size()), reinterpret_cast<guint8*>(s.data()))) c.error = "read failed";
  } else {
    c.error = err ? QString::fromUtf8(err->message) : QString("no Workbook stream");
  }
  // `s` holds its own copy of the stream by now, so the objects can go before the walk begins.
  if (err) g_error_free(err);
  if (wb) g_object_unref(wb);
  if (ole) g_object_unref(ole);
  if (file) g_object_unref(file);
  // A record is a two-byte type, a two-byte length and that many bytes, all little-endian. With a
  // length of 8 at offset 0 the next header is at 12. Fewer than four bytes left over end the
  // walk.
  for (qsizetype at = 0; c.error.isEmpty() && at + 4 <= s.size();) {
    const quint16 type = qFromLittleEndian<quint16>(s.constData() + at);
    const quint16 len = qFromLittleEndian<quint16>(s.constData() + at + 2);
    // Setting the error ends the loop at its next condition check.
    if (at + 4 + len > s.size()) c.error = QString("record at %1 runs past the stream").arg(at);
    ++c.records;
    c.largest = std::max<int>(c.largest, len);
    // Both counts stand in the first eight bytes of this record, the total before the distinct
    // ones, so a table that continues in further records needs no extra handling.
    if (type == 0x00FC) {
      c.sstTotal = qFromLittleEndian<quint32>(s.constData() + at + 4);
      c.sstUnique = qFromLittleEndian<quint32>(s.constData() + at + 8);
    }
    if (type == 0x00FD) ++c.labelSst;
    if (type == 0x00FF) c.extSstSize = len;
    at += 4 + len;
  }
  return c;
}

}  // namespace

// Tests of the two writers put their files into the shared `tmp`. Most tests of exportDataset()
// make a folder of their own, so that a listing shows exactly what one export left behind. The
// save dialog is replaced by a responder that returns `answer`, and the data comes from table
// `xp`, whose `fajta` column picks the group of rows a test needs.
class TestExport : public QObject {
  Q_OBJECT
  QTemporaryDir tmp;
  QString answer;  // what the save dialog answers
  // Runs on through all tests, so a test compares it with the value it noted before its own call.
  int dialogs = 0;

  // The test object is passed as the parent and callers do not delete the result. Errors surface
  // here, which is why calls stand inside VP_TRY.
  Dataset* open(const QString& sql) {
    auto* ds = new Dataset(this);
    ds->setSql(sql);
    ds->open();
    return ds;
  }

 private slots:
  void initTestCase() {
    // The rows sit on limits. -536870913 is one below -2^29 and 536870911 is 2^29 - 1, around the
    // edges of the 30-bit integers .xls can pack. The long texts have 30,000 and 27,000
    // characters, more than one .xls record holds, so they must be split; 40,000 is more than a
    // cell holds. The iteration limit has to be raised before the recursive query can reach
    // 70,000. In those rows every third `megj` is null: 23,333 nulls and 46,667 texts.
    VP_TRY({
      test::setUpDatabase();
      test::sql("CREATE TABLE xp (ID INT AUTO_INCREMENT PRIMARY KEY, fajta VARCHAR(20), nev VARCHAR(200), "
                "db INT, suly DOUBLE, megj TEXT) DEFAULT CHARSET utf8mb4 COLLATE utf8mb4_hungarian_ci");
      test::sql("INSERT INTO xp (fajta, nev, db, suly, megj) VALUES "
                "('ekezet', 'Őrült Űrhajós', 12, 101.5, 'árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP'),"
                "('ekezet', 'Kovács Ödön', 0, -3.25, 'ő ű Ő Ű – „idézet”'),"
                "('szam', 'nagy', 2147483647, 1e10, NULL),"
                "('szam', 'negatív', -536870913, 0.1, ''),"
                "('szam', 'kicsi', -5, 536870911, 'x'),"
                "('hosszu', 'latin', 1, 1, REPEAT('abcdefghij', 3000)),"
                "('hosszu', 'ékezetes', 2, 2, REPEAT('őűáéíóöüú', 3000)),"
                "('hosszu', 'túl hosszú', 3, 3, REPEAT('y', 40000))");
      test::sql("SET SESSION max_recursive_iterations = 1000000");
      test::sql("INSERT INTO xp (fajta, nev, db, suly, megj) "
                "WITH RECURSIVE n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 70000) "
                "SELECT 'sok', CONCAT('sor ', i, ' ű'), i, i / 4, IF(i % 3 = 0, NULL, 'ő') FROM n");
    });
    files::setResponder([this](const files::Request&) {
      ++dialogs;
      return answer;
    });
  }
  // The responder captured `this`, so it is taken out while the object still exists.
  void cleanupTestCase() { files::setResponder({}); }

  // A variant is looked up by its screen's name, and an unknown name throws instead of falling
  // back to a default. exportButton_data() also names ten different screens, so a new variant
  // calls for a change in both places.
  void variantsTable() {
    QCOMPARE(xport::variants().size(), 10);
    QCOMPARE(xport::variant("Form59").format, xport::Format::Xlsx);
    QCOMPARE(xport::variant("Form59").poolQuery, 47);
    QCOMPARE(xport::variant("Form61").button, QStringLiteral("XLS ment"));
    QCOMPARE(xport::variant("Form2").confirmation, xport::Confirmation::Short);
    QVERIFY_THROWS_EXCEPTION(vp::Error, xport::variant("Form99"));
  }

  // What the readers see equals the dataset, cell by cell.
  void readBack_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<int>("sheets");
    // `xlsSheets` applies to .xls alone. 70,000 records do not fit the 65,536 rows of one .xls
    // sheet and need two, while an .xlsx sheet has 1,048,576 rows and takes them all.
    const struct {
      const char* name;
      const char* sql;
      int xlsSheets;
    } cases[] = {
        {"accents", "SELECT nev, db, suly, megj FROM xp WHERE fajta = 'ekezet' ORDER BY ID", 1},
        {"empty result", "SELECT nev AS `Név`, db AS `Darab` FROM xp WHERE 1 = 0", 1},
        {"long strings", "SELECT nev, LEFT(megj, 32767) AS megj FROM xp WHERE fajta = 'hosszu' ORDER BY ID", 1},
        {"numbers and nulls", "SELECT nev, db, suly, megj FROM xp WHERE fajta = 'szam' ORDER BY ID", 1},
        {"sums", "SELECT fajta, SUM(db) AS ossz, COUNT(*) AS darab, AVG(suly) AS atlag FROM xp GROUP BY fajta", 1},
        {"70000 rows", "SELECT ID, nev, db, suly, megj FROM xp WHERE fajta = 'sok' ORDER BY ID", 2},
    };
    // Columns must be added before the first row, and in the order in which the rows below stream
    // their values: sql, xlsx, sheets, strict.
    QTest::addColumn<bool>("strict");
    for (const auto& c : cases) {
      QTest::addRow("%s xls", c.name) << QString::fromUtf8(c.sql) << false << c.xlsSheets << false;
      QTest::addRow("%s xls gnumeric", c.name) << QString::fromUtf8(c.sql) << false << c.xlsSheets << true;
      QTest::addRow("%s xlsx", c.name) << QString::fromUtf8(c.sql) << true << 1 << false;
    }
  }
  void readBack() {
    QFETCH(QString, sql);
    QFETCH(bool, xlsx);
    QFETCH(int, sheets);
    QFETCH(bool, strict);
    Dataset* ds = nullptr;
    VP_TRY(ds = open(sql));
    // The data tag is part of the name, so each row of the table writes and reads its own file.
    const QString path = tmp.filePath(QString("rb_%1.%2").arg(QTest::currentDataTag()).arg(xlsx ? "xlsx" : "xls"));
    VP_TRY(xlsx ? xport::writeXlsx(path, *ds) : xport::writeXls(path, *ds));
    QString error;
    const QJsonArray got = readWorkbook(path, &error, strict);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(got.size(), sheets);
    for (int s = 0; s < got.size(); ++s)
      QCOMPARE(got[s].toObject().value("name").toString(), QString("Munka%1").arg(s + 1));
    // 1048575 is the sheet's 1,048,576 rows less the header. `strict` is passed on as
    // `shownNumbers`, because the strict reader returns numbers as text.
    const QString diff = compare(*ds, got, xlsx ? 1048575 : xport::kXlsRowsPerSheet, strict);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Hidden files are listed as well, so a temporary file left beside the finished workbook fails
    // the test whatever its name begins with.
    QVERIFY(QDir(tmp.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
  }

  // A workbook of many distinct texts: every record within the format's 8,224 bytes (the string index's
  // buckets grow with the strings, at most 128 of them), and the table's total counts every cell that
  // refers to it.
  void recordsWithinLimits() {
    Dataset* ds = nullptr;
    VP_TRY(ds = open("SELECT ID, nev, db, suly, megj FROM xp WHERE fajta = 'sok' ORDER BY ID"));
    const QString path = tmp.filePath("census.xls");
    VP_TRY(xport::writeXls(path, *ds));
    const BiffCensus c = biffCensus(path);
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QVERIFY2(c.largest <= 8224, qPrintable(QString::number(c.largest)));
    // One side is what the table's header claims, the other is counted cell by cell in the walk.
    QCOMPARE(c.sstTotal, c.labelSst);
    // The 70,000 values of `nev` differ from one another, so the table cannot hold fewer strings.
    QVERIFY(c.sstUnique >= 70000);
    // Two bytes for the bucket size and eight for each bucket: at most 2 + 8 * 128 = 1,026. With
    // 70,000 strings a bucket must therefore cover at least 547 of them.
    QVERIFY(c.extSstSize > 0 && c.extSstSize <= 2 + 8 * 128);
  }

  // The plant's workstations run a Hungarian locale: the C library's numeric locale stays "C" in the
  // program, and an .xlsx written while the process's numeric locale is Hungarian still holds numbers
  // (no "12,5" in the XML).
  void xlsxNumbersUnderHungarianLocale() {
    // Has to come before the switch below, as it checks the locale the program started with.
    QCOMPARE(QByteArray(setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    // A non-empty LC_ALL overrides LANG, so it is asked first.
    const QByteArray env = qgetenv("LC_ALL").isEmpty() ? qgetenv("LANG") : qgetenv("LC_ALL");
    if (env.startsWith("hu_HU"))  // the test command's locale is in effect for everything else
      QVERIFY2(QByteArray(setlocale(LC_CTYPE, nullptr)).startsWith("hu_HU"), setlocale(LC_CTYPE, nullptr));
    QVERIFY2(setlocale(LC_NUMERIC, "hu_HU.UTF-8"), "the hu_HU.UTF-8 locale is missing (scripts/setup makes it)");
    Dataset* ds = nullptr;
    // The literals 12.5 and 0.25 reach the writer as DECIMAL columns and the cast one as DOUBLE,
    // so both kinds are written under the comma locale.
    VP_TRY(ds = open("SELECT 'tört' AS nev, 12.5 AS suly, 0.25 AS arany, CAST(12.5 AS DOUBLE) AS d"));
    const QString path = tmp.filePath("hungarian.xlsx");
    VP_TRY(xport::writeXlsx(path, *ds));
    // The locale belongs to the whole process, so it is put back as soon as the file is written.
    setlocale(LC_NUMERIC, "C");
    QString error;
    const QJsonArray got = readWorkbook(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Row 0 is the header. Column 0 holds the text, so the numbers are in 1 to 3.
    const QJsonArray row = got[0].toObject()["rows"].toArray()[1].toArray();
    QVERIFY2(row[1].isDouble() && row[2].isDouble() && row[3].isDouble(),
             QJsonDocument(row).toJson(QJsonDocument::Compact).constData());
    QCOMPARE(row[1].toDouble(), 12.5);
    QCOMPARE(row[2].toDouble(), 0.25);
    QCOMPARE(row[3].toDouble(), 12.5);
  }

  // A text longer than a cell holds keeps its first 32,767 characters.
  void overlongText() {
    Dataset* ds = nullptr;
    VP_TRY(ds = open("SELECT megj FROM xp WHERE nev = 'túl hosszú'"));
    for (bool xlsx : {false, true}) {
      const QString path = tmp.filePath(xlsx ? "long.xlsx" : "long.xls");
      VP_TRY(xlsx ? xport::writeXlsx(path, *ds) : xport::writeXls(path, *ds));
      QString error;
      const QJsonArray got = readWorkbook(path, &error);
      QVERIFY2(error.isEmpty(), qPrintable(error));
      // compare() would not do here, since the dataset still holds all 40,000 characters; 7,233 of
      // them are cut. The "long strings" case of readBack() shortens the text in SQL instead.
      QCOMPARE(got[0].toObject()["rows"].toArray()[1].toArray()[0].toString(), QString(32767, 'y'));
    }
  }

  // The export button: the save dialog, the name written, the confirmation.
  void exportButton_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("withName");
    QTest::newRow("Form2 no extension") << "Form2" << "lista" << "lista.xls" << false;
    QTest::newRow("Form2 .xls typed") << "Form2" << "lista.xls" << "lista.xls" << false;
    QTest::newRow("Form15") << "Form15" << "stat.xls" << "stat.xls" << false;
    QTest::newRow("Form18 with name") << "Form18" << "vagas" << "vagas.xls" << true;
    QTest::newRow("Form29") << "Form29" << "kapu.xls" << "kapu.xls" << false;
    QTest::newRow("Form36 appends") << "Form36" << "havi" << "havi.xls" << true;
    QTest::newRow("Form36 not doubled") << "Form36" << "havi.xls" << "havi.xls" << true;
    // An extension already there counts in any letter case, so no second one is added.
    QTest::newRow("Form37 upper case") << "Form37" << "EVES.XLS" << "EVES.XLS" << true;
    // Only the variant's own extension counts: ".2026" is taken as part of the name and ".xls" is
    // added after it.
    QTest::newRow("Form58 dotted") << "Form58" << "suly.2026" << "suly.2026.xls" << true;
    QTest::newRow("Form59 xlsx") << "Form59" << "hatosag" << "hatosag.xlsx" << true;
    QTest::newRow("Form61") << "Form61" << "fuvar" << "fuvar.xls" << true;
    QTest::newRow("Form62") << "Form62" << "asp.xls" << "asp.xls" << true;
  }
  void exportButton() {
    QFETCH(QString, screen);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, withName);
    QTemporaryDir dir;
    Dataset* ds = nullptr;
    VP_TRY(ds = open("SELECT nev, db, suly FROM xp WHERE fajta = 'ekezet' ORDER BY ID"));
    // The position is set so that the check at the end can tell whether the export, which has to
    // go through the records, put it back.
    ds->setRecNo(1);
    answer = dir.filePath(chosen);
    test::MessageLog log;
    bool ok = false;
    // There are three outcomes: guarded() returns false when an error was reported, true with `ok`
    // false after a cancel, and true with `ok` true once the file is written.
    QVERIFY(guarded(nullptr, [&] { ok = xport::exportDataset(nullptr, screen, ds); }));
    QVERIFY(ok);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
    const QString path = dir.filePath(written);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown[0].kind, vp::Message::Info);
    QCOMPARE(log.shown[0].text, withName ? "XLS mentése sikerült! \n" + QFileInfo(path).absoluteFilePath()
                                         : QStringLiteral("XLS mentése sikerült!"));
    QString error;
    const QJsonArray got = readWorkbook(path, &error);  // the reader chooses by extension
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The .xls limit also serves the .xlsx of Form59, because these few records fill one sheet
    // only.
    const QString diff = compare(*ds, got, xport::kXlsRowsPerSheet);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(ds->recNo(), 1);  // the dataset stays as the grid shows it
    QVERIFY(ds->isActive());
  }

  // The screens that export a shared query of the main window find it through the table.
  void sharedQuery() {
    QTemporaryDir dir;
    // This query belongs to the program, not to the test. Form58 is exported without a dataset
    // argument and must reach this one through its variant.
    Dataset* q = ZQuery(44);
    q->setSql("SELECT nev, db FROM xp WHERE fajta = 'szam' ORDER BY ID");
    VP_TRY(q->open());
    answer = dir.filePath("suly");
    test::MessageLog log;
    bool ok = false;
    QVERIFY(guarded(nullptr, [&] { ok = xport::exportDataset(nullptr, "Form58"); }));
    QVERIFY(ok);
    QString error;
    const QJsonArray got = readWorkbook(dir.filePath("suly.xls"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(compare(*q, got, xport::kXlsRowsPerSheet), QString());
    // Form36 without a dataset is refused. The single error counted next also shows that the
    // export before it reported none.
    QVERIFY(!guarded(nullptr, [&] { xport::exportDataset(nullptr, "Form36"); }));
    QCOMPARE(log.errors(), 1);
    // Closed again because later code in the same process sees the same query.
    q->close();
  }

  // A list never searched (or closed since): refused before the save dialog, nothing written, no
  // confirmation.
  void exportBeforeAnySearch_data() {
    QTest::addColumn<bool>("openedThenClosed");
    QTest::newRow("never opened") << false;
    QTest::newRow("closed") << true;
  }
  void exportBeforeAnySearch() {
    QFETCH(bool, openedThenClosed);
    QTemporaryDir dir;
    Dataset ds;
    ds.setSql("SELECT nev, db FROM xp WHERE fajta = 'szam'");
    if (openedThenClosed) {
      VP_TRY(ds.open());
      ds.close();
    }
    // A usable name is given on purpose: if the refusal failed, a file would appear in `dir` and
    // the last check would catch it.
    answer = dir.filePath("ures");
    test::MessageLog log;
    const int before = dialogs;
    QVERIFY(!guarded(nullptr, [&] { xport::exportDataset(nullptr, "Form36", &ds); }));
    QCOMPARE(dialogs, before);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.contains(QStringLiteral("nincs betöltve")), qPrintable(log.texts()));
    QVERIFY(!log.contains(QStringLiteral("sikerült")));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  void cancelWritesNothing() {
    QTemporaryDir dir;
    Dataset* ds = nullptr;
    VP_TRY(ds = open("SELECT nev FROM xp WHERE fajta = 'ekezet'"));
    // An empty answer stands for a cancelled dialog.
    answer.clear();
    test::MessageLog log;
    const int before = dialogs;
    // Starts as true, so the false checked below can only come from the call.
    bool ok = true;
    QVERIFY(guarded(nullptr, [&] { ok = xport::exportDataset(nullptr, "Form36", ds); }));
    QVERIFY(!ok);
    QCOMPARE(dialogs, before + 1);
    QCOMPARE(log.count(), 0);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  // A target that cannot be written: a Hungarian message naming the path, no confirmation, nothing left.
  void unwritable_data() {
    // Three obstacles, each met by both formats: a folder that does not exist, a file where a
    // folder is needed, and a folder that already has the target's name.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder xls") << "Form2" << "nincs/ilyen/lista.xls";
    QTest::newRow("missing folder xlsx") << "Form59" << "nincs/ilyen/lista.xlsx";
    QTest::newRow("folder is a file xls") << "Form36" << "fajl.txt/lista";
    QTest::newRow("folder is a file xlsx") << "Form59" << "fajl.txt/lista.xlsx";
    QTest::newRow("name is a folder xls") << "Form2" << "mappa.xls";
    QTest::newRow("name is a folder xlsx") << "Form59" << "mappa.xlsx";
  }
  void unwritable() {
    QFETCH(QString, screen);
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QFile f(dir.filePath("fajl.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(QDir(dir.path()).mkdir("mappa.xls"));
    QVERIFY(QDir(dir.path()).mkdir("mappa.xlsx"));
    Dataset* ds = nullptr;
    VP_TRY(ds = open("SELECT nev, db FROM xp WHERE fajta = 'ekezet'"));
    answer = dir.filePath(relative);
    // Worked out as the export does it, since the message must name the final path:
    // "fajl.txt/lista" becomes "fajl.txt/lista.xls" for Form36.
    const QString path = xport::fileNameFor(xport::variant(screen), answer);
    test::MessageLog log;
    QVERIFY(!guarded(nullptr, [&] { xport::exportDataset(nullptr, screen, ds); }));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.shown[0].text.contains(path), qPrintable(log.texts()));
    QVERIFY2(log.shown[0].text.contains("nem írható"), qPrintable(log.texts()));
    // Exactly the three entries made above may remain, hidden ones included. The folder is looked
    // into as well, in case something was written inside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"fajl.txt", "mappa.xls", "mappa.xlsx"}));
    QVERIFY(QDir(dir.filePath("mappa.xls")).isEmpty());
  }

  // An existing file of the chosen name is replaced.
  void replacesExisting() {
    Dataset* ds = nullptr;
    VP_TRY(ds = open("SELECT nev FROM xp WHERE fajta = 'ekezet' ORDER BY ID"));
    for (const char* name : {"csere.xls", "csere.xlsx"}) {
      const QString path = tmp.filePath(name);
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // This is no workbook, so the reader would fail if the old content were still there.
      f.write("régi tartalom");
      f.close();
      VP_TRY(QString(name).endsWith("xlsx") ? xport::writeXlsx(path, *ds) : xport::writeXls(path, *ds));
      QString error;
      const QJsonArray got = readWorkbook(path, &error);
      QVERIFY2(error.isEmpty(), qPrintable(error));
      QCOMPARE(compare(*ds, got, xport::kXlsRowsPerSheet), QString());
    }
  }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
