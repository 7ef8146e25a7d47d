// The shell's shared pieces: config.ini and the secrets, pick-list files, the column sizing and the
// query pool's wiring.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "app/captions.h"
#include "app/grids.h"
#include "app/picklists.h"
#include "app/settings.h"
#include "db/dataset.h"
#include "support/testsupport.h"

using namespace vp;

// Exercises the shell's settings, file places, pick lists, grids and query pool on small real
// inputs, and compares each result with a value written down or worked out in the test. Qt Test
// runs the private slots in declaration order; a slot ending in _data fills a table first, and the
// slot of the same name runs once per row, reading it with QFETCH. Settings::current() is state
// shared between tests, so those using it write their file, clear the environment variable and
// call reload() before asking. Two of the column sizing tests need a database; the other tests
// work from temporary folders and memory.
class TestCore : public QObject {
  Q_OBJECT
 private slots:
  void configWithoutChatGivesEmptyName() {
    test::ProgramDir dir;
    dir.write(QStringLiteral("config.ini"),
              "[db]\r\nsql_host=10.0.0.5\r\nsql_port=3307\r\nsql_db=vagohid\r\nsql_lib=libmariadb.so\r\n"
              "[update]\r\nhost=http://upd.example/\r\nappver=uver.ini\r\nappsetup=vezerlopult\r\n[OS]\r\nplatform=x64\r\n");
    const Config c = Config::read(dir.file(QStringLiteral("config.ini")));
    // The file written above has no chat section. QString() compares equal to an empty string as
    // well as a null one, so either result passes.
    QCOMPARE(c.chat_username, QString());
    QCOMPARE(c.sql_host, QStringLiteral("10.0.0.5"));
    QCOMPARE(c.sql_port, QStringLiteral("3307"));
    QCOMPARE(c.update_host, QStringLiteral("http://upd.example/"));
    QCOMPARE(c.platform, QStringLiteral("x64"));
  }

  void badPortStopsBeforeConnecting_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("letters") << QByteArray("abc");
    // A null QByteArray stands for a file without the sql_port line, while the empty but non-null
    // one in the first row gives the line "sql_port=" with nothing after it. The test tells them
    // apart with isNull(); isEmpty() would merge the two cases.
    QTest::newRow("missing key") << QByteArray();
  }
  void badPortStopsBeforeConnecting() {
    QFETCH(QByteArray, port);
    test::ProgramDir dir;
    QByteArray ini = "[db]\nsql_host=127.0.0.1\nsql_db=x\n";
    if (!port.isNull()) ini += "sql_port=" + port + "\n";
    dir.write(QStringLiteral("config.ini"), ini);
    // Cleared so that a port set in the environment of the test run cannot take part; the port has
    // to come from the file just written.
    qunsetenv("VEZERLOPULT_DB_PORT");
    Settings::current().reload();
    try {
      Settings::current().dbParams();
      QFAIL("a port that is not a number must stop start-up");
    } catch (const InputError& e) {
      // For "abc" the message must quote the bad value as well as the key. In the other two rows
      // port is empty and every string contains an empty one, so there the key name decides. An
      // exception that is not an InputError passes this handler and fails the test.
      QVERIFY2(e.summary().contains(QString::fromUtf8(port)) && e.summary().contains(u"sql_port"),
               qPrintable(e.summary()));
    }
  }

  void secretsReadableByOthersAreRefused() {
    test::ProgramDir dir;
    dir.write(QStringLiteral("secrets.ini"), "[secrets]\ndb_password=s3cret\n");
    qunsetenv("VEZERLOPULT_DB_PASSWORD");
    QFile::setPermissions(dir.file(QStringLiteral("secrets.ini")), QFile::ReadOwner | QFile::WriteOwner);
    Settings::current().reload();
    QCOMPARE(Settings::current().secret(QStringLiteral("db_password")), QStringLiteral("s3cret"));
    // With the file still readable, the environment variable has to win over it.
    qputenv("VEZERLOPULT_DB_PASSWORD", "from-env");
    QCOMPARE(Settings::current().secret(QStringLiteral("db_password")), QStringLiteral("from-env"));
    qunsetenv("VEZERLOPULT_DB_PASSWORD");
    // The variable is removed before the permissions are widened, so the answer can only come from
    // the file. No reload() follows, which means secret() must notice the new permissions at the
    // call itself and not rely on what it accepted earlier.
    QFile::setPermissions(dir.file(QStringLiteral("secrets.ini")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY_THROWS_EXCEPTION(Error, Settings::current().secret(QStringLiteral("db_password")));
  }

  void iniWriteKeepsOtherLines() {
    test::ProgramDir dir;
    dir.write(QStringLiteral("config.ini"), "; megjegyzés\r\n[db]\r\nsql_host=a\r\n\r\n[OS]\r\nplatform=x64\r\n");
    IniFile ini(dir.file(QStringLiteral("config.ini")));
    // The two writes cover both cases: CHAT is a section the file does not have yet, while db
    // exists and gains a second key. The accented value also has to survive the round trip through
    // the file.
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), QStringLiteral("Kovács Éva"));
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_port"), QStringLiteral("3306"));
    QVERIFY(ini.save());
    // A second IniFile reads from the disk, so the checks below see what save() wrote and not what
    // ini holds in memory.
    const IniFile back(dir.file(QStringLiteral("config.ini")));
    QCOMPARE(back.value(QStringLiteral("CHAT"), QStringLiteral("username")), QStringLiteral("Kovács Éva"));
    QCOMPARE(back.value(QStringLiteral("db"), QStringLiteral("sql_port")), QStringLiteral("3306"));
    QCOMPARE(back.value(QStringLiteral("db"), QStringLiteral("sql_host")), QStringLiteral("a"));
    QCOMPARE(back.value(QStringLiteral("OS"), QStringLiteral("platform")), QStringLiteral("x64"));
  }

  // A file saved by Notepad opens with a byte order mark; the mark is kept, and a U+FEFF after it is the
  // first line's text: read back after a save, the same line must not turn into a section header.
  void iniByteOrderMarks() {
    test::ProgramDir dir;
    const QString path = dir.file(QStringLiteral("config.ini"));
    // The first three bytes are the mark and the next three are text, so the first line is U+FEFF
    // followed by "[db]", which is no section header. sql_host=old therefore belongs to no db
    // section, and the lookup below gives an empty string.
    dir.write(QStringLiteral("config.ini"), "\xEF\xBB\xBF\xEF\xBB\xBF[db]\r\nsql_host=old\r\n");
    IniFile ini(path);
    QCOMPARE(ini.value(QStringLiteral("db"), QStringLiteral("sql_host")), QString());
    // As the file has no real db section, this has to create one. The new value must then be found
    // on reading back, while the odd first line stays byte for byte as it was.
    ini.setValue(QStringLiteral("db"), QStringLiteral("sql_host"), QStringLiteral("10.0.0.1"));
    QVERIFY(ini.save());
    QCOMPARE(IniFile(path).value(QStringLiteral("db"), QStringLiteral("sql_host")), QStringLiteral("10.0.0.1"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("\xEF\xBB\xBF\xEF\xBB\xBF[db]\r\n"));
  }

  void pickLists_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("crlf") << QByteArray("Első\r\nMásodik\r\n") << QStringList{"Első", "Második"};
    QTest::newRow("lf, no final break") << QByteArray("Első\nMásodik") << QStringList{"Első", "Második"};
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // the E of "Első" would otherwise become part of \xBF.
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "Első\r\nMásodik\r\n") << QStringList{"Első", "Második"};
    // A line break ends a line and does not open another, so "b" is followed by exactly one empty
    // item. The final break of the "crlf" row adds none.
    QTest::newRow("trailing empty line") << QByteArray("a\r\nb\r\n\r\n") << QStringList{"a", "b", ""};
    QTest::newRow("blanks kept") << QByteArray(" Kő Bt. \r\n\r\nŰr\r\n") << QStringList{" Kő Bt. ", "", "Űr"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
  }
  void pickLists() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    test::ProgramDir dir;
    test::MessageLog log;
    dir.write(QStringLiteral("lista.txt"), content);
    QComboBox box;
    // An item from before the load; it must be gone afterwards, even when the file is empty.
    box.addItem(QStringLiteral("régi"));
    QVERIFY(loadPickList(QStringLiteral("lista.txt"), &box, true));
    QStringList got;
    for (int i = 0; i < box.count(); ++i) got << box.itemText(i);
    QCOMPARE(got, expected);
    // An empty file is a successful load with no items, no selection and no message; otherwise the
    // first item is selected.
    QCOMPARE(box.currentIndex(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(log.count(), 0);
  }

  // A missing file differs from an empty one: the call returns false and logs one error naming the
  // file. The old items are cleared all the same, so no outdated choice stays in the box.
  void missingPickListNamesThePath() {
    test::ProgramDir dir;
    test::MessageLog log;
    QComboBox box;
    box.addItem(QStringLiteral("régi"));
    QVERIFY(!loadPickList(QStringLiteral("nincs.txt"), &box, true));
    QCOMPARE(box.count(), 0);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.contains(QStringLiteral("nincs.txt")), qPrintable(log.texts()));
  }

  // Where the program finds its files: beside itself first (a program folder), else the installation's
  // places worked out from <prefix>/bin.
  void filePlaces_data() {
    QTest::addColumn<QString>("exe");        // the executable's folder, under a temporary root
    QTest::addColumn<QStringList>("make");   // folders ("…/") and files made under the root first
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("settings");   // expected, under the root ("" : the executable's folder)
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("shared");
    QTest::newRow("package in /usr")
        << "usr/bin" << QStringList{"usr/share/vezerlopult/templates/"} << true << "etc/vezerlopult/"
        << "usr/share/vezerlopult/" << "var/lib/vezerlopult/";
    // Here etc and var stay under the prefix, whereas the /usr row above expects them beside usr:
    // etc/vezerlopult/ and not usr/etc/vezerlopult/.
    QTest::newRow("prefix /opt/vp")
        << "opt/vp/bin" << QStringList{"opt/vp/share/vezerlopult/templates/"} << true << "opt/vp/etc/vezerlopult/"
        << "opt/vp/share/vezerlopult/" << "opt/vp/var/lib/vezerlopult/";
    // The installed templates are present as well, so this row fixes the precedence: a config.ini
    // next to the program makes it a program folder.
    QTest::newRow("config.ini beside the program wins")
        << "usr/bin" << QStringList{"usr/share/vezerlopult/templates/", "usr/bin/config.ini"} << false << ""
        << "" << "";
    QTest::newRow("build tree: templates beside the program")
        << "build/bin" << QStringList{"build/bin/templates/"} << false << "" << "" << "";
    QTest::newRow("bin without an installation")
        << "usr/bin" << QStringList{} << false << "" << "" << "";
  }
  void filePlaces() {
    QFETCH(QString, exe);
    QFETCH(QStringList, make);
    QFETCH(bool, installed);
    QFETCH(QString, settings);
    QFETCH(QString, data);
    QFETCH(QString, shared);
    QTemporaryDir root;
    const QString r = root.path() + u'/';
    QVERIFY(QDir().mkpath(r + exe));
    for (const QString& m : make) {
      if (m.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(r + m));
      } else {
        // Only the existence of the file matters, so it stays empty. Its folder must already be
        // there, either from the mkpath of exe above or from an earlier entry of the list.
        QFile f(r + m);
        QVERIFY(f.open(QIODevice::WriteOnly));
      }
    }
    const Places p = placesFor(r + exe);
    QCOMPARE(p.installed, installed);
    // An empty entry in the table means the executable's own folder: "" with exe "build/bin" gives
    // <root>/build/bin/, with the closing slash the places must carry.
    const auto expected = [&](const QString& rel) -> QString { return rel.isEmpty() ? QString(r + exe + u'/') : QString(r + rel); };
    QCOMPARE(p.settingsDir, expected(settings));
    QCOMPARE(p.dataDir, expected(data));
    QCOMPARE(p.sharedDir, expected(shared));
    if (installed) {
      // The user's folder of an installed program depends on the account running the test, so only
      // its ending is checked, and that it lies outside the temporary root.
      QVERIFY(!p.userDir.startsWith(r) && p.userDir.endsWith(QStringLiteral("/vezerlopult/")));
      QCOMPARE(messengerNameFile(p), r + shared + QStringLiteral("workstation.ini"));
    } else {
      QCOMPARE(p.userDir, r + exe + u'/');
      QCOMPARE(messengerNameFile(p), r + exe + QStringLiteral("/config.ini"));
    }
  }

  // An installed program reads the workstation's own copy of a pick list when there is one, else the copy
  // shipped with it; a program folder reads its own.
  void installedPickLists() {
    QTemporaryDir root;
    const QString r = root.path() + u'/';
    QVERIFY(QDir().mkpath(r + QStringLiteral("usr/bin")));
    QVERIFY(QDir().mkpath(r + QStringLiteral("usr/share/vezerlopult/templates")));
    QVERIFY(QDir().mkpath(r + QStringLiteral("usr/share/vezerlopult/picklists")));
    QVERIFY(QDir().mkpath(r + QStringLiteral("var/lib/vezerlopult")));
    const Places p = placesFor(r + QStringLiteral("usr/bin"));
    QVERIFY(p.installed);
    // No b_pot.txt exists anywhere yet, so the shipped path is also the answer when neither copy
    // is there.
    QCOMPARE(pickListFile(QStringLiteral("b_pot.txt"), p), r + QStringLiteral("usr/share/vezerlopult/picklists/b_pot.txt"));
    // Creating the file at the path for writing must be enough for the next lookup to find it,
    // which ties the two functions to the same folder. The choice is made file by file:
    // integrator.txt still resolves to the shipped copy.
    QFile own(pickListWriteFile(QStringLiteral("b_pot.txt"), p));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    QCOMPARE(pickListFile(QStringLiteral("b_pot.txt"), p), r + QStringLiteral("var/lib/vezerlopult/b_pot.txt"));
    QCOMPARE(pickListFile(QStringLiteral("integrator.txt"), p),
             r + QStringLiteral("usr/share/vezerlopult/picklists/integrator.txt"));
  }

  void columnSizingMatchesMeasuringEveryRow() {
    // A wide text late in a column of short repeats, and a header wider than every cell.
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("db"), QStringLiteral("Tenyészet neve hosszan"), QStringLiteral("x")});
    for (int r = 0; r < 500; ++r) {
      model.appendRow({new QStandardItem(QString::number(r % 7)), new QStandardItem(QStringLiteral("Kft")),
                       new QStandardItem(r == 499 ? QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW") : QStringLiteral("iiii"))});
    }
    QTableView grid;
    grid.setModel(&model);
    sizeColumns(&grid);
    const QFontMetrics cell(grid.font());
    const QFontMetrics head(grid.horizontalHeader()->font());
    for (int c = 0; c < 3; ++c) {
      int best = head.horizontalAdvance(shownHeader(&grid, c));  // the caption the header shows
      for (int r = 0; r < model.rowCount(); ++r) best = qMax(best, cell.horizontalAdvance(model.index(r, c).data().toString()));
      // The header never makes a section narrower than its minimum.
      const int expected = qMax(best + 10, grid.horizontalHeader()->minimumSectionSize());
      QVERIFY2(grid.columnWidth(c) == expected,
               qPrintable(QStringLiteral("col %1: %2 vs %3").arg(c).arg(grid.columnWidth(c)).arg(expected)));
    }
  }

  // Sizing the columns reads the rows by number: the dataset's cursor stays on the highlighted row.
  void columnSizingKeepsTheCursor() {
    VP_TRY(test::setUpDatabase());
    test::sql(QStringLiteral("CREATE TABLE IF NOT EXISTS sizing_rows (ID INT AUTO_INCREMENT PRIMARY KEY, t VARCHAR(20))"));
    test::sql(QStringLiteral("INSERT INTO sizing_rows (t) VALUES ('a'), ('bb'), ('ccc'), ('dddd')"));
    for (const bool withParams : {false, true}) {
      Dataset ds;
      DataSource src;
      src.setDataSet(&ds);
      ds.setSql(withParams ? QStringLiteral("SELECT t FROM sizing_rows WHERE ID > :pid ORDER BY ID")
                           : QStringLiteral("SELECT t FROM sizing_rows ORDER BY ID"));
      // AUTO_INCREMENT starts at 1, so a pid of 0 keeps every row and both rounds see the same
      // list, once with a bound parameter and once without.
      if (withParams) ds.setParam(QStringLiteral("pid"), 0);
      VP_TRY(ds.open());
      QTableView grid;
      bindGrid(&grid, &src);
      // Rows count from 0, so index 2 is the third row, 'ccc'. The check before sizing shows that
      // the grid's selection has moved the dataset's cursor; the checks after it show that sizing
      // left it there.
      grid.setCurrentIndex(src.index(2, 0));
      QCOMPARE(ds.recNo(), 2);
      sizeColumns(&grid);
      QCOMPARE(ds.recNo(), 2);
      QCOMPARE(ds.fieldText(QStringLiteral("t")), QStringLiteral("ccc"));
    }
  }

  // A long list is measured while its rows arrive: the widths are those of measuring every cell, with
  // free texts of every width (many candidates), accents, an emoji, NULLs, dates and decimals shown in a
  // form of their own.
  void columnSizingWhileRowsArrive() {
    VP_TRY(test::setUpDatabase());
    test::sql(QStringLiteral("DROP TABLE IF EXISTS sizing_ahead"));
    test::sql(QStringLiteral("CREATE TABLE sizing_ahead (ID INT AUTO_INCREMENT PRIMARY KEY, nev VARCHAR(80), "
                             "kod VARCHAR(10), datum DATE, suly DECIMAL(10,2), megj VARCHAR(40)) CHARSET=utf8mb4"));
    QStringList values;
    quint32 x = 12345;
    // A fixed seed gives the same texts on every run, so a failure can be repeated. The unsigned
    // product wraps by definition, and the shift drops the low bits, which vary least in this kind
    // of generator.
    auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 8) & 0xFFFF; };
    for (int r = 0; r < 9000; ++r) {
      QString nev;
      const int len = 1 + int(next() % 40);
      // The literal has exactly 12 characters, matching the modulus, and none is a quote, since
      // the text goes into the SQL unescaped.
      for (int i = 0; i < len; ++i) nev += QStringLiteral("aWiléőŰ .-Ml")[int(next() % 12)];
      if (r == 7777) nev = QStringLiteral("Kovács 🐖 Tenyészet");
      // Row 13 gives 'K13' and 2026-02-14; every fifth row has a NULL kod. Days stop at 28, so
      // each date is valid in any month. Only the last row has a text in megj, so a measurement
      // that ends early gets that column wrong.
      values << QStringLiteral("('%1', %2, '2026-%3-%4', %5, %6)")
                    .arg(nev, r % 5 == 0 ? QStringLiteral("NULL") : QStringLiteral("'K%1'").arg(r % 97))
                    .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                    .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                    .arg(double(next()) / 7.0, 0, 'f', 2)
                    .arg(r == 8999 ? QStringLiteral("'WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW'") : QStringLiteral("''"));
    }
    test::sql(QStringLiteral("INSERT INTO sizing_ahead (nev, kod, datum, suly, megj) VALUES ") + values.join(u','));
    Dataset ds;
    DataSource src;
    src.setDataSet(&ds);
    QTableView grid;
    bindGrid(&grid, &src);
    ds.setSql(QStringLiteral("SELECT * FROM sizing_ahead ORDER BY ID"));
    VP_TRY(openAndSize(&ds, &grid));
    QCOMPARE(ds.recordCount(), 9000);
    const QFontMetrics cell(grid.font());
    const QFontMetrics head(grid.horizontalHeader()->font());
    auto expectedWidths = [&] {
      QList<int> out;
      for (int c = 0; c < src.columnCount(); ++c) {
        int best = head.horizontalAdvance(shownHeader(&grid, c));
        // Measures the text the model shows, not the stored value, so dates, decimals and NULLs
        // count in their displayed form.
        for (int r = 0; r < src.rowCount(); ++r) best = qMax(best, cell.horizontalAdvance(src.index(r, c).data().toString()));
        out << qMax(best + 10, grid.horizontalHeader()->minimumSectionSize());
      }
      return out;
    };
    auto shown = [&] {
      QList<int> out;
      for (int c = 0; c < src.columnCount(); ++c) out << grid.columnWidth(c);
      return out;
    };
    const QList<int> expected = expectedWidths();
    QCOMPARE(shown(), expected);
    // A statement the server refuses opens nothing, and the next one is measured as before.
    ds.setSql(QStringLiteral("SELECT nincs_ilyen FROM sizing_ahead"));
    // The dataset was open with 9000 rows; after the refusal it must be empty and not still show
    // the old result.
    QVERIFY_THROWS_EXCEPTION(DbError, openAndSize(&ds, &grid));
    QCOMPARE(ds.recordCount(), 0);
    ds.setSql(QStringLiteral("SELECT * FROM sizing_ahead ORDER BY ID"));
    VP_TRY(openAndSize(&ds, &grid));
    QCOMPARE(shown(), expected);
    // A short list is sized on this thread alone, to the same result.
    ds.setSql(QStringLiteral("SELECT * FROM sizing_ahead WHERE ID <= 100 ORDER BY ID"));
    VP_TRY(openAndSize(&ds, &grid));
    QCOMPARE(ds.recordCount(), 100);
    // The widths are worked out afresh because the first 100 rows lack the long megj text: that
    // column has to shrink, and the earlier list would no longer fit.
    QCOMPARE(shown(), expectedWidths());
  }

  void poolWiringAfterStart() {
    QueryPool pool;
    // Sources 2, 3 and 4 are deliberately crossed, to queries 4, 2 and 3; source 1 and those from
    // 5 up to kSize use the query of their own number. Numbering starts at 1, hence the inclusive
    // loop.
    QCOMPARE(pool.DataSourceN(2)->dataSet(), pool.ZQuery(4));
    QCOMPARE(pool.DataSourceN(3)->dataSet(), pool.ZQuery(2));
    QCOMPARE(pool.DataSourceN(4)->dataSet(), pool.ZQuery(3));
    for (int i = 5; i <= QueryPool::kSize; ++i) QCOMPARE(pool.DataSourceN(i)->dataSet(), pool.ZQuery(i));
    QCOMPARE(pool.DataSourceN(1)->dataSet(), pool.ZQuery(1));
    QCOMPARE(pool.ZQuery(18)->sql(), QStringLiteral("SELECT nev FROM tszemelyeknev ORDER BY nev ASC"));
    QCOMPARE(pool.ZQuery(51)->objectName(), QStringLiteral("ZQuery51"));
  }
};

// Supplies main() with the application object the grids and combo boxes need. The moc file is
// included after it because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestCore)
#include "test_core.moc"
