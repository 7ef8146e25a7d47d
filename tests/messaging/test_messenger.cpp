// Form34, the messenger: registration and "Töröl" with config.ini, the recipient list, the stored message,
// refusals, and the refresh that reads only new messages and survives an error.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/dates.h"
#include "app/settings.h"
#include "messaging/messenger.h"
#include "support/testsupport.h"

using vp::Form34;

namespace {
// Reads through the program's own connection, so the checks see the database as the form left it.
// Statements that stand for another workstation go through a second connection in refresh().
QVariant scalar(const QString& sql, const vp::Params& p = {}) { return vp::Connection::zcon().scalar(sql, p); }
void addUser(const QString& name) {
  vp::test::sql(QStringLiteral("INSERT INTO chatuser (user, active) VALUES (:u, 'N')"), {{"u", name}});
}
// The time is a dummy 't': the tests that use these rows check the text, the order or the number
// of messages, and none of them reads the time.
void addMessage(const QString& sender, const QString& receiver, const QString& text) {
  vp::test::sql(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) VALUES ('t',:s,'=>',:r,:m)"),
                {{"s", sender}, {"r", receiver}, {"m", text}});
}
}  // namespace

// initTestCase() opens the database and makes the program folder once. Qt Test then runs init()
// before every test function and every data row, so each starts with empty chatuser and chatdb
// tables and no name in config.ini. A test adds its users, messages and own name before it
// constructs Form34, because the form shows the configured name as soon as it exists.
class TestMessenger : public QObject {
  Q_OBJECT
  std::unique_ptr<vp::test::ProgramDir> dir;
  // Kept from the setup so that refresh() can open a second connection to the same database.
  vp::DbParams params;

  // Replaces the whole file. An empty name still leaves the line "username=", so the key is
  // present with an empty value, which is how init() describes a workstation with nobody
  // registered.
  void writeConfig(const QString& name) {
    dir->write("config.ini", QString("[db]\nsql_host=127.0.0.1\n\n[CHAT]\nusername=%1\n").arg(name).toUtf8());
  }
  // Opens the file anew on each call, so it reports what the form has written to disk and not what
  // it holds in memory.
  QString configName() const {
    return vp::IniFile(dir->file("config.ini")).value(QStringLiteral("CHAT"), QStringLiteral("username"));
  }
  static QStringList recipients(Form34& f) {
    QStringList out;
    for (int i = 0; i < f.DBLookupComboBox1->count(); ++i) out << f.DBLookupComboBox1->itemText(i);
    return out;
  }
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
  // the signal is emitted by hand to reach the form's handler.
  static void choose(Form34& f, const QString& name) {
    const int i = f.DBLookupComboBox1->findText(name);
    QVERIFY(i >= 0);
    f.DBLookupComboBox1->setCurrentIndex(i);
    emit f.DBLookupComboBox1->activated(i);
  }
  // Calls the timer's handler directly, so no test waits for real time to pass. Six ticks are
  // enough for a refresh to take place.
  static void tickUntilRefresh(Form34& f) {
    for (int i = 0; i < 6; ++i) f.Timer1Timer();
  }

 private slots:
  void initTestCase() {
    VP_TRY(params = vp::test::setUpDatabase());
    dir = std::make_unique<vp::test::ProgramDir>();
  }
  void init() {
    VP_TRY(vp::test::truncate({QStringLiteral("chatuser"), QStringLiteral("chatdb")}));
    writeConfig(QString());
  }

  // Both "taken" rows run against the stored "Béla": "béla" differs only in letter case, "BÉLA  "
  // in letter case and trailing blanks. Either one slipping through would give two users with the
  // same name.
  void registration_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");  // empty: registered
    QTest::newRow("new name") << "Dénes" << QString();
    QTest::newRow("blanks around are trimmed") << "  Dénes " << QString();
    QTest::newRow("empty") << "" << "Adjon meg";
    QTest::newRow("blanks only") << "   " << "Adjon meg";
    QTest::newRow("taken, other letter case") << "béla" << "már regisztrálva";
    QTest::newRow("taken, trailing blanks") << "BÉLA  " << "már regisztrálva";
  }
  void registration() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    addUser("Béla");
    vp::test::MessageLog log;
    Form34 f;
    QVERIFY(f.Button1->isEnabled());
    f.LabeledEdit1->setText(typed);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    // Accepted or refused, one click shows one message; the refusal column decides which text is
    // expected.
    QCOMPARE(log.count(), 1);
    if (refusal.isEmpty()) {
      QCOMPARE(log.shown[0].text, QStringLiteral("Dénes felhasználó regisztrálva..."));
      QCOMPARE(scalar("SELECT COUNT(*) FROM chatuser WHERE user='Dénes'").toInt(), 1);
      // The stored text itself is compared here, since the WHERE clause follows the database's
      // collation and may also match a different spelling.
      QCOMPARE(scalar("SELECT user FROM chatuser WHERE user='Dénes'").toString(), QStringLiteral("Dénes"));
      QCOMPARE(configName(), QStringLiteral("Dénes"));
      QVERIFY(!f.Button1->isEnabled());
      QVERIFY(!f.LabeledEdit1->isEnabled());
      QCOMPARE(f.LabeledEdit2->text(), QStringLiteral("Dénes"));
    } else {
      QVERIFY2(log.contains(refusal), qPrintable(log.texts()));
      // The single row is the "Béla" added above: a refusal stores no user, leaves the configured
      // name empty and keeps the button enabled for another try.
      QCOMPARE(scalar("SELECT COUNT(*) FROM chatuser").toInt(), 1);
      QCOMPARE(configName(), QString());
      QVERIFY(f.Button1->isEnabled());
    }
  }

  void deleteOwnName_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void deleteOwnName() {
    QFETCH(bool, answer);
    addUser("Béla");
    addUser("Anna");
    // Deleting a user must not take the messages along. This one was sent by the user being
    // deleted and is still counted after either answer.
    addMessage("Béla", "Anna", "@  szia");
    writeConfig("Béla");
    vp::test::MessageLog log;
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    log.answers.push_back(answer ? QMessageBox::Yes : QMessageBox::No);
    Form34 f;
    QCOMPARE(f.LabeledEdit1->text(), QStringLiteral("Béla"));
    QVERIFY(!f.Button1->isEnabled());
    f.LabeledEdit1->setText("Anna");  // whatever the box shows, the own name is the one removed
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QVERIFY(log.shown[0].kind == vp::Message::Question);
    QCOMPARE(scalar("SELECT COUNT(*) FROM chatuser WHERE user='Anna'").toInt(), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM chatdb").toInt(), 1);
    if (answer) {
      QCOMPARE(log.shown.last().text, QStringLiteral("Béla felhasználó törölve..."));
      QCOMPARE(scalar("SELECT COUNT(*) FROM chatuser WHERE user='Béla'").toInt(), 0);
      QCOMPARE(configName(), QString());
      // configName() gives an empty string for a missing key as well as for an empty one, so this
      // line proves that the key itself stays in the file.
      QVERIFY(vp::IniFile(dir->file("config.ini")).contains("CHAT", "username"));
      QVERIFY(f.Button1->isEnabled());
      QVERIFY(f.LabeledEdit1->isEnabled());
      QCOMPARE(f.LabeledEdit2->text(), QString());
    } else {
      // After "No" the question is the only message, and both the database row and the configured
      // name are as before.
      QCOMPARE(log.count(), 1);
      QCOMPARE(scalar("SELECT COUNT(*) FROM chatuser WHERE user='Béla'").toInt(), 1);
      QCOMPARE(configName(), QStringLiteral("Béla"));
    }
  }

  // Connecting: the list leaves out the own name in any letter case; a message keeps "@  " and loses its
  // trailing blanks; no recipient is refused.
  void connectAndSend() {
    // Three of the five names are spellings of the own name, so only "anna" and "Csaba" may remain
    // in the list.
    for (const char* n : {"Béla", "anna", "BÉLA", "Csaba", "béla"}) addUser(QString::fromUtf8(n));
    writeConfig("Béla");
    vp::test::MessageLog log;
    Form34 f;
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    QVERIFY(f.isConnected());
    QVERIFY(!f.Button3->isEnabled());
    QCOMPARE(recipients(f), (QStringList{"anna", "Csaba"}));
    // LIMIT 1 because several spellings of the name may match; the row returned must be marked
    // active.
    QCOMPARE(scalar("SELECT active FROM chatuser WHERE user='Béla' LIMIT 1").toString(), QStringLiteral("Y"));

    // Nobody has been chosen yet, so Enter brings the warning and stores nothing. This stays the
    // only message of the test, which the last log.count() confirms.
    f.Edit1->setText("helló");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(log.count(), 1);
    QVERIFY(log.contains("címzett"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM chatdb").toInt(), 0);

    choose(f, "Csaba");
    QCOMPARE(f.LabeledEdit3->text(), QStringLiteral("Csaba"));
    // The two blanks, the tab and the last blank must all go, while the single blanks between the
    // words stay.
    f.Edit1->setText(QStringLiteral("Jöhet a következő  \t "));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(scalar("SELECT message FROM chatdb").toString(), QStringLiteral("@  Jöhet a következő"));
    QCOMPARE(scalar("SELECT sender FROM chatdb").toString(), QStringLiteral("Béla"));
    QCOMPARE(scalar("SELECT receiver FROM chatdb").toString(), QStringLiteral("Csaba"));
    QCOMPARE(scalar("SELECT delim FROM chatdb").toString(), QStringLiteral("=>"));
    // The date part is escaped because a short date may contain dots, which a regular expression
    // would take for any character. The hour may have one digit; minutes and seconds have two.
    const QString time = scalar("SELECT time FROM chatdb").toString();
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(vp::shortDate(QDate::currentDate())) +
                                " \\d{1,2}:\\d\\d:\\d\\d$")
                 .match(time)
                 .hasMatch(),
             qPrintable(time));
    QCOMPARE(f.Edit1->text(), QString());
    // The sent message shows in the sender's own table at once, without a timer tick; column 4
    // holds its text.
    QCOMPARE(f.messages()->rowCount(), 1);
    QCOMPARE(f.messages()->row(0)[4], QStringLiteral("@  Jöhet a következő"));

    QTest::keyClick(f.Edit1, Qt::Key_Return);  // an empty line: the at sign alone, the text's end trimmed
    QCOMPARE(scalar("SELECT message FROM chatdb ORDER BY id DESC LIMIT 1").toString(), QStringLiteral("@"));
    QTest::keyClicks(f.Edit1, QStringLiteral("   "));  // blanks only: the same
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    QCOMPARE(scalar("SELECT message FROM chatdb ORDER BY id DESC LIMIT 1").toString(), QStringLiteral("@"));
    QCOMPARE(log.count(), 1);
    vp::test::screenshot(&f, "Form34_messenger");
  }

  // Hours are written without a leading zero, minutes and seconds with one: 9, 5 and 3 give
  // "9:05:03". Only the end of a message is trimmed, so the two leading blanks of "  a b" follow
  // the two of the "@  " prefix and make four.
  void timeText() {
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 3));
    QCOMPARE(Form34::timeText(t), vp::shortDate(t.date()) + QStringLiteral(" 9:05:03"));
    QCOMPARE(Form34::messageText(QStringLiteral("  a b \r\n")), QStringLiteral("@    a b"));
  }

  // The refresh puts what another workstation sent on top, keeps the rows in view, and goes on after an error.
  void refresh() {
    addUser("Béla");
    addUser("Anna");
    // Sixty rows, so that the table can be scrolled. The newest comes first: number 59, the last
    // one inserted, is expected in row 0.
    for (int i = 0; i < 60; ++i) addMessage("Anna", "Béla", QStringLiteral("@  régi %1").arg(i));
    writeConfig("Béla");
    vp::test::MessageLog log;
    Form34 f;
    f.show();
    // The scroll range and indexAt() depend on a laid-out table, so the window must be on screen
    // before they are used.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(f.messages()->rowCount(), 60);
    QCOMPARE(f.messages()->row(0)[4], QStringLiteral("@  régi 59"));
    QScrollBar* bar = f.DBGrid1->verticalScrollBar();
    // Moves away from the top, where a new row would simply appear in view. Reading the value back
    // proves that the table is long enough to scroll to 10.
    bar->setValue(10);
    QCOMPARE(bar->value(), 10);
    // A plain QModelIndex does not follow insertions, so top.row() keeps the old number. With one
    // message added above, the same message must be found at top.row() + 1.
    const QModelIndex top = f.DBGrid1->indexAt(QPoint(2, 2));

    // The new message and user arrive through a separate connection, so the form can learn of them
    // only by reading the database.
    vp::Connection other(QStringLiteral("other"));
    other.open(params);
    other.execute(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) "
                                 "VALUES ('t','Anna','=>','Béla','@  új üzenet, hosszabb mint a többi')"));
    other.execute(QStringLiteral("INSERT INTO chatuser (user, active) VALUES ('Csaba', 'N')"));
    tickUntilRefresh(f);
    QCOMPARE(f.messages()->rowCount(), 61);
    QCOMPARE(f.messages()->row(0)[4], QStringLiteral("@  új üzenet, hosszabb mint a többi"));
    QCOMPARE(f.DBGrid1->indexAt(QPoint(2, 2)).row(), top.row() + 1);  // the same message still on top
    QCOMPARE(recipients(f), (QStringList{"Anna", "Csaba"}));

    // With the table renamed, reading the messages fails. Two rounds of ticks must report that
    // once, and the timer must keep running so that the form can recover.
    vp::test::sql("RENAME TABLE chatdb TO chatdb_x");
    tickUntilRefresh(f);
    tickUntilRefresh(f);
    QCOMPARE(log.errors(), 1);
    QVERIFY(f.Timer1->isActive());
    vp::test::sql("RENAME TABLE chatdb_x TO chatdb");
    other.execute(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) "
                                 "VALUES ('t','Anna','=>','Béla','@  megint')"));
    // Once the table is back, the next round fetches the one message that arrived meanwhile, 61 +
    // 1 = 62 rows, and the log still holds just the earlier error.
    tickUntilRefresh(f);
    QCOMPARE(f.messages()->rowCount(), 62);
    QCOMPARE(log.count(), 1);
    QVERIFY(f.Timer1->isActive());

    // Leaving stops the timer and marks the user inactive again, the reverse of what Button3 did.
    QTest::mouseClick(f.Button4, Qt::LeftButton);
    QVERIFY(!f.Timer1->isActive());
    QCOMPARE(scalar("SELECT active FROM chatuser WHERE user='Béla'").toString(), QStringLiteral("N"));
  }
};

QTEST_MAIN(TestMessenger)
#include "test_messenger.moc"
