// Mail sending against a real SMTP server with implicit TLS and AUTH (tests/mail/smtp_peer.py).
#include <QtTest>

#include "app/messages.h"
#include "app/settings.h"
#include "mail/mail.h"
#include "smtp_peer.h"
#include "support/testsupport.h"

using vp::mail::Message;

// Checks the mail module in three ways: its text functions alone, whole deliveries through a local
// SMTP server, and the loading of an account from ini files. One peer serves the whole class:
// initTestCase() starts it and cleanupTestCase() stops it. init() runs before each test function
// and each data row and empties the inbox, so a message count belongs to that row alone. The
// delivery tests collect the dialogs in a MessageLog and compare both the dialogs and the server's
// record with what was sent.
class TestMail : public QObject {
  Q_OBJECT
  vp::test::SmtpPeer peer;

  Message message(const QString& to, const QString& body = QStringLiteral("Próba")) {
    return Message{to, QStringLiteral("traces@mirtavo.test"), QStringLiteral("Mirtavo Kft. Traces"),
                   QStringLiteral("Beérkezett külföldi"), body};
  }

 private slots:
  // If this fails, QtTest runs none of the test functions, so they can rely on a running peer.
  void initTestCase() { QVERIFY2(peer.start(), qPrintable(peer.error())); }
  void init() { peer.clearMessages(); }

  void messageTexts() {
    QCOMPARE(vp::mail::notConnectedText(), QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!"));
    QCOMPARE(vp::mail::sentText(QStringLiteral("a@b.hu, c@d.hu")),
             QStringLiteral("Az email elküldve:  \"a@b.hu, c@d.hu\"  részére"));
  }

  void recipients_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("one") << "a@b.hu" << QStringList{"a@b.hu"};
    QTest::newRow("two with blanks") << " a@b.hu ,  c@d.hu " << QStringList{"a@b.hu", "c@d.hu"};
    // Only the address between the angle brackets is kept; the display name is dropped.
    QTest::newRow("named") << "Kovács Éva <eva@b.hu>, x@y.hu" << QStringList{"eva@b.hu", "x@y.hu"};
    QTest::newRow("empty") << "" << QStringList{};
    // Pieces that are blank after trimming are left out, so the result is an empty list and not a
    // list of empty strings.
    QTest::newRow("only commas") << " , ," << QStringList{};
  }
  void recipients() {
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QCOMPARE(vp::mail::parseRecipients(text), addresses);
  }

  void messageFormat() {
    // The comma has no blank after it here, yet the To header below is expected with one, so the
    // header is built from the separate addresses and not copied from the typed text.
    Message m = message(QStringLiteral("a@b.hu,c@d.hu"), QStringLiteral("első sor\nmásodik sor"));
    m.subject = QStringLiteral("Tárgy\r\nBcc: x@y.hu");  // a typed line break must not make a header
    const QByteArray raw = vp::mail::buildMessage(m);
    QVERIFY(raw.contains("\r\nMIME-Version: 1.0\r\n"));
    QVERIFY(raw.contains("\r\nContent-Type: text/plain;charset=UTF-8\r\n"));
    QVERIFY(raw.contains("\r\nContent-Transfer-Encoding: base64\r\n"));
    QVERIFY(raw.contains("\r\nTo: a@b.hu, c@d.hu\r\n"));
    // The newline in the pattern matters: Bcc: would be a header only at the start of a line.
    QVERIFY(!raw.contains("\nBcc:"));
    // The first empty line ends the headers, and the 4 skips its two line ends. fromBase64()
    // ignores characters outside its alphabet, so line breaks within the encoded body do no harm.
    const QByteArray body = raw.mid(raw.indexOf("\r\n\r\n") + 4);
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(body)), QStringLiteral("első sor\r\nmásodik sor"));
  }

  // Accented body, subject and sender name arrive intact; every recipient gets the one message.
  void delivered_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rcpt");
    QTest::addColumn<QString>("body");
    QTest::newRow("accented body") << "iroda@mirtavo.test" << QStringList{"iroda@mirtavo.test"}
                                   << QStringLiteral("Árvíztűrő tükörfúrógép\nŐrült ŰR: 123 db sertés\n");
    QTest::newRow("two recipients") << "egy@mirtavo.test, ketto@mirtavo.test"
                                    << QStringList{"egy@mirtavo.test", "ketto@mirtavo.test"}
                                    << QStringLiteral("Két címzett");
    // A null QString compares equal to an empty one, so the body check in delivered() holds for
    // this row.
    QTest::newRow("empty body") << "iroda@mirtavo.test" << QStringList{"iroda@mirtavo.test"} << QString();
    // The letter takes two bytes in UTF-8, so 5000 of them make 10000 bytes and 13336 base64
    // characters. That is far beyond the 998 characters a mail line may have, so the body has to
    // be split and joined again unharmed.
    QTest::newRow("long body") << "iroda@mirtavo.test" << QStringList{"iroda@mirtavo.test"}
                               << QString(QStringLiteral("ő").repeated(5000));
  }
  void delivered() {
    QFETCH(QString, to);
    QFETCH(QStringList, rcpt);
    QFETCH(QString, body);
    vp::test::MessageLog log;
    Message m = message(to, body);
    m.senderName = QStringLiteral("Mirtavo Kft. Traces – Ügyintéző");
    bool sent = false;
    VP_TRY(sent = vp::mail::send(peer.account(), m));
    QVERIFY2(sent, qPrintable(log.texts()));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown.first().text, QStringLiteral("Az email elküldve:  \"") + to + QStringLiteral("\"  részére"));
    const auto got = peer.messages();
    QCOMPARE(got.size(), 1);
    const QJsonObject& j = got.first();
    // These are the envelope recipients, which decide about delivery, and not the addresses in the
    // To header. Their order counts too.
    QStringList tos;
    for (const auto& v : j["rcpt_tos"].toArray()) tos << v.toString();
    QCOMPARE(tos, rcpt);
    // Mail lines end in CR LF, so the plain newlines of the row are turned into that form before
    // comparing.
    QString expected = body;
    expected.replace("\n", "\r\n");
    QCOMPARE(j["body"].toString(), expected);
    QCOMPARE(j["subject"].toString(), QStringLiteral("Beérkezett külföldi"));
    QVERIFY2(j["from"].toString().contains(QStringLiteral("Ügyintéző")), qPrintable(j["from"].toString()));
    QCOMPARE(j["mail_from"].toString(), QStringLiteral("traces@mirtavo.test"));
    QCOMPARE(j["transfer_encoding"].toString(), QStringLiteral("base64"));
    QCOMPARE(j["mime_version"].toString(), QStringLiteral("1.0"));
    QCOMPARE(j["login"].toString(), QString::fromUtf8(vp::test::SmtpPeer::kUser));
  }

  // No connection (wrong password, nothing listening, a certificate nobody vouches for): the warning only,
  // nothing sent. A server that refuses the message after the login: its own reply in the error dialog.
  void failures_data() {
    // An empty password keeps the peer's right one. The warning column chooses between the fixed
    // connection warning and an error dialog that contains errorText.
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trustCa");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("errorText");  // empty: no error dialog
    QTest::newRow("wrong password") << "rossz" << true << false << "a@mirtavo.test" << true << QString();
    QTest::newRow("unreachable") << QString() << true << true << "a@mirtavo.test" << true << QString();
    QTest::newRow("untrusted certificate") << QString() << false << false << "a@mirtavo.test" << true << QString();
    QTest::newRow("empty recipient") << QString() << true << false << "  " << false
                                     << QStringLiteral("nincs megadva címzett");
    // The first address is acceptable and only the second is refused, yet failures() wants an
    // empty inbox: one refusal stops the message for both.
    QTest::newRow("refused recipient") << QString() << true << false << "a@mirtavo.test, nincsilyen@mirtavo.test"
                                       << false << QStringLiteral("550 5.1.1 Nincs ilyen postafiok");
  }
  void failures() {
    QFETCH(QString, password);
    QFETCH(bool, trustCa);
    QFETCH(bool, unreachable);
    QFETCH(QString, to);
    QFETCH(bool, warning);
    QFETCH(QString, errorText);
    vp::mail::MailAccount a = peer.account();
    if (!password.isEmpty()) a.password = password;
    // Without the test CA nothing vouches for the peer's certificate, so the connection has to
    // fail before the login.
    if (!trustCa) a.caFile.clear();
    if (unreachable) a.port = vp::test::SmtpPeer::unusedPort();
    vp::test::MessageLog log;
    // Starts as true so that an exception in send() cannot pass for a plain false: the assignment
    // is then skipped, and the check below holds only if guarded() reports the failure.
    bool sent = true;
    const bool ran = vp::guarded(nullptr, [&] { sent = vp::mail::send(a, message(to)); });
    QVERIFY(!sent || !ran);
    QCOMPARE(peer.messages().size(), 0);
    // Exactly one dialog in every row, so a failure is neither silent nor reported twice.
    QCOMPARE(log.count(), 1);
    if (warning) {
      QCOMPARE(log.shown.first().kind, vp::Message::Warning);
      QCOMPARE(log.shown.first().text, vp::mail::notConnectedText());
    } else {
      QCOMPARE(log.errors(), 1);
      QVERIFY2(log.shown.first().text.contains(errorText), qPrintable(log.texts()));
    }
  }

  // The mailer's account from site.ini and secrets.ini.
  void accountFromSettings() {
    vp::test::ProgramDir dir;
    dir.write("site.ini", "[mail]\nhost=smtp.mirtavo.test\nport=2465\nca_file=/etc/mirtavo-ca.pem\n"
                          "connect_timeout=7\ntimeout=33\n"
                          "[mail_traces]\nuser=traces@mirtavo.test\nsender=traces@mirtavo.test\n"
                          "recipient=traces-iroda@mirtavo.test\n");
    dir.write("secrets.ini", "[secrets]\nmail_traces_password=titkos jelszó\n");
    QFile::setPermissions(dir.file("secrets.ini"), QFile::ReadOwner | QFile::WriteOwner);
    // The settings object is shared, so new file contents count only after a reload.
    vp::Settings::current().reload();
    vp::mail::MailAccount a;
    // The name picks the section mail_traces and the key mail_traces_password; host, port, CA file
    // and timeouts come from the common mail section.
    VP_TRY(a = vp::mail::MailAccount::load("traces"));
    QCOMPARE(a.host, QStringLiteral("smtp.mirtavo.test"));
    QCOMPARE(a.port, 2465);
    QCOMPARE(a.caFile, QStringLiteral("/etc/mirtavo-ca.pem"));
    QCOMPARE(a.connectTimeout, 7);
    QCOMPARE(a.timeout, 33);
    QCOMPARE(a.user, QStringLiteral("traces@mirtavo.test"));
    QCOMPARE(a.password, QStringLiteral("titkos jelszó"));
    QCOMPARE(a.sender, QStringLiteral("traces@mirtavo.test"));
    QCOMPARE(a.recipient, QStringLiteral("traces-iroda@mirtavo.test"));
    // The port is missing now. The account still holds 2465 from the first load, so 465 below can
    // only be the default that load() put there.
    dir.write("site.ini", "[mail]\nhost=smtp.mirtavo.test\n");
    vp::Settings::current().reload();
    VP_TRY(a = vp::mail::MailAccount::load("traces"));
    QCOMPARE(a.port, 465);
  }

  void cleanupTestCase() { peer.stop(); }
};

QTEST_MAIN(TestMail)
#include "test_mail.moc"
