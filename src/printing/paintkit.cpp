/*
 * Converts millimetres and point sizes into painter units and draws text, frames, rules and images
 * with them. The MmPainter methods multiply by kUnit on the way in and divide measured widths and
 * heights by it on the way out, so callers work in millimetres throughout. Text is measured and
 * drawn in whatever font the painter holds, so font() has to be called before text(), textAt(),
 * width() or lineHeight(). The painter is shared with the caller, and the pen a drawing call sets
 * stays set.
 */
#include "printing/paintkit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

namespace vp::print {

QString installedFamily(QString family) {
  family = family.trimmed();
  const int b = family.indexOf(u'[');
  // A bracketed suffix is cut before matching, so "Arial [X]" is looked up as "arial"; a name left
  // empty gets the sans family.
  if (b >= 0) family = family.left(b).trimmed();
  const QString f = family.toLower();
  if (f.isEmpty() || f == u"arial" || f == u"helvetica" || f == u"ms sans serif" || f == u"tahoma" ||
      f == u"verdana" || f == u"segoe ui" || f == u"default" || f == u"sans")
    return QStringLiteral("Liberation Sans");
  if (f == u"arial narrow") return QStringLiteral("Liberation Sans Narrow");
  if (f.startsWith(u"times") || f == u"serif" || f == u"georgia") return QStringLiteral("Liberation Serif");
  if (f.startsWith(u"courier") || f == u"consolas" || f == u"monospace") return QStringLiteral("Liberation Mono");
  return family;
}

QFont sizedFont(const QPaintDevice* device, const QString& family, double pt, double unitsPerPt, bool bold,
                bool italic, bool underline) {
  QFont f(installedFamily(family));
  const int dpi = device ? device->logicalDpiY() : 72;
  // Qt multiplies points by dpi / 72, which is undone here. With 3.53 units per point, 10 pt is
  // 35.3 units; at 96 dpi the font is set to 26.5 pt, which comes out as 35.3 units again. The
  // lower bound keeps the size positive, as Qt requires.
  f.setPointSizeF(std::max(0.5, pt * unitsPerPt * 72.0 / dpi));
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

void MmPainter::font(double pt, bool bold, bool italic, bool underline, const QString& family) {
  p_.setFont(sizedFont(p_.device(), family, pt, 25.4 / 72.0 * kUnit, bold, italic, underline));
}

void MmPainter::text(double x, double y, double w, double h, const QString& s, int flags) {
  p_.setPen(Qt::black);
  const QRectF box(x * kUnit, y * kUnit, w * kUnit, h * kUnit);
  // A value too long for its box is set smaller until it fits (with word wrap: every word on the width
  // and the lines in the height), so that nothing runs out of the box into its neighbours.
  const QFont original = p_.font();
  const bool wrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
  const auto fits = [&](const QFont& f) {
    const QFontMetricsF fm(f, p_.device());
    if (!wrap) return fm.horizontalAdvance(s) <= box.width() + 0.5;
    for (const QString& word : s.split(u' ', Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > box.width() + 0.5) return false;
    return fm.boundingRect(box, flags, s).height() <= box.height() + 0.5;
  };
  if (!s.isEmpty() && !fits(original)) {
    QFont f = original;
    // Each step takes 5% off and measures again. At the size floor or after 80 steps the text is
    // drawn even if it still does not fit.
    for (int i = 0; i < 80 && !fits(f) && f.pointSizeF() > 0.6; ++i) f.setPointSizeF(f.pointSizeF() * 0.95);
    p_.setFont(f);
    p_.drawText(box, flags, s);
    p_.setFont(original);
    return;
  }
  p_.drawText(box, flags, s);
}

double MmPainter::textAt(double x, double y, const QString& s) {
  const double w = width(s);
  p_.setPen(Qt::black);
  const QFontMetricsF fm(p_.font(), p_.device());
  // drawText places the baseline at the given point, so the ascent is added to make y the top of
  // the line.
  p_.drawText(QPointF(x * kUnit, y * kUnit + fm.ascent()), s);
  return x + w;
}

double MmPainter::width(const QString& s) const {
  return QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(s) / kUnit;
}

double MmPainter::lineHeight() const { return QFontMetricsF(p_.font(), p_.device()).height() / kUnit; }

void MmPainter::rect(double x, double y, double w, double h, double penMm, const QColor& fill) {
  p_.setPen(penMm > 0 ? QPen(Qt::black, penMm * kUnit) : QPen(Qt::NoPen));
  p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  p_.drawRect(QRectF(x * kUnit, y * kUnit, w * kUnit, h * kUnit));
  p_.setBrush(Qt::NoBrush);
}

void MmPainter::line(double x1, double y1, double x2, double y2, double penMm, Qt::PenStyle style) {
  QPen pen(Qt::black, penMm * kUnit);
  pen.setStyle(style);
  p_.setPen(pen);
  p_.drawLine(QPointF(x1 * kUnit, y1 * kUnit), QPointF(x2 * kUnit, y2 * kUnit));
}

void MmPainter::image(double x, double y, double w, double h, const QImage& img) {
  p_.drawImage(QRectF(x * kUnit, y * kUnit, w * kUnit, h * kUnit), img);
}

}  // namespace vp::print
