// Connection faults: the server kills the program's session, or is restarted, while a screen's command is
// inside a statement (a list, an insert, a container issue, a booking with its closing, a multi-row
// upload), and the server is down for a while between commands. Each time the next action works, nothing a
// transaction guards is half-written, and the message poll and the screens' timers go on.
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryFile>
#include <QtTest>

#include "app/main_window.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/shell_widgets.h"
#include "casings/serial_issue.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "intake/supplier_registers.h"
#include "messaging/messenger.h"
#include "reliability/private_server.h"
#include "slaughter/daily_writeout.h"
#include "slaughter/fixtures.h"
#include "slaughter/slaughter_registration.h"
#include "support/testsupport.h"

using rel::Act;
using rel::Saboteur;

namespace {

QVariant scalar(const QString& sql, const vp::Params& p = {}) { return vp::Connection::zcon().scalar(sql, p); }
int count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt(); }

// Fault points: a trigger sleeps while its point is armed, so a statement of the program's command is
// caught in the middle of the command.
const char* const kFaultPoints[] = {
    "CREATE TABLE fault_point (name VARCHAR(20) PRIMARY KEY, armed INT NOT NULL DEFAULT 0) ENGINE=InnoDB",
    "INSERT INTO fault_point (name) VALUES ('issue'), ('close'), ('counter'), ('upload')",
    "CREATE TRIGGER fault_issue BEFORE INSERT ON vagas FOR EACH ROW BEGIN "
    "IF (SELECT armed FROM fault_point WHERE name = 'issue') = 1 THEN DO SLEEP(30); END IF; END",
    "CREATE TRIGGER fault_close BEFORE UPDATE ON beszallitasok FOR EACH ROW BEGIN "
    "IF NEW.levagott = 'Y' AND (SELECT armed FROM fault_point WHERE name = 'close') = 1 THEN DO SLEEP(30); END IF; END",
    "CREATE TRIGGER fault_counter BEFORE UPDATE ON belsor FOR EACH ROW BEGIN "
    "IF (SELECT armed FROM fault_point WHERE name = 'counter') = 1 THEN DO SLEEP(30); END IF; END",
    "CREATE TRIGGER fault_upload BEFORE INSERT ON sajatvagas FOR EACH ROW BEGIN "
    "IF NEW.kod = 'K007' AND (SELECT armed FROM fault_point WHERE name = 'upload') = 1 THEN DO SLEEP(30); END IF; END",
};

}  // namespace

class TestConnectionFaults : public QObject {
  Q_OBJECT
  rel::PrivateServer server_;
  std::unique_ptr<vp::test::ProgramDir> dir_;
  vp::Form1* main_ = nullptr;
  int injected_ = 0;
  int survived_ = 0;

  vp::Connection& con() { return vp::Connection::zcon(); }

  // Runs the saboteur against the program's session while `command` runs on this thread.
  void inject(Act act, const QString& lockTable, const QString& point, const std::function<void()>& command) {
    ++injected_;
    const qint64 target = con().threadId();
    Saboteur s(server_.params(), target, act, lockTable, point, &server_);
    command();
    const bool done = s.join();
    QVERIFY2(done, qPrintable(s.error()));
  }

  // The poll of the main window notices a message another workstation sends now, and keeps its timer.
  void pollGoesOn(const QString& text) {
    vp::Connection other(QStringLiteral("other"));
    other.open(server_.params());
    other.execute(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) "
                                 "VALUES ('t','Anna','=>','Béla',:pm)"),
                  {{"pm", text}});
    main_->pollMessages();
    QVERIFY(main_->pollTimer()->isActive());
    QVERIFY2(main_->notice()->text().contains(text), qPrintable(main_->notice()->text()));
  }

  void addDelivery(const QString& sorsz, int db) {
    fx::Delivery d;
    d.sorsz = sorsz;
    d.db = db;
    fx::addDelivery(d);
  }

 private slots:
  void initTestCase() {
    QString why;
    QVERIFY2(server_.start(&why), qPrintable(why));
    vp::DbParams p = server_.params();
    VP_TRY({
      con().open(p);
      con().execute(QStringLiteral("CREATE DATABASE vp_faults CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci"));
      p.database = QStringLiteral("vp_faults");
      server_.params() = p;
      con().open(p);
      vp::applySchema(con());
      for (const char* s : kFaultPoints) con().execute(QString::fromLatin1(s));
      // The poll announces messages after the first one of the table.
      con().execute(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) VALUES ('t','','=>','','')"));
    });
    qputenv("VEZERLOPULT_DB_HOST", p.host.toUtf8());
    qputenv("VEZERLOPULT_DB_PORT", QByteArray::number(p.port));
    qputenv("VEZERLOPULT_DB_NAME", p.database.toUtf8());
    qputenv("VEZERLOPULT_DB_USER", p.user.toUtf8());
    qputenv("VEZERLOPULT_DB_PASSWORD", p.password.toUtf8());
    dir_ = std::make_unique<vp::test::ProgramDir>();
    dir_->write(QStringLiteral("config.ini"), QByteArray("[CHAT]\nusername=Béla\n"));
    vp::Settings::current().reload();
    VP_TRY(main_ = new vp::Form1(vp::Form1::Startup{false, false, false}));
  }

  void cleanupTestCase() {
    delete main_;
    main_ = nullptr;
    std::printf("RELIABILITY connection-faults injected=%d survived=%d\n", injected_, survived_);
    std::fflush(stdout);
    QCOMPARE(survived_, injected_);
  }

  // A list is read again on a new session by itself: the clerk sees the rows, no message.
  void listKilled_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("containers, without parameters") << "Form42";
    QTest::newRow("open deliveries, with parameters") << "Form24";
  }
  void listKilled() {
    QFETCH(QString, screen);
    VP_TRY({
      vp::test::truncate({"belsorsz", "beszallitasok", "vagas"});
      vp::test::sql("INSERT INTO belsorsz (sorszam, kdatum) VALUES ('M-1', '2026-12-15'), ('M-2', '2026-12-16')");
    });
    addDelivery(QStringLiteral("L-1"), 10);
    addDelivery(QStringLiteral("L-2"), 12);
    vp::test::MessageLog log;
    if (screen == u"Form42") {
      vp::casings::Form42 f;
      inject(Act::Kill, QStringLiteral("belsorsz"), {}, [&] { vp::guarded(&f, [&] { f.FormActivate(); }); });
      QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 2);
    } else {
      vp::slaughter::Form24 f;
      addDelivery(QStringLiteral("L-3"), 14);
      inject(Act::Kill, QStringLiteral("beszallitasok"), {},
             [&] { QTest::mouseClick(fx::button(&f, "Button1"), Qt::LeftButton); });
      QCOMPARE(fx::grid(&f, "DBGrid1")->model()->rowCount(), 3);
      QVERIFY(f.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    pollGoesOn(QStringLiteral("lista ") + screen);
    ++survived_;
  }

  // A message killed on its way (before its COMMIT, so certainly not stored): the transaction runner sends
  // it again on a new session; it is stored once, the clerk sees no message, the field is emptied.
  void insertKilled() {
    VP_TRY(vp::test::truncate({"chatuser"}));
    VP_TRY(vp::test::sql("DELETE FROM chatdb WHERE ID > 1"));
    vp::test::sql("INSERT INTO chatuser (user, active) VALUES ('Béla','N'), ('Anna','N')");
    vp::test::MessageLog log;
    vp::Form34 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    const int i = f.DBLookupComboBox1->findText(QStringLiteral("Anna"));
    QVERIFY(i >= 0);
    f.DBLookupComboBox1->setCurrentIndex(i);
    emit f.DBLookupComboBox1->activated(i);
    f.Edit1->setText(QStringLiteral("szia Anna"));
    const int reconnects = con().reconnects();
    inject(Act::Kill, QStringLiteral("chatdb"), {}, [&] { QTest::keyClick(f.Edit1, Qt::Key_Return); });
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QVERIFY(con().reconnects() > reconnects);
    QCOMPARE(scalar("SELECT COUNT(*) FROM chatdb WHERE message LIKE '%szia Anna'").toInt(), 1);
    QCOMPARE(f.Edit1->text(), QString());
    for (int t = 0; t < 6; ++t) f.Timer1Timer();
    QVERIFY(f.Timer1->isActive());
    pollGoesOn(QStringLiteral("üzenet után"));
    ++survived_;
  }

  // A container issue killed between its row and the counter: that attempt writes neither; the runner
  // issues it again on a new session, once, with the same number; the next issue takes the next number.
  void containerIssueKilled() {
    VP_TRY({
      vp::test::truncate({"belsorsz"});
      vp::test::sql("UPDATE belsor SET sor = 41 WHERE ID = 1");
    });
    vp::test::MessageLog log;
    vp::casings::Form42 f;
    QCOMPARE(fx::edit(&f, "LabeledEdit1")->text(), QStringLiteral("41"));
    inject(Act::Kill, {}, QStringLiteral("counter"),
           [&] { QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton); });
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QCOMPARE(count("belsorsz"), 1);
    QVERIFY(scalar("SELECT sorszam FROM belsorsz").toString().startsWith(u"41/"));
    QCOMPARE(scalar("SELECT sor FROM belsor WHERE ID = 1").toInt(), 42);
    log.clear();
    QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton);
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QCOMPARE(count("belsorsz"), 2);
    QCOMPARE(scalar("SELECT sor FROM belsor WHERE ID = 1").toInt(), 43);
    pollGoesOn(QStringLiteral("tároló után"));
    ++survived_;
  }

  // A booking of the whole remainder killed or cut by a restart inside its transaction (at the issue
  // row, at the closing), before its COMMIT: the runner books it again on a new session, once, and closes
  // the delivery; the clerk sees no error.
  void bookingInterrupted_data() {
    QTest::addColumn<int>("act");
    QTest::addColumn<QString>("point");
    QTest::newRow("killed at the issue row") << int(Act::Kill) << "issue";
    QTest::newRow("killed at the closing") << int(Act::Kill) << "close";
    QTest::newRow("server restarted at the closing") << int(Act::Restart) << "close";
  }
  void bookingInterrupted() {
    QFETCH(int, act);
    QFETCH(QString, point);
    VP_TRY(vp::test::truncate({"vagas", "beszallitasok"}));
    addDelivery(QStringLiteral("B-1"), 30);
    fx::addIssue(QStringLiteral("B-1"), 12);
    vp::test::MessageLog log;
    vp::slaughter::Form16 f;
    fx::clickDelivery(&f, QStringLiteral("B-1"));
    QCOMPARE(fx::edit(&f, "LabeledEdit4")->text(), QStringLiteral("18"));
    fx::edit(&f, "LabeledEdit8")->setText(QStringLiteral("3"));
    inject(Act(act), {}, point, [&] { QTest::mouseClick(fx::button(&f, "BitBtn1"), Qt::LeftButton); });
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QCOMPARE(scalar("SELECT SUM(db) FROM vagas").toInt(), 30);
    QCOMPARE(count("vagas"), 2);
    QCOMPARE(scalar("SELECT levagott FROM beszallitasok").toString(), QStringLiteral("Y"));
    pollGoesOn(QStringLiteral("vágás után ") + point);
    ++survived_;
  }

  // A supplier upload of twelve rows killed or cut by a restart at its seventh row: no row of it stays;
  // the upload again stores all twelve.
  void uploadInterrupted_data() {
    QTest::addColumn<int>("act");
    QTest::newRow("killed at row 7") << int(Act::Kill);
    QTest::newRow("server restarted at row 7") << int(Act::Restart);
  }
  void uploadInterrupted() {
    QFETCH(int, act);
    VP_TRY(vp::test::truncate({"sajatvagas"}));
    QByteArray file;
    for (int i = 1; i <= 12; ++i) file += QStringLiteral("K%1;Tenyésztő %1;Gyula;Békés\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
    dir_->write(QStringLiteral("beszallitok.csv"), file);
    vp::test::MessageLog log;
    auto& f = vp::Form20::instance();
    f.openImportFile(dir_->file(QStringLiteral("beszallitok.csv")));
    inject(Act(act), {}, QStringLiteral("upload"), [&] { vp::guarded(&f, [&] { f.Button4Click(); }); });
    QCOMPARE(log.errors(), 1);
    QCOMPARE(log.shown[0].text, vp::connectionLostText());
    QVERIFY2(log.shown[0].detail.contains(u"egyetlen sor sem került a táblába"), qPrintable(log.texts()));
    QCOMPARE(count("sajatvagas"), 0);
    log.clear();
    vp::guarded(&f, [&] { f.Button4Click(); });
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QCOMPARE(count("sajatvagas"), 12);
    f.hide();
    pollGoesOn(QStringLiteral("feltöltés után"));
    ++survived_;
  }

  // The server is down for a while: the poll and the screens' timers report it once and go on; a list asked
  // for meanwhile is refused with a message; once the server is back every one of them works again.
  void serverDownAndBack() {
    VP_TRY(vp::test::truncate({"chatuser", "beszallitasok", "vagas"}));
    VP_TRY(vp::test::sql("DELETE FROM chatdb WHERE ID > 1"));
    vp::test::sql("INSERT INTO chatuser (user, active) VALUES ('Béla','N'), ('Anna','N')");
    addDelivery(QStringLiteral("D-1"), 10);
    vp::test::MessageLog log;
    vp::Form34 chat;
    chat.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chat));
    QTest::mouseClick(chat.Button3, Qt::LeftButton);
    vp::slaughter::Form24 writeout;
    QTimer* writeoutTimer = writeout.findChild<QTimer*>(QStringLiteral("Timer1"));
    QCOMPARE(fx::grid(&writeout, "DBGrid1")->model()->rowCount(), 1);

    ++injected_;
    QString why;
    QVERIFY2(server_.stopServer(&why), qPrintable(why));
    main_->pollMessages();
    main_->pollMessages();
    for (int t = 0; t < 12; ++t) chat.Timer1Timer();
    for (int t = 0; t < 2 * 121; ++t) writeout.Timer1Timer();
    QTest::mouseClick(fx::button(&writeout, "Button1"), Qt::LeftButton);
    QVERIFY(main_->pollTimer()->isActive());
    QVERIFY(chat.Timer1->isActive());
    QVERIFY(writeoutTimer->isActive());
    // Once each for the poll, the messenger and the write-out's countdown, once for the button.
    QVERIFY2(log.errors() == 4, qPrintable(log.texts()));

    QVERIFY2(server_.startAgain(&why), qPrintable(why));
    log.clear();
    addDelivery(QStringLiteral("D-2"), 20);
    for (int t = 0; t < 121; ++t) writeout.Timer1Timer();
    QCOMPARE(fx::grid(&writeout, "DBGrid1")->model()->rowCount(), 2);
    QVERIFY(writeoutTimer->isActive());
    pollGoesOn(QStringLiteral("újraindítás után"));
    for (int t = 0; t < 6; ++t) chat.Timer1Timer();
    QVERIFY(chat.Timer1->isActive());
    QVERIFY(chat.messages()->rowCount() > 0);
    QCOMPARE(chat.messages()->row(0)[4], QStringLiteral("újraindítás után"));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    ++survived_;
  }
};

QTEST_MAIN(TestConnectionFaults)
#include "test_connection_faults.moc"
