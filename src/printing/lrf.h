// The .lrf report template: a LazReport XML file read into pages of bands, texts, lines and pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vp::print::lrf {

// Band flags and text flags of the format.
enum : int {
  BandStretch = 0x1,
  BandNewPageAfter = 0x2,
  BandOnFirstPage = 0x10,
  BandOnLastPage = 0x20,
  BandRepeatHeader = 0x40,
  TextStretch = 0x1,
  TextWordWrap = 0x2,
  PictureCenter = 0x2,
  PictureKeepAspect = 0x4,
};

enum class BandType {
  None,
  ReportTitle,
  PageHeader,
  MasterHeader,
  MasterData,
  MasterFooter,
  GroupHeader,
  GroupFooter,
  ReportSummary,
  PageFooter,
  Child,
};

enum Border : int { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8 };

struct Font {
  QString name = QStringLiteral("Arial");
  double size = 10;
  QColor color = Qt::black;
  bool bold = false, italic = false, underline = false;
};

struct Object {
  enum Kind { Band, Memo, Line, Picture } kind = Memo;
  QString name;
  QRectF rect;  // report pixels, absolute on the page
  int flags = 0;
  bool flagsGiven = false;
  QColor fill;  // invalid = transparent
  QColor frameColor = Qt::black;
  double frameWidth = 1;
  Qt::PenStyle frameStyle = Qt::SolidLine;
  int frameBorders = 0;
  // Bands
  BandType bandType = BandType::None;
  QString dataset;
  QString condition;
  QString child;
  // Texts
  QString text;  // lines joined by "\n"
  Font font;
  Qt::Alignment halign = Qt::AlignLeft;
  Qt::Alignment valign = Qt::AlignTop;
  int angle = 0;
  double gapX = 2, gapY = 1;
  quint32 format = 0;
  QString formatStr;
  // Pictures
  QImage image;
};

struct Page {
  QString name;
  QSizeF sizeMm{210, 297};
  bool landscape = false;
  double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;  // report pixels
  QList<Object> objects;
  QSizeF sizePx() const;  // the page in report pixels
};

struct Template {
  QString path;
  QString title;
  int version = 0;
  bool doublePass = false;
  QList<Page> pages;
  QStringList warnings;
};

// Report pixels per inch, horizontally and vertically.
constexpr double kPxPerInchX = 93.0 / 1.022;
constexpr double kPxPerInchY = 93.0 / 1.015;

// Reads a template file. Throws vp::FileError: a missing or unreadable file names its path, malformed
// XML names the line and column.
Template load(const QString& path);
// The same from the file's content (`path` only for the messages).
Template parse(const QByteArray& xml, const QString& path);

}  // namespace vp::print::lrf
