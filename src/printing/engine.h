// The report engine: a loaded template and the rows of its datasets become finished pages.
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <memory>

#include "printing/lrf.h"
#include "printing/printer.h"
#include "printing/report.h"

namespace vp::print {

// One drawn thing of a finished page, in points.
struct Item {
  enum Kind { Memo, Line, Picture } kind = Memo;
  QRectF rect;
  QString text;
  lrf::Font font;
  Qt::Alignment align;
  bool wrap = false;
  bool wrapAnywhere = false;  // a word wider than the box is broken where it must be
  int angle = 0;
  double gapX = 0, gapY = 0;  // points
  QColor fill;
  QColor frameColor;
  double frameWidth = 0;  // points
  Qt::PenStyle frameStyle = Qt::SolidLine;
  int borders = 0;
  QImage image;
  int pictureFlags = 0;
};

struct FinishedPage {
  QSizeF size;  // points
  QList<Item> items;
};

class ReportDocument : public Document {
 public:
  QString title() const override { return title_; }
  QPageLayout pageLayout() const override;
  int pageCount() const override { return int(pages_.size()); }
  void paintPage(QPainter& painter, int index) const override;
  QList<QRectF> find(int index, const QString& text) const override;

  const QList<FinishedPage>& pages() const { return pages_; }
  const QStringList& warnings() const { return warnings_; }
  // All texts of a page, top to bottom (tests).
  QStringList pageTexts(int index) const;

 private:
  friend class Builder;
  QString title_;
  QList<FinishedPage> pages_;
  QStringList warnings_;
  // The fonts as set on the device painted last, with the widths of the texts measured there: a
  // list's pages repeat most of their values.
  struct Faces;
  mutable std::shared_ptr<Faces> faces_;
};

// Walks the datasets into the template. Throws vp::Error (a field a dataset lacks, a report too long).
std::shared_ptr<ReportDocument> buildReport(const lrf::Template& t, const DatasetLinks& links, const Variables& vars);

// The height a text needs in a box of `width` points (word wrap on or off), in points.
double textHeight(const QString& text, const lrf::Font& font, double width, bool wrap, bool anywhere = false);

// How a text is set in a box `widthPt` wide (and, unless it may grow, `heightPt` tall) so that none of it
// runs out of the box: the font as it is when the text fits; else a smaller size, so that every line (or,
// with word wrap, every word) fits the width; a box that may grow keeps at least 60 % of the size and
// breaks a word that still does not fit anywhere (wrapAnywhere).
struct TextFit {
  lrf::Font font;
  bool wrapAnywhere = false;
};
TextFit fitText(const QString& text, const lrf::Font& font, double widthPt, double heightPt, bool wrap, bool mayGrow);

}  // namespace vp::print
