/*
 * Keeps the texts of a one-page form in named labels and sends the page to a printer, preview, PDF
 * or image. Labels registered with addField are filled, hidden and read back by name, so the state
 * set beforehand decides what is printed. Printing, preview and PDF wrap the layout in a
 * LayoutDocument, while renderImage paints straight onto an image. Both routes end in the virtual
 * paintPage and differ only in the scale they set first.
 */
#include "printing/layouts.h"

#include <QLabel>
#include <QPainter>

#include "app/settings.h"
#include "db/errors.h"
#include "printing/paintkit.h"
#include "printing/preview.h"

namespace vp::print {

namespace {

// The layout as a printable document (one A4 page painted in millimetres).
class LayoutDocument : public Document {
 public:
  explicit LayoutDocument(const Layout& l) : layout_(l) {}
  QString title() const override { return layout_.documentTitle(); }
  int pageCount() const override { return 1; }
  void paintPage(QPainter& p, int) const override {
    p.save();
    // Maps layout units, kUnit to the millimetre, to 1/72 inch: 25.4 * kUnit units come out as 72.
    p.scale(72.0 / 25.4 / MmPainter::kUnit, 72.0 / 25.4 / MmPainter::kUnit);
    layout_.paintPage(p);
    p.restore();
  }

 private:
  // Held by reference, so the layout must outlive the document.
  const Layout& layout_;
};

}  // namespace

Layout::Layout(const QString& formName, QWidget* parent) : QWidget(parent) {
  setObjectName(formName);
  setAttribute(Qt::WA_DontShowOnScreen);
}

QLabel* Layout::addField(const QString& name, const QString& initial) {
  auto* l = new QLabel(initial, this);
  l->setObjectName(name);
  // The widget owns the label and the map only points to it; a repeated name makes the map point
  // to the newer label.
  fields_.insert(name, l);
  return l;
}

static QLabel* need(const QMap<QString, QLabel*>& fields, const QString& form, const QString& name) {
  QLabel* l = fields.value(name);
  if (!l)
    throw Error(QStringLiteral("A(z) %1 nyomtatási képen nincs „%2” nevű mező.").arg(form, name),
                QStringLiteral("unknown layout field %1.%2").arg(form, name));
  return l;
}

void Layout::setField(const QString& name, const QString& t) { need(fields_, objectName(), name)->setText(t); }
QString Layout::field(const QString& name) const { return need(fields_, objectName(), name)->text(); }
void Layout::setFieldVisible(const QString& name, bool visible) {
  // Hiding is read back with isHidden, because isVisible would also be false whenever the parent
  // is not shown.
  need(fields_, objectName(), name)->setHidden(!visible);
}
bool Layout::fieldVisible(const QString& name) const { return !need(fields_, objectName(), name)->isHidden(); }
bool Layout::hasField(const QString& name) const { return fields_.contains(name); }
QStringList Layout::fieldNames() const { return fields_.keys(); }
// Unlike field(), an unknown name gives an empty string here instead of throwing.
QString Layout::text(const QString& name) const {
  QLabel* l = fields_.value(name);
  return (l && !l->isHidden()) ? l->text() : QString();
}

bool Layout::printDirect(int copies, QWidget* parent) {
  Printer::instance().setCopies(copies);
  return Printer::instance().print(LayoutDocument(*this), false, parent);
}

bool Layout::print(QWidget* parent) {
  return Printer::instance().print(LayoutDocument(*this), printDialog_, parent);
}

bool Layout::preview(QWidget* parent) {
  // The layout lives for the whole run, the modal preview only while this call lasts.
  showPreview(std::shared_ptr<const Document>(std::make_shared<LayoutDocument>(*this)), false, parent, previewFullScreen_);
  return true;
}

void Layout::renderPdf(const QString& path) const { writePdf(LayoutDocument(*this), path); }

QImage Layout::renderImage(int dpi) const {
  const double s = dpi / 25.4;
  // At 100 dpi, s is about 3.937 pixels per millimetre, giving 826 x 1169 pixels after truncation.
  QImage img(int(210 * s), int(297 * s), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(s / MmPainter::kUnit, s / MmPainter::kUnit);
  paintPage(p);
  return img;
}

}  // namespace vp::print
