// The printer layer against a real CUPS scheduler (a private cupsd started here): copies reach the job and
// the count goes back to one, a stopped queue and a queue that refuses jobs get a message naming the
// printer with nothing sent, and the PDF folder setting still bypasses the printing system.
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPainter>
#include <QtTest>

#include "cups_peer.h"
#include "app/settings.h"
#include "printing/layouts.h"
#include "printing/printer.h"
#include "printing/printkit.h"
#include "printing/report.h"
#include "support/testsupport.h"

using vp::print::Printer;

namespace {
class Page : public vp::print::Document {
 public:
  QString title() const override { return QStringLiteral("Próba bárca"); }
  int pageCount() const override { return 1; }
  void paintPage(QPainter& p, int) const override { p.drawText(QPointF(72, 72), QStringLiteral("Élőállat átvételi BÁRCA")); }
};
// Two pages that say which they are, to see the copies collated.
class TwoPages : public vp::print::Document {
 public:
  QString title() const override { return QStringLiteral("Ket oldal"); }
  int pageCount() const override { return 2; }
  void paintPage(QPainter& p, int i) const override { p.drawText(QPointF(72, 72), QStringLiteral("Oldal-%1").arg(i + 1)); }
};

// The state of a job (IPP job-state: 9 completed, 7 canceled, 8 aborted), -1 when it cannot be read.
int jobState(int job) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int state = -1;
  for (int i = 0; i < n; ++i)
    if (jobs[i].id == job) state = jobs[i].state;
  cupsFreeJobs(n, jobs);
  return state;
}
}  // namespace

class TestPrinter : public QObject {
  Q_OBJECT
  vp::test::CupsPeer cups_;
  vp::test::ProgramDir dir_;  // no site.ini: prints go to the printer
  QTemporaryDir pdfQueueDir_;
  bool pdfQueueReady_ = false;

 private slots:
  void initTestCase() {
    QVERIFY2(cups_.start(), qPrintable(cups_.error()));
    vp::Settings::current().reload();
    QVERIFY(Printer::pdfDir().isEmpty());
    QCOMPARE(Printer::defaultPrinterName(), QString::fromLatin1(vp::test::CupsPeer::kQueue));
  }
  void cleanupTestCase() { cups_.stop(); }

  // A virtual PDF printer (cups-pdf) keeps one copy of a job whatever its copies option says: there the
  // copies go in the document, collated, and the written PDF has them all. The reception tag, the washing
  // certificate and a report, each for one, two and three copies; two pages in the order 1 2 1 2.
  void copiesOnPdfPrinter_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("copies");
    for (const char* d : {"reception tag", "washing certificate", "report", "two pages"})
      for (int c = 1; c <= 3; ++c) QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromLatin1(d)).arg(c)))
                                       << QString::fromLatin1(d) << c;
  }
  void copiesOnPdfPrinter() {
    QFETCH(QString, document);
    QFETCH(int, copies);
    const QString queue = QStringLiteral("Vp_PDF_%1").arg(QCoreApplication::applicationPid());
    const QString out = pdfQueueDir_.filePath(QStringLiteral("out"));
    if (!pdfQueueReady_) {
      if (!cups_.addPdfQueue(queue, out)) QSKIP(qPrintable(QStringLiteral("no cups-pdf queue: ") + cups_.error()));
      pdfQueueReady_ = true;
    }
    qputenv("LPDEST", queue.toUtf8());  // the PDF printer is the default for this test
    vp::test::MessageLog log;
    Printer& printer = Printer::instance();
    int pagesPerCopy = 1;
    bool printed = false;
    if (document == u"reception tag") {
      auto& tag = vp::print::Form11::instance();
      tag.setField(QString::fromLatin1(vp::print::Form11::Nev), QStringLiteral("Kovács Farm"));
      printed = tag.printDirect(copies);
    } else if (document == u"washing certificate") {
      auto& cert = vp::print::Form13::instance();
      for (const QString& f : vp::print::Form13::platesFields()) cert.setField(f, QStringLiteral("ABC-123"));
      printed = cert.printDirect(copies);
    } else if (document == u"report") {
      QVERIFY(vp::test::installTemplates(dir_.path()));
      printer.setCopies(copies);
      printed = vp::print::runReport(QStringLiteral("hetvege.lrf"), nullptr, [](const QString&) { return QString(); },
                                     vp::print::Output::Print);
    } else {
      pagesPerCopy = 2;
      printer.setCopies(copies);
      printed = printer.print(TwoPages());
    }
    qunsetenv("LPDEST");
    QVERIFY2(printed && log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(printer.copies(), 1);
    QCOMPARE(printer.lastCopies(), copies);
    QCOMPARE(printer.lastCopiesInDocument(), copies > 1);
    const int job = printer.lastJob();
    QVERIFY(job > 0);
    QCOMPARE(cups_.jobCopies(job), 1);
    // The writer's PDF, once the job is through (bounded: a stuck job fails here, it does not hang).
    QString pdf;
    for (int i = 0; i < 1200 && pdf.isEmpty(); ++i) {
      const int state = jobState(job);
      QVERIFY2(state != 7 && state != 8, qPrintable(QStringLiteral("job %1 ended in state %2").arg(job).arg(state) + cups_.log()));
      const QStringList files =
          QDir(out).entryList({QStringLiteral("*-job_%1.pdf").arg(job)}, QDir::Files);
      if (state == 9 && !files.isEmpty()) pdf = QDir(out).filePath(files.first());
      else QTest::qWait(100);
    }
    QVERIFY2(!pdf.isEmpty(), qPrintable(QStringLiteral("no PDF of job %1 in %2").arg(job).arg(out) + cups_.log()));
    QCOMPARE(vp::test::pdfPages(pdf), copies * pagesPerCopy);
    if (pagesPerCopy == 2) {
      // Collated: the pages go 1 2 1 2 … (the writer's PDF keeps the glyphs but not always their letters,
      // so the pages are told apart by their text as a whole).
      QStringList pages = vp::test::pdfText(pdf).split(u'\f');
      for (QString& page : pages) page = page.trimmed();
      while (!pages.isEmpty() && pages.last().isEmpty()) pages.removeLast();
      QCOMPARE(pages.size(), 2 * copies);
      QVERIFY2(pages[0] != pages[1], qPrintable(pages.join(u'|')));
      for (int i = 2; i < pages.size(); ++i) QVERIFY2(pages[i] == pages[i % 2], qPrintable(pages.join(u'|')));
    }
    QFile::remove(pdf);
  }

  // Copies are the job's; the count is back to one for the next print.
  void copies_data() {
    QTest::addColumn<int>("copies");
    QTest::newRow("three copies") << 3;
    QTest::newRow("one copy") << 1;
  }
  void copies() {
    QFETCH(int, copies);
    vp::test::MessageLog log;
    Printer& printer = Printer::instance();
    const int before = cups_.jobCount();
    printer.setCopies(copies);
    QVERIFY(printer.print(Page()));
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QCOMPARE(printer.copies(), 1);
    QCOMPARE(printer.lastCopies(), copies);
    QVERIFY(printer.lastJob() > 0);
    QCOMPARE(cups_.jobCount(), before + 1);
    QCOMPARE(cups_.jobCopies(printer.lastJob()), copies);
    // The next print without a copies count is one copy.
    QVERIFY(printer.print(Page()));
    QCOMPARE(cups_.jobCopies(printer.lastJob()), 1);
  }

  // A stopped queue would hold the job (and print it later, after the clerk printed again); a rejecting
  // one would refuse it: either way the clerk is told, naming the printer, and nothing is sent.
  void queueNotTakingJobs_data() {
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<QString>("words");
    QTest::newRow("stopped (cupsdisable)") << "cupsdisable" << "cupsenable" << "le van állítva";
    QTest::newRow("rejecting (cupsreject)") << "cupsreject" << "cupsaccept" << "nem fogad nyomtatási feladatot";
  }
  void queueNotTakingJobs() {
    QFETCH(QString, stop);
    QFETCH(QString, restart);
    QFETCH(QString, words);
    QVERIFY2(cups_.queue(stop), qPrintable(cups_.error()));
    vp::test::MessageLog log;
    Printer& printer = Printer::instance();
    const int before = cups_.jobCount();
    printer.setCopies(2);
    const bool printed = printer.print(Page());
    const int after = cups_.jobCount();
    QVERIFY2(cups_.queue(restart), qPrintable(cups_.error()));
    QVERIFY(!printed);
    QCOMPARE(after, before);
    QCOMPARE(printer.lastJob(), 0);
    QCOMPARE(printer.copies(), 1);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.contains(QString::fromLatin1(vp::test::CupsPeer::kQueue)), qPrintable(log.texts()));
    QVERIFY2(log.contains(words) && log.contains(QStringLiteral("a nyomtatás nem történt meg")), qPrintable(log.texts()));
    // Started again, the queue takes the next print.
    QVERIFY(printer.print(Page()));
    QCOMPARE(cups_.jobCount(), before + 1);
  }

  // With [print] pdf_dir the prints go to PDF files and the printing system sees nothing.
  void pdfFolderBypassesPrinter() {
    vp::test::ProgramDir dir;
    const QString pdfs = dir.file(QStringLiteral("pdf"));
    dir.write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(pdfs).toUtf8());
    vp::Settings::current().reload();
    vp::test::MessageLog log;
    const int before = cups_.jobCount();
    Printer::instance().setCopies(2);
    QVERIFY(Printer::instance().print(Page()));
    QCOMPARE(cups_.jobCount(), before);
    QVERIFY(QFileInfo::exists(Printer::instance().lastPdf()));
    QCOMPARE(Printer::instance().lastCopies(), 2);
    QCOMPARE(Printer::instance().copies(), 1);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }
};

QTEST_MAIN(TestPrinter)
#include "test_printer.moc"
