/*
 * Shows a document by one of three routes, chosen in showPreview: an installed hook, a PDF file on
 * the offscreen platform, or a modal window. In the window, zooming and finding both change member
 * state and then call rebuild(), which paints every page again into an image and puts it on that
 * page's label. The find position (text, page, hit, rectangle) is kept between calls, so a
 * repeated search moves on from the last hit and the highlight survives a zoom. Printing and
 * saving pass on the document itself, so zoom and highlight do not reach the output.
 */
#include "printing/preview.h"

#include "app/activation.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/filedialogs.h"
#include "app/messages.h"
#include "app/windows.h"
#include "db/errors.h"

namespace vp::print {

namespace {
// A function-local static is built on first use, so the hook can be set from other static
// initialisation without depending on its order.
PreviewHook& hook() {
  static PreviewHook h;
  return h;
}
QString& lastPdf() {
  static QString s;
  return s;
}
// Zoom 1.0 means 96 logical pixels per inch: a page 595 points wide becomes about 793 pixels.
constexpr double kScreenDpi = 96.0;
}  // namespace

void setPreviewHook(PreviewHook h) { hook() = std::move(h); }
QString lastPreviewPdf() { return lastPdf(); }

PreviewWindow::PreviewWindow(std::shared_ptr<const Document> doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(QStringLiteral("Nyomtatási kép - ") + doc_->title());
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* zoomOut = new QPushButton(QStringLiteral("−"), this);
  zoomOut->setObjectName(QStringLiteral("ZoomOut"));
  zoomOut->setToolTip(QStringLiteral("Kicsinyítés"));
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  zoomBox_->setEditable(false);
  // The item data holds the factor, not the percentage; refreshZoomBox() looks up zoom_ among
  // these values.
  for (int z : {25, 50, 75, 100, 125, 150, 200, 300}) zoomBox_->addItem(QString::number(z) + u'%', z / 100.0);
  auto* zoomIn = new QPushButton(QStringLiteral("+"), this);
  zoomIn->setObjectName(QStringLiteral("ZoomIn"));
  zoomIn->setToolTip(QStringLiteral("Nagyítás"));
  auto* pageWidth = new QPushButton(QStringLiteral("Oldalszélesség"), this);
  findEdit_ = new QLineEdit(this);
  findEdit_->setObjectName(QStringLiteral("FindEdit"));
  findEdit_->setPlaceholderText(QStringLiteral("Keresett szöveg"));
  auto* findBtn = new QPushButton(QStringLiteral("Keresés"), this);
  findBtn->setObjectName(QStringLiteral("FindButton"));
  auto* printBtn = new QPushButton(QStringLiteral("Nyomtatás"), this);
  printBtn->setObjectName(QStringLiteral("PrintButton"));
  auto* pdfBtn = new QPushButton(QStringLiteral("Mentés PDF-be"), this);
  pdfBtn->setObjectName(QStringLiteral("SavePdfButton"));
  auto* closeBtn = new QPushButton(QStringLiteral("Bezár"), this);
  closeBtn->setObjectName(QStringLiteral("CloseButton"));
  bar->addWidget(zoomOut);
  bar->addWidget(zoomBox_);
  bar->addWidget(zoomIn);
  bar->addWidget(pageWidth);
  bar->addSpacing(16);
  bar->addWidget(findEdit_, 1);
  bar->addWidget(findBtn);
  bar->addSpacing(16);
  // Enter in the search box searches; it presses no button.
  for (QPushButton* b : {zoomOut, zoomIn, pageWidth, findBtn, printBtn, pdfBtn, closeBtn}) b->setAutoDefault(false);
  bar->addWidget(printBtn);
  bar->addWidget(pdfBtn);
  bar->addWidget(closeBtn);
  root->addLayout(bar);

  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignHCenter);
  pagesHost_ = new QWidget;
  pagesLayout_ = new QVBoxLayout(pagesHost_);
  pagesLayout_->setSpacing(12);
  pagesLayout_->setAlignment(Qt::AlignHCenter);
  scroll_->setWidget(pagesHost_);
  scroll_->setWidgetResizable(true);
  root->addWidget(scroll_, 1);
  status_ = new QLabel(this);
  root->addWidget(status_);

  // activated is emitted for a user's choice but not for setCurrentIndex(), so refreshZoomBox()
  // can select an entry without starting another setZoom().
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
  connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
  connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
  connect(pageWidth, &QPushButton::clicked, this, [this] {
    // The page width in pixels at zoom 1.0. With 793 pixels and a viewport of 873, the 40 spare
    // pixels leave 833 and the zoom becomes about 1.05.
    const double w = doc_->pageLayout().fullRectPoints().width() / 72.0 * kScreenDpi;
    setZoom((scroll_->viewport()->width() - 40) / w);
  });
  auto find = [this] {
    guarded(this, [&] {
      // findNext() also returns false for blank text, so searching with an empty box gives this
      // message too.
      if (!findNext(findEdit_->text())) status_->setText(QStringLiteral("A keresett szöveg nem található."));
    });
  };
  connect(findBtn, &QPushButton::clicked, this, find);
  connect(findEdit_, &QLineEdit::returnPressed, this, find);
  connect(printBtn, &QPushButton::clicked, this, [this] { printDocument(); });
  connect(pdfBtn, &QPushButton::clicked, this, [this] { saveAsPdf(); });
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
  new QShortcut(QKeySequence::ZoomIn, this, [this] { setZoom(zoom_ * 1.25); });
  new QShortcut(QKeySequence::ZoomOut, this, [this] { setZoom(zoom_ / 1.25); });
  new QShortcut(QKeySequence::Find, this, [this] { findEdit_->setFocus(); });

  // Has to follow the creation of the widgets, since it fills the page layout, the zoom box and
  // the status label.
  rebuild();
  openSized(this, QSize(900, 1000));
}

int PreviewWindow::pageCount() const { return doc_->pageCount(); }

void PreviewWindow::setZoom(double factor) {
  // The limits bound the image size too: each page is held as an uncompressed image whose memory
  // grows with the square of the zoom.
  zoom_ = std::clamp(factor, 0.1, 5.0);
  rebuild();
}

void PreviewWindow::refreshZoomBox() {
  const int pct = int(std::lround(zoom_ * 100));
  int idx = zoomBox_->findData(zoom_);
  if (idx < 0) {
    zoomBox_->setEditable(true);
    zoomBox_->setEditText(QString::number(pct) + u'%');
    zoomBox_->setEditable(false);
  } else {
    zoomBox_->setCurrentIndex(idx);
  }
  status_->setText(QStringLiteral("%1 oldal, nagyítás %2%").arg(doc_->pageCount()).arg(pct));
}

void PreviewWindow::rebuild() {
  const QSizeF paper = doc_->pageLayout().fullRectPoints().size();
  // Points to physical pixels. At zoom 1.0 on a screen with pixel ratio 2 the scale is 2.67, so a
  // 595 x 842 point page gives an image of 1586 x 2245 pixels, shown in 793 x 1123 logical ones.
  const double scale = zoom_ * kScreenDpi / 72.0 * devicePixelRatioF();
  const QSize px(int(paper.width() * scale), int(paper.height() * scale));
  // Labels are made once and reused by later calls, so a zoom replaces their pictures and sizes
  // but not the widgets.
  while (pageLabels_.size() < doc_->pageCount()) {
    auto* l = new QLabel(pagesHost_);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    pagesLayout_->addWidget(l, 0, Qt::AlignHCenter);
    pageLabels_.append(l);
  }
  for (int i = 0; i < doc_->pageCount(); ++i) {
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    doc_->paintPage(p, i);
    // Drawn after the page so that it lies on top, and under the same scale, so the rectangle from
    // find() is taken in points.
    if (i == findPage_ && !findRect_.isNull()) {
      p.setPen(QPen(QColor(255, 120, 0), 1.5));
      p.setBrush(QColor(255, 200, 0, 90));
      p.drawRect(findRect_.adjusted(-1, -1, 1, 1));
    }
    p.end();
    // Set after painting: on an image that already has a ratio, QPainter would apply it on top of
    // the scale, which includes it.
    img.setDevicePixelRatio(devicePixelRatioF());
    pageLabels_[i]->setPixmap(QPixmap::fromImage(img));
    // The fixed size is in logical pixels; the 2 extra make room for the box frame.
    pageLabels_[i]->setFixedSize(QSizeF(QSizeF(px) / devicePixelRatioF()).toSize() + QSize(2, 2));
  }
  refreshZoomBox();
}

bool PreviewWindow::findNext(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  // A changed text starts again from the first page; hit -1 makes the first index tried 0.
  if (text != findText_) {
    findText_ = text;
    findPage_ = 0;
    findHit_ = -1;
  }
  const int start = std::max(0, findPage_);
  // The first pass runs from the current page to the end, the second from page 0 up to and
  // including the current page. With two hits on page 0 and one on page 2, four calls give page 0
  // twice, page 2, then page 0 again. A single hit is therefore found again each time.
  for (int pass = 0; pass < 2; ++pass) {
    for (int page = pass == 0 ? start : 0; page < doc_->pageCount(); ++page) {
      const QList<QRectF> hits = doc_->find(page, text);
      const int from = (pass == 0 && page == start) ? findHit_ + 1 : 0;
      if (from < hits.size()) {
        findPage_ = page;
        findHit_ = from;
        findRect_ = hits[from];
        rebuild();
        if (QLabel* l = pageLabels_.value(page)) {
          // No device pixel ratio here, unlike in rebuild(): label positions and scrolling use
          // logical pixels.
          const double scale = zoom_ * kScreenDpi / 72.0;
          scroll_->ensureVisible(l->x() + int(findRect_.center().x() * scale),
                                 l->y() + int(findRect_.center().y() * scale), 50, 80);
        }
        // Must come after rebuild(), which writes the page count and zoom into the same label.
        status_->setText(QStringLiteral("Találat a(z) %1. oldalon.").arg(page + 1));
        return true;
      }
      if (pass == 1 && page >= start) break;
    }
  }
  return false;
}

void PreviewWindow::printDocument() {
  Printer::instance().print(*doc_, true, this);
}

void PreviewWindow::saveAsPdf() {
  guarded(this, [&] {
    const QString path = files::saveFileName(this, QStringLiteral("Mentés PDF-be"), doc_->title() + QStringLiteral(".pdf"),
                                             QStringLiteral("PDF dokumentum (*.pdf)"));
    // An empty path means that no file was chosen.
    if (path.isEmpty()) return;
    writePdf(*doc_, path);
    status_->setText(QStringLiteral("Elmentve: ") + path);
  });
}

void showPreview(std::shared_ptr<const Document> doc, bool maximized, QWidget* parent, bool fullScreen) {
  // Cleared before the route is chosen, so after a hook or a window lastPreviewPdf() does not
  // return an earlier file.
  lastPdf().clear();
  if (hook()) {
    // The hook has one flag for size, so full screen is reported to it as maximized.
    hook()(*doc, maximized || fullScreen);
    return;
  }
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    const QString dir = Printer::pdfDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString base = files::fileNameFromTitle(doc->title());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = QDir(dir).filePath(QStringLiteral("elonezet-") + base + u'-' + stamp + QStringLiteral(".pdf"));
    // If the name with its millisecond stamp is already taken, a counter from 2 is appended until
    // a free one is found, so no earlier preview is overwritten.
    for (int n = 2; QFileInfo::exists(path); ++n)
      path = QDir(dir).filePath(QStringLiteral("elonezet-") + base + u'-' + stamp + u'-' + QString::number(n) +
                                QStringLiteral(".pdf"));
    writePdf(*doc, path);
    lastPdf() = path;
    return;
  }
  OwnDialogScope own;  // its closing is not the user coming back to the screen
  // doc is moved from here on and must not be used below; the window holds it until exec()
  // returns.
  PreviewWindow w(std::move(doc), dialogParent(parent));
  keepAboveParent(&w);
  // Full screen wins when both are asked for. The state is set before exec() shows the window, so
  // it opens that way.
  if (fullScreen) w.setWindowState(w.windowState() | Qt::WindowFullScreen);
  else if (maximized) w.setWindowState(w.windowState() | Qt::WindowMaximized);
  w.exec();
}

}  // namespace vp::print
