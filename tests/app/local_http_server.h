// A real HTTP server for the shell's tests: /usr/bin/python3 -m http.server on a free loopback port,
// serving a temporary folder; stopped when the object goes.
#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace vp::test {

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  ~LocalHttpServer() { stop(); }

  // Starts the server; false when it did not come up.
  bool start() {
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
      port_ = probe.serverPort();
    }
    proc_.setWorkingDirectory(dir_.path());
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    proc_.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port_), QStringLiteral("--bind"),
                 QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dir_.path()});
    if (!proc_.waitForStarted(10000)) return false;
    // Up when it accepts a connection.
    for (int i = 0; i < 200; ++i) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, port_);
      if (s.waitForConnected(100)) return true;
      if (proc_.state() != QProcess::Running) return false;
      QThread::msleep(50);
    }
    return false;
  }

  void stop() {
    if (proc_.state() != QProcess::NotRunning) {
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }

  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
  quint16 port() const { return port_; }
  QString path(const QString& name) const { return dir_.filePath(name); }

  void put(const QString& name, const QByteArray& content) const {
    QFile f(path(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
  }
  void remove(const QString& name) const { QFile::remove(path(name)); }
  void clear() const {
    QDir d(dir_.path());
    for (const QString& f : d.entryList(QDir::Files)) d.remove(f);
  }

 private:
  QTemporaryDir dir_;
  QProcess proc_;
  quint16 port_ = 0;
};

}  // namespace vp::test
