// A MariaDB server of one test program's own (scripts/lib/mariadb.sh), so that a test can stop and
// restart it while the program runs without disturbing the other tests on the shared throwaway server.
// A Saboteur acts from a thread and a connection of its own while the program's command runs: it waits
// until the program's session is blocked inside a statement, then kills the session or restarts the server.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "db/connection.h"

namespace rel {

inline QString sourceDir() {
  const QString env = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR");
  return env.isEmpty() ? QStringLiteral(VP_SOURCE_DIR) : env;
}

inline QString randomPassword(int n = 24) {
  static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  QString s;
  for (int i = 0; i < n; ++i) s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
  return s;
}

class PrivateServer {
 public:
  PrivateServer() : dir_(QStringLiteral("/tmp/vp-rel-XXXXXX")) {}
  ~PrivateServer() { stop(); }

  // Creates the data folder, starts the server on a free loopback port and makes an account with a
  // password for the program. Returns false with the helper's output in *error.
  bool start(QString* error) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port_ = probe.serverPort();
    probe.close();
    if (!helper(QStringLiteral("mdb_start \"$1\" \"$2\""), error)) return false;
    // Should this test program end without stopping the server (a crash, a time-out), a watcher stops it
    // and removes its folder.
    QProcess::startDetached(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral(". \"$0/scripts/lib/mariadb.sh\" && while kill -0 \"$2\" 2>/dev/null; do sleep 1; done; "
                        "mdb_stop \"$1\"; rm -rf \"$1\""),
         sourceDir(), dir_.path(), QString::number(QCoreApplication::applicationPid())});
    params_.host = QStringLiteral("127.0.0.1");
    params_.port = port_;
    params_.user = QStringLiteral("vpfault");
    params_.password = randomPassword();
    params_.connectTimeout = 5;
    params_.readTimeout = 60;
    params_.writeTimeout = 30;
    const QString sql = QStringLiteral(
                            "CREATE USER 'vpfault'@'127.0.0.1' IDENTIFIED BY '%1'; "
                            "GRANT ALL PRIVILEGES ON *.* TO 'vpfault'@'127.0.0.1';")
                            .arg(params_.password);
    return helper(QStringLiteral("mdb_sql \"$1\" -e \"$3\""), error, sql);
  }
  bool restart(QString* error = nullptr) { return helper(QStringLiteral("mdb_restart \"$1\""), error); }
  bool stopServer(QString* error = nullptr) { return helper(QStringLiteral("mdb_stop \"$1\""), error); }
  bool startAgain(QString* error = nullptr) { return helper(QStringLiteral("mdb_start \"$1\" \"$2\""), error); }
  void stop() {
    if (port_) helper(QStringLiteral("mdb_stop \"$1\""), nullptr);
    port_ = 0;
  }
  const vp::DbParams& params() const { return params_; }
  vp::DbParams& params() { return params_; }
  QString folder() const { return dir_.path(); }

 private:
  bool helper(const QString& call, QString* error, const QString& extra = {}) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral(". \"$0/scripts/lib/mariadb.sh\" && ") + call, sourceDir(),
             dir_.path(), QString::number(port_), extra});
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error) *error = QString::fromUtf8(p.readAll());
    return ok;
  }

  QTemporaryDir dir_;
  int port_ = 0;
  vp::DbParams params_;
};

// What the saboteur does once the program's session is caught inside a statement.
enum class Act { Kill, Restart };

class Saboteur {
 public:
  // Holds `lockTable` (LOCK TABLES … WRITE) or arms the fault point `point` (a trigger that sleeps), then
  // waits until the session `target` is blocked by it and acts. `server` is needed for a restart.
  Saboteur(const vp::DbParams& params, qint64 target, Act act, const QString& lockTable, const QString& point,
           PrivateServer* server)
      : thread_([=, this] { body(params, target, act, lockTable, point, server); }) {
    ready_.get_future().wait();
  }
  ~Saboteur() {
    if (thread_.joinable()) thread_.join();
  }
  // Waits for the thread; true when the fault was injected.
  bool join() {
    if (thread_.joinable()) thread_.join();
    return injected_;
  }
  QString error() const { return error_; }

 private:
  void body(const vp::DbParams& params, qint64 target, Act act, const QString& lockTable, const QString& point,
            PrivateServer* server) {
    static std::atomic<int> serial{0};
    bool signalled = false;
    try {
      vp::Connection c(QStringLiteral("saboteur%1").arg(++serial));
      c.open(params);
      if (!lockTable.isEmpty())
        c.execute(QStringLiteral("LOCK TABLES `%1` WRITE").arg(lockTable));
      else
        c.execute(QStringLiteral("UPDATE fault_point SET armed = 1 WHERE name = :pname"), {{"pname", point}});
      ready_.set_value();
      signalled = true;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool caught = false;
      while (!caught && std::chrono::steady_clock::now() < deadline) {
        const QString state = c.scalar(QStringLiteral("SELECT STATE FROM information_schema.PROCESSLIST WHERE ID = :pid"),
                                       {{"pid", target}})
                                  .toString();
        caught = state == u"User sleep" || state.startsWith(u"Waiting for table");
        if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (caught && act == Act::Kill) {
        c.execute(QStringLiteral("KILL %1").arg(target));
        injected_ = true;
      } else if (caught && act == Act::Restart) {
        c.close();
        QString why;
        injected_ = server && server->restart(&why);
        if (!injected_) error_ = why;
        c.open(params);
      }
      if (!lockTable.isEmpty()) {
        c.execute(QStringLiteral("UNLOCK TABLES"));
      } else {
        c.execute(QStringLiteral("UPDATE fault_point SET armed = 0 WHERE name = :pname"), {{"pname", point}});
      }
      if (!caught) error_ = QStringLiteral("the program's session was never blocked");
    } catch (const vp::Error& e) {
      error_ = e.summary() + QStringLiteral(" / ") + e.detail();
    }
    if (!signalled) ready_.set_value();
  }

  std::promise<void> ready_;
  bool injected_ = false;
  QString error_;
  std::thread thread_;
};

}  // namespace rel
