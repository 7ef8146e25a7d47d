// Secrets and access: no password in any log line, message, error detail or written file other than the
// secrets file; a secrets file that others may read is refused; TLS peers are verified (mail, HTTPS); an
// installer whose signature does not hold is never accepted; every access level sees only its tabs and
// reaches no hidden screen through the tray menu or the message notice.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <mutex>

#include "app/http.h"
#include "app/login.h"
#include "app/main_window.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/update.h"
#include "db/passwords.h"
#include "mail/mail.h"
#include "mail/smtp_peer.h"
#include "reliability/private_server.h"
#include "support/testsupport.h"

namespace {

// Every log line of the run.
QStringList g_logLines;
std::mutex g_logMutex;
QtMessageHandler g_previousHandler = nullptr;
void recordLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines << text;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}

void writePrivate(const QString& path, const QByteArray& content, QFile::Permissions perms) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
  f.close();
  QVERIFY(QFile::setPermissions(path, perms));
}

}  // namespace

class TestSecretsAccess : public QObject {
  Q_OBJECT
  std::unique_ptr<vp::test::ProgramDir> dir_;
  vp::DbParams params_;
  vp::test::SmtpPeer smtp_;
  vp::Form1* main_ = nullptr;
  // The passwords of this run: the database account's, a login password, mail passwords right and wrong.
  QStringList passwords_;
  QString loginPassword_ = rel::randomPassword();
  QString wrongPassword_ = rel::randomPassword();
  QString wrongMailPassword_ = rel::randomPassword();
  // Every message and its detail shown during the run.
  QStringList shown_;
  int levelsChecked_ = 0;
  int hiddenReached_ = 0;

  void keep(const vp::test::MessageLog& log) {
    for (const vp::Message& m : log.shown) shown_ << m.title + u'\n' + m.text + u'\n' + m.detail;
  }
  QString secretsFile() const { return dir_->file(QStringLiteral("secrets.ini")); }
  QByteArray secretsText(const QString& dbPassword) const {
    return "[secrets]\ndb_password=" + dbPassword.toUtf8() + "\nmail_tickets_password=" + wrongMailPassword_.toUtf8() +
           "\n";
  }
  // Texts in which a password must not appear: itself, and its base64 form (as AUTH PLAIN would carry it).
  int occurrences(const QString& text) const {
    int n = 0;
    for (const QString& p : passwords_) {
      if (p.isEmpty()) continue;
      n += text.count(p);
      n += text.count(QString::fromLatin1(p.toUtf8().toBase64()));
    }
    return n;
  }

 private slots:
  void initTestCase() {
    g_previousHandler = qInstallMessageHandler(recordLog);
    dir_ = std::make_unique<vp::test::ProgramDir>();
    VP_TRY(params_ = vp::test::setUpDatabase());
    passwords_ << params_.password << loginPassword_ << wrongPassword_ << wrongMailPassword_
               << QString::fromUtf8(vp::test::SmtpPeer::kPassword);
    // The program takes its database password from secrets.ini, not from the environment.
    qunsetenv("VEZERLOPULT_DB_PASSWORD");
    dir_->write(QStringLiteral("config.ini"), "[db]\nsql_db=" + params_.database.toUtf8() + "\n\n[CHAT]\nusername=Béla\n");
    writePrivate(secretsFile(), secretsText(params_.password), QFile::ReadOwner | QFile::WriteOwner);
    vp::Settings::current().reload();
    QVERIFY2(smtp_.start(), qPrintable(smtp_.error()));
  }

  void cleanupTestCase() {
    delete main_;
    main_ = nullptr;
    qInstallMessageHandler(g_previousHandler);
    // Every file written in the program folder, except the secrets file itself.
    int files = 0, found = 0;
    QStringList where;
    QDirIterator it(dir_->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (QFileInfo(path) == QFileInfo(secretsFile())) continue;
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      ++files;
      const int n = occurrences(QString::fromUtf8(f.readAll()));
      if (n) where << path;
      found += n;
    }
    int lines = 0;
    {
      std::lock_guard<std::mutex> lock(g_logMutex);
      for (const QString& l : g_logLines) {
        ++lines;
        if (const int n = occurrences(l)) {
          found += n;
          where << QStringLiteral("log: ") + l.left(200);
        }
      }
    }
    for (const QString& m : shown_) {
      if (const int n = occurrences(m)) {
        found += n;
        where << QStringLiteral("message: ") + m.left(200);
      }
    }
    std::printf("RELIABILITY secrets passwords=%d messages=%d log-lines=%d files=%d found=%d levels=%d "
                "hidden-reached=%d\n",
                int(passwords_.size()), int(shown_.size()), lines, files, found, levelsChecked_, hiddenReached_);
    std::fflush(stdout);
    QVERIFY2(found == 0, qPrintable(where.join(u'\n')));
    QCOMPARE(hiddenReached_, 0);
  }

  // The program connects with the secrets file's password; a wrong one is refused without being named.
  void databasePassword() {
    vp::test::MessageLog log;
    VP_TRY(main_ = new vp::Form1(vp::Form1::Startup{true, false, false}));
    QCOMPARE(vp::Connection::zcon().scalar(QStringLiteral("SELECT 1")).toInt(), 1);

    writePrivate(secretsFile(), secretsText(wrongPassword_), QFile::ReadOwner | QFile::WriteOwner);
    vp::Settings::current().reload();
    vp::Connection other(QStringLiteral("wrong"));
    bool refused = false;
    try {
      other.open(vp::Settings::current().dbParams());
    } catch (const vp::DbError& e) {
      refused = true;
      vp::showError(e.summary(), e.detail());
    }
    QVERIFY(refused);
    // A failing statement shows its text, never the connection's password.
    vp::guarded(nullptr, [] { vp::Connection::zcon().execute(QStringLiteral("SELECT nincs FROM sehol")); });
    QCOMPARE(log.errors(), 2);
    keep(log);
    writePrivate(secretsFile(), secretsText(params_.password), QFile::ReadOwner | QFile::WriteOwner);
    vp::Settings::current().reload();
  }

  // A secrets file that the group or others may read or write is refused with a clear message; the
  // owner's own is used.
  void secretsFilePermissions_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("600") << 0600 << true;
    QTest::newRow("400") << 0400 << true;
    QTest::newRow("640") << 0640 << false;
    QTest::newRow("644") << 0644 << false;
    QTest::newRow("604") << 0604 << false;
    QTest::newRow("620") << 0620 << false;
    QTest::newRow("602") << 0602 << false;
  }
  void secretsFilePermissions() {
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QFile::Permissions perms;
    if (mode & 0400) perms |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0200) perms |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & 0040) perms |= QFile::ReadGroup;
    if (mode & 0020) perms |= QFile::WriteGroup;
    if (mode & 0004) perms |= QFile::ReadOther;
    if (mode & 0002) perms |= QFile::WriteOther;
    QFile::setPermissions(secretsFile(), QFile::ReadOwner | QFile::WriteOwner);
    writePrivate(secretsFile(), secretsText(params_.password), perms);
    vp::Settings::current().reload();
    vp::test::MessageLog log;
    QString db, mail;
    const bool ok = vp::guarded(nullptr, [&] {
      db = vp::Settings::current().dbParams().password;
      mail = vp::mail::MailAccount::load(QStringLiteral("tickets")).password;
    });
    QFile::setPermissions(secretsFile(), QFile::ReadOwner | QFile::WriteOwner);
    keep(log);
    QCOMPARE(ok, accepted);
    if (accepted) {
      QCOMPARE(db, params_.password);
      QCOMPARE(mail, wrongMailPassword_);
    } else {
      QCOMPARE(log.count(), 1);
      QVERIFY2(log.shown[0].text.contains(u"chmod 600"), qPrintable(log.texts()));
      QVERIFY(db.isEmpty() && mail.isEmpty());
    }
  }

  // Logging in: a wrong and a right password; the login table keeps only a hash.
  void login() {
    vp::test::sql(QStringLiteral("INSERT INTO login (user, password, level) VALUES ('Titkos Tamás', :pp, '0')"),
                  {{"pp", vp::hashPassword(loginPassword_)}});
    vp::test::MessageLog log;
    for (const QString& typed : {wrongPassword_, loginPassword_}) {
      vp::Form21 f;
      auto* combo = f.findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
      combo->setCurrentIndex(combo->findText(QStringLiteral("Titkos Tamás")));
      auto* edit = f.findChild<QLineEdit*>(QStringLiteral("Edit2"));
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
      edit->setText(typed);
      f.findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click();
    }
    QCOMPARE(log.count(), 1);  // the wrong one
    QVERIFY(main_->isEnabled());
    keep(log);
    const QString stored =
        vp::Connection::zcon().scalar(QStringLiteral("SELECT GROUP_CONCAT(password) FROM login")).toString();
    QCOMPARE(occurrences(stored), 0);
  }

  // Mail: sent only to a peer whose certificate a trusted authority signed; refusals never name the password.
  void mailPeerVerified_data() {
    QTest::addColumn<bool>("trustCa");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<bool>("sent");
    QTest::newRow("trusted, right password") << true << true << true;
    QTest::newRow("trusted, wrong password") << true << false << false;
    QTest::newRow("untrusted certificate") << false << true << false;
  }
  void mailPeerVerified() {
    QFETCH(bool, trustCa);
    QFETCH(bool, rightPassword);
    QFETCH(bool, sent);
    smtp_.clearMessages();
    vp::mail::MailAccount a = smtp_.account();
    if (!trustCa) a.caFile.clear();
    if (!rightPassword) a.password = wrongMailPassword_;
    vp::mail::Message m;
    m.recipients = QStringLiteral("karbantartas@mirtavo.test");
    m.senderAddress = QStringLiteral("vezerlopult@mirtavo.test");
    m.subject = QStringLiteral("Próba");
    m.body = QStringLiteral("Próba levél");
    vp::test::MessageLog log;
    bool result = false;
    vp::guarded(nullptr, [&] { result = vp::mail::send(a, m); });
    keep(log);
    QCOMPARE(result, sent);
    QCOMPARE(smtp_.messages().size(), sent ? 1 : 0);
  }

  // HTTPS downloads verify the server: a certificate from an unknown authority ends in a TLS error.
  void httpsPeerVerified() {
    const QString certDir = QFileInfo(smtp_.caFile()).absolutePath();
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import http.server, ssl, sys\n"
                                 "s = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
                                 "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                                 "c.load_cert_chain(sys.argv[1], sys.argv[2])\n"
                                 "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
                                 "print('PORT', s.server_address[1], flush=True)\n"
                                 "s.serve_forever()\n"),
                  certDir + QStringLiteral("/server.pem"), certDir + QStringLiteral("/server.key")});
    QVERIFY(server.waitForStarted(30000));
    QByteArray line;
    while (!line.contains('\n')) {
      QVERIFY2(server.waitForReadyRead(30000), server.readAllStandardError().constData());
      line += server.readAllStandardOutput();
    }
    QVERIFY(line.startsWith("PORT "));
    const QString port = QString::fromLatin1(line.mid(5).trimmed());
    const vp::HttpResult r = vp::httpGet(QUrl(QStringLiteral("https://localhost:%1/").arg(port)), 10000);
    server.kill();
    server.waitForFinished(5000);
    QVERIFY(!r.ok);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.error.contains(u"SSL", Qt::CaseInsensitive) || r.error.contains(u"certificate", Qt::CaseInsensitive),
             qPrintable(r.error));
  }

  // The installer check: only the exact bytes signed by the configured key pass.
  void installerSignature_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("signed") << "signed" << true;
    QTest::newRow("one byte changed") << "tampered" << false;
    QTest::newRow("byte appended") << "appended" << false;
    QTest::newRow("signature of another file") << "otherfile" << false;
    QTest::newRow("another key") << "otherkey" << false;
    QTest::newRow("signature cut short") << "short" << false;
    QTest::newRow("empty signature") << "emptysig" << false;
    QTest::newRow("no signature") << "nosig" << false;
    QTest::newRow("no key configured") << "nokey" << false;
  }
  void installerSignature() {
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    static const vp::UpdateKeyPair key = vp::generateUpdateKey();
    const QByteArray body = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n";
    QByteArray installed = body;
    QByteArray sig = vp::signUpdate(key.privatePem, body).toBase64();
    if (kind == u"tampered") installed[12] = 'X';
    if (kind == u"appended") installed += '\n';
    if (kind == u"otherfile") sig = vp::signUpdate(key.privatePem, body + "#").toBase64();
    if (kind == u"otherkey") sig = vp::signUpdate(vp::generateUpdateKey().privatePem, body).toBase64();
    if (kind == u"short") sig = QByteArray::fromBase64(sig).left(63).toBase64();
    if (kind == u"emptysig") sig.clear();
    const QString setup = dir_->file(QStringLiteral("setup_test.exe"));
    dir_->write(QStringLiteral("setup_test.exe"), installed);
    QFile::remove(setup + QStringLiteral(".sig"));
    if (kind != u"nosig") dir_->write(QStringLiteral("setup_test.exe.sig"), sig);
    bool ok = true;
    try {
      vp::verifyInstaller(setup, setup + QStringLiteral(".sig"), kind == u"nokey" ? QByteArray() : key.publicKey);
    } catch (const vp::Error&) {
      ok = false;
    }
    QCOMPARE(ok, accepted);
    if (!accepted) return;
    // The file started is the copy of the bytes checked: replacing the original afterwards changes nothing,
    // and nobody else can open the copy's folder.
    QString copy;
    VP_TRY(copy = vp::verifiedInstallerCopy(setup, setup + QStringLiteral(".sig"), key.publicKey));
    dir_->write(QStringLiteral("setup_test.exe"), "#!/bin/sh\nrm -rf \"$HOME/nothing\"\n");
    QFile c(copy);
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), body);
    const QFileInfo folder(QFileInfo(copy).absolutePath());
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                                     QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());
    QDir(folder.absoluteFilePath()).removeRecursively();
  }

  // Each level: exactly its tabs; every button of a hidden tab or pane out of reach; the tray menu's
  // washing certificate and the notice's messenger only where the level has them on the ribbon, and
  // neither before anyone has logged in.
  void accessLevels_data() {
    QTest::addColumn<QString>("level");
    QTest::newRow("before login") << QString();
    for (int l = 0; l <= 5; ++l) QTest::newRow(qPrintable(QStringLiteral("level %1").arg(l))) << QString::number(l);
  }
  void accessLevels() {
    QFETCH(QString, level);
    int messengers = 0;
    vp::registerScreen(QStringLiteral("Form34"), [&] {
      auto* s = new QDialog;
      ++messengers;
      QTimer::singleShot(0, s, [s] { s->close(); });
      return s;
    });
    static QWidget* certificate = new QWidget;
    vp::registerLongLived(QStringLiteral("Form14"), [] { return certificate; });
    certificate->hide();
    main_->setEnabled(false);
    for (int i = 0; i < main_->ribbon()->count(); ++i) main_->ribbon()->setTabVisible(i, true);

    bool ok = true;
    QStringList hidden;
    if (!level.isEmpty()) {
      hidden = vp::hiddenByLevel(level, &ok);
      QVERIFY(ok);
      QVERIFY(main_->applyLevel(level));
    }
    ++levelsChecked_;
    QTabWidget* ribbon = main_->ribbon();
    for (int i = 0; i < ribbon->count(); ++i)
      QCOMPARE(ribbon->isTabVisible(i), !hidden.contains(ribbon->widget(i)->objectName()));
    bool messengerOnRibbon = false, certificateOnRibbon = false;
    for (const vp::RibbonCommand& c : vp::ribbonCommands()) {
      const bool shown = !level.isEmpty() && !hidden.contains(c.tab) && !hidden.contains(c.pane);
      auto* b = ribbon->findChild<QToolButton*>(c.button);
      QVERIFY2(b, qPrintable(c.button));
      // A button the user can press: shown on the window and the window taking input.
      if (b->isVisibleTo(main_) && main_->isEnabled() && !shown) {
        ++hiddenReached_;
        qWarning("level %s reaches %s (%s)", qPrintable(level), qPrintable(c.button), qPrintable(c.form));
      }
      if (c.form == u"Form34") messengerOnRibbon |= shown;
      if (c.form == u"Form14") certificateOnRibbon |= shown;
    }
    auto* m4 = main_->findChild<QAction*>(QStringLiteral("MenuItem4"));
    if (m4->isVisible()) m4->trigger();
    else main_->MenuItem4Click();
    main_->PopupNotifier1Close();
    QCoreApplication::processEvents();
    const bool certificateOpened = certificate->isVisible();
    if (certificateOpened != certificateOnRibbon && !certificateOnRibbon) ++hiddenReached_;
    if (messengers > 0 && !messengerOnRibbon) ++hiddenReached_;
    QCOMPARE(certificateOpened, certificateOnRibbon);
    QCOMPARE(messengers, messengerOnRibbon ? 1 : 0);
    if (!level.isEmpty()) QCOMPARE(m4->isVisible(), certificateOnRibbon);
    certificate->hide();
    main_->hide();
  }
};

QTEST_MAIN(TestSecretsAccess)
#include "test_secrets_access.moc"
