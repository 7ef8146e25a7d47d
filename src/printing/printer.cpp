#include "printing/printer.h"

#include "app/filedialogs.h"

#include "app/activation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cups/cups.h>

#include "app/messages.h"
#include "app/settings.h"
#include "db/errors.h"

namespace vp::print {

QPageLayout Document::pageLayout() const {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QList<QRectF> Document::find(int, const QString&) const { return {}; }

namespace {

// Paints every page `copies` times on a device that has begun; the painter's units are points of the
// full paper.
void paintAll(const Document& doc, QPainter& painter, QPagedPaintDevice& device, int copies,
              const std::function<bool()>& newPage, int firstPage = 0, int lastPage = -1) {
  const QPageLayout layout = doc.pageLayout();
  const QSizeF paperPt = layout.fullRectPoints().size();
  if (lastPage < 0 || lastPage >= doc.pageCount()) lastPage = doc.pageCount() - 1;
  bool first = true;
  for (int c = 0; c < copies; ++c) {
    for (int i = std::max(0, firstPage); i <= lastPage; ++i) {
      if (!first && !newPage()) throw FileError(QStringLiteral("A nyomtatás közben hiba történt."),
                                                QStringLiteral("new page failed"));
      first = false;
      painter.save();
      // The device's origin is the paper's corner (full page mode); scale points to device pixels.
      const double sx = device.width() / (device.widthMM() / 25.4 * 72.0);
      const double sy = device.height() / (device.heightMM() / 25.4 * 72.0);
      painter.scale(sx, sy);
      painter.setClipRect(QRectF(QPointF(0, 0), paperPt));
      doc.paintPage(painter, i);
      painter.restore();
    }
  }
}

QString cupsDetail(const QString& what) {
  return QStringLiteral("%1: %2 (IPP status 0x%3, server %4)")
      .arg(what, QString::fromUtf8(cupsLastErrorString()))
      .arg(int(cupsLastError()), 4, 16, QLatin1Char('0'))
      .arg(QString::fromUtf8(cupsServer()));
}

// A destination of the printing system with the state it reported when it was looked up.
class Destination {
 public:
  // The named destination, or the default one for the empty name.
  explicit Destination(const QString& name) {
    const QByteArray n = name.toUtf8();
    dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : n.constData(), nullptr);
  }
  ~Destination() {
    if (dest_) cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  bool isNull() const { return !dest_; }
  cups_dest_t* get() const { return dest_; }
  const char* name() const { return dest_->name; }
  QString displayName() const { return QString::fromUtf8(dest_->name); }
  QString option(const char* key) const {
    const char* v = cupsGetOption(key, dest_->num_options, dest_->options);
    return v ? QString::fromUtf8(v) : QString();
  }

 private:
  cups_dest_t* dest_ = nullptr;
};

// Refuses a queue that would hold the job (stopped) or refuse it: nothing is sent, so nothing comes out
// twice when the queue is started again and the clerk has printed once more.
void checkQueue(const Destination& dest) {
  const QString state = dest.option("printer-state");
  const QString accepting = dest.option("printer-is-accepting-jobs");
  const QString reasons = dest.option("printer-state-reasons");
  const QString detail = QStringLiteral("printer %1: printer-state=%2, printer-is-accepting-jobs=%3, "
                                        "printer-state-reasons=%4, server %5")
                             .arg(dest.displayName(), state, accepting, reasons, QString::fromUtf8(cupsServer()));
  if (state == u"5") {
    throw Error(QStringLiteral("A(z) „%1” nyomtató le van állítva, a nyomtatás nem történt meg. "
                               "Indítsa el a nyomtatót, majd nyomtasson újra.")
                    .arg(dest.displayName()),
                detail);
  }
  if (accepting.compare(u"false", Qt::CaseInsensitive) == 0) {
    throw Error(QStringLiteral("A(z) „%1” nyomtató nem fogad nyomtatási feladatot, a nyomtatás nem történt meg.")
                    .arg(dest.displayName()),
                detail);
  }
}

// Whether the destination makes `copies` copies of one job itself. It is asked what it supports
// (copies-supported); a virtual PDF writer (the cups-pdf backend) is counted out whatever it answers, as
// its queue reports the printing system's range while the writer keeps one copy of the job. No answer
// counts as no: the copies then go in the document, which every queue prints.
bool makesCopies(const Destination& dest, int copies) {
  if (copies <= 1) return true;
  if (dest.option("device-uri").startsWith(u"cups-pdf:", Qt::CaseInsensitive)) return false;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get());
  if (!info) return false;
  bool ok = false;
  if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info, "copies")) {
    int upper = 0;
    if (ippGetValueTag(a) == IPP_TAG_RANGE) {
      ippGetRange(a, 0, &upper);
    } else if (ippGetValueTag(a) == IPP_TAG_INTEGER) {
      upper = ippGetInteger(a, 0);
    }
    ok = upper >= copies;
  }
  cupsFreeDestInfo(info);
  return ok;
}

// The document's Hungarian title, accents kept (the PDF folder and the print queue show it).
QString safeName(const QString& s) { return files::fileNameFromTitle(s); }

}  // namespace

void writePdf(const Document& doc, const QString& path, int copies) { writePdfPages(doc, path, copies, 0, -1); }

void writePdfPages(const Document& doc, const QString& path, int copies, int firstPage, int lastPage) {
  const QFileInfo fi(path);
  if (!fi.absoluteDir().exists() && !QDir().mkpath(fi.absolutePath()))
    throw FileError(QStringLiteral("A(z) „%1” mappa nem hozható létre.").arg(fi.absolutePath()));
  QPdfWriter writer(path);
  if (!writer.setPageLayout(doc.pageLayout()))
    throw FileError(QStringLiteral("A(z) „%1” PDF fájl oldalbeállítása nem sikerült.").arg(path));
  writer.setResolution(600);
  writer.setTitle(doc.title());
  writer.setCreator(QStringLiteral("Vezérlőpult"));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&writer))
    throw FileError(QStringLiteral("A(z) „%1” PDF fájl nem írható.").arg(path));
  paintAll(doc, painter, writer, std::max(1, copies), [&] { return writer.newPage(); }, firstPage, lastPage);
  painter.end();
  if (!QFileInfo::exists(path)) throw FileError(QStringLiteral("A(z) „%1” PDF fájl nem jött létre.").arg(path));
}

Printer& Printer::instance() {
  static Printer p;
  return p;
}

void Printer::setCopies(int copies) { copies_ = std::max(1, copies); }

QString Printer::pdfDir() {
  QString dir = Settings::current().site.value(QStringLiteral("print"), QStringLiteral("pdf_dir")).trimmed();
  if (dir.isEmpty()) return {};
  dir = userFile(dir);  // a relative folder: the program folder, or the user's own folder of an installation
  return QDir::cleanPath(dir);
}

QString Printer::defaultPrinterName() {
  const Destination dest{QString()};
  return dest.isNull() ? QString() : dest.displayName();
}

bool Printer::print(const Document& doc, bool dialog, QWidget* parent) {
  const int copies = copies_;
  copies_ = 1;  // whatever happens below, the next job starts from one copy
  lastPdf_.clear();
  lastCopies_ = 0;
  lastJob_ = 0;
  lastCopiesInDocument_ = false;
  if (doc.pageCount() <= 0) return true;
  bool done = false;
  guarded(parent, [&] {
    const QString dir = pdfDir();
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
      QString path = QDir(dir).filePath(safeName(doc.title()) + u'-' + stamp + QStringLiteral(".pdf"));
      for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(safeName(doc.title()) + u'-' + stamp + u'-' + QString::number(n) +
                                  QStringLiteral(".pdf"));
      writePdf(doc, path, copies);
      lastPdf_ = path;
      lastCopies_ = copies;
      done = true;
      return;
    }
    // Printed through the printing system: the document as a PDF file, the copies as the job's option.
    QString target;  // the default printer unless the dialog names another
    int jobCopies = copies;
    int fromPage = 0, toPage = 0;  // a page range chosen in the dialog (1-based), none when 0
    if (dialog) {
      QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
      printer.setFullPage(true);
      printer.setPageLayout(doc.pageLayout());
      printer.setDocName(doc.title());
      printer.setCopyCount(copies);
      QPrintDialog dlg(&printer, dialogParent(parent));
      if (execOwnDialog(&dlg) != QDialog::Accepted) return;
      jobCopies = std::max(1, printer.copyCount());
      if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdf(doc, printer.outputFileName(), jobCopies);  // "print to file" in the dialog
        lastCopies_ = jobCopies;
        done = true;
        return;
      }
      target = printer.printerName();
      if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        fromPage = printer.fromPage();
        toPage = std::max(printer.fromPage(), printer.toPage());
      }
    }
    const Destination dest(target);
    if (dest.isNull()) {
      if (target.isEmpty())
        throw Error(QStringLiteral("Nincs beállítva alapértelmezett nyomtató, a nyomtatás nem történt meg."),
                    cupsDetail(QStringLiteral("no default destination")));
      throw Error(QStringLiteral("A(z) „%1” nyomtató nem érhető el, a nyomtatás nem történt meg.").arg(target),
                  cupsDetail(QStringLiteral("destination not found")));
    }
    checkQueue(dest);

    QTemporaryDir tmp;
    if (!tmp.isValid())
      throw FileError(QStringLiteral("A nyomtatás ideiglenes fájlja nem hozható létre, a nyomtatás nem történt meg."),
                      tmp.errorString());
    const QString file = tmp.filePath(safeName(doc.title()) + QStringLiteral(".pdf"));
    // A queue that cannot make the copies gets them in the document, collated (the chosen pages once per
    // copy); elsewhere the copies and the page range are the job's options.
    const bool inDocument = !makesCopies(dest, jobCopies);
    cups_option_t* options = nullptr;
    int count = 0;
    if (inDocument) {
      writePdfPages(doc, file, jobCopies, fromPage > 0 ? fromPage - 1 : 0, fromPage > 0 ? toPage - 1 : -1);
    } else {
      writePdf(doc, file, 1);
      count = cupsAddOption("copies", QByteArray::number(jobCopies).constData(), count, &options);
      if (fromPage > 0)
        count = cupsAddOption("page-ranges", QStringLiteral("%1-%2").arg(fromPage).arg(toPage).toLatin1().constData(),
                              count, &options);
    }
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest.name(), QFile::encodeName(file).constData(),
                                   doc.title().toUtf8().constData(), count, options);
    const ipp_status_t status = cupsLastError();
    cupsFreeOptions(count, options);
    // The job counts as printed only when the printing system has taken it.
    if (job <= 0 || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      throw Error(QStringLiteral("A(z) „%1” nyomtató nem fogadta el a nyomtatást, a nyomtatás nem történt meg.")
                      .arg(dest.displayName()),
                  cupsDetail(QStringLiteral("job %1 to %2").arg(job).arg(dest.displayName())));
    }
    lastJob_ = job;
    lastCopies_ = jobCopies;
    lastCopiesInDocument_ = inDocument;
    done = true;
  });
  return done;
}

}  // namespace vp::print
