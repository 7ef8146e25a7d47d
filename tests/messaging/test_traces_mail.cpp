// Form41, the TRACES mail screen, against a real SMTP server (tests/mail/smtp_peer.py).
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "app/screens.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "mail/smtp_peer.h"
#include "messaging/traces_mail.h"
#include "support/testsupport.h"

using vp::Form41;

// One SMTP peer serves the whole class: initTestCase() starts it, init() empties its mailbox
// before each test and data row, and cleanupTestCase() stops it. Settings are shared as well, so a
// test that changes them has to put them back.
class TestTracesMail : public QObject {
  Q_OBJECT
  vp::test::SmtpPeer peer;
  std::unique_ptr<vp::test::ProgramDir> dir;

  // Only the port varies between calls. The reload is needed because the settings are already in
  // memory and would otherwise keep the previous port.
  void writeSettings(int port) {
    dir->write("site.ini", QString("[mail]\nhost=localhost\nport=%1\nca_file=%2\nconnect_timeout=10\ntimeout=30\n"
                                   "[mail_traces]\nuser=%3\nsender=traces@mirtavo.test\n"
                                   "recipient=traces-iroda@mirtavo.test\n")
                               .arg(port)
                               .arg(peer.caFile(), vp::test::SmtpPeer::kUser)
                               .toUtf8());
    vp::Settings::current().reload();
  }
  // Delivers the activation event straight to the form, so the test does not depend on a window
  // manager granting focus.
  static void activate(Form41& f) {
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&f, &e);
  }
  QStringList bodies() const {
    QStringList out;
    for (const auto& m : peer.messages()) out << m["body"].toString();
    return out;
  }

 private slots:
  // The peer comes first, since the settings need its port and certificate file. The password goes
  // into its own file, readable and writable by the owner only, before the settings are reloaded.
  void initTestCase() {
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    dir = std::make_unique<vp::test::ProgramDir>();
    dir->write("secrets.ini", QByteArray("[secrets]\nmail_traces_password=") + vp::test::SmtpPeer::kPassword + "\n");
    QFile::setPermissions(dir->file("secrets.ini"), QFile::ReadOwner | QFile::WriteOwner);
    writeSettings(peer.port());
  }
  void init() { peer.clearMessages(); }
  void cleanupTestCase() {
    peer.stop();
    dir.reset();
  }

  void layout() {
    Form41 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Traces email küldés..."));
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(f.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.width(), 536);
    // Equal minimum and maximum widths mean that the user cannot resize the form sideways.
    QCOMPARE(f.minimumWidth(), f.maximumWidth());
    // Each box is looked up by its object name and its caption by the same name plus "Label", for
    // example "LabeledEdit1Label". The sender and recipient texts come from the site.ini that
    // writeSettings() wrote.
    const struct {
      const char* name;
      const char* caption;
      const char* text;
    } boxes[] = {{"LabeledEdit1", "Feladó:", "traces@mirtavo.test"},
                 {"LabeledEdit4", "Feladó neve:", "Mirtavo Kft. Traces"},
                 {"LabeledEdit2", "Címzett:", "traces-iroda@mirtavo.test"},
                 {"LabeledEdit3", "Üzenet tárgya:", "Beérkezett külföldi"}};
    for (const auto& b : boxes) {
      auto* edit = f.findChild<QLineEdit*>(b.name);
      QVERIFY2(edit, b.name);
      QCOMPARE(edit->text(), QString::fromUtf8(b.text));
      auto* label = f.findChild<QLabel*>(QString(b.name) + "Label");
      QVERIFY(label);
      QCOMPARE(label->text(), QString::fromUtf8(b.caption));
      QCOMPARE(label->buddy(), edit);
    }
    QVERIFY(f.findChild<QPlainTextEdit*>("Memo1"));
    QCOMPARE(f.findChild<QPushButton*>("BitBtn1")->text(), QStringLiteral("Elküld"));
    QCOMPARE(f.findChild<QPushButton*>("BitBtn2")->text(), QStringLiteral("Bezár"));
    // Fills the form with a realistic notice for the screenshot; nothing is sent.
    f.setBody(QStringLiteral("Beérkezett külföldi szállítmány\nDátum: 2026-12-16\nSzállító: Schweine GmbH (DE)\n"
                             "Sorszám: INTRA.EU.DE123456\nDarab: 212 db\nRendszám: ABC-123 / XYZ-987"));
    vp::test::screenshot(&f, "Form41_notice");
  }

  // Delivery registration hands the notice over: the body is replaced, never appended to.
  void showNoticeReplaces() {
    // The second call comes while the form is still visible, so the replacement cannot be the
    // effect of closing, which empties the body too.
    Form41 f;
    f.showNotice("első szöveg");
    QVERIFY(f.isVisible());
    f.showNotice("második szöveg");
    QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("második szöveg"));
    f.BitBtn2Click();
  }

  // Send, the button state, and a second send after re-activation carrying the body once.
  void sendTwice() {
    Form41 f;
    const QString body = QStringLiteral("Árvíztűrő tükörfúrógép: 120 db sertés\nINTRA.EU.AT555");
    f.showNotice(body);
    vp::test::MessageLog log;
    QVERIFY(f.BitBtn1->isEnabled());
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringLiteral("Az email elküldve:  \"traces-iroda@mirtavo.test\"  részére"));
    QVERIFY(!f.BitBtn1->isEnabled());
    // Mail lines end in CR LF, so the text comes back from the server with "\r\n" where the form
    // had "\n".
    QString expected = body;
    expected.replace("\n", "\r\n");
    QCOMPARE(bodies(), QStringList{expected});
    // The display name is looked for in the From header, while mail_from is the envelope sender
    // and must be the bare address.
    const QJsonObject first = peer.messages().first();
    QCOMPARE(first["subject"].toString(), QStringLiteral("Beérkezett külföldi"));
    QVERIFY(first["from"].toString().contains("Mirtavo Kft. Traces"));
    QCOMPARE(first["mail_from"].toString(), QStringLiteral("traces@mirtavo.test"));

    // A successful send disables the button, which guards against sending twice by accident;
    // activating the window enables it again.
    activate(f);  // the clerk clicked another window and back
    QVERIFY(f.BitBtn1->isEnabled());
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    // Two equal bodies show that the second mail was built afresh: had the text been added to the
    // first one, the second entry would hold it twice.
    QCOMPARE(bodies(), (QStringList{expected, expected}));
    QVERIFY(!f.BitBtn1->isEnabled());

    // Closing empties the body and enables "Elküld"; the boxes keep what was typed.
    f.LabeledEdit3->setText("Módosított tárgy");
    f.BitBtn2Click();
    QVERIFY(!f.isVisible());
    QVERIFY(f.Memo1->toPlainText().isEmpty());
    QVERIFY(f.message().body.isEmpty());
    QVERIFY(f.BitBtn1->isEnabled());
    QCOMPARE(f.LabeledEdit3->text(), QStringLiteral("Módosított tárgy"));
  }

  // A comma-separated list is one mail with two envelope recipients, not two mails. The blank
  // after the comma must not end up in the second address, while the message to the user repeats
  // the box as typed.
  void twoRecipients() {
    Form41 f;
    f.showNotice("két címzett");
    f.LabeledEdit2->setText("egy@mirtavo.test, ketto@mirtavo.test");
    vp::test::MessageLog log;
    f.BitBtn1Click();
    const auto got = peer.messages();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0]["rcpt_tos"].toArray().size(), 2);
    QCOMPARE(got[0]["rcpt_tos"].toArray()[1].toString(), QStringLiteral("ketto@mirtavo.test"));
    QCOMPARE(log.texts(), QStringLiteral("Az email elküldve:  \"egy@mirtavo.test, ketto@mirtavo.test\"  részére"));
    f.close();
  }

  // No connection: the warning, "Elküld" stays enabled for another try. A refused send: the error dialog.
  void failures_data() {
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unreachable") << true << "traces-iroda@mirtavo.test"
                                 << "FIGYELEM!!!!   Hiba történt az email küldése során!!!";
    QTest::newRow("empty recipient") << false << "" << "nincs megadva címzett";
    QTest::newRow("refused recipient") << false << "nincsilyen@mirtavo.test" << "550 5.1.1";
  }
  void failures() {
    QFETCH(bool, unreachable);
    QFETCH(QString, to);
    QFETCH(QString, shown);
    // The settings are switched before the form is made, so this row's send goes to a port where
    // nothing listens.
    if (unreachable) writeSettings(vp::test::SmtpPeer::unusedPort());
    Form41 f;
    f.showNotice("nem megy el");
    f.LabeledEdit2->setText(to);
    vp::test::MessageLog log;
    f.BitBtn1Click();
    // Put back before the first check, because a failing QCOMPARE or QVERIFY leaves the function
    // at once and the following rows would inherit the dead port.
    writeSettings(peer.port());
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.shown[0].text.contains(shown), qPrintable(log.texts()));
    // After any of the failures the clerk can correct the form and try again: the button stays
    // enabled, the text is kept, and the server has received nothing.
    QVERIFY(f.BitBtn1->isEnabled());
    QCOMPARE(peer.messages().size(), 0);
    QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("nem megy el"));
    f.close();
  }

  // The registry must hand out the very object that instance() returns; a second form would have
  // its own body and button state.
  void registeredLongLived() {
    vp::registerMessagingScreens();
    QVERIFY(vp::hasLongLived("Form41"));
    QCOMPARE(vp::longLived("Form41"), static_cast<QWidget*>(&Form41::instance()));
    QCOMPARE(&Form41::instance(), &Form41::instance());
  }
};

QTEST_MAIN(TestTracesMail)
#include "test_traces_mail.moc"
