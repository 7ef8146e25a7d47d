// A real CUPS scheduler for the printer tests: a private cupsd with its own configuration, spool and
// state folders, listening on a free loopback port, with one raw queue that writes its jobs to
// /dev/null and keeps their history. Started and stopped by the test; CUPS_SERVER points the
// program's printing at it.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>

namespace vp::test {

class CupsPeer {
 public:
  static constexpr const char* kQueue = "Irodai_nyomtato";

  ~CupsPeer() { stop(); }

  // Writes the configuration and starts the scheduler; false (with the reason) on failure.
  bool start() {
    if (!dir_.isValid()) return fail("no temporary folder");
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* d : {"root", "spool", "tmp", "cache", "state", "log"}) QDir(dir_.path()).mkpath(d);
    QFile::setPermissions(path("tmp"), QFile::Permissions(0x7777));
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) return fail("no free port");
      port_ = probe.serverPort();
    }
    const QString root = dir_.path();
    if (!write("root/cups-files.conf",
               QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                              "StateDir %1/state\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                              "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                              "FileDevice Yes\n")
                   .arg(root)))
      return false;
    // Everything allowed from the loopback (disable, reject and their opposites need no password here).
    if (!write("root/cupsd.conf",
               QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                              "BrowseLocalProtocols none\nDefaultAuthType None\nPreserveJobHistory Yes\n"
                              "PreserveJobFiles No\nMaxJobs 0\n<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n"
                              "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                              "</Policy>\n")
                   .arg(port_)))
      return false;
    if (!write("root/printers.conf", QStringLiteral("<DefaultPrinter %1>\nInfo Irodai nyomtató\n"
                                                    "DeviceURI file:///dev/null\nState Idle\nAccepting Yes\n"
                                                    "Type 4\n</DefaultPrinter>\n")
                                         .arg(QString::fromLatin1(kQueue))))
      return false;
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    proc_.start(QStringLiteral("/usr/sbin/cupsd"),
                {QStringLiteral("-f"), QStringLiteral("-c"), path("root/cupsd.conf"), QStringLiteral("-s"),
                 path("root/cups-files.conf")});
    if (!proc_.waitForStarted(30000)) return fail("cupsd did not start: " + proc_.errorString());
    for (int i = 0; i < 300; ++i) {
      if (proc_.state() != QProcess::Running) return fail("cupsd ended: " + QString::fromUtf8(proc_.readAll()) + log());
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, quint16(port_));
      if (s.waitForConnected(100)) {
        server_ = QStringLiteral("127.0.0.1:%1").arg(port_).toUtf8();
        qputenv("CUPS_SERVER", server_);
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        cupsSetServer(server_.constData());
        return true;
      }
      QThread::msleep(100);
    }
    return fail("cupsd does not answer on port " + QString::number(port_) + log());
  }

  // Adds a queue on the cups-pdf backend (a virtual PDF printer, as the plant's workstations have) that
  // writes each job as a PDF file "<title>-job_<id>.pdf" into `outDir`. The backend reads a queue's
  // settings from /etc/cups/cups-pdf-<name>.conf (its one settings folder), written here and removed by
  // stop() together with the backend's log of the queue; it must run as root, so a scheduler started by
  // another user cannot drive it: false with the reason then.
  bool addPdfQueue(const QString& name, const QString& outDir) {
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
      return fail("the cups-pdf backend is not installed (printer-driver-cups-pdf)");
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    if (!QFileInfo::exists(ppd)) return fail("the cups-pdf PPD is missing");
    if (geteuid() != 0) return fail("cups-pdf runs only under a scheduler started as root");
    QDir().mkpath(outDir);
    QFile::setPermissions(outDir, QFile::Permissions(0x7777));
    pdfConf_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(name);
    pdfLog_ = QStringLiteral("/var/log/cups/cups-pdf-%1_log").arg(name);
    QFile conf(pdfConf_);
    if (!conf.open(QIODevice::WriteOnly)) return fail("cannot write " + pdfConf_);
    conf.write(QStringLiteral("Out %1\nAnonDirName %1\nLabel 1\nUserUMask 0022\n").arg(outDir).toUtf8());
    conf.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/sbin/lpadmin"),
            {QStringLiteral("-h"), QString::fromUtf8(server_), QStringLiteral("-p"), name, QStringLiteral("-E"),
             QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + name, QStringLiteral("-P"), ppd});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return fail("lpadmin: " + QString::fromUtf8(p.readAll()));
    return true;
  }

  void stop() {
    if (!pdfConf_.isEmpty()) QFile::remove(pdfConf_);
    if (!pdfLog_.isEmpty()) QFile::remove(pdfLog_);
    pdfConf_.clear();
    pdfLog_.clear();
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.terminate();
    if (!proc_.waitForFinished(20000)) {
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }

  // Runs one of the queue commands (cupsdisable, cupsenable, cupsreject, cupsaccept) on the queue.
  bool queue(const QString& command) {
    QProcess p;
    p.start(QStringLiteral("/usr/sbin/") + command, {QString::fromLatin1(kQueue)});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
      error_ = command + ": " + QString::fromUtf8(p.readAllStandardError());
      return false;
    }
    return true;
  }

  // The jobs the scheduler has taken for the queue (pending, held, done), and one job's copies.
  int jobCount() const {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
  }
  int jobCopies(int job) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", port_, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int copies = -1;
    if (ipp_attribute_t* a = response ? ippFindAttribute(response, "copies", IPP_TAG_INTEGER) : nullptr)
      copies = ippGetInteger(a, 0);
    else if (response)
      copies = 1;  // not given: the default, one
    ippDelete(response);
    return copies;
  }

  int port() const { return port_; }
  const QString& error() const { return error_; }
  QString log() const {
    QFile f(path("log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromUtf8(f.readAll().right(3000)) : QString();
  }

 private:
  QString path(const QString& rel) const { return dir_.filePath(rel); }
  bool write(const QString& rel, const QString& text) {
    QFile f(path(rel));
    if (!f.open(QIODevice::WriteOnly)) return fail("cannot write " + rel);
    f.write(text.toUtf8());
    return true;
  }
  bool fail(const QString& why) {
    error_ = why;
    return false;
  }

  QTemporaryDir dir_;
  QProcess proc_;
  QByteArray server_;
  int port_ = 0;
  QString error_;
  QString pdfConf_;  // the cups-pdf settings of the PDF queue
  QString pdfLog_;   // and the log the backend keeps for it
};

}  // namespace vp::test
