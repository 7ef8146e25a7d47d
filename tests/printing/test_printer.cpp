// The printer layer against a real CUPS scheduler (a private cupsd started here): copies reach the job and
// the count goes back to one, a stopped queue and a queue that refuses jobs get a message naming the
// printer with nothing sent, and the PDF folder setting still bypasses the printing system.
#include <QDir>
#include <QPainter>
#include <QtTest>

#include "cups_peer.h"
#include "app/settings.h"
#include "printing/printer.h"
#include "support/testsupport.h"

using vp::print::Printer;

namespace {
class Page : public vp::print::Document {
 public:
  QString title() const override { return QStringLiteral("Próba bárca"); }
  int pageCount() const override { return 1; }
  void paintPage(QPainter& p, int) const override { p.drawText(QPointF(72, 72), QStringLiteral("Élőállat átvételi BÁRCA")); }
};
}  // namespace

class TestPrinter : public QObject {
  Q_OBJECT
  vp::test::CupsPeer cups_;
  vp::test::ProgramDir dir_;  // no site.ini: prints go to the printer

 private slots:
  void initTestCase() {
    QVERIFY2(cups_.start(), qPrintable(cups_.error()));
    vp::Settings::current().reload();
    QVERIFY(Printer::pdfDir().isEmpty());
    QCOMPARE(Printer::defaultPrinterName(), QString::fromLatin1(vp::test::CupsPeer::kQueue));
  }
  void cleanupTestCase() { cups_.stop(); }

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
