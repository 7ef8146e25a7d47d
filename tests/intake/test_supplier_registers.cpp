// The supplier registers (Form20): single entries, the import file (decoding, preview, the
// all-or-nothing upload) and emptying a register.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <memory>

#include "app/filedialogs.h"
#include "db/dataset.h"
#include "intake/delivery_registration.h"
#include "intake/supplier_import.h"
#include "intake/supplier_registers.h"
#include "app/widgets.h"
#include "intake_fixtures.h"

using namespace vp;

namespace {
// The table name is pasted into the SQL text, because a table name can't be a bound value, so
// callers pass fixed names.
int count(const QString& table) {
  return Connection::zcon().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}
// "Győri Sertés Kft.;Győr" and friends in Windows-1250 bytes.
QByteArray cp1250(const QString& s) {
  // Covers the accented letters of kSample and a few more. A letter missing here, such as Ó or Ü,
  // would turn into '?', so extend the map before adding one to the sample. ő and ű are the
  // telling ones: their bytes F5 and FB mean other letters in Latin-1.
  static const QHash<QChar, char> map = {{u'á', char(0xE1)}, {u'é', char(0xE9)}, {u'í', char(0xED)},
                                         {u'ó', char(0xF3)}, {u'ö', char(0xF6)}, {u'ő', char(0xF5)},
                                         {u'ú', char(0xFA)}, {u'ü', char(0xFC)}, {u'ű', char(0xFB)},
                                         {u'Á', char(0xC1)}, {u'É', char(0xC9)}, {u'Ő', char(0xD5)},
                                         {u'Ű', char(0xDB)}, {u'Ö', char(0xD6)}};
  QByteArray out;
  for (QChar c : s) out.append(c.unicode() < 0x80 ? char(c.unicode()) : map.value(c, '?'));
  return out;
}
// Fields are code, name, place and county. The last line ends in a line break too, so three rows,
// not four, are expected from it.
const QString kSample = QStringLiteral("301;Győri Sertés Kft.;Győr;Győr-Moson-Sopron\r\n"
                                       "302;Őrségi Ökotanya;Őriszentpéter;Vas\r\n"
                                       "303;Tűzoltó úti Bt.;Szeged;Csongrád-Csanád\r\n");
}  // namespace

// The tests work on the one window that Form20::instance() returns, so radio choices, box texts
// and the preview carry over from one test to the next. Each test therefore sets what it relies on
// before it clicks, while init() empties both tables and the message log. Results are read twice,
// from the tables and from what the window shows.
class TestSupplierRegisters : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ProgramDir> dir_;
  // Collects the messages the program would show. Tests count them from zero, since init() clears
  // the log before each data row.
  test::MessageLog* log_ = nullptr;

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<test::ProgramDir>();
    test::writeIntakeProgramDir(*dir_);
    test::setUpDatabase();
    log_ = new test::MessageLog;
  }
  void cleanupTestCase() {
    // The responder set in decodesTheImportFile() captures this test object, so it is dropped
    // while the object still exists.
    files::setResponder({});
    delete log_;
  }
  void init() {
    // Runs before each data row as well as each test, which is why the row counts below are
    // absolute numbers.
    test::truncate({QStringLiteral("bervagas"), QStringLiteral("sajatvagas")});
    log_->clear();
  }

  // Seeding comes before show(), as the grids are counted afterwards without any further reload.
  void opensWithBothGroups() {
    test::seedSuppliers();
    Form20& f = Form20::instance();
    f.setImportPanelVisible(true);
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Karbantartás"));
    QCOMPARE(f.Panel2->text(), QStringLiteral(" -= Karbantartás =- "));
    QCOMPARE(f.ComboBox1->count(), 26);
    QCOMPARE(f.ComboBox1->itemText(0), QStringLiteral("Bács-Kiskun"));
    QCOMPARE(f.ComboBox2->itemText(25), QStringLiteral("HR"));
    // Holds because Qt Test runs the slots in declaration order: rogitAddsOneSupplier() later
    // selects "PL" in this same combo box.
    QCOMPARE(f.ComboBox2->currentIndex(), 0);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 3);
    QCOMPARE(f.DBGrid2->model()->rowCount(), 4);
    QCOMPARE(f.ZQuery1->text(0, QStringLiteral("kod")), QStringLiteral("100"));
    QCOMPARE(f.ListView1->headerItem()->text(1), QStringLiteral("Tenyésztő:"));
    dir_->write(QStringLiteral("minta.csv"), kSample.toUtf8());
    // Loads the preview directly, without the file dialog, so no responder is needed; the rows are
    // there for the screenshot.
    f.openImportFile(dir_->file(QStringLiteral("minta.csv")));
    test::screenshot(&f, QStringLiteral("Form20"));
    f.hide();
    f.setImportPanelVisible(false);
    // isHidden() is asked, not isVisible(), because the form itself is already hidden and every
    // child would then count as invisible. Only a panel hidden explicitly passes.
    QVERIFY(f.Panel1->isHidden());
  }

  // The flag picks a whole group: true means LabeledEdit1 to 3, ComboBox1, Button1 and bervagas,
  // false means LabeledEdit4 to 6, ComboBox2, Button2 and sajatvagas.
  void rogitAddsOneSupplier_data() {
    QTest::addColumn<bool>("contract");
    QTest::newRow("Bérvágatók") << true;
    QTest::newRow("Saját vágásra") << false;
  }
  void rogitAddsOneSupplier() {
    QFETCH(bool, contract);
    Form20& f = Form20::instance();
    f.FormActivate();
    QLineEdit* kod = contract ? f.LabeledEdit1 : f.LabeledEdit4;
    QLineEdit* nev = contract ? f.LabeledEdit2 : f.LabeledEdit5;
    QLineEdit* cim = contract ? f.LabeledEdit3 : f.LabeledEdit6;
    QComboBox* megye = contract ? f.ComboBox1 : f.ComboBox2;
    // The outer blanks of all three texts must be gone in the table, " 150 " becoming "150", while
    // those inside the name stay.
    kod->setText(QStringLiteral(" 150 "));
    nev->setText(QStringLiteral("  Új Tenyésztő Bt. "));
    cim->setText(QStringLiteral("Pécs "));
    megye->setCurrentText(contract ? QStringLiteral("Baranya") : QStringLiteral("PL"));
    (contract ? f.Button1 : f.Button2)->click();
    // A single entry succeeds silently, unlike the upload, which reports success.
    QCOMPARE(log_->count(), 0);
    const QString table = contract ? QStringLiteral("bervagas") : QStringLiteral("sajatvagas");
    const auto r = test::row(QStringLiteral("SELECT kod, beszallito, helyseg, megye FROM ") + table);
    QCOMPARE(r.value(QStringLiteral("kod")), QStringLiteral("150"));
    QCOMPARE(r.value(QStringLiteral("beszallito")), QStringLiteral("Új Tenyésztő Bt."));
    QCOMPARE(r.value(QStringLiteral("helyseg")), QStringLiteral("Pécs"));
    QCOMPARE(r.value(QStringLiteral("megye")), contract ? QStringLiteral("Baranya") : QStringLiteral("PL"));
    QVERIFY(kod->text().isEmpty() && nev->text().isEmpty() && cim->text().isEmpty());
    // The county keeps its choice after saving although the three text boxes are emptied.
    QCOMPARE(megye->currentText(), contract ? QStringLiteral("Baranya") : QStringLiteral("PL"));
    QCOMPARE((contract ? f.DBGrid1 : f.DBGrid2)->model()->rowCount(), 1);
    // The delivery registration finds the new supplier by its code.
    Form10 reg;
    // In Form10 item 0 stands for bervagas and item 1 for sajatvagas. The radio groups of Form20
    // have them the other way round.
    reg.RadioGroup1->setItemIndex(contract ? 0 : 1);
    reg.Edit1->setText(QStringLiteral("150"));
    // Called directly, since setText() sends no key event that would start the lookup.
    reg.Edit1KeyDown();
    QCOMPARE(log_->count(), 0);
    QCOMPARE(reg.LabeledEdit2->text(), QStringLiteral("Új Tenyésztő Bt."));
    QCOMPARE(reg.CheckBox2->isChecked(), !contract);  // PL is foreign
  }

  // All four byte forms must give the same three rows. "Győr" in Windows-1250 is 47 79 F5 72, and
  // F5 can't occur in valid UTF-8, so the bytes themselves tell the two encodings apart.
  void decodesTheImportFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << kSample.toUtf8();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + kSample.toUtf8());
    QTest::newRow("Windows-1250") << cp1250(kSample);
    // replace() changes its string in place, hence the copy of the constant.
    QTest::newRow("Windows-1250, LF only") << cp1250(QString(kSample).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  void decodesTheImportFile() {
    QFETCH(QByteArray, bytes);
    dir_->write(QStringLiteral("import.csv"), bytes);
    Form20& f = Form20::instance();
    f.FormActivate();
    // Answers the open dialog that Button3 brings up; a request in another mode gets an empty
    // path.
    files::setResponder([this](const files::Request& r) {
      return r.mode == files::Mode::Open ? dir_->file(QStringLiteral("import.csv")) : QString();
    });
    f.Button3->click();
    QCOMPARE(log_->count(), 0);
    QCOMPARE(f.LabeledEdit7->text(), dir_->file(QStringLiteral("import.csv")));
    QCOMPARE(f.ListView1->topLevelItemCount(), 3);
    QCOMPARE(f.ListView1->topLevelItem(0)->text(1), QStringLiteral("Győri Sertés Kft."));
    QCOMPARE(f.ListView1->topLevelItem(1)->text(2), QStringLiteral("Őriszentpéter"));
    QCOMPARE(f.ListView1->topLevelItem(2)->text(3), QStringLiteral("Csongrád-Csanád"));
    // Item 1 is bervagas here, and the counts below prove that the other register got nothing.
    f.RadioGroup1->setItemIndex(1);
    f.Button4->click();
    QCOMPARE(log_->count(), 1);
    QCOMPARE(log_->shown.first().text, QStringLiteral("A bérvágás beszállítók feltöltése sikerült."));
    QCOMPARE(count(QStringLiteral("bervagas")), 3);
    QCOMPARE(count(QStringLiteral("sajatvagas")), 0);
    QCOMPARE(test::row(QStringLiteral("SELECT beszallito FROM bervagas WHERE kod = '303'")).value(QStringLiteral("beszallito")),
             QStringLiteral("Tűzoltó úti Bt."));
    // A successful upload empties the preview and refreshes the grid by itself; no FormActivate()
    // is called in between.
    QCOMPARE(f.ListView1->topLevelItemCount(), 0);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 3);
  }

  // A bad line anywhere stops the upload before anything is written, naming the line.
  void uploadIsAllOrNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<int>("previewRows");
    QTest::addColumn<QString>("namePreviewed");
    QTest::newRow("two-field line") << QStringLiteral("401;Első;Eger;Heves\n402;Csak Név\n403;Harmadik;Pápa;Veszprém\n")
                                    << 2 << 3 << QStringLiteral("Csak Név");
    QTest::newRow("database refuses the last line")
        << (QStringLiteral("401;Első;Eger;Heves\n402;Második;Eger;Heves\n") + QString(40, u'9') +
            QStringLiteral(";Túl hosszú kód;Eger;Heves"))
        << 3 << 3 << QStringLiteral("Második");
  }
  void uploadIsAllOrNothing() {
    QFETCH(QString, text);
    QFETCH(int, badLine);
    QFETCH(int, previewRows);
    QFETCH(QString, namePreviewed);
    dir_->write(QStringLiteral("bad.csv"), text.toUtf8());
    Form20& f = Form20::instance();
    f.FormActivate();
    f.openImportFile(dir_->file(QStringLiteral("bad.csv")));
    QCOMPARE(f.ListView1->topLevelItemCount(), previewRows);
    QCOMPARE(f.ListView1->topLevelItem(1)->text(1), namePreviewed);
    // The preview is more lenient than the upload: "402;Csak Név" is listed with its missing
    // fields blank.
    if (badLine == 2) {
      QCOMPARE(f.ListView1->topLevelItem(1)->text(0), QStringLiteral("402"));
      QCOMPARE(f.ListView1->topLevelItem(1)->text(2), QString());
    }
    f.RadioGroup1->setItemIndex(0);
    f.Button4->click();
    QCOMPARE(log_->errors(), 1);
    // Lines are counted from 1, so the preview row with index 1 is reported as "2. sor".
    QVERIFY2(log_->contains(QStringLiteral("%1. sor").arg(badLine)), qPrintable(log_->texts()));
    QVERIFY(!log_->contains(QStringLiteral("sikerült")));
    QCOMPARE(count(QStringLiteral("sajatvagas")), 0);
    // The preview stays for a corrected second attempt.
    QCOMPARE(f.ListView1->topLevelItemCount(), previewRows);
  }

  void torolEmptiesOnlyTheChosenRegister() {
    test::seedSuppliers();
    Form20& f = Form20::instance();
    f.FormActivate();
    dir_->write(QStringLiteral("more.csv"), kSample.toUtf8());
    f.openImportFile(dir_->file(QStringLiteral("more.csv")));
    f.RadioGroup1->setItemIndex(1);
    f.Button4->click();
    // 3 seeded plus 3 imported: an upload adds to the register and doesn't replace it.
    QCOMPARE(count(QStringLiteral("bervagas")), 6);
    // Drops the upload's success message, so that the count and first() below speak of the
    // deletion alone.
    log_->clear();
    f.RadioGroup2->setItemIndex(1);
    f.Button5->click();
    QCOMPARE(log_->count(), 1);
    QCOMPARE(log_->shown.first().text, QStringLiteral("bervagas tábla törölve"));
    QCOMPARE(count(QStringLiteral("bervagas")), 0);
    QCOMPARE(count(QStringLiteral("sajatvagas")), 4);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
    log_->clear();
    f.RadioGroup2->setItemIndex(0);
    f.Button5->click();
    QCOMPARE(log_->shown.first().text, QStringLiteral("sajatvagas tábla törölve"));
    QCOMPARE(count(QStringLiteral("sajatvagas")), 0);
  }

  // A final line break adds no empty row, a short line isn't padded ("2;d" stays two values), and
  // "1;;;" yields four values, three of them empty.
  void splitsLinesLikeThePreview_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("trailing line break") << QStringLiteral("1;a;b;c\r\n")
                                         << QList<QStringList>{{"1", "a", "b", "c"}};
    QTest::newRow("no final break") << QStringLiteral("1;a;b;c\n2;d")
                                    << QList<QStringList>{{"1", "a", "b", "c"}, {"2", "d"}};
    QTest::newRow("empty values kept") << QStringLiteral("1;;;\n")
                                       << QList<QStringList>{{"1", "", "", ""}};
    QTest::newRow("empty file") << QString() << QList<QStringList>{};
  }
  void splitsLinesLikeThePreview() {
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(intake::splitImportLines(text), rows);
  }
};

QTEST_MAIN(TestSupplierRegisters)
#include "test_supplier_registers.moc"
