/*
 * Paints the main window's picture and clock by hand and builds its pop-up notice. The first two
 * keep no drawing state: paintEvent works from the current size, and the clock also reads the time
 * anew, so a resize or a late timer tick corrects itself at the next paint. The notice is a
 * top-level window made of labels; its title and text are set first, then popUp() sizes and places
 * it by them. Its close button hides it before closedByUser() goes out.
 */
#include "app/shell_widgets.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/windows.h"

namespace vp {

BackgroundImage::BackgroundImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  // Qt no longer clears the area before a paint, so both branches of paintEvent have to cover the
  // whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A right click comes out as the customContextMenuRequested signal, for the widget's user to
  // answer.
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void BackgroundImage::setPicture(const QPixmap& p) {
  picture_ = p;
  update();
}

void BackgroundImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!picture_.isNull()) {
    // Expanding makes the picture cover the area and lets the longer side hang over equally at
    // both ends: 800x400 in a 600x600 area becomes 1200x600 drawn at x = (600 - 1200) / 2 = -300,
    // which crops 300 pixels left and right.
    const QSize scaled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawPixmap(target, picture_);
    return;
  }
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(0x24, 0x4f, 0x7a));
  g.setColorAt(0.55, QColor(0x3d, 0x7c, 0xa8));
  g.setColorAt(1, QColor(0x9c, 0xc3, 0xdc));
  p.fillRect(rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 18));
  p.drawEllipse(QPointF(width() * 0.18, height() * 1.05), width() * 0.55, height() * 0.55);
  p.drawEllipse(QPointF(width() * 0.95, height() * -0.1), width() * 0.35, height() * 0.45);
  QFont f = font();
  f.setPointSizeF(f.pointSizeF() * 3.2);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(255, 255, 255, 200));
  // Both texts are aligned to the bottom of their rectangles, so the large one ends 40 pixels
  // above the lower edge and the small one below it at 16.
  const QRect textArea(40, 0, width() - 80, height() - 40);
  p.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Mirtavo Kft."));
  QFont s = font();
  s.setPointSizeF(s.pointSizeF() * 1.6);
  p.setFont(s);
  p.setPen(QColor(255, 255, 255, 160));
  p.drawText(QRect(44, 0, width() - 80, height() - 16), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Vezérlőpult"));
}

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("Clock1"));
  setMinimumSize(150, 150);
  // update() is overloaded; the empty qOverload picks the one without arguments.
  connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  timer_->start(1000);
}

void AnalogClock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int side = qMin(width(), height());
  // From here the origin is the centre and the shorter side measures 200 units, so the lengths
  // below hold at any size. In a 300x180 widget the scale is 0.9 and the face's radius of 94
  // becomes about 85 pixels.
  p.translate(width() / 2.0, height() / 2.0);
  p.scale(side / 200.0, side / 200.0);

  QRadialGradient face(QPointF(-20, -30), 120);
  face.setColorAt(0, QColor(0xff, 0xff, 0xff));
  face.setColorAt(1, QColor(0xe4, 0xea, 0xf1));
  p.setPen(QPen(QColor(0x2d, 0x4a, 0x66), 5));
  p.setBrush(face);
  p.drawEllipse(QPointF(0, 0), 94, 94);

  // Sixty turns of 6 degrees make a full circle, which brings the painter back upright for the
  // numerals; another count or angle would leave them tilted.
  for (int i = 0; i < 60; ++i) {
    const bool hour = i % 5 == 0;
    p.setPen(QPen(QColor(0x2d, 0x4a, 0x66), hour ? 4 : 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, hour ? -74 : -80), QPointF(0, -86));
    p.rotate(6);
  }
  QFont f = font();
  f.setPixelSize(15);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x2d, 0x4a, 0x66));
  for (int h = 1; h <= 12; ++h) {
    // The angle runs clockwise from twelve, and y grows downwards, hence the minus: h = 3 gives 90
    // degrees and the point (60, 0).
    const double a = h * M_PI / 6;
    const QPointF c(60 * std::sin(a), -60 * std::cos(a));
    p.drawText(QRectF(c.x() - 12, c.y() - 10, 24, 20), Qt::AlignCenter, QString::number(h));
  }

  const QTime t = QTime::currentTime();
  // Each hand turns the painter only between save and restore, so the angles do not add up. The
  // line starts 12 units behind the centre.
  auto hand = [&](double degrees, double length, double width, const QColor& colour) {
    p.save();
    p.rotate(degrees);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 12), QPointF(0, -length));
    p.restore();
  };
  // The smaller unit moves the larger hand along: at 15:30:20 the hour hand stands at 30 * 3.5 =
  // 105 degrees, the minute hand at about 182 and the second hand at 120.
  hand(30.0 * ((t.hour() % 12) + t.minute() / 60.0), 48, 7, QColor(0x1f, 0x33, 0x47));
  hand(6.0 * (t.minute() + t.second() / 60.0), 70, 4.5, QColor(0x1f, 0x33, 0x47));
  hand(6.0 * t.second(), 78, 1.8, QColor(0xc6, 0x28, 0x28));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xc6, 0x28, 0x28));
  p.drawEllipse(QPointF(0, 0), 5, 5);
}

// The window flags make this a separate window even with a parent, which still owns it. It stays
// hidden until popUp().
MessageNotice::MessageNotice(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("PopupNotifier1"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, QGuiApplication::palette().color(QPalette::ToolTipText));
  setPalette(pal);
  // The rule names the object because QLabel is a QFrame too: a rule for the class would put the
  // border on the labels inside.
  setStyleSheet(QStringLiteral("#PopupNotifier1 { border: 1px solid #8a7a3a; }"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 10, 8, 12);
  h->setSpacing(12);
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/SpkLargeButton29.svg")).pixmap(40, 40));
  h->addWidget(icon, 0, Qt::AlignTop);
  auto* v = new QVBoxLayout;
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("NoticeTitle"));
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.15);
  title_->setFont(bold);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("NoticeText"));
  // Message text is shown literally, so "<b>" in it appears as typed and is not taken as
  // formatting.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setMinimumWidth(260);
  text_->setMaximumWidth(380);
  v->addWidget(title_);
  v->addWidget(text_);
  h->addLayout(v, 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("NoticeClose"));
  close->setText(QStringLiteral("✕"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Bezárás"));
  h->addWidget(close, 0, Qt::AlignTop);
  connect(close, &QToolButton::clicked, this, [this] {
    // Hidden first, so a slot of closedByUser() already finds the notice gone. Hiding it from code
    // does not emit the signal.
    hide();
    emit closedByUser();
  });
  hide();
}

void MessageNotice::setTitle(const QString& t) { title_->setText(t); }
void MessageNotice::setText(const QString& t) {
  // The label gets plain line feeds, while the property keeps the text exactly as given, so text()
  // returns "A\r\nB" unchanged and can be compared with what was set.
  text_->setProperty("rawText", t);
  QString shown = t;
  text_->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
QString MessageNotice::title() const { return title_->text(); }
QString MessageNotice::text() const { return text_->property("rawText").toString(); }

void MessageNotice::popUp() {
  // The size must follow the current text before the corner is worked out, since width() and
  // height() enter the position below.
  adjustSize();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    // The available area leaves out task bars. With 1920x1040 at the origin, right() is 1919 and
    // bottom() 1039, so a 400x120 notice goes to (1503, 903).
    const QRect a = s->availableGeometry();
    move(a.right() - width() - 16, a.bottom() - height() - 16);
  }
  // Over whatever modal screen is open, so that it can be closed (which opens the messenger).
  showOverModal(this);
}

}  // namespace vp
