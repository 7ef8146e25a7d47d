/*
 * Books head from an open delivery to a slaughter day and numbers the carcasses as it goes.
 * Opening the form lists the unfinished deliveries through the shared ZQuery(7); choosing a row
 * copies it into the fields and into okod_, asp_, deliveryId_ and shownIssued_. The booking reads
 * those copies and not the grid, so a selection has to come first. Once the booking has succeeded,
 * the carcass numbers and the head counter move on, the fields are emptied and the form waits for
 * another selection. Numbers and counter belong to one opening and start over with the next.
 */
#include "slaughter/slaughter_registration.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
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
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "app/widgets.h"
#include "slaughter/slaughter_booking.h"

namespace vp::slaughter {

namespace {
// Columns are later read by name in selectCurrent, so a name dropped here leaves a field without
// its source. okod, asp and ID have no edit field of their own; they are kept in members until the
// booking.
const QString kOpenDeliveries = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas,okod,asp,ID from beszallitasok "
    "WHERE levagott= :plevagott ORDER BY datum DESC, ora DESC");
const QString kIssues = QStringLiteral("Select datum,db,szallas from vagas Where sorsz_intra= :psorszi");
}  // namespace

// ZQuery1 and DataSource1 must exist before buildUi, which binds DBGrid2 to them, and FormCreate
// comes last because it fills the widgets buildUi made.
Form16::Form16(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form16"));
  ZQuery1 = new vp::Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  DataSource1 = new vp::DataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DataSource1->setDataSet(ZQuery1);
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

Form16::~Form16() {
  // Covers a form destroyed without passing through done(); closed_ keeps the closing steps from
  // running a second time.
  if (!closed_) FormClose();
}

void Form16::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel4 = makeBanner(this, QStringLiteral("Panel4"), QStringLiteral(" -= Vágás rögzítése =- "));
  root->addWidget(Panel4);

  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  root->addLayout(body, 1);

  // Left: the open deliveries, in an enlarged font.
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  QFont big = DBGrid1->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  DBGrid1->setFont(big);
  big.setBold(true);
  DBGrid1->horizontalHeader()->setFont(big);
  // Keys meant for the grid pass through eventFilter before the grid handles them; mouse
  // selections arrive separately, by the clicked signal connected at the end.
  DBGrid1->installEventFilter(this);
  body->addWidget(DBGrid1, 1);

  // Right: the selected delivery, the issue to book, the counter and the issues booked so far.
  auto* side = new QWidget(this);
  side->setFixedWidth(410);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->setSpacing(8);
  body->addWidget(side);

  auto* dayRow = new QHBoxLayout;
  auto* dayLabel = new QLabel(QStringLiteral("Vágás ideje:"), this);
  QFont bold = dayLabel->font();
  bold.setBold(true);
  dayLabel->setFont(bold);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setMinimumWidth(140);
  dayLabel->setBuddy(DateTimePicker1);
  dayRow->addWidget(dayLabel);
  dayRow->addWidget(DateTimePicker1);
  dayRow->addStretch(1);
  sideLayout->addLayout(dayRow);

  Label4 = new QLabel(QStringLiteral("nev"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  QFont nameFont = Label4->font();
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
  nameFont.setBold(true);
  nameFont.setUnderline(true);
  Label4->setFont(nameFont);
  Label4->setWordWrap(true);
  Label4->setMinimumHeight(QFontMetrics(nameFont).height() + 4);
  Label4->setStyleSheet(QStringLiteral("color: #1d3557;"));
  sideLayout->addWidget(Label4);

  auto* delivery = new QGroupBox(this);
  auto* form = new QGridLayout(delivery);
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(5);
  const LabeledEdit kod = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Kód: "), true);
  const LabeledEdit ser =
      makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Sorszám / Intra:"), true);
  const LabeledEdit dat = makeLabeledEdit(this, QStringLiteral("LabeledEdit5"), QStringLiteral("Dátum: "), true);
  const LabeledEdit cim = makeLabeledEdit(this, QStringLiteral("LabeledEdit6"), QStringLiteral("Cím:"), true);
  const LabeledEdit sza = makeLabeledEdit(this, QStringLiteral("LabeledEdit7"), QStringLiteral("Szállás:"), true);
  const LabeledEdit ber = makeLabeledEdit(this, QStringLiteral("LabeledEdit9"), QStringLiteral("Bérvágás:"), true);
  const LabeledEdit rec = makeLabeledEdit(this, QStringLiteral("Edit1"), QStringLiteral("Összes beérkezés: "), true);
  const LabeledEdit iss = makeLabeledEdit(this, QStringLiteral("Edit2"), QStringLiteral("Eddig kiadott: "), true);
  LabeledEdit1 = kod.edit;
  LabeledEdit2 = ser.edit;
  LabeledEdit5 = dat.edit;
  LabeledEdit6 = cim.edit;
  LabeledEdit7 = sza.edit;
  LabeledEdit9 = ber.edit;
  Edit1 = rec.edit;
  Edit2 = iss.edit;
  int row = 0;
  for (const LabeledEdit& le : {kod, ser, dat, cim, sza, ber, rec, iss}) addRow(form, row++, le);
  for (QLineEdit* e : {Edit1, Edit2}) {
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
  }
  form->setColumnStretch(1, 1);
  sideLayout->addWidget(delivery);

  auto* issue = new QGroupBox(this);
  issue->setStyleSheet(QStringLiteral("QGroupBox { background: #f3f7ee; border: 1px solid #b8c9a4; "
                                      "border-radius: 3px; }"));
  auto* issueForm = new QGridLayout(issue);
  issueForm->setHorizontalSpacing(8);
  const LabeledEdit cnt = makeLabeledEdit(this, QStringLiteral("LabeledEdit4"), QStringLiteral("Kiadható:"), false);
  const LabeledEdit stall =
      makeLabeledEdit(this, QStringLiteral("LabeledEdit8"), QStringLiteral("Szállás száma:"), false);
  LabeledEdit4 = cnt.edit;
  LabeledEdit8 = stall.edit;
  QFont entry = LabeledEdit4->font();
  entry.setPointSizeF(entry.pointSizeF() * 1.3);
  entry.setBold(true);
  for (QLineEdit* e : {LabeledEdit4, LabeledEdit8}) {
    e->setFont(entry);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
  }
  cnt.label->setFont(bold);
  stall.label->setFont(bold);
  addRow(issueForm, 0, cnt);
  addRow(issueForm, 1, stall);
  BitBtn1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogSaveButton, this), QStringLiteral("Rögzít"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setMinimumSize(130, 52);
  BitBtn1->setFont(entry);
  // In a QDialog, Enter in a line edit presses the default or an autoDefault button. With both
  // switched off, Enter after typing a count cannot book by accident.
  BitBtn1->setDefault(false);
  BitBtn1->setAutoDefault(false);
  issueForm->addWidget(BitBtn1, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  issueForm->setColumnStretch(2, 1);
  sideLayout->addWidget(issue);

  auto* counterBox = new QGroupBox(QStringLiteral(" Napi darabszám "), this);
  auto* counterLayout = new QHBoxLayout(counterBox);
  Label3 = new QLabel(QStringLiteral("0"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setAlignment(Qt::AlignCenter);
  QFont counterFont = Label3->font();
  counterFont.setPointSizeF(counterFont.pointSizeF() * 2.2);
  counterFont.setBold(true);
  Label3->setFont(counterFont);
  Label3->setStyleSheet(QStringLiteral("color: #1d3557;"));
  counterLayout->addWidget(Label3);
  sideLayout->addWidget(counterBox);

  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  vp::bindGrid(DBGrid2, DataSource1);
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  sideLayout->addWidget(DBGrid2, 1);

  connect(DBGrid1, &QTableView::clicked, this, [this] { vp::guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(LabeledEdit4, &QLineEdit::returnPressed, this, [] {});  // Enter does not close the dialog

  finishDialog(this, QStringLiteral("Vágás rögzítése"), QSize(1280, 760));
}

void Form16::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  nextNo_ = 1;
  lastNo_ = 0;
  range_.clear();
  // Nothing can be typed or booked until selectCurrent finds a delivery with head left to issue
  // and enables these three.
  BitBtn1->setEnabled(false);
  LabeledEdit4->setEnabled(false);
  LabeledEdit8->setEnabled(false);
  clearFields();
  Label4->setText(QStringLiteral("nev"));
  Label4->setVisible(false);
  Label3->setText(QStringLiteral("0"));
  counter_ = 0;
  // The grid is bound before the list is loaded, because loadOpenDeliveries hides a column of
  // DBGrid1 as soon as the query is open.
  vp::DataSourceN(7)->setDataSet(vp::ZQuery(7));
  vp::bindGrid(DBGrid1, vp::DataSourceN(7));
  loadOpenDeliveries();
  vp::sizeColumns(DBGrid1);
}

// Runs at the opening and again after a booking that closed a delivery, so that the finished one
// drops out of the list. The query has to be open before the position of ID is looked up.
void Form16::loadOpenDeliveries() {
  vp::Dataset* q = vp::ZQuery(7);
  q->setSql(kOpenDeliveries);
  q->setParam(QStringLiteral("plevagott"), QStringLiteral("N"));
  q->open();
  // The delivery's key travels with the row (the booking finds the selected delivery by it), unseen.
  const int id = q->fieldIndex(QStringLiteral("ID"));
  if (id >= 0) DBGrid1->setColumnHidden(id, true);
}

// Empties only the edits. okod_, asp_, deliveryId_ and shownIssued_ keep the last selection's
// values; the empty LabeledEdit2 is what tells BitBtn1Click that nothing is selected.
void Form16::clearFields() {
  for (QLineEdit* e :
       {LabeledEdit4, Edit2, Edit1, LabeledEdit1, LabeledEdit2, LabeledEdit5, LabeledEdit6, LabeledEdit7,
        LabeledEdit8, LabeledEdit9})
    e->clear();
}

void Form16::selectCurrent(bool byMouse) {
  vp::Dataset* q = vp::ZQuery(7);
  // With no open deliveries there is no current row to read, and the fields stay as they are.
  if (q->isEmpty()) return;
  // A stall number already typed survives moving through the list by keyboard; a click starts
  // afresh.
  if (byMouse) LabeledEdit8->clear();
  LabeledEdit4->clear();

  LabeledEdit5->setText(q->fieldText(QStringLiteral("datum")));
  LabeledEdit1->setText(q->fieldText(QStringLiteral("kod")));
  LabeledEdit2->setText(q->fieldText(QStringLiteral("sorsz_intra")));
  Label4->setText(q->fieldText(QStringLiteral("tenyeszet")));
  if (byMouse) Label4->setVisible(true);
  LabeledEdit6->setText(q->fieldText(QStringLiteral("cim")));
  LabeledEdit7->setText(q->fieldText(QStringLiteral("szallas")));
  LabeledEdit9->setText(q->fieldText(QStringLiteral("bervagas")));
  Edit1->setText(q->fieldText(QStringLiteral("db")));
  okod_ = q->fieldText(QStringLiteral("okod"));
  asp_ = q->fieldText(QStringLiteral("asp"));
  // The key is kept as a number; toLongLong gives 0 if the text is not one.
  deliveryId_ = q->fieldText(QStringLiteral("ID")).toLongLong();

  // Looked up by the serial just copied into LabeledEdit2, so that field must be filled before
  // this line. ZQuery(11) lends only its connection.
  QString issued = issuedText(vp::ZQuery(11)->connection(), LabeledEdit2->text());
  // An empty result counts as nothing issued yet, so the comparison below gets a number to work
  // with.
  if (issued.isEmpty()) issued = QStringLiteral("0");
  Edit2->setText(issued);
  // Handed to bookIssue with the booking, as the total the user had in view when choosing the
  // delivery.
  shownIssued_ = issued.toInt();

  const int i = fieldNumber(QStringLiteral("Eddig kiadott:"), Edit2->text());
  const int r = fieldNumber(QStringLiteral("Összes beérkezés:"), Edit1->text());
  // Everything received has been issued, so there is nothing left to book from this delivery.
  if (i == r) {
    BitBtn1->setEnabled(false);
    LabeledEdit4->setEnabled(false);
    LabeledEdit8->setEnabled(false);
  } else if (i < r) {
    BitBtn1->setEnabled(true);
    LabeledEdit4->setEnabled(true);
    LabeledEdit8->setEnabled(true);
    // Offers the whole remainder: with 40 received and 25 issued the field shows 15, which the
    // user may lower for a partial issue.
    LabeledEdit4->setText(QString::number(r - i));
    if (byMouse) {
      const QString stalls = LabeledEdit7->text();
      // Prefilled only when a single character is left after trimControls: "7" is taken over,
      // while "7,8" leaves the choice of stall to the user.
      if (trimControls(stalls).size() == 1) LabeledEdit8->setText(stalls);
      // Only a mouse selection hands the focus on: from the keyboard the grid keeps it, so the next key
      // still moves through the list and the fields always show the highlighted delivery.
      LabeledEdit4->setFocus();
      LabeledEdit4->selectAll();
    }
  }

  // The issues already booked are queried only on a click; moving by keyboard leaves DBGrid2
  // showing the delivery clicked last.
  if (byMouse) {
    ZQuery1->setSql(kIssues);
    ZQuery1->setParam(QStringLiteral("psorszi"), LabeledEdit2->text());
    vp::openAndSize(ZQuery1, DBGrid2);
  }
}

void Form16::DBGrid1CellClick() { selectCurrent(true); }
void Form16::DBGrid1KeyDown() { selectCurrent(false); }
void Form16::DBGrid1KeyUp() { selectCurrent(false); }

bool Form16::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1) {
    // The press is seen before the grid acts on it, so this reads the row being left. While a key
    // is held down, each repeat reads the row the previous one reached, and the final release
    // brings the fields up to date.
    if (event->type() == QEvent::KeyPress) vp::guarded(this, [this] { DBGrid1KeyDown(); });
    // The release comes after the grid has moved to its new row.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
      vp::guarded(this, [this] { DBGrid1KeyUp(); });
  }
  // The event is passed on, not swallowed, so the grid still moves its highlight.
  return QDialog::eventFilter(watched, event);
}

void Form16::BitBtn1Click() {
  const QString day = vp::sqlDate(DateTimePicker1->date());
  const int n = fieldNumber(QStringLiteral("Kiadható:"), LabeledEdit4->text());
  // A booking empties the fields but leaves the button enabled, so a count typed in without a new
  // selection can get this far. Throwing here leaves the numbering untouched.
  if (LabeledEdit2->text().isEmpty()) {
    throw InputError(QStringLiteral("Nincs kiválasztott szállítmány: előbb válasszon a listából."),
                     QStringLiteral("no delivery selected"));
  }
  const int first = nextNo_;
  // The range includes both ends: with nextNo_ at 13 and 5 head it runs from 13 to 17, stored as
  // "13 - 17", and the next booking starts at 18.
  const int last = first + n - 1;
  const QString range = QStringLiteral("%1 - %2").arg(first).arg(last);

  Issue issue;
  issue.datum = day;
  issue.kod = LabeledEdit1->text();
  issue.sorszIntra = LabeledEdit2->text();
  issue.tenyeszet = Label4->text();
  issue.cim = LabeledEdit6->text();
  issue.db = n;
  issue.bdatum = LabeledEdit5->text();
  issue.szallas = LabeledEdit8->text();
  issue.sorszam = range;
  issue.bervagas = LabeledEdit9->text();
  issue.okod = okod_;
  issue.asp = asp_;
  issue.deliveryId = deliveryId_;
  issue.shownIssued = shownIssued_;
  // The vagas row and the closing of the delivery are written together or not at all.
  const BookingResult result = bookIssue(vp::ZQuery(8)->connection(), issue);

  // Numbers and counter change only after bookIssue has returned. If it throws, the fields and
  // nextNo_ stay as they were and the same range can be tried again.
  lastNo_ = last;
  range_ = range;
  counter_ += n;
  Label3->setText(QString::number(counter_));
  // A partly issued delivery stays in the list, so no reload is needed for it.
  if (result.closed) loadOpenDeliveries();
  nextNo_ = lastNo_ + 1;

  clearFields();
  Label4->setVisible(false);
  Label4->setText(QStringLiteral("nev"));
  vp::sizeColumns(DBGrid1);
  // The fields are empty now: so is the highlight, and the next click on any row (the same one
  // included) is a new selection that fills them again.
  DBGrid1->selectionModel()->clear();
}

// Closes the shared queries and resets the numbering; closed_ is set last, so done() and the
// destructor can both call for closing and it still happens once.
void Form16::FormClose() {
  vp::ZQuery(7)->close();
  vp::ZQuery(8)->close();
  nextNo_ = 1;
  range_.clear();
  counter_ = 0;
  Label3->setText(QStringLiteral("0"));
  closed_ = true;
}

void Form16::done(int r) {
  // Closing comes before QDialog::done, which hides the window and reports the result.
  if (!closed_) vp::guarded(this, [this] { FormClose(); });
  QDialog::done(r);
}

}  // namespace vp::slaughter
