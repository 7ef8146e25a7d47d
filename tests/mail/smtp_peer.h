// A real SMTP server for the mail tests (tests/mail/smtp_peer.py under /usr/bin/python3): implicit TLS
// with a certificate of a throwaway CA made here, AUTH required. Started and stopped by the test.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "mail/mail.h"

#ifndef VP_SMTP_PEER_SCRIPT
#error "VP_SMTP_PEER_SCRIPT must name tests/mail/smtp_peer.py"
#endif

namespace vp::test {

// Runs a Python SMTP server as a child process and hands tests what they need to reach it. start()
// makes a CA and a server certificate with the openssl command in a temporary folder, launches the
// script and reads the port from its first output line; account() packs that port and the CA file
// into a MailAccount. Received mail comes back as JSON files in the inbox folder, which messages()
// reads and clearMessages() empties. The port is 0 until start() has succeeded, and the folder is
// removed together with the object.
class SmtpPeer {
 public:
  static constexpr const char* kUser = "traces@mirtavo.test";
  static constexpr const char* kPassword = "Jelszó-123";

  // Makes the CA and the server certificate and starts the server; false (with the reason) on failure.
  bool start() {
    if (!dir_.isValid()) return fail("no temporary folder");
    const QString ext = dir_.filePath("ext.cnf");
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly)) return fail("ext.cnf");
    // Passed to the signing step through -extfile; the names have to cover localhost, the host
    // that account() connects to.
    f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    f.close();
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    if (!openssl(QStringList{"req", "-x509"} + ec +
                 QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Vezerlopult test CA"}))
      return false;
    if (!openssl(QStringList{"req"} + ec +
                 QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}))
      return false;
    // Signed by the CA made first, so a client given ca.pem can verify the server. The bare file
    // names work because openssl() runs in dir_.
    if (!openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                  "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"}))
      return false;
    proc_.setWorkingDirectory(dir_.path());
    // Kept apart so that error output cannot land in front of the PORT line.
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    proc_.start("/usr/bin/python3", {VP_SMTP_PEER_SCRIPT, dir_.filePath("server.pem"), dir_.filePath("server.key"),
                                     kUser, kPassword, outDir()});
    if (!proc_.waitForStarted(30000)) return fail("python3 did not start");
    QByteArray line;
    // Output may arrive in pieces, so it is gathered up to a newline. "PORT 40123" then gives
    // 40123 once the five leading characters are cut.
    while (!line.contains('\n')) {
      if (!proc_.waitForReadyRead(60000)) return fail(QString("no PORT line: ") + QString::fromUtf8(proc_.readAllStandardError()));
      line += proc_.readAllStandardOutput();
    }
    if (!line.startsWith("PORT ")) return fail(QString("unexpected: ") + QString::fromUtf8(line));
    port_ = line.mid(5).trimmed().toInt();
    return port_ > 0;
  }

  ~SmtpPeer() { stop(); }
  void stop() {
    if (proc_.state() == QProcess::NotRunning) return;
    // The end of its input comes first; the server is killed only if it still runs after ten
    // seconds.
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(10000)) {
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }

  int port() const { return port_; }
  QString caFile() const { return dir_.filePath("ca.pem"); }
  QString outDir() const { return dir_.filePath("inbox"); }
  const QString& error() const { return error_; }

  // The account of this server: trusted through the test CA.
  mail::MailAccount account() const {
    mail::MailAccount a;
    a.host = "localhost";
    a.port = port_;
    a.user = kUser;
    a.password = QString::fromUtf8(kPassword);
    a.caFile = caFile();
    a.connectTimeout = 10;
    a.timeout = 30;
    return a;
  }

  // The messages received so far, oldest first.
  QList<QJsonObject> messages() const {
    QList<QJsonObject> out;
    QDir d(outDir());
    // Sorting by name gives the order of arrival only while the script's file names sort that way.
    for (const QString& name : d.entryList({"*.json"}, QDir::Files, QDir::Name)) {
      QFile f(d.filePath(name));
      if (f.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
  }
  void clearMessages() const {
    QDir d(outDir());
    for (const QString& name : d.entryList({"*.json"}, QDir::Files)) d.remove(name);
  }

  // A loopback port where nothing listens.
  static int unusedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
  }

 private:
  bool fail(const QString& why) {
    error_ = why;
    return false;
  }
  bool openssl(const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("openssl", args);
    // waitForFinished() is also false when openssl cannot be started, so that case ends in fail()
    // too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
      return fail(QString("openssl ") + args.join(QLatin1Char(32)) + QString(": ") + QString::fromUtf8(p.readAll()));
    return true;
  }

  // Declared before proc_ and so destroyed after it.
  QTemporaryDir dir_;
  QProcess proc_;
  int port_ = 0;
  QString error_;
};

}  // namespace vp::test
