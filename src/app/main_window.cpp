/*
 * Runs the program's main window: ribbon, background picture, side panels, status bar, tray icon
 * and the polling for new messages. The constructor connects to the database first, then builds
 * the widgets and leaves the window disabled; the login screen later calls applyLevel(), which
 * builds the ribbon if need be, hides what the level may not use and enables the window. Whether a
 * screen may be opened is read back from that ribbon state, so the visibility of tabs and panes is
 * also the access rule for the tray menu and the message notice. Timer1 drives the polling and is
 * restarted after each poll.
 */
#include "app/main_window.h"

#include "app/login.h"

#include "app/screen_rules.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/http.h"
#include "app/messages.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/shell_widgets.h"
#include "app/startup.h"
#include "app/update.h"
#include "app/version.h"
#include "app/windows.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/dataset.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stands outside vp.
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace vp {

namespace {

// Set by the constructor once the connection stands, and cleared by the destructor or when
// FormCreate() throws. Form1::instance() can therefore return null, and callers must check it.
Form1* g_instance = nullptr;

// The rules find their widgets by object name and by dynamic properties such as ribbonPane.
// Renaming SpkToolbar1 or dropping a property loses the styling without any error.
const char* kRibbonStyle = R"(
QTabWidget#SpkToolbar1::pane { border: none; border-top: 1px solid #9fb4cc; border-bottom: 1px solid #9fb4cc;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfe, stop:1 #e3ebf5); top: -1px; }
QTabWidget#SpkToolbar1 > QTabBar::tab { padding: 5px 9px; margin-right: 2px; color: #1d3550;
  border: 1px solid transparent; border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px; }
QTabWidget#SpkToolbar1 > QTabBar::tab:selected { background: #fbfcfe; border-color: #9fb4cc; font-weight: bold; }
QTabWidget#SpkToolbar1 > QTabBar::tab:hover:!selected { background: #dce7f3; }
QWidget[ribbonPage="true"] { background: transparent; }
QFrame[ribbonPane="true"] { border-right: 1px solid #c3d1e0; }
QLabel[ribbonPaneCaption="true"] { color: #4a627c; border: none; }
QToolButton { color: #16283a; padding: 2px 4px; border-radius: 4px; border: 1px solid transparent; }
QToolButton:hover { background: #d9e8f8; border-color: #a9c5e3; }
QToolButton:pressed { background: #c0d7f0; }
QToolButton:disabled { color: #9aa7b4; }
)";

// A QLabel is a QFrame too; the property in the selector keeps the border and background off the
// labels inside a panel.
const char* kSidePanelStyle =
    "QFrame[sidePanel=\"true\"] { background: rgba(255,255,255,228); border: 1px solid #b9c8d8; border-radius: 8px; }";

QFrame* sidePanel(const QString& name, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setProperty("sidePanel", true);
  f->setStyleSheet(QString::fromLatin1(kSidePanelStyle));
  f->setFixedWidth(236);
  return f;
}

QPixmap placeholderPhoto() { return QIcon(QStringLiteral(":/icons/user.svg")).pixmap(160, 160); }

}  // namespace

// The side panels, top down: the user, the clock and the calendar. A window too low for all three
// drops the calendar rather than outgrow the screen; it comes back when there is room again.
class SideColumn : public QWidget {
 public:
  SideColumn(QWidget* parent, QFrame* user, QFrame* clock, QFrame* calendar)
      : QWidget(parent), user_(user), clock_(clock), calendar_(calendar) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(kSpacing);
    // The column's own size rule (below) decides, not the sum of every panel.
    v->setSizeConstraint(QLayout::SetNoConstraint);
    // The panels move from the background picture into this column and stay hidden until
    // setPanelsShown(true).
    for (QFrame* p : {user, clock, calendar}) {
      p->setParent(this);
      v->addWidget(p);
      p->hide();
    }
    v->addStretch(1);
  }

  // Shown after the login, hidden before it.
  void setPanelsShown(bool shown) {
    shown_ = shown;
    user_->setVisible(shown);
    clock_->setVisible(shown);
    // placeCalendar() reads shown_, so that is set first. updateGeometry() then makes the
    // surrounding layout ask for the size hints again, whose height was 0 while nothing was shown.
    placeCalendar();
    updateGeometry();
  }
  // Asks whether the calendar is shown within the column, which can be true while the window
  // itself is hidden.
  bool calendarShown() const { return calendar_->isVisibleTo(this); }

  // The preferred height includes the calendar and the minimum height leaves it out. That gap lets
  // the layout squeeze the column on a low window, and the resize then makes placeCalendar() drop
  // the calendar.
  QSize sizeHint() const override { return {width(true), shown_ ? heightWith(true) : 0}; }
  QSize minimumSizeHint() const override { return {width(true), shown_ ? heightWith(false) : 0}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    placeCalendar();
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    placeCalendar();
  }

 private:
  static constexpr int kSpacing = 12;
  static int heightOf(const QWidget* w) { return w->sizeHint().expandedTo(w->minimumSizeHint()).height(); }
  // The argument does not matter: the calendar's width counts even while it is hidden, so the
  // column does not change width when the calendar comes or goes.
  int width(bool) const {
    int w = 0;
    for (const QWidget* p : {user_, clock_, calendar_}) w = qMax(w, p->sizeHint().width());
    return w;
  }
  // With panels needing 240, 206 and 230 pixels, the height is 240 + 12 + 206 = 458 without the
  // calendar and 458 + 12 + 230 = 700 with it.
  int heightWith(bool calendar) const {
    int h = heightOf(user_) + kSpacing + heightOf(clock_);
    if (calendar) h += kSpacing + heightOf(calendar_);
    return h;
  }
  void placeCalendar() {
    // Until the column is laid out on a shown window, its height says nothing yet.
    const bool fits = shown_ && (!isVisible() || height() >= heightWith(true));
    // Visibility is touched only on a real change, so resizing does not set off needless layout
    // passes. With a needed height of 700, the calendar shows at 700 and goes at 699.
    if (calendar_->isVisibleTo(this) != fits) calendar_->setVisible(fits);
  }

  QFrame *user_, *clock_, *calendar_;
  bool shown_ = false;
};

Form1* Form1::instance() { return g_instance; }

Form1::Form1(const Startup& startup) : QMainWindow(nullptr) {
  initShellResources();
  installScreenRules();
  // The connection first: should the database be out of reach, nothing else is built.
  if (startup.connect) connectForStart();
  // Set only after the connection has succeeded, so a failed connection leaves instance() null.
  g_instance = this;
  buildUi();
  if (!startup.deferRibbon) ensureRibbon();
  // The destructor does not run for an object whose constructor throws. The notice has no parent
  // to delete it, so it is freed here by hand; the child widgets go with the QMainWindow base.
  try {
    FormCreate(startup);
  } catch (...) {
    g_instance = nullptr;
    delete PopupNotifier1;
    PopupNotifier1 = nullptr;
    throw;
  }
}

// The order matters: an old connection is closed, the workstation identified, the connection
// opened and the schema checked. The users' statement goes out last, so it is sent only to a
// database that passed the check. Anything thrown here leaves the constructor before a widget is
// built.
void Form1::connectForStart() {
  Connection& con = Connection::zcon();
  con.close();
  identifyWorkstation(con);
  con.open(Settings::current().dbParams());  // throws DbError naming the server, port and reason
  // A database this program cannot work on (not yet upgraded, or upgraded by a newer program) ends
  // the start before the login, with what to do.
  checkSchemaAtStart(con);
  // The server looks up the login screen's users while the windows are built.
  Form21::sendUsersAhead();
}

// The notice is a window without a parent and must be deleted here. g_instance is cleared only if
// it still points to this window.
Form1::~Form1() {
  if (g_instance == this) g_instance = nullptr;
  if (TrayIcon1) TrayIcon1->hide();
  delete PopupNotifier1;
}

// Creates the widgets and connects their signals, but loads no data and starts no timer. The
// ribbon stays empty and hidden, as do the side panels, until ensureRibbon() and applyLevel() deal
// with them.
void Form1::buildUi() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Mirtavo Kft. - Vezérlőpult"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
  // A fixed border: the window is maximised and not resized by dragging; restored it is 1053 × 954.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Central"));
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  SpkToolbar1 = new QTabWidget(central);
  SpkToolbar1->setObjectName(QStringLiteral("SpkToolbar1"));
  SpkToolbar1->setDocumentMode(false);
  SpkToolbar1->setUsesScrollButtons(true);
  SpkToolbar1->setStyleSheet(QString::fromLatin1(kRibbonStyle));
  SpkToolbar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  SpkToolbar1->setFixedHeight(128);
  SpkToolbar1->hide();
  v->addWidget(SpkToolbar1);

  // The picture takes all the height left below the ribbon and is itself the parent of the side
  // column, which therefore lies on top of it.
  Image1 = new BackgroundImage(central);
  v->addWidget(Image1, 1);
  auto* over = new QGridLayout(Image1);
  over->setContentsMargins(16, 16, 16, 16);
  over->setSpacing(12);

  Panel5 = sidePanel(QStringLiteral("Panel5"), Image1);
  auto* p5 = new QVBoxLayout(Panel5);
  p5->setContentsMargins(12, 10, 12, 12);
  auto* who = new QLabel(QStringLiteral("Betépve éppen:"), Panel5);
  who->setObjectName(QStringLiteral("Label1"));
  QFont wf = who->font();
  wf.setBold(true);
  who->setFont(wf);
  who->setStyleSheet(QStringLiteral("color: #1d3550; border: none; background: transparent;"));
  Image2 = new QLabel(Panel5);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setFixedSize(180, 180);
  Image2->setAlignment(Qt::AlignCenter);
  Image2->setScaledContents(true);
  Image2->setStyleSheet(QStringLiteral("border: 1px solid #c8d4e1; background: #eef2f6;"));
  Image2->setPixmap(placeholderPhoto());
  p5->addWidget(who);
  p5->addWidget(Image2, 0, Qt::AlignHCenter);

  Panel2 = sidePanel(QStringLiteral("Panel2"), Image1);
  auto* p2 = new QVBoxLayout(Panel2);
  p2->setContentsMargins(8, 8, 8, 8);
  Clock1 = new AnalogClock(Panel2);
  Clock1->setFixedSize(190, 190);
  p2->addWidget(Clock1, 0, Qt::AlignHCenter);

  Panel3 = sidePanel(QStringLiteral("Panel3"), Image1);
  auto* p3 = new QVBoxLayout(Panel3);
  p3->setContentsMargins(6, 6, 6, 6);
  // The calendar comes with the ribbon (ensureRibbon): the panel is hidden until the login, and the
  // calendar is the heaviest widget of the window.

  SideColumn1 = new SideColumn(Image1, Panel5, Panel2, Panel3);
  over->addWidget(SideColumn1, 0, 1, Qt::AlignTop | Qt::AlignRight);
  // Column 0 is empty and takes all spare width, which pushes the side column to the right edge.
  over->setColumnStretch(0, 1);

  setCentralWidget(central);

  // The status bar's six panels.
  auto* sb = new QStatusBar(this);
  sb->setObjectName(QStringLiteral("StatusBar1"));
  sb->setSizeGripEnabled(false);
  struct PanelDef {
    const char* text;
    int width;
    bool raised;
  };
  // The order is fixed by index: 2 and 3 get their texts in the loop below, and showUser() writes
  // the user's name into 5 without a range check. Panel 5 is also the one that stretches.
  const PanelDef defs[] = {{"Mirtavo Kft. Vezérlőpult", 230, false}, {"Verzió: ", 80, false}, {nullptr, 50, true},
                           {nullptr, 130, true}, {"Felhasználó:", 100, false}, {"...", 100, false}};
  for (int i = 0; i < 6; ++i) {
    QString text = defs[i].text ? QString::fromUtf8(defs[i].text) : QString();
    if (i == 2) text = vp::programVersion();
    if (i == 3) text = vp::buildLabel();
    auto* l = new QLabel(text, sb);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setMinimumWidth(defs[i].width);
    l->setMaximumWidth(i == 5 ? 16777215 : defs[i].width);
    l->setContentsMargins(4, 0, 4, 0);
    if (defs[i].raised) {
      l->setFrameStyle(QFrame::Panel | QFrame::Raised);
      l->setAlignment(Qt::AlignCenter);
    }
    sb->addWidget(l, i == 5 ? 1 : 0);
    statusPanels_.append(l);
  }
  setStatusBar(sb);
  // Restored, the window opens at its designed size where the screen has room for it.
  openSized(this, QSize(1053, 954));

  // Background menu.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  auto* m6 = PopupMenu2->addAction(QStringLiteral("Háttér módosítás"));
  m6->setObjectName(QStringLiteral("MenuItem6"));
  PopupMenu2->addSeparator();
  connect(m6, &QAction::triggered, this, [this] { guarded(this, [this] { MenuItem6Click(); }); });
  // The signal gives a point within Image1, while popup() expects screen coordinates.
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(Image1->mapToGlobal(at)); });

  // Tray icon and its menu.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addSeparator();
  auto* m4 = PopupMenu1->addAction(QIcon(QStringLiteral(":/icons/SpkLargeButton13.svg")), QStringLiteral("Mosási igazolás"));
  m4->setObjectName(QStringLiteral("MenuItem4"));
  PopupMenu1->addSeparator();
  auto* m1 = PopupMenu1->addAction(QStringLiteral("Teljes képernyő"));
  m1->setObjectName(QStringLiteral("MenuItem1"));
  PopupMenu1->addSeparator();
  auto* m2 = PopupMenu1->addAction(QStringLiteral("Program bezárása"));
  m2->setObjectName(QStringLiteral("MenuItem2"));
  connect(m4, &QAction::triggered, this, [this] { guarded(this, [this] { MenuItem4Click(); }); });
  connect(m1, &QAction::triggered, this, [this] { guarded(this, [this] { MenuItem1Click(); }); });
  connect(m2, &QAction::triggered, this, [this] { guarded(this, [this] { MenuItem2Click(); }); });
  // Created but not shown; changeEvent() shows the icon when the window is minimised, and
  // TrayIcon1Click() hides it again.
  TrayIcon1 = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/app.svg")), this);
  TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
  TrayIcon1->setToolTip(QStringLiteral("Mirtavo Kft. Vezérlőpult"));
  TrayIcon1->setContextMenu(PopupMenu1);
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
      guarded(this, [this] { TrayIcon1Click(); });
  });

  // The new-message notice is a window of its own, so that it shows over modal screens too.
  PopupNotifier1 = new MessageNotice(nullptr);
  connect(PopupNotifier1, &MessageNotice::closedByUser, this,
          [this] { guarded(this, [this] { PopupNotifier1Close(); }); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  connect(Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
}

void Form1::FormCreate(const Startup& startup) {
  if (startup.picture) loadBackground();
  Settings& s = Settings::current();
  chatUser_ = s.config.chat_username;
  QueryPool::instance().resetWiring();
  if (startup.updateCheck) runStartupUpdateCheck(programVersion(), s.config);
  // The window stays disabled until applyLevel() accepts a level. screenReachable() relies on this
  // to answer false before the login.
  setEnabled(false);
  Timer1->setInterval(1000);
  pollCountdown_ = 5;
  Timer1->start();
}

// An index outside the panels gives an empty text.
QString Form1::statusText(int panel) const {
  return panel >= 0 && panel < statusPanels_.size() ? statusPanels_[panel]->text() : QString();
}

// Fetches one of nine pictures at random: bounded(1, 10) leaves out its upper end, so the names
// run from 1.png to 9.png. On a missing setting, a failed download or unreadable data it returns
// false and the present picture stays.
bool Form1::loadBackground() {
  QString base = Settings::current().site.value(QStringLiteral("pictures"), QStringLiteral("base_url")).trimmed();
  if (base.isEmpty()) return false;
  const int n = QRandomGenerator::global()->bounded(1, 10);
  const HttpResult r = httpGet(QUrl(base + QString::number(n) + QStringLiteral(".png")), 4000);
  QPixmap p;
  if (!r.ok || !p.loadFromData(r.body)) return false;
  Image1->setPicture(p);
  return true;
}

// Builds the ribbon and the calendar on first need and does nothing on later calls. It is const
// because const queries such as visibleTabs() and screenReachable() also need the ribbon to exist.
// The flag is set first, so a call that comes back here during the build returns at once.
void Form1::ensureRibbon() const {
  if (ribbonBuilt_) return;
  ribbonBuilt_ = true;
  buildRibbon(SpkToolbar1);
  Calendar1 = new QCalendarWidget(Panel3);
  Calendar1->setObjectName(QStringLiteral("Calendar1"));
  Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  Calendar1->setGridVisible(false);
  Calendar1->setFirstDayOfWeek(Qt::Monday);
  Calendar1->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
  Calendar1->setStyleSheet(QStringLiteral(
      "QCalendarWidget QWidget#qt_calendar_navigationbar { background: #2d5a86; border-radius: 4px; }"
      "QCalendarWidget QToolButton { color: white; background: transparent; border: none; font-weight: bold;"
      " padding: 2px 6px; }"
      "QCalendarWidget QToolButton:hover { background: #3d6f9e; }"
      "QCalendarWidget QAbstractItemView { background: white; selection-background-color: #2d5a86;"
      " selection-color: white; }"));
  Calendar1->setSelectedDate(QDate::currentDate());
  Panel3->layout()->addWidget(Calendar1);
}

// An unknown level returns false before anything is changed, so the window keeps its earlier
// state. Otherwise tabs and panes are shown or hidden by looking up their object names in one
// list; names not in the list become visible, so applying another level later also brings back
// what the earlier one hid.
bool Form1::applyLevel(const QString& level) {
  ensureRibbon();
  bool ok = false;
  const QStringList hidden = hiddenByLevel(level, &ok);
  if (!ok) return false;
  for (int i = 0; i < SpkToolbar1->count(); ++i)
    SpkToolbar1->setTabVisible(i, !hidden.contains(SpkToolbar1->widget(i)->objectName()));
  for (RibbonPane* pane : SpkToolbar1->findChildren<RibbonPane*>()) pane->setVisible(!hidden.contains(pane->objectName()));
  // The first tab still visible becomes the current one, as the current tab may just have been
  // hidden.
  for (int i = 0; i < SpkToolbar1->count(); ++i)
    if (SpkToolbar1->isTabVisible(i)) {
      SpkToolbar1->setCurrentIndex(i);
      break;
    }
  refreshRibbon();
  // Must come before the tray menu is adjusted below: screenReachable() answers false while the
  // window is disabled, which would hide the washing certificate for every level.
  setEnabled(true);
  SpkToolbar1->show();
  SideColumn1->setPanelsShown(true);
  // The tray menu offers the washing certificate only to a level that has it on the ribbon.
  if (auto* m4 = findChild<QAction*>(QStringLiteral("MenuItem4"))) m4->setVisible(screenReachable(QStringLiteral("Form14")));
  return true;
}

void Form1::showUser(const QString& user, const QPixmap& photo) {
  Image2->setPixmap(photo.isNull() ? placeholderPhoto() : photo);
  statusPanels_[5]->setText(user);
}

QStringList Form1::visibleTabs() const {
  ensureRibbon();
  QStringList r;
  for (int i = 0; i < SpkToolbar1->count(); ++i)
    if (SpkToolbar1->isTabVisible(i)) r << SpkToolbar1->widget(i)->objectName();
  return r;
}

// Lists panes in tab order and, within a tab, in the order of the ribbon's commands. Several
// commands can share a pane, so a name already in the list is passed over.
QStringList Form1::visiblePanes() const {
  ensureRibbon();
  QStringList r;
  for (int i = 0; i < SpkToolbar1->count(); ++i) {
    if (!SpkToolbar1->isTabVisible(i)) continue;
    for (const RibbonCommand& c : ribbonCommands()) {
      if (c.tab != SpkToolbar1->widget(i)->objectName() || r.contains(c.pane)) continue;
      auto* pane = SpkToolbar1->findChild<RibbonPane*>(c.pane);
      // isHidden() tells whether the pane itself was hidden. isVisible() would not do, as it is
      // also false for panes on tabs that are not the current one.
      if (pane && !pane->isHidden()) r << c.pane;
    }
  }
  return r;
}

void Form1::refreshRibbon() {
  ensureRibbon();
  updateRibbonButtons(SpkToolbar1);
}

// A screen is reachable when at least one of its ribbon commands lies on a visible tab and in a
// pane that is not hidden. A form without a ribbon command is never reachable, and neither is any
// form while the window is disabled.
bool Form1::screenReachable(const QString& form) const {
  if (!isEnabled()) return false;
  ensureRibbon();
  for (const RibbonCommand& c : ribbonCommands()) {
    if (c.form != form) continue;
    auto* tab = SpkToolbar1->findChild<QWidget*>(c.tab);
    const int i = tab ? SpkToolbar1->indexOf(tab) : -1;
    auto* pane = SpkToolbar1->findChild<RibbonPane*>(c.pane);
    if (i >= 0 && SpkToolbar1->isTabVisible(i) && pane && !pane->isHidden()) return true;
  }
  return false;
}

// With the countdown at 5 and one tick a second, five ticks bring it to 0 and the sixth to -1, so
// a poll starts about six seconds after the last one ended.
void Form1::Timer1Timer() {
  --pollCountdown_;
  if (pollCountdown_ >= 0) return;
  pollMessages();
}

void Form1::pollMessages() {
  // The timer stands still during the poll, so a slow query or an open error message cannot start
  // a second one. Restart's destructor sets it going again on every way out, exceptions included.
  Timer1->stop();
  // Whatever happens, the poll comes again at the next period.
  struct Restart {
    Form1* f;
    ~Restart() {
      f->Timer1->setInterval(1000);
      f->pollCountdown_ = 5;
      f->Timer1->start();
    }
  } restart{this};
  try {
    DataSourceN(25)->setDataSet(ZQuery(25));
    Dataset* q = ZQuery(25);
    q->close();
    // The newest message to this workstation that has not been announced yet; the receiver is
    // compared exactly (the table's collation ignores case and trailing blanks).
    q->setSql(QStringLiteral("SELECT id,time,sender,delim,receiver,message FROM chatdb "
                             "WHERE receiver=:preceiver AND id>:pid ORDER BY id DESC LIMIT 50"));
    q->setParam(QStringLiteral("preceiver"), chatUser_);
    q->setParam(QStringLiteral("pid"), lastNotifiedId_);
    q->open();
    // Reaching this line means the query worked, so the next failure counts as new and is reported
    // again.
    pollFailing_ = false;
    // Rows come newest first and only the first exact receiver match is announced. With
    // lastNotifiedId_ at 10 and matching messages 11 and 12, the notice shows 12, the id becomes
    // 12 and 11 is not announced later.
    for (q->first(); !q->eof(); q->next()) {
      if (q->fieldText(QStringLiteral("receiver")) != chatUser_) continue;
      const int id = q->field(QStringLiteral("id")).toInt();
      PopupNotifier1->setTitle(QStringLiteral("Új üzenet!"));
      PopupNotifier1->setText(QStringLiteral("Idő: ") + q->fieldText(QStringLiteral("time")) + QStringLiteral("\r\n") +
                              QStringLiteral("Feladó: ") + q->fieldText(QStringLiteral("sender")) +
                              QStringLiteral("\r\n") + QStringLiteral("Címzett: ") +
                              q->fieldText(QStringLiteral("receiver")) + QStringLiteral("\r\n") +
                              QStringLiteral("Üzenet: ") + q->fieldText(QStringLiteral("message")));
      PopupNotifier1->popUp();
      lastNotifiedId_ = id;
      break;
    }
    q->close();
  } catch (const Error& e) {
    // Reported once while the failure lasts; polling goes on and picks up when the database is back.
    const bool first = !pollFailing_;
    pollFailing_ = true;
    if (first)
      showError(QStringLiteral("Az új üzenetek figyelése nem sikerült: ") + e.summary() +
                    QStringLiteral(" A program a következő időszakban újra próbálkozik."),
                e.detail(), this);
  }
}

// Closing the notice opens the messenger, provided the screen exists and the user's ribbon offers
// it.
void Form1::PopupNotifier1Close() {
  if (!hasScreen(QStringLiteral("Form34"))) return;
  // Before the login, or for a level without the messenger, closing the notice only closes it.
  if (!screenReachable(QStringLiteral("Form34"))) return;
  QWidget* w = createScreen(QStringLiteral("Form34"));
  if (!w) return;
  w->setWindowTitle(QStringLiteral("Egy rém egyszerű Üzenetküldő"));
  // A screen made just for this call frees itself when closed; a long-lived one is used again and
  // must survive.
  if (!hasLongLived(QStringLiteral("Form34"))) w->setAttribute(Qt::WA_DeleteOnClose);
  showModal(w);
}

void Form1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The zero timer puts off the hiding until this state change has been fully handled.
  if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && trayAvailable()) {
    // Hidden into the notification area; without one the window is minimised as usual (hidden, nothing
    // could bring it back).
    QTimer::singleShot(0, this, [this] {
      hide();
      TrayIcon1->show();
    });
  }
}

// trayOverride, when set, decides in place of the system's own answer.
bool Form1::trayAvailable() {
  return trayOverride ? *trayOverride : QSystemTrayIcon::isSystemTrayAvailable();
}

// Brings the window back from the notification area, maximised whatever its size was before, and
// then removes the icon. The tray menu's full-screen item does the same.
void Form1::TrayIcon1Click() {
  setWindowState(Qt::WindowMaximized);
  showMaximized();
  raise();
  activateWindow();
  TrayIcon1->hide();
}

void Form1::MenuItem1Click() { TrayIcon1Click(); }

void Form1::MenuItem4Click() {
  // Checked here again, so the action holds to the user's level even if it is triggered while its
  // menu item is hidden.
  if (!screenReachable(QStringLiteral("Form14"))) return;
  QWidget* w = longLived(QStringLiteral("Form14"));
  if (!w) return;
  w->setWindowTitle(QStringLiteral("Nemzetközi - Belföldi mosási igazolás"));
  setBanner(w, QStringLiteral("Panel2"), QStringLiteral(" -= Nemzetközi - Belföldi mosási igazolás =- "));
  // The main window may be hidden in the notification area, so it is shown before the certificate
  // screen opens over it.
  show();
  showOverModal(w);
  w->setFocus();
}

void Form1::MenuItem2Click() { QCoreApplication::exit(0); }

void Form1::MenuItem6Click() { loadBackground(); }

// The explicit exit ends the program even if other windows are still open; stopping the timer
// first keeps a new poll from starting during the shutdown.
void Form1::closeEvent(QCloseEvent* e) {
  Timer1->stop();
  e->accept();
  QCoreApplication::exit(0);
}

}  // namespace vp
