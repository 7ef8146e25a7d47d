// The printer layer: every page the program prints (reports and the one-page layouts) goes through here.
// It prints to the system's default printer with a copies count that is set back to 1 after each job;
// with `[print] pdf_dir` set in site.ini every print goes to a new PDF file in that folder instead.
// The printing system (CUPS) is asked before a job is sent: a stopped queue or one that refuses jobs gets
// a message naming the printer and nothing is sent; a job the system did not accept is reported too. The
// copies are the job's option where the queue makes copies, and are put in the document, collated, where
// it cannot (a virtual PDF printer, a queue whose copies-supported stops below the count).
#pragma once

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace vp::print {

// Something that can be printed: a number of pages of one page layout, each painted in points
// (1/72 inch) with (0,0) at the paper's top left corner.
class Document {
 public:
  virtual ~Document() = default;
  virtual QString title() const = 0;
  virtual QPageLayout pageLayout() const;  // A4 portrait, no margins
  virtual int pageCount() const = 0;
  virtual void paintPage(QPainter& painter, int index) const = 0;
  // Where a text stands on a page, in points (the preview's find); none by default.
  virtual QList<QRectF> find(int index, const QString& text) const;
};

class Printer {
 public:
  // The one printer state of the program (the "system printer").
  static Printer& instance();

  // The number of copies of the next job.
  int copies() const { return copies_; }
  void setCopies(int copies);

  // The PDF folder of site.ini ([print] pdf_dir), empty when prints go to the printer.
  static QString pdfDir();
  // The default printer's name; empty when the system has none.
  static QString defaultPrinterName();

  // Prints the document with the current copies count, through the print dialog when `dialog` is true,
  // and sets the copies back to 1 afterwards (also when it failed). No printer: a clear message, false.
  bool print(const Document& doc, bool dialog = false, QWidget* parent = nullptr);

  // The file the last print went to when it went to the PDF folder, and its copies count.
  QString lastPdf() const { return lastPdf_; }
  int lastCopies() const { return lastCopies_; }
  // The printing system's id of the last job it accepted (0 when the last print sent none).
  int lastJob() const { return lastJob_; }
  // The last job carried its copies in the document (its queue cannot make copies) rather than as the
  // job's copies option.
  bool lastCopiesInDocument() const { return lastCopiesInDocument_; }

 private:
  int copies_ = 1;
  QString lastPdf_;
  int lastCopies_ = 0;
  int lastJob_ = 0;
  bool lastCopiesInDocument_ = false;
};

// Writes the document to a PDF file, `copies` times one after the other. Throws vp::FileError.
void writePdf(const Document& doc, const QString& path, int copies = 1);
// The same with the pages firstPage … lastPage (0-based, -1: the last page) in each copy, collated.
void writePdfPages(const Document& doc, const QString& path, int copies, int firstPage, int lastPage);

}  // namespace vp::print
