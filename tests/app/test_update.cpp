// The program update: the start-up check against a real HTTP server, the version comparison, the
// update screen and the signature check before the installer runs.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/update.h"
#include "app/version.h"
#include "local_http_server.h"
#include "support/testsupport.h"

using namespace vp;

namespace {
// The name the check asks the server for under the settings of writeConfig: appsetup, an
// underscore, the platform and the ending, so vezerlopult_setup and linux give
// vezerlopult_setup_linux.exe. Change it together with those settings.
const QString kSetup = QStringLiteral("vezerlopult_setup_linux.exe");
}

// The tests share one program folder, one server and the process-wide Settings, so each first
// publishes the release it needs and runs the start-up check. That check leaves files in the
// Update folder, and Form52, built afterwards without arguments, shows or installs what it finds
// from that check. Building the form before the check would test the state an earlier test left.
class TestUpdate : public QObject {
  Q_OBJECT

  test::ProgramDir* dir_ = nullptr;
  test::LocalHttpServer* server_ = nullptr;
  // Made afresh for the run: the private half signs what the server offers, the public half goes
  // into site.ini or straight to the verifying functions.
  UpdateKeyPair key_;

  QString updateFile(const QString& name) const { return dir_->file(QStringLiteral("Update/") + name); }

  // Points the program at a host. The reload is part of the job, because the checks read
  // Settings::current() and would otherwise go on using the former host.
  void writeConfig(const QString& host) {
    dir_->write(QStringLiteral("config.ini"),
                QStringLiteral("[update]\nhost=%1\nappver=vezerlopult.ver\nappsetup=vezerlopult_setup\n\n[OS]\n"
                               "platform=linux\n")
                    .arg(host)
                    .toUtf8());
    Settings::current().reload();
  }

  // A harmless installer: writes a marker file beside itself.
  QByteArray installerScript() const {
    return "#!/bin/sh\necho started > \"" + dir_->file(QStringLiteral("installer-ran")).toUtf8() + "\"\n";
  }

  // Publishes a complete, correctly signed release. Clearing the server first removes what an
  // earlier row altered, such as a tampered installer. The signature covers exactly the bytes of
  // installerBody and is served as base64 text, so a test that wants a bad release changes one of
  // the files after this call.
  void serveRelease(const QString& uver, const QByteArray& installerBody) {
    server_->clear();
    server_->put(QStringLiteral("vezerlopult.ver"), "[update]\nuver=" + uver.toUtf8() + "\n");
    server_->put(kSetup, installerBody);
    server_->put(kSetup + QStringLiteral(".sig"), signUpdate(key_.privatePem, installerBody).toBase64() + "\n");
    server_->put(QStringLiteral("whatsnew.txt"),
                 QStringLiteral("13-as verzió\n- Gyorsabb vágási lista\n- Új bárca nyomtatás\n").toUtf8());
  }

 private slots:
  // Runs once, before the tests. The folder must exist before writeConfig can write into it, and
  // the server must be started before its address is asked for.
  void initTestCase() {
    dir_ = new test::ProgramDir;
    server_ = new test::LocalHttpServer;
    QVERIFY(server_->start());
    key_ = generateUpdateKey();
    QCOMPARE(key_.publicKey.size(), 32);
    writeConfig(server_->baseUrl());
  }

  void cleanupTestCase() {
    delete server_;
    delete dir_;
  }

  void versions_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");
    QTest::newRow("equal") << "12.5" << false;
    // Versions compare as decimal numbers, not part by part: 12.10 is 12.1, which is below the
    // installed 12.5, while 12.50 equals it.
    QTest::newRow("12.10 is lower") << "12.10" << false;
    QTest::newRow("13") << "13" << true;
    QTest::newRow("12.6") << "12.6" << true;
    QTest::newRow("12.50 equal") << "12.50" << false;
    // The decimal sign must be a point. 12,6 is no number here, and text that cannot be read as a
    // number counts as not newer, so a damaged version file never offers an update.
    QTest::newRow("comma") << "12,6" << false;
    QTest::newRow("garbage") << "tizenhárom" << false;
    QTest::newRow("empty") << "" << false;
  }
  void versions() {
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(offered, programVersion()), newer);
  }

  void startupCheck_data() {
    QTest::addColumn<QString>("uver");   // what the server announces; "-" for a server that is down
    QTest::addColumn<bool>("newer");
    QTest::newRow("equal 12.5") << "12.5" << false;
    QTest::newRow("12.10") << "12.10" << false;
    QTest::newRow("13") << "13" << true;
    QTest::newRow("garbage version file") << "tizenhárom" << false;
    QTest::newRow("server down") << "-" << false;
  }
  // Plants the leftovers of an older release, runs the check and compares what is on the disk with
  // the row: only a newer version may leave an installer, a signature and news behind.
  void startupCheck() {
    QFETCH(QString, uver);
    QFETCH(bool, newer);
    QDir(dir_->file(QStringLiteral("Update"))).removeRecursively();
    // Files of an earlier run that must not survive the check.
    QDir().mkpath(dir_->file(QStringLiteral("Update")));
    for (const QString& old : QStringList{QStringLiteral("vezerlopult.ver"), kSetup, kSetup + QStringLiteral(".sig"),
                                           QStringLiteral("whatsnew.txt")}) {
      QFile f(updateFile(old));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The stale version file claims 99, above every version the server offers. If the check fell
      // back on it when the server is down, newer would come out true and the row would fail.
      f.write(old == u"vezerlopult.ver" ? "[update]\nuver=99\n" : "old");
    }
    if (uver == u"-") {
      // Port 0 lets the system choose a free port. Closing the probe leaves that port with no
      // listener, so the check meets a refused connection.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      const quint16 port = probe.serverPort();
      probe.close();
      writeConfig(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    } else {
      writeConfig(server_->baseUrl());
      serveRelease(uver, installerScript());
    }
    const UpdateCheck r = runStartupUpdateCheck(programVersion(), Settings::current().config);
    QCOMPARE(r.newer, newer);
    // The version file is there whenever the server answered, even with garbage in it; with the
    // server down the planted one has to be gone too.
    QCOMPARE(QFileInfo::exists(updateFile(QStringLiteral("vezerlopult.ver"))), uver != u"-");
    QCOMPARE(QFileInfo::exists(updateFile(kSetup)), newer);
    QCOMPARE(QFileInfo::exists(updateFile(kSetup + QStringLiteral(".sig"))), newer);
    QCOMPARE(QFileInfo::exists(updateFile(QStringLiteral("whatsnew.txt"))), newer);
    // This call gets no result of the check, only the installed version, and must still come to
    // the same answer.
    QCOMPARE(updateWaiting(programVersion()), newer);
    // The offered text is passed on as the server sent it, so the garbage row expects the word
    // itself.
    if (uver != u"-") QCOMPARE(r.offered, uver);
    // The row with the dead port changed the shared settings; the later tests publish on the real
    // server without writing the configuration again.
    writeConfig(server_->baseUrl());
  }

  // An equal version downloads no installer, yet its version file still has to be stored, so the
  // folder must be made even when there is nothing to install.
  void updateFolderCreatedWhenMissing() {
    QDir(dir_->file(QStringLiteral("Update"))).removeRecursively();
    serveRelease(QStringLiteral("12.5"), installerScript());
    runStartupUpdateCheck(programVersion(), Settings::current().config);
    QVERIFY(QFileInfo::exists(updateFile(QStringLiteral("vezerlopult.ver"))));
  }

  void screenShowsVersionsAndNews() {
    serveRelease(QStringLiteral("13"), installerScript());
    QVERIFY(runStartupUpdateCheck(programVersion(), Settings::current().config).newer);
    Form52 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Frissítés..."));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Telepített verzió: "));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Új verzió: "));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("12.5"));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("build 20260729"));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("13"));
    QVERIFY(f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().contains(u"Új bárca nyomtatás"));
    QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("Telepítés indítása"));
    QCOMPARE(f.size(), QSize(471, 477));
    test::screenshot(&f, QStringLiteral("Form52_news"));
  }

  // The server does offer whatsnew.txt, but for an equal version the check does not keep it. The
  // labels then stay at 0, 0 and 1, although a version file with 12.5 lies in the folder.
  void screenWithoutNewsKeepsInitialTexts() {
    serveRelease(QStringLiteral("12.5"), installerScript());
    runStartupUpdateCheck(programVersion(), Settings::current().config);
    Form52 f;
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("0"));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("0"));
    QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("1"));
    QVERIFY(f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().isEmpty());
  }

  // Each kind names the one thing wrong with the release; message is a piece of the expected error
  // text, left empty where the installer starts.
  void installer_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("message");
    QTest::newRow("signed") << "signed" << true << "";
    QTest::newRow("tampered") << "tampered" << false << "aláírása hibás";
    QTest::newRow("no signature") << "nosig" << false << "aláírása hiányzik";
    QTest::newRow("other key") << "otherkey" << false << "aláírása hibás";
    QTest::newRow("no key configured") << "nokey" << false << "kulcsa nincs beállítva";
  }
  void installer() {
    QFETCH(QString, kind);
    QFETCH(bool, starts);
    QFETCH(QString, message);
    const QString marker = dir_->file(QStringLiteral("installer-ran"));
    // The signed row leaves the marker behind, which would make the refusing rows after it fail.
    QFile::remove(marker);
    QByteArray body = installerScript();
    serveRelease(QStringLiteral("13"), body);
    // The signature on the server still belongs to the shorter body, so the two no longer match.
    if (kind == u"tampered") server_->put(kSetup, body + "rm -rf \"$HOME/nothing\"\n");
    if (kind == u"nosig") server_->remove(kSetup + QStringLiteral(".sig"));
    if (kind == u"otherkey")
      server_->put(kSetup + QStringLiteral(".sig"), signUpdate(generateUpdateKey().privatePem, body).toBase64());
    // The program takes the public key from site.ini. The nokey row empties the file, because the
    // key of the row before would otherwise still be there.
    dir_->write(QStringLiteral("site.ini"),
                kind == u"nokey" ? QByteArray() : "[update]\npublic_key=" + key_.publicKey.toBase64() + "\n");
    Settings::current().reload();
    // The check reports a newer version for the tampered and unsigned releases as well; the
    // signature decides only when the button is pressed.
    QVERIFY(runStartupUpdateCheck(programVersion(), Settings::current().config).newer);

    test::MessageLog log;
    Form52 f;
    bool terminated = false;
    // The callback takes the place of ending the program, which is expected only once the
    // installer has been started; here it just sets a flag.
    f.setTerminate([&] { terminated = true; });
    f.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    QCOMPARE(terminated, starts);
    if (starts) {
      QCOMPARE(log.count(), 0);
      // The installer runs as a process of its own, so its marker may appear some time after the
      // click has returned.
      QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 20000);
    } else {
      QCOMPARE(log.count(), 1);
      QVERIFY2(log.contains(message), qPrintable(log.texts()));
      // Gives an installer started by mistake time to write its marker; checking at once could
      // miss it.
      QTest::qWait(300);
      QVERIFY(!QFileInfo::exists(marker));
    }
  }

  // An equal version leaves no installer in the folder, so pressing the button must give a message
  // and keep the program running.
  void missingInstallerIsReported() {
    serveRelease(QStringLiteral("12.5"), installerScript());
    runStartupUpdateCheck(programVersion(), Settings::current().config);
    test::MessageLog log;
    Form52 f;
    bool terminated = false;
    f.setTerminate([&] { terminated = true; });
    f.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    QVERIFY(!terminated);
    QVERIFY2(log.contains(QStringLiteral("telepítő nem található")), qPrintable(log.texts()));
  }

  // An installed program's channel carries the Debian package, kept in the user's cache folder.
  void installedProgramFetchesThePackage() {
    // Only names and addresses are worked out here, nothing is fetched. The same configuration
    // gives a .deb in the cache folder for an installed program and an .exe under Update for one
    // run from its own folder.
    Config c;
    c.update_host = QStringLiteral("http://upd.example/");
    c.appver = QStringLiteral("vezerlopult.ver");
    c.appsetup = QStringLiteral("vezerlopult");
    c.platform = QStringLiteral("amd64");
    Places installed;
    installed.installed = true;
    installed.dataDir = QStringLiteral("/usr/share/vezerlopult/");
    installed.cacheDir = QStringLiteral("/home/u/.cache/vezerlopult/");
    const UpdateFiles f = UpdateFiles::fromConfig(c, installed);
    QVERIFY(f.package);
    QCOMPARE(f.installerFile, QStringLiteral("/home/u/.cache/vezerlopult/Update/vezerlopult_amd64.deb"));
    QCOMPARE(f.installerUrl, QStringLiteral("http://upd.example/vezerlopult_amd64.deb"));
    QCOMPARE(f.signatureUrl, QStringLiteral("http://upd.example/vezerlopult_amd64.deb.sig"));
    const UpdateFiles folder = UpdateFiles::fromConfig(c, placesFor(dir_->file(QString())));
    QVERIFY(!folder.package);
    QVERIFY(folder.installerFile.endsWith(QStringLiteral("Update/vezerlopult_amd64.exe")));
  }

  // The checked package goes to the system's privilege prompt (pkexec, replaced here by a script that
  // records what it was asked and answers as the prompt would); where that cannot work, the user is told
  // the command to run. Nothing unchecked reaches it: the copy handed over is the verified one, with its
  // signature beside it for the second check as root.
  void packageInstall_data() {
    QTest::addColumn<int>("pkexecExit");  // -1: no pkexec on this machine
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");
    QTest::newRow("installed") << 0 << true << "A frissítés települt";
    QTest::newRow("prompt dismissed") << 126 << false << "sudo ";
    QTest::newRow("not authorised") << 127 << false << "sudo ";
    // Here the prompt was passed and the installation itself failed, so the message reports the
    // failure; the rows with sudo are those where the command never got to run.
    QTest::newRow("apt-get failed") << 1 << false << "nem sikerült";
    QTest::newRow("no pkexec") << -1 << false << "sudo ";
  }
  void packageInstall() {
    QFETCH(int, pkexecExit);
    QFETCH(bool, installed);
    QFETCH(QString, message);
    QTemporaryDir bin;
    const QString args = bin.filePath(QStringLiteral("args"));
    if (pkexecExit >= 0) {
      QFile fake(bin.filePath(QStringLiteral("pkexec")));
      QVERIFY(fake.open(QIODevice::WriteOnly));
      // The script writes each argument on a line of its own, prints an error line as apt-get
      // might, and ends with the row's exit code.
      fake.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + args.toUtf8() + "\"\necho 'E: dpkg hiba'\nexit " +
                 QByteArray::number(pkexecExit) + "\n");
      fake.close();
      fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // With a fake, its folder comes first and hides a real pkexec. For -1 the path is the empty
    // folder alone, so a pkexec installed on the test machine is not found either.
    qputenv("PATH", bin.path().toUtf8() + (pkexecExit >= 0 ? ":" + path : QByteArray()));
    // A failed check returns from the function early; the guard puts the path back then too, so
    // the rows after it are not affected.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });

    const QByteArray body = "!<arch>\ndebian-binary\n";
    QFile pkg(dir_->file(QStringLiteral("vezerlopult_amd64.deb")));
    QVERIFY(pkg.open(QIODevice::WriteOnly));
    pkg.write(body);
    pkg.close();
    QFile sig(pkg.fileName() + QStringLiteral(".sig"));
    QVERIFY(sig.open(QIODevice::WriteOnly));
    sig.write(signUpdate(key_.privatePem, body).toBase64());
    sig.close();
    // Returns the path of the copy; the next line proves that its signature lies beside it under
    // the same name with .sig added.
    const QString copy = verifiedInstallerCopy(pkg.fileName(), sig.fileName(), key_.publicKey);
    VP_TRY(verifyInstaller(copy, copy + QStringLiteral(".sig"), key_.publicKey));
    const QString admin = QStringLiteral("/bin/true");  // any executable: the fake prompt does not run it

    test::MessageLog log;
    QCOMPARE(installUpdatePackage(copy, admin, nullptr), installed);
    // One message in every row, success included.
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.contains(message), qPrintable(log.texts()));
    if (message == u"sudo ") QVERIFY2(log.contains(manualInstallCommand(copy, admin)), qPrintable(log.texts()));
    if (pkexecExit >= 0) {
      QFile a(args);
      QVERIFY(a.open(QIODevice::ReadOnly));
      // The exact call matters, since the prompt runs it as root: the admin program, the word
      // update-install and the verified copy, not the downloaded package.
      QCOMPARE(QString::fromUtf8(a.readAll()).split(u'\n', Qt::SkipEmptyParts),
               (QStringList{admin, QStringLiteral("update-install"), copy}));
    }
    // Removes the whole folder of the copy, so the copy must be in a folder of its own.
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();
  }

  // The release side: vezerlopult-admin makes the key and signs the installer; the program accepts it.
  void adminKeygenAndSign() {
#ifndef VP_ADMIN_PROGRAM
    QSKIP("vezerlopult-admin is not part of this build");
#else
    QTemporaryDir work;
    const QString keyFile = work.filePath(QStringLiteral("kulcs.pem"));
    QProcess keygen;
    keygen.start(QStringLiteral(VP_ADMIN_PROGRAM), {QStringLiteral("update-keygen"), QStringLiteral("--out"), keyFile});
    QVERIFY(keygen.waitForFinished(30000));
    QCOMPARE(keygen.exitCode(), 0);
    // The file holds the private key, so neither the group nor others may read it.
    QCOMPARE(QFile::permissions(keyFile) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QString out = QString::fromUtf8(keygen.readAllStandardOutput());
    // The key follows the 11 characters of public_key= and runs to the end of that line; anything
    // printed before or after is ignored.
    const int at = out.indexOf(QStringLiteral("public_key="));
    QVERIFY2(at >= 0, qPrintable(out));
    const QByteArray publicKey =
        QByteArray::fromBase64(out.mid(at + 11).section(u'\n', 0, 0).trimmed().toLatin1());
    QCOMPARE(publicKey.size(), 32);

    const QString setup = work.filePath(kSetup);
    QFile f(setup);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(installerScript());
    f.close();
    QProcess sign;
    sign.start(QStringLiteral(VP_ADMIN_PROGRAM), {QStringLiteral("update-sign"), setup, QStringLiteral("--key"), keyFile});
    QVERIFY(sign.waitForFinished(30000));
    QCOMPARE(sign.exitCode(), 0);
    VP_TRY(verifyInstaller(setup, setup + QStringLiteral(".sig"), publicKey));
    // One line added after signing must make the check throw, which shows that the signature
    // covers the content and not just the name.
    QVERIFY(f.open(QIODevice::Append));
    f.write("# changed\n");
    f.close();
    QVERIFY_THROWS_EXCEPTION(Error, verifyInstaller(setup, setup + QStringLiteral(".sig"), publicKey));
    // An existing key is never overwritten.
    keygen.start(QStringLiteral(VP_ADMIN_PROGRAM), {QStringLiteral("update-keygen"), QStringLiteral("--out"), keyFile});
    QVERIFY(keygen.waitForFinished(30000));
    QCOMPARE(keygen.exitCode(), 1);
#endif
  }

  // Works on the raw 64 bytes, without the base64 used in the .sig files. A signature that does
  // not fit gives false, while an unreadable private key throws.
  void signatureRoundTrip() {
    const QByteArray data = "Vezérlőpult 13";
    const QByteArray sig = signUpdate(key_.privatePem, data);
    QCOMPARE(sig.size(), 64);
    QVERIFY(verifyUpdate(key_.publicKey, data, sig));
    QVERIFY(!verifyUpdate(key_.publicKey, data + "x", sig));
    QVERIFY_THROWS_EXCEPTION(Error, signUpdate("not a key", data));
  }
};

// Supplies the application object that the Form52 widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestUpdate)
#include "test_update.moc"
