// Form49: the maintenance log.
#include "maintenance/floor_plan.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QStyle>
#include <QSvgRenderer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "maintenance/fault_reporter.h"
#include "maintenance/ticket_window.h"
#include "printing/report.h"

namespace vp::maintenance {

// Shows a scaled floor plan with a lamp and a small picture beside each catalogue element, and
// derives their state from the tickets read from the database. buildUi fills status_ with one
// entry per element code, and the later status methods find their widgets through it. A one-second
// timer counts down to refreshSteps, which turns the whole plan green and then lets reloadTickets
// turn the elements with open tickets red. That order matters, because reloading only ever adds
// red. Clicks on the plan go to the shared Form50 and clicks on a grid row to the shared Form51,
// while the two print buttons pass a dataset to a report.
const QColor Form49::kGreen = QColor(0, 255, 0);  // 65280
const QColor Form49::kRed = QColor(255, 0, 0);    // 255

namespace {

// What counts as open is decided by the bound value: reloadTickets passes a single space for
// ldatum, so a ticket leaves this list once ldatum holds something else. The newest ID comes
// first.
const QString kOpenSql = QStringLiteral(
    "Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas WHERE ldatum = :pldatum  "
    "ORDER BY ID DESC");
// BETWEEN includes both bounds, so the same day in both pickers is a valid interval, while a start
// later than the end selects no rows.
const QString kFinishedSql = QStringLiteral(
    "Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas WHERE ldatum BETWEEN :pkezd "
    "AND :pveg ORDER BY ldatum");

// The coordinate space of the plan: the x and y of the catalogue elements are in these units and
// are scaled together with the picture. Changing either number without the catalogue would move
// the elements off their places.
constexpr int kPlanWidth = 1000;
constexpr int kPlanHeight = 640;

// The parent owns the returned button. Auto-default is switched off because in a QDialog the Enter
// key could otherwise press one of these buttons.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon) {
  auto* b = new QPushButton(vp::standardIcon(icon, parent), text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setMinimumHeight(30);
  return b;
}

// A panel of the plan that reports a click (the area elements).
class ClickPanel : public QFrame {
 public:
  using QFrame::QFrame;
  std::function<void()> onClick;

 protected:
  // A click counts on release, and only inside the panel, so a press that is dragged off and let
  // go elsewhere does nothing, as with a push button.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick) onClick();
    QFrame::mouseReleaseEvent(e);
  }
};

}  // namespace

// The round status lamp.
class Lamp : public QWidget {
 public:
  explicit Lamp(QWidget* parent) : QWidget(parent) { setFixedSize(15, 15); }
  // update() only schedules a repaint. Several colour changes before control returns to the event
  // loop end in one paint of the last colour, so green followed at once by red does not flicker.
  void setColor(const QColor& c) {
    color_ = c;
    update();
  }
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset leaves room for the outline, which would be clipped at the widget's
    // edge. In the 15 by 15 widget the circle is 13 wide with its centre at 7.5, and the highlight
    // sits 2.6 up and to the left, at 4.9.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    g.setColorAt(0, color_.lighter(170));
    g.setColorAt(0.6, color_);
    g.setColorAt(1, color_.darker(160));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 40, 40, 160), 1));
    p.drawEllipse(r);
  }

 private:
  QColor color_ = Form49::kGreen;
};

// The plan picture with the elements placed on it; the positions follow the picture's scale.
class PlanView : public QWidget {
 public:
  explicit PlanView(QWidget* parent) : QWidget(parent) {
    picture(Picture::Working, 16);  // makes sure the resources are registered
    // 800 by 512 is 0.8 of the plan's units in both directions, so the smallest view has no empty
    // margins.
    setMinimumSize(800, 512);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // Keeps the address of the element, not a copy, so the element must outlive this view.
  void addElement(const Element& e, QWidget* group) { groups_.push_back({&e, group}); }

  // Fits the plan into the widget without distortion and centres it. At 1500 by 640 the scale is
  // min(1.5, 1.0) = 1, giving a 1000 by 640 rectangle that starts at x = 250.
  QRectF planRect() const {
    const qreal s = std::min(width() / qreal(kPlanWidth), height() / qreal(kPlanHeight));
    const qreal w = kPlanWidth * s, h = kPlanHeight * s;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRectF at = planRect();
    const QPixmap& plan = planPicture(at.size().toSize(), devicePixelRatioF());
    if (!plan.isNull()) p.drawPixmap(at.topLeft(), plan);
  }
  // The only place where the groups are positioned, so one added later stays where it is until the
  // next resize. No layout manages them, hence adjustSize before the move. At 800 by 512 the scale
  // is 0.8, and an element with x = 100 lands at 80; the groups themselves are not scaled.
  void resizeEvent(QResizeEvent*) override {
    const QRectF r = planRect();
    const qreal s = r.width() / kPlanWidth;
    for (const auto& [e, w] : groups_) {
      w->adjustSize();
      w->move(int(r.left() + e->x * s), int(r.top() + e->y * s));
    }
  }

 private:
  // The plan drawn once at a size and kept (for every view: the lamps repaint the plan under them each
  // time they change, and each opening of the screen draws it again). The drawing goes with the application.
  struct Kept : QObject {
    using QObject::QObject;
    QSvgRenderer svg{QStringLiteral(":/maintenance/floor_plan.svg")};
    QPixmap picture;
  };
  static const QPixmap& planPicture(const QSize& size, qreal ratio) {
    // The application owns the object and deletes it; the QPointer then becomes null, so a later
    // call builds a new one instead of using a dangling pointer.
    static QPointer<Kept> kept;
    if (!kept) kept = new Kept(qApp);
    QPixmap& picture = kept->picture;
    // Size in device pixels: 1000 by 640 at a ratio of 1.5 needs a pixmap of 1500 by 960 to stay
    // sharp.
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The ratio is compared too, because the same number of pixels at another ratio covers a
    // different area on screen. Only one size is kept, so two views of different sizes replace
    // each other's drawing.
    if (picture.size() == pixels && picture.devicePixelRatio() == ratio) return picture;
    // Dropping the old drawing first means that an unreadable SVG or an empty size returns a null
    // pixmap, which paintEvent tests for, and not a picture of the wrong size.
    picture = QPixmap();
    if (!kept->svg.isValid() || pixels.isEmpty()) return picture;
    picture = QPixmap(pixels);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it must be cleared before drawing wherever the SVG
    // leaves gaps.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // The target is in logical units, since the painter already applies the pixmap's device pixel
    // ratio.
    kept->svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
  }
  std::vector<std::pair<const Element*, QWidget*>> groups_;
};

// The datasets and their sources come first because buildUi binds the grid to DataSource1, and the
// timer comes last because its handler writes to Label5 and the lamps.
Form49::Form49(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form49"));
  setWindowTitle(QStringLiteral("Karbantartási napló"));
  ZQuery1 = new Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  ZQuery2 = new Dataset(this);
  ZQuery2->setObjectName(QStringLiteral("ZQuery2"));
  DataSource1 = new DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  DataSource2 = new DataSource(this);
  DataSource2->setDataSet(ZQuery2);
  buildUi();
  // No creation handling: the timer runs from here with the counter at 0, so the first refresh comes one
  // second after opening.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
  Timer1->start();
}

Form49::~Form49() { Timer1->stop(); }

void Form49::buildUi() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);

  // Left: the plan, and below it the legend and the refresh.
  auto* left = new QVBoxLayout;
  root->addLayout(left, 1);
  Plan = new PlanView(this);
  Plan->setObjectName(QStringLiteral("Image1"));
  left->addWidget(Plan, 1);

  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  // Each element becomes one group holding the clickable part, the lamp and the picture, so that
  // PlanView can move the three together.
  for (const Element& e : catalogue()) {
    auto* group = new QWidget(Plan);
    auto* h = new QHBoxLayout(group);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    const QString code = e.code;
    // The code is captured by value, since the handler outlives this pass of the loop.
    auto click = [this, code] { guarded(this, [&] { elementClick(code); }); };
    QWidget* clickable = nullptr;
    if (e.kind == Kind::Area) {
      auto* panel = new ClickPanel(group);
      panel->setObjectName(e.widgetName);
      panel->setFrameShape(QFrame::StyledPanel);
      // The selector names this one panel; a bare QFrame rule would also draw the border around
      // the label inside, as QLabel is a QFrame.
      panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: #fffdf6; border: 1px solid #8a7f63; "
                                          "border-radius: 3px; }")
                               .arg(e.widgetName));
      panel->setCursor(Qt::PointingHandCursor);
      auto* pl = new QHBoxLayout(panel);
      pl->setContentsMargins(5, 1, 5, 1);
      auto* label = new QLabel(e.text, panel);
      label->setObjectName(e.code);
      QFont f = small;
      f.setBold(true);
      label->setFont(f);
      // Lets the mouse events go to the panel underneath, where the click is detected.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      pl->addWidget(label);
      panel->onClick = click;
      clickable = panel;
    } else {
      auto* b = new QPushButton(e.text, group);
      b->setObjectName(e.widgetName);
      b->setAutoDefault(false);
      b->setFocusPolicy(Qt::NoFocus);
      b->setFont(small);
      b->setCursor(Qt::PointingHandCursor);
      if (e.kind == Kind::Numbered) {
        b->setFixedSize(38, 22);
        QFont f = small;
        f.setBold(true);
        b->setFont(f);
      } else {
        b->setFixedSize(64, 24);
      }
      connect(b, &QPushButton::clicked, this, click);
      clickable = b;
    }
    clickable->setToolTip(e.name);
    h->addWidget(clickable);
    Status st;
    st.lamp = new Lamp(group);
    st.lamp->setObjectName(QStringLiteral("Lamp_") + e.code);
    st.lamp->setToolTip(e.name);
    h->addWidget(st.lamp);
    st.picture = new QLabel(group);
    st.picture->setObjectName(QStringLiteral("Image_") + e.code);
    st.picture->setFixedSize(18, 18);
    h->addWidget(st.picture);
    // The entry holds only pointers; the group owns the widgets. Codes that get no entry here are
    // ignored by setStatus.
    status_.insert(e.code, st);
    Plan->addElement(e, group);
    // A hidden element still has its entry, so its status is tracked although nothing is shown.
    if (e.hidden) group->hide();
  }

  auto* bottom = new QHBoxLayout;
  left->addLayout(bottom);
  auto* legend = new QGroupBox(QStringLiteral("Jelmagyarázat"), this);
  auto* lg = new QHBoxLayout(legend);
  auto* greenLamp = new Lamp(legend);
  greenLamp->setColor(kGreen);
  auto* redLamp = new Lamp(legend);
  redLamp->setColor(kRed);
  lg->addWidget(greenLamp);
  lg->addWidget(new QLabel(QStringLiteral("Minden rendben működik"), legend));
  lg->addSpacing(16);
  lg->addWidget(redLamp);
  lg->addWidget(new QLabel(QStringLiteral("Javítás szükséges, hibabejelentés készült"), legend));
  lg->addStretch(1);
  bottom->addWidget(legend, 1);
  auto* refresh = new QGroupBox(QStringLiteral(" Frissítés "), this);
  auto* rg = new QHBoxLayout(refresh);
  Label5 = new QLabel(refresh);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setMinimumWidth(70);
  QFont bold = Label5->font();
  bold.setBold(true);
  Label5->setFont(bold);
  rg->addWidget(Label5);
  Button1 = makeButton(refresh, QStringLiteral("Button1"), QStringLiteral("Frissít"), QStyle::SP_BrowserReload);
  rg->addWidget(Button1);
  bottom->addWidget(refresh);

  // Right: the open tickets and the two prints.
  auto* right = new QVBoxLayout;
  auto* rightHolder = new QWidget(this);
  rightHolder->setLayout(right);
  rightHolder->setFixedWidth(400);
  right->setContentsMargins(0, 0, 0, 0);
  root->addWidget(rightHolder);

  auto* open = new QGroupBox(QStringLiteral(" Nyitott eszközhibák "), this);
  auto* og = new QVBoxLayout(open);
  DBGrid1 = new QTableView(open);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->verticalHeader()->hide();
  bindGrid(DBGrid1, DataSource1);
  og->addWidget(DBGrid1, 1);
  BitBtn1 = makeButton(open, QStringLiteral("BitBtn1"), QStringLiteral("Hibalista nyomtatása"),
                       QStyle::SP_FileDialogDetailedView);
  og->addWidget(BitBtn1);
  right->addWidget(open, 1);

  auto* done = new QGroupBox(QStringLiteral(" Elkészült javítások a következő intervallumban "), this);
  auto* dg = new QGridLayout(done);
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), done);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(QDate::currentDate(), done);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  auto* l1 = new QLabel(QStringLiteral("Kezdő:"), done);
  l1->setBuddy(DateTimePicker1);
  auto* l2 = new QLabel(QStringLiteral("Vég:"), done);
  l2->setBuddy(DateTimePicker2);
  dg->addWidget(l1, 0, 0);
  dg->addWidget(DateTimePicker1, 0, 1);
  dg->addWidget(l2, 1, 0);
  dg->addWidget(DateTimePicker2, 1, 1);
  BitBtn2 = makeButton(done, QStringLiteral("BitBtn2"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  dg->addWidget(BitBtn2, 0, 2, 2, 1);
  dg->setColumnStretch(1, 1);
  right->addWidget(done);

  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  connect(DBGrid1, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid1CellClick(); }); });

  resize(1290, 690);
}

// An unknown code gives an invalid QColor, which differs from both lamp colours.
QColor Form49::lampColor(const QString& code) const {
  auto it = status_.constFind(code);
  return it == status_.constEnd() ? QColor() : it->lamp->color();
}

// An unknown code gives a default Status and so reads as Working; use lampColor or hasPicture to
// tell it apart.
Picture Form49::pictureOf(const QString& code) const { return status_.value(code).shown; }

// Also false for a known element until its first status is set, although pictureOf already says
// Working by then.
bool Form49::hasPicture(const QString& code) const {
  auto it = status_.constFind(code);
  return it != status_.constEnd() && !it->picture->pixmap().isNull();
}

// Searches the dialog's children by object name, so the widget names in the catalogue must be
// unique within it.
QWidget* Form49::elementWidget(const QString& code) const {
  const Element* e = findElement(code);
  return e ? findChild<QWidget*>(e->widgetName) : nullptr;
}

void Form49::setStatus(const QString& code, const QColor& color, Picture p) {
  auto it = status_.find(code);
  if (it == status_.end()) return;
  it->lamp->setColor(color);
  it->shown = p;
  it->picture->setPixmap(picture(p, 18));
}

void Form49::allGreen() {
  for (const Element& e : catalogue()) setStatus(e.code, kGreen, Picture::Working);
}

// Only turns elements red and never back, so callers reset to green beforehand where needed.
// Several tickets with the same code just repeat the same setting.
void Form49::markOpenTickets() {
  for (int row = 0; row < ZQuery1->recordCount(); ++row) {
    const QString code = ZQuery1->text(row, QStringLiteral("kod"));
    if (findElement(code)) setStatus(code, kRed, Picture::Fault);  // codes outside the catalogue light nothing
  }
}

void Form49::markGreen(const QString& code) {
  if (findElement(code)) setStatus(code, kGreen, Picture::Working);
}

// Replaces the picture but leaves the lamp colour alone; the arrow stays until the next setStatus
// for this code. The lookup is used without a check because buildUi gave every catalogue element
// an entry.
void Form49::pointAt(const QString& code) {
  const Element* e = findElement(code);
  if (!e || e->arrow == Arrow::None) return;
  auto it = status_.find(code);
  it->shown = arrowPicture(e->arrow);
  it->picture->setPixmap(picture(it->shown, 18));
}

void Form49::reloadTickets() {
  ZQuery1->close();
  ZQuery1->setSql(kOpenSql);
  ZQuery1->setParam(QStringLiteral("pldatum"), QStringLiteral(" "));
  openAndSize(ZQuery1, DBGrid1);
  markOpenTickets();
}

// Green must come first: if the element had two open tickets and one was closed, the reload finds
// the other and turns it red again.
void Form49::ticketClosed(const QString& code) {
  markGreen(code);
  reloadTickets();
}

// Steps 2 to 5 of the refresh. The timer starts again whatever the reload meets: an error is shown once
// while it lasts, and the next period tries again.
void Form49::refreshSteps() {
  // The destructor runs on every way out, including an exception other than Error, so the
  // countdown cannot stay stopped. Callers stop Timer1 beforehand, which keeps ticks from starting
  // a second refresh during this one.
  struct Restart {
    Form49* f;
    ~Restart() {
      f->Label5->setText(QString::number(kPeriod));
      f->Timer1->setInterval(1000);
      f->counter_ = kPeriod;
      f->Timer1->start();
    }
  } restart{this};
  try {
    allGreen();
    reloadTickets();
    refreshFailing_ = false;
  } catch (const Error& e) {
    // Read before the flag is set: three failures in a row show one message, and a success in
    // between clears the flag so that the next failure is shown again.
    const bool first = !refreshFailing_;
    refreshFailing_ = true;
    if (first)
      showError(QStringLiteral("A nyitott hibajegyek frissítése nem sikerült: ") + e.summary() +
                    QStringLiteral(" A frissítés a következő időszakban újra próbálkozik."),
                e.detail(), this);
  }
}

void Form49::Button1Click() {
  Timer1->stop();
  refreshSteps();
}

// The value is shown before it is lowered, and the refresh comes when it drops below zero. From
// 300, the first tick shows "300 mp" and the 301st shows 0, reaches -1 and refreshes; the initial
// 0 therefore refreshes on the very first tick.
void Form49::Timer1Timer() {
  Label5->setText(QStringLiteral("%1 mp").arg(counter_));
  --counter_;
  if (counter_ < 0) {
    Timer1->stop();
    Label5->setText(QStringLiteral("Frissítés"));
    refreshSteps();
  }
}

// Takes the code left in the ticket window and turns that element green, then the reload makes it
// red again if a ticket is still open. Both dates go back to today on each run, and keep their
// values if the reload throws.
void Form49::FormActivate() {
  markGreen(Form51::instance().LabeledEdit1->text());
  reloadTickets();
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
}

bool Form49::event(QEvent* e) {
  // activating_ ignores activations that arrive while FormActivate is still running, for example
  // when a window it opened closes again.
  if (e->type() == QEvent::WindowActivate && !activating_) {
    // An error shown by the activation brings the screen back active: that return does not run it again.
    if (skipActivation_) {
      skipActivation_ = false;
    } else {
      activating_ = true;
      // After a failure the next activation only clears the flag, and the one after that runs
      // normally. Without this, a lasting error could show its message again each time the message
      // closes.
      if (!guarded(this, [this] { FormActivate(); })) skipActivation_ = true;
      activating_ = false;
    }
  }
  return QDialog::event(e);
}

// The reporter is a single shared instance, so each click hands it the new element and this plan.
// Unknown codes do nothing.
void Form49::elementClick(const QString& code) {
  const Element* e = findElement(code);
  if (!e) return;
  Form50& reporter = Form50::instance();
  reporter.openFor(e->code, e->name, this);
}

void Form49::DBGrid1CellClick() {
  // The fields below come from the dataset's current record and not from the clicked index, so
  // there must be a current record.
  if (ZQuery1->isEmpty() || ZQuery1->eof()) return;
  Ticket t;
  t.id = ZQuery1->fieldText(QStringLiteral("ID"));
  t.kod = ZQuery1->fieldText(QStringLiteral("kod"));
  t.megnev = ZQuery1->fieldText(QStringLiteral("megnev"));
  t.hiba = ZQuery1->fieldText(QStringLiteral("hiba"));
  t.bdatum = ZQuery1->fieldText(QStringLiteral("bdatum"));
  t.muvelet = ZQuery1->fieldText(QStringLiteral("muvelet"));
  Form51::instance().openTicket(t, true, this);
}

// Prints ZQuery1 as last loaded, without running the query again, so the list matches the grid's
// data. The callback answers every report variable with an empty string.
void Form49::BitBtn1Click() {
  print::runReport(QStringLiteral("karbantartohibalista.lrf"), ZQuery1, [](const QString&) { return QString(); },
                   print::Output::Preview, this);
}

// Answers the report's variables from the dates stored by BitBtn2Click, ignoring case; other names
// give an empty string.
QString Form49::frReport2GetValue(const QString& name) const {
  if (name.compare(QStringLiteral("kezdo"), Qt::CaseInsensitive) == 0) return kezdo_;
  if (name.compare(QStringLiteral("veg"), Qt::CaseInsensitive) == 0) return veg_;
  return {};
}

void Form49::BitBtn2Click() {
  // Stored in members before the report runs because its callback reads them there; the query and
  // the printed interval thus use the same values.
  kezdo_ = sqlDate(DateTimePicker1->date());
  veg_ = sqlDate(DateTimePicker2->date());
  ZQuery2->close();
  ZQuery2->setSql(kFinishedSql);
  ZQuery2->setParam(QStringLiteral("pkezd"), kezdo_);
  ZQuery2->setParam(QStringLiteral("pveg"), veg_);
  ZQuery2->open();
  print::runReport(QStringLiteral("karbantartoelvegzett.lrf"), ZQuery2,
                   [this](const QString& name) { return frReport2GetValue(name); }, print::Output::Preview, this);
}

}  // namespace vp::maintenance
