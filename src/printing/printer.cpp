#include "printing/printer.h"

#include "app/activation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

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
              const std::function<bool()>& newPage) {
  const QPageLayout layout = doc.pageLayout();
  const QSizeF paperPt = layout.fullRectPoints().size();
  bool first = true;
  for (int c = 0; c < copies; ++c) {
    for (int i = 0; i < doc.pageCount(); ++i) {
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

QString safeName(QString s) {
  s.replace(QRegularExpression(QStringLiteral("[^\\w\\-]+")), QStringLiteral("_"));
  return s.isEmpty() ? QStringLiteral("nyomtatas") : s.left(60);
}

}  // namespace

void writePdf(const Document& doc, const QString& path, int copies) {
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
  paintAll(doc, painter, writer, std::max(1, copies), [&] { return writer.newPage(); });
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
  if (QDir::isRelativePath(dir)) dir = programFile(dir);
  return QDir::cleanPath(dir);
}

QString Printer::defaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool Printer::print(const Document& doc, bool dialog, QWidget* parent) {
  const int copies = copies_;
  copies_ = 1;  // whatever happens below, the next job starts from one copy
  lastPdf_.clear();
  lastCopies_ = 0;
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
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
      throw Error(QStringLiteral("Nincs beállítva alapértelmezett nyomtató, a nyomtatás nem történt meg."),
                  QStringLiteral("QPrinterInfo::defaultPrinter() is null"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(doc.title());
    printer.setCopyCount(copies);
    if (dialog) {
      QPrintDialog dlg(&printer, dialogParent(parent));
      if (execOwnDialog(&dlg) != QDialog::Accepted) return;
    }
    if (!printer.isValid())
      throw Error(QStringLiteral("A(z) „%1” nyomtató nem érhető el, a nyomtatás nem történt meg.")
                      .arg(printer.printerName()));
    QPainter painter;
    if (!painter.begin(&printer))
      throw Error(QStringLiteral("A(z) „%1” nyomtatóra nem lehet nyomtatni.").arg(printer.printerName()));
    // Copies are the printer's business when it can collate them, else the pages are sent that many times.
    const int passes = printer.supportsMultipleCopies() ? 1 : copies;
    paintAll(doc, painter, printer, passes, [&] { return printer.newPage(); });
    painter.end();
    lastCopies_ = copies;
    done = true;
  });
  return done;
}

}  // namespace vp::print
