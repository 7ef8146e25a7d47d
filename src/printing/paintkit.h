// Small drawing helpers shared by the layouts and the report engine: fonts sized in points whatever the
// painter's scale, installed substitutes for the usual Windows font names, text boxes and rules.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

namespace vp::print {

// The installed family for a template's or layout's font name ("Arial" → "Liberation Sans").
QString installedFamily(QString family);

// A font of `pt` points for a painter whose unit is `unitsPerPt` of a point (so that text keeps its size
// on screen, in PDF and on paper alike).
QFont sizedFont(const QPaintDevice* device, const QString& family, double pt, double unitsPerPt, bool bold = false,
                bool italic = false, bool underline = false);

// Drawing in millimetres on a painter whose unit is 0.1 mm.
class MmPainter {
 public:
  explicit MmPainter(QPainter& p) : p_(p) {}
  QPainter& painter() { return p_; }
  void font(double pt, bool bold = false, bool italic = false, bool underline = false,
            const QString& family = QStringLiteral("Arial"));
  // Text in a box (flags: Qt alignment and Qt::TextWordWrap).
  void text(double x, double y, double w, double h, const QString& s, int flags = Qt::AlignLeft | Qt::AlignVCenter);
  // Text from (x, top of line y); the x where it ends.
  double textAt(double x, double y, const QString& s);
  double width(const QString& s) const;
  double lineHeight() const;
  void rect(double x, double y, double w, double h, double penMm = 0.3, const QColor& fill = QColor());
  void line(double x1, double y1, double x2, double y2, double penMm = 0.3, Qt::PenStyle style = Qt::SolidLine);
  void image(double x, double y, double w, double h, const QImage& img);
  static constexpr double kUnit = 10.0;  // units per mm

 private:
  QPainter& p_;
};

}  // namespace vp::print
