/*
 * Takes an open delivery, works out how many head of it are left and adds lines for them to the
 * shared list temp_kiir, which can be printed or emptied. selectCurrent copies the delivery into
 * holder fields and computes the remainder; writeLine works from those fields, so a delivery has
 * to be selected first. Each line gets the next range of numbers and raises a running total. The
 * total outlives the window, while the numbering starts again with each one. A timer ticking each
 * second reloads the open deliveries after a countdown.
 */
#include "slaughter/daily_writeout.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "app/widgets.h"
#include "slaughter/slaughter_booking.h"

#ifdef VP_SLAUGHTER_PRINTING
#include "printing/report.h"
#endif

namespace vp::slaughter {

namespace {
// The flag is a parameter; loadOpenDeliveries binds N, so deliveries marked otherwise stay out of
// the list.
const QString kOpenDeliveries = QStringLiteral(
    "Select kod,datum,db,tenyeszet,cim, bervagas, sorsz_intra, megye, okod, asp from beszallitasok "
    "Where levagott= :plevagott ORDER BY datum DESC");
// Rows are matched by sorsz_intra alone, so everything booked under that identifier is listed.
const QString kIssues = QStringLiteral(
    "Select datum,db,tenyeszet,cim,okod,asp from vagas Where sorsz_intra= :psorszi ORDER BY datum DESC");
const QString kList =
    QStringLiteral("Select kdb,ktenyeszto,kcim,bervagas,sorsz_intra,kod,sorszam,okod,asp FROM temp_kiir ");
const QString kInsert = QStringLiteral(
    "INSERT INTO temp_kiir (ktenyeszto,kcim,kdb,bervagas,sorsz_intra,kod,sorszam,okod,asp) "
    "VALUES (:ptenyeszto,:pcim,:pkdb,:pbervagas,:psorszi,:pkod,:psorszam,:pokod,:pasp)");
// There is no WHERE: this empties the list for every workstation, including lines written
// elsewhere.
const QString kClear = QStringLiteral("DELETE FROM temp_kiir ");

// The running total of head written out: it lasts for the run of the program, not for one opening.
int g_total = 0;

QLabel* caption(QWidget* parent, const QString& text, bool bold = true) {
  auto* l = new QLabel(text, parent);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}
}  // namespace

// Replaces the SQL of the dataset it is given, so that must not be one whose rows are on screen;
// writeLine passes ZQuery(15). The values go in as they stand, so any trimming is up to the
// caller, and an error is left to the caller as well.
void writeOutLine(vp::Dataset* ins, const WriteOutLine& line) {
  ins->setSql(kInsert);
  ins->setParam(QStringLiteral("ptenyeszto"), line.tenyeszto);
  ins->setParam(QStringLiteral("pcim"), line.cim);
  ins->setParam(QStringLiteral("pkdb"), line.kdb);
  ins->setParam(QStringLiteral("pbervagas"), line.bervagas);
  ins->setParam(QStringLiteral("psorszi"), line.sorszIntra);
  ins->setParam(QStringLiteral("pkod"), line.kod);
  ins->setParam(QStringLiteral("psorszam"), line.sorszam);
  ins->setParam(QStringLiteral("pokod"), line.okod);
  ins->setParam(QStringLiteral("pasp"), line.asp);
  ins->execSql();
}

// Static, so the total can be read without a window.
int Form24::runningTotal() { return g_total; }

// The megye field can hold a country code in place of a county. SK, CZ and HR are passed on;
// everything else, an empty text included, counts as HU. The comparison is case-sensitive.
QString Form24::countryFromCounty(const QString& megye) {
  if (megye == u"SK" || megye == u"CZ" || megye == u"HR") return megye;
  return QStringLiteral("HU");
}

Form24::Form24(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form24"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

// Covers a window destroyed without going through done. The child widgets FormClose touches still
// exist here, as the QWidget base class deletes them later.
Form24::~Form24() {
  if (!closed_) FormClose();
}

void Form24::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel2 = makeBanner(this, QStringLiteral("Panel2"), QStringLiteral(" -= Napi vágás kiírás =- "));
  root->addWidget(Panel2);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  root->addLayout(top, 3);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  // The filter lets eventFilter follow the keyboard in the grid; mouse clicks come through the
  // clicked signal instead.
  DBGrid1->installEventFilter(this);
  top->addWidget(DBGrid1, 1);

  // Right: the selected delivery's totals, the count to write out and the automatic reload.
  auto* side = new QWidget(this);
  side->setFixedWidth(400);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  top->addWidget(side);

  auto* totals = new QGroupBox(this);
  auto* tg = new QGridLayout(totals);
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label4->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  Label4->setFont(big);
  Label1->setFont(big);
  makeRed(Label1, true);
  tg->addWidget(caption(this, QStringLiteral("Beérkezett összesen:")), 0, 0, Qt::AlignRight);
  tg->addWidget(Label4, 0, 1);
  tg->addWidget(caption(this, QStringLiteral("Levágott összesen:")), 1, 0, Qt::AlignRight);
  tg->addWidget(Label1, 1, 1);
  tg->setColumnStretch(1, 1);
  sideLayout->addWidget(totals);

  auto* entry = new QGroupBox(this);
  entry->setStyleSheet(QStringLiteral("QGroupBox { background: #f3f7ee; border: 1px solid #b8c9a4; "
                                      "border-radius: 3px; }"));
  auto* eg = new QGridLayout(entry);
  Edit5 = new QLineEdit(this);
  Edit5->setObjectName(QStringLiteral("Edit5"));
  QFont entryFont = Edit5->font();
  entryFont.setPointSizeF(entryFont.pointSizeF() * 1.3);
  entryFont.setBold(true);
  Edit5->setFont(entryFont);
  Edit5->setAlignment(Qt::AlignRight);
  Edit5->setMaximumWidth(100);
  Edit5->installEventFilter(this);
  auto* edit5Label = caption(this, QStringLiteral("Kiadható: "));
  edit5Label->setBuddy(Edit5);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  BitBtn2->setFont(entryFont);
  eg->addWidget(edit5Label, 0, 0, Qt::AlignRight);
  eg->addWidget(Edit5, 0, 1);
  eg->addWidget(BitBtn2, 0, 2, Qt::AlignRight);
  eg->setColumnStretch(2, 1);
  sideLayout->addWidget(entry);

  auto* reload = new QHBoxLayout;
  reload->addWidget(caption(this, QStringLiteral("Frissítésig: "), false));
  Label8 = new QLabel(this);
  Label8->setObjectName(QStringLiteral("Label8"));
  Label8->setMinimumWidth(80);
  reload->addWidget(Label8);
  reload->addStretch(1);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Frissít..."), QStyle::SP_BrowserReload);
  reload->addWidget(Button1);
  sideLayout->addLayout(reload);

  auto* issuedBox = new QGroupBox(QStringLiteral("Már kiadott vágási adatok:"), this);
  auto* ib = new QVBoxLayout(issuedBox);
  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  ib->addWidget(DBGrid2);
  sideLayout->addWidget(issuedBox, 1);

  // Bottom: the write-out list shared by every workstation, its day, total and commands.
  DBGrid3 = makeGrid(this, QStringLiteral("DBGrid3"));
  root->addWidget(DBGrid3, 2);

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setMinimumWidth(130);
  bottom->addWidget(DateTimePicker1);
  bottom->addSpacing(20);
  Edit8 = new QLineEdit(this);
  Edit8->setObjectName(QStringLiteral("Edit8"));
  Edit8->setReadOnly(true);
  Edit8->setFocusPolicy(Qt::ClickFocus);
  Edit8->setAlignment(Qt::AlignRight);
  Edit8->setMaximumWidth(90);
  Edit8->setFont(entryFont);
  makeRed(Edit8, true);
  bottom->addWidget(Edit8);
  bottom->addWidget(caption(this, QStringLiteral("db összesen.")));
  bottom->addStretch(1);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Törlés"), QStyle::SP_TrashIcon);
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn3);
  root->addLayout(bottom);

  // selectCurrent fills these holders, and writeLine takes its line from them rather than from the
  // dataset. A timed reload between the two therefore does not change what is written.
  Edit1 = makeHolder(this, QStringLiteral("Edit1"));
  Edit2 = makeHolder(this, QStringLiteral("Edit2"));
  Edit4 = makeHolder(this, QStringLiteral("Edit4"));
  Edit6 = makeHolder(this, QStringLiteral("Edit6"));
  Edit7 = makeHolder(this, QStringLiteral("Edit7"));
  Edit9 = makeHolder(this, QStringLiteral("Edit9"));
  Edit10 = makeHolder(this, QStringLiteral("Edit10"));
  Edit11 = makeHolder(this, QStringLiteral("Edit11"));
  Edit12 = makeHolder(this, QStringLiteral("Edit12"));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  connect(DBGrid1, &QTableView::clicked, this, [this] { vp::guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  connect(Timer1, &QTimer::timeout, this, [this] { vp::guarded(this, [this] { Timer1Timer(); }); });

  finishDialog(this, QStringLiteral("Napi vágás kiírás"), QSize(1280, 800));
}

void Form24::FormCreate() {
  // The numbering begins at 1 for this window; g_total is left alone.
  nextNo_ = 1;
  range_.clear();
  DateTimePicker1->setDate(QDate::currentDate());
  Edit5->clear();
  // Entry stays locked until selectCurrent finds a delivery with head left to write out.
  Edit5->setEnabled(false);
  BitBtn2->setEnabled(false);
  Label1->setVisible(false);
  Label4->setVisible(false);
  vp::DataSourceN(9)->setDataSet(vp::ZQuery(9));
  vp::DataSourceN(10)->setDataSet(vp::ZQuery(10));
  vp::DataSourceN(16)->setDataSet(vp::ZQuery(16));
  vp::bindGrid(DBGrid1, vp::DataSourceN(9));
  vp::bindGrid(DBGrid2, vp::DataSourceN(10));
  vp::bindGrid(DBGrid3, vp::DataSourceN(16));
  DBGrid3->verticalHeader()->setDefaultSectionSize(26);
  loadOpenDeliveries();
  vp::sizeColumns(DBGrid1);
  loadList();
  vp::sizeColumns(DBGrid3);
  Timer1->setInterval(1000);
  Timer1->start();
  Label8->clear();
  // Setting this after start() is early enough, because a timeout is delivered by the event loop
  // and not in the middle of this method.
  countdown_ = 120;
}

void Form24::loadOpenDeliveries() {
  vp::Dataset* q = vp::ZQuery(9);
  q->setSql(kOpenDeliveries);
  q->setParam(QStringLiteral("plevagott"), QStringLiteral("N"));
  q->open();
}

// Sets the statement each time, because BitBtn3Click uses the same query for its DELETE.
void Form24::loadList() {
  vp::Dataset* q = vp::ZQuery(16);
  q->setSql(kList);
  q->open();
}

// Copies the current delivery into the holders, lists what was already issued for it and offers
// the remainder for entry. With no open deliveries it returns at once and leaves the fields as
// they were.
void Form24::selectCurrent(bool moveFocus) {
  vp::Dataset* q = vp::ZQuery(9);
  if (q->isEmpty()) return;
  // Enabled before the remainder is known, because a disabled field could not take the focus
  // further down; the last branch disables it again when nothing is left.
  Edit5->setEnabled(true);
  Edit1->setText(q->fieldText(QStringLiteral("sorsz_intra")));
  Edit2->setText(q->fieldText(QStringLiteral("datum")));
  Edit4->setText(q->fieldText(QStringLiteral("db")));
  Edit6->setText(q->fieldText(QStringLiteral("tenyeszet")));
  Edit7->setText(q->fieldText(QStringLiteral("cim")));
  Edit9->setText(q->fieldText(QStringLiteral("bervagas")));
  Edit10->setText(q->fieldText(QStringLiteral("kod")));
  Edit11->setText(q->fieldText(QStringLiteral("okod")));
  Edit12->setText(q->fieldText(QStringLiteral("asp")));
  // The country comes from megye, not from the okod field copied to Edit11.
  countryCode_ = countryFromCounty(q->fieldText(QStringLiteral("megye")));

  vp::Dataset* issues = vp::ZQuery(10);
  issues->setSql(kIssues);
  issues->setParam(QStringLiteral("psorszi"), Edit1->text());
  vp::openAndSize(issues, DBGrid2);

  Label4->setText(Edit4->text());
  Label4->setVisible(true);
  QString issued = issuedText(vp::ZQuery(11)->connection(), Edit1->text());
  // An empty result means nothing has been issued; the label needs a number because it is read
  // back as one just below and in writeLine.
  if (issued.isEmpty()) issued = QStringLiteral("0");
  Label1->setText(issued);
  Label1->setVisible(true);

  const int r = fieldNumber(QStringLiteral("Beérkezett összesen:"), Label4->text());
  const int i = fieldNumber(QStringLiteral("Levágott összesen:"), Label1->text());
  // With 120 received and 45 issued the field offers 75. With 120 issued it shows 0 and entry is
  // locked.
  Edit5->setText(QString::number(r - i));
  if (r - i > 0) {
    BitBtn2->setEnabled(true);
    // From the keyboard the grid keeps the focus, so the next key still moves through the list and the
    // holders always belong to the highlighted delivery.
    if (moveFocus) {
      Edit5->setFocus();
      Edit5->selectAll();
    }
  } else {
    Edit5->setEnabled(false);
    BitBtn2->setEnabled(false);
  }
}

void Form24::DBGrid1CellClick() { selectCurrent(true); }
void Form24::DBGrid1KeyDown() { selectCurrent(false); }
void Form24::DBGrid1KeyUp() { selectCurrent(false); }
void Form24::Edit5KeyDown() { writeLine(); }
void Form24::BitBtn2Click() { writeLine(); }

// Follows the keyboard in the delivery grid and turns Enter in the count field into a write-out.
// Except for that Enter, events go on to their normal handling.
bool Form24::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1) {
    // The filter sees a press before the grid does, so this loads the row being left; the release
    // loads the row arrived at. While a key is held down, repeated releases are skipped and the
    // final one brings the holders up to date.
    if (event->type() == QEvent::KeyPress) vp::guarded(this, [this] { DBGrid1KeyDown(); });
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
      vp::guarded(this, [this] { DBGrid1KeyUp(); });
  } else if (watched == Edit5 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      vp::guarded(this, [this] { Edit5KeyDown(); });
      // Swallowing the key keeps Enter from also pressing a default button of the dialog.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Checks the count, inserts the line, and only then moves the numbering and the total on, so an
// insert that throws leaves both unchanged.
void Form24::writeLine() {
  const int issued = fieldNumber(QStringLiteral("Levágott összesen:"), Label1->text());
  const int n = fieldNumber(QStringLiteral("Kiadható:"), Edit5->text());
  const int received = fieldNumber(QStringLiteral("Beérkezett összesen:"), Label4->text());
  // Writing out exactly what is left is allowed. With 60 received, 40 issued and 30 entered, 70 is
  // too many: nothing is written and the field is set to the remaining 20.
  if (received < issued + n) {
    vp::msg::warning(QStringLiteral("A kiírás több, mint amennyi beérkezett: %1 + %2 = %3 Beérkezett: %4")
                         .arg(issued)
                         .arg(n)
                         .arg(issued + n)
                         .arg(received),
                     this);
    Edit5->setText(QString::number(received - issued));
    Edit5->setFocus();
    return;
  }
  const int first = nextNo_;
  // The range includes both ends: starting at 1, 30 head give \"1 - 30\", and the next 20 give
  // \"31 - 50\".
  const QString range = QStringLiteral("%1 - %2").arg(first).arg(first + n - 1);
  BitBtn1->setEnabled(true);
  WriteOutLine line;
  line.tenyeszto = Edit6->text();
  line.cim = Edit7->text();
  line.kdb = trimControls(Edit5->text());
  line.bervagas = trimControls(Edit9->text());
  line.sorszIntra = trimControls(Edit1->text());
  line.kod = trimControls(Edit10->text());
  line.sorszam = range;
  // The country derived in selectCurrent is written, so list and report carry the same code for
  // this delivery.
  line.okod = countryCode_;
  line.asp = trimControls(Edit12->text());
  // A separate query does the insert, so ZQuery(16) keeps its SELECT and can simply be refreshed
  // afterwards.
  writeOutLine(vp::ZQuery(15), line);
  range_ = range;
  // Adds to what earlier windows of this run wrote: a total of 50 and 30 new head show 80, even if
  // this window's numbering began at 1.
  g_total += n;
  Edit8->setText(QString::number(g_total));
  nextNo_ = first + n;
  Edit1->clear();
  vp::ZQuery(16)->refresh();
  vp::sizeColumns(DBGrid3);
}

// Only the exact text 0, which BitBtn3Click puts there, selects ukobzas.lrf; any other content
// selects kobzas.lrf.
QString Form24::templateName() const {
  return Edit8->text() == u"0" ? QStringLiteral("ukobzas.lrf") : QStringLiteral("kobzas.lrf");
}

// Answers the report's variables from the screen: the chosen day, the total as displayed and the
// country of the delivery selected last. An unknown name gives an empty text, as the report engine
// expects.
QString Form24::frReport1GetValue(const QString& name) const {
  if (name == u"bdatum") return vp::shortDate(DateTimePicker1->date());
  if (name == u"osszesen") return Edit8->text();
  if (name == u"okod") return countryCode_;
  return {};
}

void Form24::BitBtn1Click() {
  vp::Dataset* list = vp::ZQuery(16);
  // The query may still hold the DELETE if clearing the list failed, so the SELECT is put back
  // before opening.
  if (list->sql() != kList) list->setSql(kList);
  list->open();
#ifdef VP_SLAUGHTER_PRINTING
  vp::print::runReport(templateName(), list, [this](const QString& name) { return frReport1GetValue(name); },
                       vp::print::Output::PreviewMaximized, this);
#else
  throw Error(QStringLiteral("A nyomtatás ebben a változatban nem érhető el."), QStringLiteral("no vp_printing"));
#endif
}

// Empties the shared list and starts numbering and total afresh. The DELETE runs on the list's own
// query, so loadList has to follow to restore the SELECT and show the empty list.
void Form24::BitBtn3Click() {
  nextNo_ = 1;
  range_.clear();
  vp::ZQuery(16)->setSql(kClear);
  vp::ZQuery(16)->execSql();
  Edit8->setText(QStringLiteral("0"));
  g_total = 0;
  loadList();
}

// Puts label, counter and timer back to the start of a full countdown, after a timed reload as
// well as a manual one.
void Form24::restartTimer() {
  Label8->setText(QStringLiteral("120"));
  Timer1->setInterval(1000);
  countdown_ = 120;
  Timer1->start();
}

// Shows the counter first and lowers it afterwards, so the ticks show 120 down to 0 and the reload
// comes on the 121st, when the counter drops to -1.
void Form24::Timer1Timer() {
  Label8->setText(QString::asprintf("%d mp", countdown_));
  --countdown_;
  if (countdown_ < 0) {
    // Stopped for the length of the reload, including the time an error message is open, so no
    // tick starts a second one.
    Timer1->stop();
    Label8->setText(QStringLiteral("Frissítés"));
    // Painted at once, because setText alone would wait for the event loop, which gets no turn
    // until the reload is over.
    Label8->repaint();
    // The countdown starts again whatever the reload meets; a failure is shown once while it lasts
    // (the database may be away for a while, the screen stays open).
    struct Restart {
      Form24* f;
      ~Restart() { f->restartTimer(); }
    } restart{this};
    try {
      loadOpenDeliveries();
      // A success clears the flag, so the next failure after it is reported again.
      reloadFailing_ = false;
    } catch (const Error& e) {
      const bool first = !reloadFailing_;
      reloadFailing_ = true;
      if (first)
        vp::showError(QStringLiteral("A nyitott szállítmányok frissítése nem sikerült: ") + e.summary() +
                          QStringLiteral(" A program a következő időszakban újra próbálkozik."),
                      e.detail(), this);
    }
  }
}

// The load comes first: if it throws, the countdown under way just continues. Unlike in the timed
// reload, each failure here reaches the user through vp::guarded.
void Form24::Button1Click() {
  loadOpenDeliveries();
  Timer1->stop();
  restartTimer();
}

// Stops the timer along with closing the queries, so no later tick opens ZQuery(9) again. The flag
// set at the end keeps done and the destructor from repeating this.
void Form24::FormClose() {
  vp::ZQuery(9)->close();
  vp::ZQuery(10)->close();
  vp::ZQuery(11)->close();
  vp::ZQuery(15)->close();
  Edit5->clear();
  Timer1->stop();
  closed_ = true;
}

// Accepting and rejecting a dialog both end here, so the cleanup runs whichever way it is closed.
// It goes first, and an error in it is shown without keeping the dialog open.
void Form24::done(int r) {
  if (!closed_) vp::guarded(this, [this] { FormClose(); });
  QDialog::done(r);
}

}  // namespace vp::slaughter
