// Form50: the fault reporter.
#include "maintenance/fault_reporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHideEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "maintenance/catalogue.h"
#include "maintenance/floor_plan.h"
#include "maintenance/ticket_window.h"
#include "printing/report.h"

namespace vp::maintenance {

namespace {
// The ticket is written open: insertTicket gives the closing date, closed mark, elapsed time and
// action no text.
const QString kInsert = QStringLiteral(
    "INSERT INTO karbantartas (kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet) "
    "VALUES (:pkod,:pmegnev,:phiba,:pbdatum,:pldatum,:plezarva,:peltelt,:pmuvelet)");
// The code is bound without wildcards, so LIKE compares it as a whole. A code containing % or _
// would match others too; the catalogue has none. The highest ID comes first.
const QString kHistory = QStringLiteral(
    "Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas WHERE kod like :pkod  "
    "ORDER BY ID DESC");

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}
}  // namespace

// The first entry is the preset, because FormActivate selects index 0. The box is editable, so
// these are suggestions and other text is accepted.
QStringList Form50::faultTexts() {
  return {QStringLiteral("Nem melegít"),
          QStringLiteral("Hiányzó rész"),
          QStringLiteral("Nem működő villásdugó"),
          QStringLiteral("Lefolyó törött"),
          QStringLiteral("Lefolyórács hiányzik"),
          QStringLiteral("Lefolyócső lyukas"),
          QStringLiteral("Lefolyócső nincs a helyén"),
          QStringLiteral("Szennyezett eszközfertőtlenítő belső"),
          QStringLiteral("Rozsdás"),
          QStringLiteral("Törött kijelző"),
          QStringLiteral("Törött csapágy"),
          QStringLiteral("Törött lapát"),
          QStringLiteral("Szakadt függöny"),
          QStringLiteral("Konnektor zárlatos"),
          QStringLiteral("Konnektor törött"),
          QStringLiteral("Kapcsoló törött"),
          QStringLiteral("Kapcsoló nem működik"),
          QStringLiteral("Világítás nem megfelelő"),
          QStringLiteral("Törött lámpa búra"),
          QStringLiteral("Vibráló neoncső"),
          QStringLiteral("Törött villásdugó"),
          QStringLiteral("Törött villanykapcsoló"),
          QStringLiteral("Rozsdás plafon vagy oldalfal")};
}

// The chosen place is joined to "Egyéb->" without a separator, so the entries need no leading
// blank.
QStringList Form50::placeTexts() {
  return {QStringLiteral("Mázsa"),     QStringLiteral("Öltözők"),
          QStringLiteral("Konyha"),    QStringLiteral("Folyosó"),
          QStringLiteral("Raktárak"),  QStringLiteral("Élőállat lehajtó"),
          QStringLiteral("Kutricák"),  QStringLiteral("Szennyvíz aknák"),
          QStringLiteral("Esővíz csatorna"), QStringLiteral("Napelem"),
          QStringLiteral("Inverter"),  QStringLiteral("Napkollektor"),
          QStringLiteral("Szivattyú"), QStringLiteral("Kazán"),
          QStringLiteral("Kompresszor"), QStringLiteral("Elektromos elosztószekrény"),
          QStringLiteral("Vízlágyító berendezés")};
}

// Created on first use, which must come after the QApplication, and kept for the whole run. What
// the widgets hold therefore survives closing, unless openFor, FormActivate or FormClose resets
// it.
Form50& Form50::instance() {
  static Form50* form = new Form50;
  return *form;
}

Form50::Form50(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form50"));
  setWindowTitle(QStringLiteral("Hibabejelentő"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setModal(false);
  ZQuery1 = new Dataset(this);
  // Tickets are inserted through ZQuery1, so that ZQuery2, which feeds the grid and the report,
  // keeps its result meanwhile.
  ZQuery2 = new Dataset(this);
  DataSource2 = new DataSource(this);
  DataSource2->setDataSet(ZQuery2);

  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(10);

  auto* form = new QGroupBox(QStringLiteral("Új hibajegy"), this);
  form->setFixedWidth(360);
  auto* g = new QGridLayout(form);
  g->setVerticalSpacing(4);
  LabeledEdit1 = new QLineEdit(form);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  LabeledEdit1->setReadOnly(true);
  QFont bold = LabeledEdit1->font();
  bold.setBold(true);
  LabeledEdit1->setFont(bold);
  LabeledEdit1->setStyleSheet(QStringLiteral("color: #b00000;"));
  LabeledEdit1->setMaximumWidth(90);
  LabeledEdit2 = new QLineEdit(form);
  LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
  LabeledEdit2->setReadOnly(true);
  LabeledEdit2->setFont(bold);
  ComboBox3 = new QComboBox(form);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  ComboBox3->setEditable(true);
  ComboBox3->addItems(placeTexts());
  // This preset is not one of the list's entries. It is set just once, so a later opening shows
  // the place chosen last.
  ComboBox3->setEditText(QStringLiteral("Hűtőautók"));
  ComboBox3->setVisible(false);
  ComboBox1 = new QComboBox(form);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->addItems(faultTexts());
  Edit1 = new QLineEdit(form);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setMaximumWidth(130);
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), form);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  // Never shown, but it holds the date as a date: insertTicket stores it from here, while Edit1
  // carries the same day as text for the user and the mail. FormActivate sets both.
  DateTimePicker1->hide();
  CheckBox1 = new QCheckBox(QStringLiteral("Email küldés"), form);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  ComboBox2 = new QComboBox(form);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setEditable(true);
  ComboBox2->setEnabled(false);
  Button1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogSaveButton, this), QStringLiteral("Rögzít"), form);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Otherwise Enter in one of the dialog's fields could press the button and record a ticket.
  Button1->setAutoDefault(false);
  Button1->setMinimumHeight(34);
  QFont big = Button1->font();
  big.setBold(true);
  Button1->setFont(big);

  // Counts the grid rows, so a row can be inserted without renumbering those below. The spacer and
  // the stretch use up a row each.
  int r = 0;
  g->addWidget(caption(QStringLiteral("Eszközkód:"), LabeledEdit1, form), r++, 0);
  g->addWidget(LabeledEdit1, r++, 0);
  g->addWidget(caption(QStringLiteral("Eszköz megnevezése:"), LabeledEdit2, form), r++, 0);
  g->addWidget(LabeledEdit2, r++, 0);
  g->addWidget(ComboBox3, r++, 0);
  g->addWidget(caption(QStringLiteral("Hiba leírása:"), ComboBox1, form), r++, 0);
  g->addWidget(ComboBox1, r++, 0);
  g->addWidget(caption(QStringLiteral("Bejelentés dátuma:"), Edit1, form), r++, 0);
  g->addWidget(Edit1, r++, 0);
  g->setRowMinimumHeight(r++, 8);
  g->addWidget(CheckBox1, r++, 0);
  g->addWidget(ComboBox2, r++, 0);
  g->setRowStretch(r++, 1);
  g->addWidget(Button1, r++, 0);
  root->addWidget(form);

  auto* hist = new QGroupBox(QStringLiteral("Eszköz előzmények"), this);
  auto* hv = new QVBoxLayout(hist);
  DBGrid1 = new QTableView(hist);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->verticalHeader()->hide();
  QFont italic = DBGrid1->font();
  italic.setItalic(true);
  DBGrid1->setFont(italic);
  bindGrid(DBGrid1, DataSource2);
  hv->addWidget(DBGrid1, 1);
  BitBtn1 = new QPushButton(vp::standardIcon(QStyle::SP_FileDialogDetailedView, this),
                            QStringLiteral("Lista nyomtatása"), hist);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setMinimumHeight(30);
  auto* hb = new QHBoxLayout;
  hb->addStretch(1);
  hb->addWidget(BitBtn1);
  hv->addLayout(hb);
  root->addWidget(hist, 1);

  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  // Touches widgets alone, so it runs without the guarded call that the handlers around it have.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
  connect(DBGrid1, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid1CellClick(); }); });

  resize(980, 470);
}

// The code and name are filled in first, because FormActivate reads them for the history and the
// place list. plan is kept as a plain pointer and may be null; a given one must stay alive while
// this form can use it.
void Form50::openFor(const QString& code, const QString& name, Form49* plan) {
  plan_ = plan;
  LabeledEdit1->setText(code);
  LabeledEdit2->setText(name);
  // The places list belongs to "Egyéb->" only: another element gets no place appended.
  ComboBox3->setVisible(name == otherPlacesName());
  // Centred only when it was hidden, so picking another element leaves an open window where the
  // user moved it.
  if (!isVisible()) {
    if (const QScreen* s = QGuiApplication::primaryScreen())
      move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  // Called directly because a window that is already active gets no new activation event, and the
  // history would still belong to the previous element.
  guarded(this, [this] { FormActivate(); });
  skipActivation_ = true;  // the activation that showing brings has just been done
  showOverModal(this, plan);
  // If showing brought no activation, the flag would swallow the next real one. The queued call
  // clears it once control is back in the event loop.
  QMetaObject::invokeMethod(this, [this] { skipActivation_ = false; }, Qt::QueuedConnection);
}

// Runs from openFor and whenever the window becomes active again. The date returns to today and
// the fault text to the first entry, so text typed there before is replaced.
void Form50::FormActivate() {
  if (LabeledEdit2->text() == otherPlacesName()) ComboBox3->setVisible(true);
  DateTimePicker1->setDate(QDate::currentDate());
  Edit1->setText(shortDate(DateTimePicker1->date()));
  ComboBox1->setCurrentIndex(0);
  ComboBox1->setEditText(ComboBox1->itemText(0));
  // Filled only while the list is empty, so a later activation does not add the address again.
  // With no recipient configured the box stays empty, and mail::send refuses the mail unless the
  // user types one.
  if (ComboBox2->count() == 0) {
    const QString recipient =
        Settings::current().site.value(QStringLiteral("mail_tickets"), QStringLiteral("recipient")).trimmed();
    if (!recipient.isEmpty()) ComboBox2->addItem(recipient);
  }
  reloadHistory();
}

// Looks up by code alone. Tickets reported under "Egyéb->" share the code "TC", so their history
// shows the different places together.
void Form50::reloadHistory() {
  ZQuery2->close();
  ZQuery2->setSql(kHistory);
  ZQuery2->setParam(QStringLiteral("pkod"), LabeledEdit1->text());
  openAndSize(ZQuery2, DBGrid1);
}

// For the other places the ticket carries the place too: "Egyéb->" with "Mázsa" becomes
// "Egyéb->Mázsa". Any other element keeps its plain name.
QString Form50::ticketName() const {
  const QString name = LabeledEdit2->text();
  if (name == otherPlacesName()) return name + ComboBox3->currentText();
  return name;
}

// Sets each placeholder of kInsert and writes the row, nothing more. The caller refreshes the
// history and the plan and, when a mail goes along, has to open the transaction first.
void Form50::insertTicket() {
  ZQuery1->close();
  ZQuery1->setSql(kInsert);
  ZQuery1->setParam(QStringLiteral("pkod"), LabeledEdit1->text());
  ZQuery1->setParam(QStringLiteral("pmegnev"), ticketName());
  ZQuery1->setParam(QStringLiteral("phiba"), ComboBox1->currentText());
  ZQuery1->setParam(QStringLiteral("pbdatum"), sqlDate(DateTimePicker1->date()));
  ZQuery1->setParam(QStringLiteral("pldatum"), QString());
  ZQuery1->setParam(QStringLiteral("plezarva"), QString());
  ZQuery1->setParam(QStringLiteral("peltelt"), QString());
  ZQuery1->setParam(QStringLiteral("pmuvelet"), QString());
  ZQuery1->execSql();
}

// Without the mail box ticked the ticket is simply stored and both views are refreshed. With it,
// the mail is prepared first, and insert and sending then share one transaction.
void Form50::Button1Click() {
  if (!CheckBox1->isChecked()) {
    insertTicket();
    reloadHistory();
    if (plan_) plan_->reloadTickets();
    return;
  }
  const QStringList lines = {QStringLiteral("Eszköz megnevezése: ") + LabeledEdit2->text(),
                             QStringLiteral(" "),
                             QStringLiteral("Bejelentés dátuma: ") + Edit1->text(),
                             QStringLiteral(" "),
                             QStringLiteral("Hiba leírása: ") + ComboBox1->currentText(),
                             QStringLiteral(" "),
                             QStringLiteral(" "),
                             QStringLiteral(" "),
                             QStringLiteral("Küldte: Mirtavo Kft. Vezérlőpult alkalmazás")};
  // Plain line feeds are enough here; buildMessage turns them into CRLF.
  mailBody_ = lines.join(u'\n');
  const mail::MailAccount account = mail::MailAccount::load(QStringLiteral("tickets"));
  // Starts from an empty message, so nothing from an earlier ticket is carried over.
  message_ = mail::Message{};
  message_.recipients = ComboBox2->currentText();
  message_.senderName = QStringLiteral("Mirtavo Kft. Vezérlőpult");
  message_.senderAddress = account.sender;
  message_.subject = QStringLiteral("Új eszköz hibajegy kiállítva - ") + Edit1->text();
  message_.body = mailBody_;
  // The ticket and its mail go together: the insert is kept only when the mail went, so no mail
  // announces a ticket that does not exist and no ticket is recorded as mailed when it was not.
  Connection& con = ZQuery1->connection();
  // Opened on ZQuery1's own connection, since the insert runs there. Both the early return and an
  // exception from send leave before commit. The transaction stays open while the mail is sent,
  // which may last up to the account's timeout.
  TransactionGuard tx(con);
  insertTicket();
  if (!mail::send(account, message_, this)) return;  // the warning is shown; nothing is recorded
  tx.commit();
  // The views are reloaded after the commit, so they show what was really stored.
  reloadHistory();
  if (plan_) plan_->reloadTickets();
}

// The report runs on the dataset behind the grid, so it lists the history of the element now open.
// The callback answers any name it is asked for with an empty text.
void Form50::BitBtn1Click() {
  print::runReport(QStringLiteral("eszkozhibalista.lrf"), ZQuery2, [](const QString&) { return QString(); },
                   print::Output::Preview, this);
}

void Form50::CheckBox1Change() { ComboBox2->setEnabled(CheckBox1->isChecked()); }

void Form50::DBGrid1CellClick() {
  // An empty history has no current record to read a ticket from.
  if (ZQuery2->isEmpty() || ZQuery2->eof()) return;
  Ticket t;
  // The values come from ZQuery2's current record, not from the clicked index, so the grid and the
  // dataset have to stand on the same row.
  t.id = ZQuery2->fieldText(QStringLiteral("ID"));
  t.kod = ZQuery2->fieldText(QStringLiteral("kod"));
  t.megnev = ZQuery2->fieldText(QStringLiteral("megnev"));
  t.hiba = ZQuery2->fieldText(QStringLiteral("hiba"));
  t.bdatum = ZQuery2->fieldText(QStringLiteral("bdatum"));
  t.muvelet = ZQuery2->fieldText(QStringLiteral("muvelet"));
  Form51::instance().openTicket(t, false, plan_);
}

// Clears the mail text and hides the place list, so the next element does not start with it. The
// remaining fields of message_ may stay, because Button1Click begins with a fresh one.
void Form50::FormClose() {
  mailBody_.clear();
  message_.body.clear();
  ComboBox3->setVisible(false);
}

bool Form50::event(QEvent* e) {
  // activating_ blocks re-entry: a dialog opened during FormActivate takes the focus, and closing
  // it activates this window again while the first call is still running.
  if (e->type() == QEvent::WindowActivate && !activating_ && isVisible()) {
    if (skipActivation_) {
      // The flag is good for one activation; the one after it refreshes again.
      skipActivation_ = false;
    } else {
      activating_ = true;
      // After a failure the next activation is skipped. It may come from closing the error dialog,
      // and reloading then would bring up the same error over and over.
      if (!guarded(this, [this] { FormActivate(); })) skipActivation_ = true;
      activating_ = false;
    }
  }
  return QDialog::event(e);
}

void Form50::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // A spontaneous hide comes from the window system, for example on minimising, and the form is
  // still in use then. Cleaning up is left to a hide made by the program, which includes closing
  // the dialog.
  if (!e->spontaneous()) FormClose();
}

}  // namespace vp::maintenance
