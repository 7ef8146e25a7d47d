// A private three-node Galera cluster of one test program (scripts/lib/cluster.sh) in a temporary folder on
// free loopback ports, with an account and a database for the program. Should the program end without
// stopping it (a crash, a time-out), a watcher stops the nodes and removes the folder.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include "db/connection.h"

namespace rel {

inline QString clusterSourceDir() {
  const QString env = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR");
  return env.isEmpty() ? QStringLiteral(VP_SOURCE_DIR) : env;
}

class ClusterUnderTest {
 public:
  ClusterUnderTest() : dir_(QStringLiteral("/tmp/vp-cluster-XXXXXX")) {}
  ~ClusterUnderTest() { stop(); }

  static bool available() { return QFile::exists(QStringLiteral("/usr/lib/galera/libgalera_smm.so")); }

  // Starts the three nodes and makes the database `database` with an account for the program.
  bool start(const QString& database, QString* error) {
    QProcess::startDetached(
        QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral(". \"$0/scripts/lib/mariadb.sh\" && . \"$0/scripts/lib/cluster.sh\" && "
                        "while kill -0 \"$2\" 2>/dev/null; do sleep 1; done; cl_stop \"$1\"; rm -rf \"$1\""),
         clusterSourceDir(), dir_.path(), QString::number(QCoreApplication::applicationPid())});
    started_ = true;
    if (!helper(QStringLiteral("cl_start \"$1\""), error, {}, 600000)) return false;
    QFile hosts(dir_.filePath(QStringLiteral("hosts")));
    if (!hosts.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("no hosts file");
      return false;
    }
    params_.host = QString::fromUtf8(hosts.readAll()).trimmed();
    params_.port = 3306;
    params_.database = database;
    params_.user = QStringLiteral("vpcluster");
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    for (int i = 0; i < 24; ++i)
      params_.password += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    params_.connectTimeout = 3;
    params_.readTimeout = 60;
    params_.writeTimeout = 30;
    const QString sql = QStringLiteral(
                            "CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci; "
                            "CREATE USER 'vpcluster'@'127.0.0.1' IDENTIFIED BY '%2'; "
                            "GRANT ALL PRIVILEGES ON *.* TO 'vpcluster'@'127.0.0.1';")
                            .arg(database, params_.password);
    return helper(QStringLiteral("cl_sql \"$1\" 1 -e \"$2\""), error, sql);
  }
  // SIGKILL of node n (1…3), as a machine losing power.
  bool kill(int n, QString* error = nullptr) {
    return helper(QStringLiteral("cl_node_kill \"$1\" \"$2\""), error, QString::number(n));
  }
  // Starts node n again and waits until it has rejoined (state transfer) and is synced.
  bool startNode(int n, QString* error = nullptr) {
    return helper(QStringLiteral("cl_node_rejoin \"$1\" \"$2\""), error,
                  QString::number(n), 600000);
  }
  bool waitSynced(int n, QString* error = nullptr) {
    return helper(QStringLiteral("cl_wait_synced \"$1\" \"$2\" 300"), error, QString::number(n), 600000);
  }
  void stop() {
    if (started_) helper(QStringLiteral("cl_stop \"$1\""), nullptr);
    started_ = false;
  }
  // The program's parameters: every node, in the order 1, 2, 3.
  const vp::DbParams& params() const { return params_; }
  // The same list starting at node `first` (1…3), the rest after it in order.
  vp::DbParams paramsFrom(int first) const {
    QStringList hosts = params_.host.split(u',');
    for (int i = 1; i < first; ++i) hosts.append(hosts.takeFirst());
    vp::DbParams p = params_;
    p.host = hosts.join(u',');
    return p;
  }
  // Only node n.
  vp::DbParams paramsOnly(int n) const {
    vp::DbParams p = params_;
    p.host = params_.host.split(u',').value(n - 1);
    return p;
  }
  QString folder() const { return dir_.path(); }

 private:
  bool helper(const QString& call, QString* error, const QString& extra = {}, int timeoutMs = 120000) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral(". \"$0/scripts/lib/mariadb.sh\" && . \"$0/scripts/lib/cluster.sh\" && ") + call,
             clusterSourceDir(), dir_.path(), extra});
    const bool ok = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error) *error = QString::fromUtf8(p.readAll());
    return ok;
  }

  QTemporaryDir dir_;
  bool started_ = false;
  vp::DbParams params_;
};

}  // namespace rel
