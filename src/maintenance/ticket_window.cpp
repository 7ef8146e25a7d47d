// Form51: the ticket window.
#include "maintenance/ticket_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/transaction.h"

namespace vp::maintenance {

namespace {
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

// The text without the empty lines at its end.
QString withoutTrailingEmptyLines(QString text) {
  while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
  // Only line breaks are cut, so "a\r\n\n" becomes "a", while a last line that holds a blank is
  // kept as it is. A text of nothing but line breaks ends up empty.
  return text;
}
}  // namespace

// Splits the setting at the commas, trims each part and drops the empty ones, so "A, ,B," gives
// the two names A and B. A missing setting gives an empty list. openTicket then tries again at the
// next opening, and Button1Click refuses to close a ticket without a name.
QStringList Form51::closers() {
  QStringList out;
  const QString raw = Settings::current().site.value(QStringLiteral("maintenance"), QStringLiteral("closers"));
  for (const QString& part : raw.split(u',')) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) out << name;
  }
  return out;
}

// The chosen text goes into the log line word for word (see BitBtn2Click), so rewording an entry
// changes new lines only; lines already saved keep the old wording.
QStringList Form51::operationKinds() {
  return {QStringLiteral("alkatrész rendelés"), QStringLiteral("eszköz csere / új rendelés"),
          QStringLiteral("külsős szakember bevonása"), QStringLiteral("egyéb")};
}

// Counts forward from the report date, so an earlier `day` gives a negative number: reported on
// the 10th, the 12th gives 2 and the 9th gives -1. After trimming, the whole text must fit the
// pattern; a time behind the date makes it invalid.
int Form51::daysSince(const QString& bdatum, const QDate& day) {
  const QDate from = QDate::fromString(bdatum.trimmed(), QStringLiteral("yyyy-MM-dd"));
  // kNoDate is the smallest int and so negative itself. A caller has to compare with it before it
  // tests for days below zero.
  if (!from.isValid()) return kNoDate;
  return int(from.daysTo(day));
}

// The static is a plain pointer, so no destructor runs for the window at program exit, when the
// QApplication may be gone already. One window serves ticket after ticket, which is why openTicket
// has to reset whatever the last one left behind.
Form51& Form51::instance() {
  static Form51* form = new Form51;
  return *form;
}

// Only builds and connects the widgets; no ticket is loaded and the database is not asked. Edit2
// and bdatum_ stay empty until openTicket fills them, and the button handlers depend on both.
Form51::Form51(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form51"));
  setWindowTitle(QStringLiteral("Hibajegyzék műveletek"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setModal(false);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(6);
  QFont bold = font();
  bold.setBold(true);

  auto* top = new QGridLayout;
  top->setVerticalSpacing(3);
  LabeledEdit1 = new QLineEdit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  LabeledEdit1->setMaximumWidth(90);
  LabeledEdit2 = new QLineEdit(this);
  LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2}) {
    e->setReadOnly(true);
    e->setFont(bold);
  }
  top->addWidget(caption(QStringLiteral("Eszközkód:"), LabeledEdit1, this), 0, 0);
  top->addWidget(caption(QStringLiteral("Eszköz megnevezése:"), LabeledEdit2, this), 0, 1);
  top->addWidget(LabeledEdit1, 1, 0);
  top->addWidget(LabeledEdit2, 1, 1);
  top->setColumnStretch(1, 1);
  root->addLayout(top);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFont(bold);
  Memo1->setMaximumHeight(56);
  root->addWidget(caption(QStringLiteral("Hiba leírása:"), Memo1, this));
  root->addWidget(Memo1);

  auto* elapsed = new QHBoxLayout;
  elapsed->addWidget(new QLabel(QStringLiteral("Eltelt napok száma a bejelentéstől: "), this));
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  QFont red = bold;
  red.setPointSizeF(red.pointSizeF() * 1.3);
  Label3->setFont(red);
  Label3->setStyleSheet(QStringLiteral("color: #d00000;"));
  elapsed->addWidget(Label3);
  elapsed->addStretch(1);
  root->addLayout(elapsed);

  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setMinimumHeight(70);
  root->addWidget(caption(QStringLiteral("Eddigi műveletek:"), Memo2, this));
  root->addWidget(Memo2, 1);

  // Hidden and placed in no layout: it carries the ticket's ID from openTicket to the two handlers
  // that write to the database.
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->hide();

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // "Lezárás..."
  auto* closePage = new QWidget(PageControl1);
  closePage->setObjectName(QStringLiteral("TabSheet1"));
  auto* cg = new QGridLayout(closePage);
  Edit1 = new QLineEdit(closePage);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setFont(bold);
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), closePage);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  ComboBox1 = new QComboBox(closePage);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(closers());
  Button1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogApplyButton, this), QStringLiteral("Lezár"), closePage);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
  // would then press one of them. With this off on all three buttons, Enter in LabeledEdit3 can
  // neither save nor close the ticket.
  Button1->setAutoDefault(false);
  Button1->setMinimumHeight(32);
  cg->addWidget(caption(QStringLiteral("Bejelentés dátuma:"), Edit1, closePage), 0, 0);
  cg->addWidget(Edit1, 0, 1);
  cg->addWidget(caption(QStringLiteral("Hibajegy lezárásának ideje:"), DateTimePicker1, closePage), 1, 0);
  cg->addWidget(DateTimePicker1, 1, 1);
  cg->addWidget(caption(QStringLiteral("Lezárást készítette:"), ComboBox1, closePage), 2, 0);
  cg->addWidget(ComboBox1, 2, 1);
  cg->addWidget(Button1, 3, 1, Qt::AlignRight);
  cg->setColumnStretch(1, 1);
  cg->setRowStretch(4, 1);
  PageControl1->addTab(closePage, QStringLiteral("Lezárás..."));
  // "További..."
  auto* opsPage = new QWidget(PageControl1);
  opsPage->setObjectName(QStringLiteral("TabSheet2"));
  auto* og = new QGridLayout(opsPage);
  ComboBox2 = new QComboBox(opsPage);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems(operationKinds());
  LabeledEdit3 = new QLineEdit(opsPage);
  LabeledEdit3->setObjectName(QStringLiteral("LabeledEdit3"));
  BitBtn2 = new QPushButton(vp::standardIcon(QStyle::SP_ArrowDown, this), QString(), opsPage);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setToolTip(QStringLiteral("Művelet hozzáadása"));
  BitBtn2->setAutoDefault(false);
  BitBtn2->setFixedSize(36, 30);
  Memo3 = new QPlainTextEdit(opsPage);
  Memo3->setObjectName(QStringLiteral("Memo3"));
  Memo3->setReadOnly(true);
  BitBtn1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogSaveButton, this), QStringLiteral("Mentés"), opsPage);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setMinimumHeight(32);
  og->addWidget(caption(QStringLiteral("Művelet:"), ComboBox2, opsPage), 0, 0);
  og->addWidget(ComboBox2, 0, 1, 1, 2);
  og->addWidget(caption(QStringLiteral("Egyéb:"), LabeledEdit3, opsPage), 1, 0);
  og->addWidget(LabeledEdit3, 1, 1);
  og->addWidget(BitBtn2, 1, 2);
  og->addWidget(Memo3, 2, 0, 1, 3);
  og->addWidget(BitBtn1, 3, 2, Qt::AlignRight);
  og->setColumnStretch(1, 1);
  og->setRowStretch(2, 1);
  PageControl1->addTab(opsPage, QStringLiteral("További..."));
  root->addWidget(PageControl1, 1);

  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  // The number shown is the one the closing stores: the closing day minus the report day.
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this](const QDate& d) { showElapsed(d); });

  resize(620, 640);
}

// Memo2 gets the saved log alone, Memo3 the saved log followed by the lines still pending. Callers
// empty pending_ first when its lines are saved or belong to another ticket.
void Form51::showLog(const QString& saved) {
  Memo2->setPlainText(saved);
  Memo3->setPlainText(saved);
  for (const QString& line : pending_) Memo3->appendPlainText(line);
}

// Loads the ticket into the shared window in a fixed order: pending lines are dropped, the fields
// and bdatum_ are set, FormActivate works out the date and the elapsed days from them, and only
// then is the window shown. Lines added for the previous ticket but not saved are lost here.
void Form51::openTicket(const Ticket& t, bool operations, Form49* plan) {
  plan_ = plan;
  // Must come before showLog. Otherwise the previous ticket's lines would appear in this one's
  // Memo3, and the next save would write them under the new ID.
  pending_.clear();
  Edit2->setText(t.id);
  LabeledEdit1->setText(t.kod);
  LabeledEdit2->setText(t.megnev);
  Memo1->setPlainText(t.hiba);
  showLog(t.muvelet);
  // FormActivate below measures the elapsed days from this value, so it has to be set by then.
  bdatum_ = t.bdatum;
  Edit1->setText(t.bdatum);
  LabeledEdit3->clear();
  // Read-only opening works by hiding the pages: every button that writes sits on one of them,
  // while Memo2 above still shows the log.
  PageControl1->setVisible(operations);
  // Fills the list when the constructor found no names. Once it holds a name it is not read again,
  // so later changes to the setting do not reach this window.
  if (ComboBox1->count() == 0) ComboBox1->addItems(closers());
  // Centred only while hidden, so a window the user has moved stays in place when another ticket
  // is opened into it.
  if (!isVisible()) {
    if (const QScreen* s = QGuiApplication::primaryScreen())
      move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  guarded(this, [this] { FormActivate(); });
  showOverModal(this, plan ? static_cast<QWidget*>(plan) : nullptr);
}

// An unreadable report date leaves the label blank, and a day before the report shows 0: reported
// on the 10th, the 8th gives -2 and is shown as 0. Button1Click works from the unclamped number
// and refuses such a day.
void Form51::showElapsed(const QDate& day) {
  const int days = daysSince(bdatum_, day);
  Label3->setText(days == kNoDate ? QString() : QString::number(std::max(days, 0)));
}

void Form51::FormActivate() {
  Memo3->setPlainText(withoutTrailingEmptyLines(Memo3->toPlainText()));
  Memo2->setPlainText(withoutTrailingEmptyLines(Memo2->toPlainText()));
  DateTimePicker1->setDate(QDate::currentDate());
  // Needed although dateChanged is connected to showElapsed: setDate sends no signal when the
  // picker already stands at today, and the label would keep the previous ticket's number.
  showElapsed(QDate::currentDate());
  // plan_ is a QPointer and turns null when the plan is deleted, while this window lives on. Test
  // it before each use.
  if (plan_) plan_->pointAt(LabeledEdit1->text());
}

// On each activation only the log trimming and the pointing on the plan are repeated. The date
// picker is left alone, so a closing day the user has chosen survives a switch to another window
// and back.
bool Form51::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !activating_ && isVisible()) {
    // Stops a nested run if the steps below bring about another WindowActivate before they are
    // done.
    activating_ = true;
    // Only the cheap, local steps run here again: a failure cannot come back with every activation.
    Memo3->setPlainText(withoutTrailingEmptyLines(Memo3->toPlainText()));
    Memo2->setPlainText(withoutTrailingEmptyLines(Memo2->toPlainText()));
    if (plan_) plan_->pointAt(LabeledEdit1->text());
    activating_ = false;
  }
  return QDialog::event(e);
}

// Adds a line to the pending list and to Memo3; nothing reaches the database before BitBtn1Click.
// The kind "egyéb" with the detail "x" gives "egyéb (x)", put behind today's date and an arrow.
void Form51::BitBtn2Click() {
  const QString text =
      QString(ComboBox2->currentText() + QStringLiteral(" (") + LabeledEdit3->text() + QStringLiteral(") ")).trimmed();
  const QString line = shortDate(QDate::currentDate()) + QStringLiteral(" -> ") + text;
  pending_ << line;
  Memo3->appendPlainText(line);
  LabeledEdit3->clear();
}

// Saving appends this window's new lines to the log as it stands in the database now (read under a row
// lock), so lines saved meanwhile from another workstation are kept.
QString appendTicketOperations(Connection& con, const QString& id, const QStringList& lines, bool* found) {
  const Params key{{QStringLiteral("pID"), id}};
  // Two saves of the same ticket write the same row, so they never both commit on a cluster either: the
  // second is run again and appends to the first's log.
  const auto [log, there] = transact(con, [&]() -> std::pair<QString, bool> {
    // FOR UPDATE holds the row until the transaction ends, so no other save can change the log
    // between this read and the UPDATE below.
    QSqlQuery q = con.run(QStringLiteral("SELECT muvelet FROM karbantartas WHERE ID= :pID FOR UPDATE"), key);
    if (!q.next()) return {QString(), false};
    // The text is built from a fresh read inside the lambda, so when the transaction is run again
    // the lines are not added twice.
    QString text = withoutTrailingEmptyLines(q.value(0).toString());
    // With nothing to add no UPDATE is sent, but the log just read is still returned. Saving
    // without pending lines thus refreshes the window.
    if (!lines.isEmpty()) {
      // The separator goes only between old and new text: a saved "a\n" with the lines b and c
      // becomes "a\nb\nc", an empty log becomes "b\nc".
      if (!text.isEmpty()) text += u'\n';
      text += lines.join(u'\n');
      con.execute(QStringLiteral("UPDATE karbantartas SET muvelet = :pmuvelet  WHERE ID= :pID"),
                  {{QStringLiteral("pmuvelet"), text}, {QStringLiteral("pID"), id}});
    }
    return {text, true};
  });
  *found = there;
  return log;
}

// The test and the write share one transaction with the row locked, so of two workstations closing
// the same ticket the second finds ldatum filled and gets false.
bool closeTicket(Connection& con, const QString& id, const QString& ldatum, const QString& closer, const QString& eltelt) {
  return transact(con, [&] {
    QSqlQuery q = con.run(QStringLiteral("SELECT ldatum FROM karbantartas WHERE ID= :pID FOR UPDATE"),
                          {{QStringLiteral("pID"), id}});
    // A ticket counts as open while ldatum is NULL, empty or blank. A missing row gives the same
    // false as a closed ticket, so the caller cannot tell the two apart.
    if (!q.next() || !q.value(0).toString().trimmed().isEmpty()) return false;
    // lezarva holds the name of the person who closed the ticket, not a yes or no, and eltelt is
    // passed as text, empty when the report date could not be read.
    con.execute(QStringLiteral("UPDATE karbantartas SET ldatum = :pldatum, lezarva = :pllezarva, eltelt = :peltelt  "
                               "WHERE ID= :pID"),
                {{QStringLiteral("pldatum"), ldatum},
                 {QStringLiteral("pllezarva"), closer},
                 {QStringLiteral("peltelt"), eltelt},
                 {QStringLiteral("pID"), id}});
    return true;
  });
}

void Form51::BitBtn1Click() {
  bool found = false;
  const QString log = appendTicketOperations(Connection::zcon(), Edit2->text(), pending_, &found);
  // pending_ is left as it is when the ticket is gone, so the typed lines stay visible in Memo3.
  if (!found) {
    msg::warning(QStringLiteral("A hibajegy már nem található az adatbázisban."), this);
    return;
  }
  // Reached only after a successful save; if the transaction throws, the lines stay pending for
  // another click. They go before showLog, as the returned log already contains them and they
  // would appear twice.
  pending_.clear();
  showLog(log);
}

// A ticket is closed only while it is open, on a day not before its report.
void Form51::Button1Click() {
  const QDate day = DateTimePicker1->date();
  const int days = daysSince(bdatum_, day);
  // kNoDate is tested first because it is negative as well. A ticket whose report date cannot be
  // read can therefore still be closed, with an empty number of days.
  if (days != kNoDate && days < 0) {
    msg::warning(QStringLiteral("A lezárás napja nem lehet korábbi a bejelentés napjánál (") + bdatum_ +
                     QStringLiteral(")."),
                 this);
    return;
  }
  // Empty when closers() gave no names, as the list is then empty too.
  const QString closer = ComboBox1->currentText();
  if (closer.isEmpty()) {
    msg::warning(QStringLiteral("Nincs kiválasztva, ki zárta le a hibajegyet. A nevek a site.ini [maintenance] "
                                "closers beállításában adhatók meg."),
                 this);
    return;
  }
  const QString eltelt = days == kNoDate ? QString() : QString::number(days);
  // The ticket was closed elsewhere in the meantime or is gone. The window closes and the plan is
  // told in the same way as after a successful closing.
  if (!closeTicket(Connection::zcon(), Edit2->text(), sqlDate(day), closer, eltelt)) {
    msg::warning(QStringLiteral("Ez a hibajegy már le van zárva."), this);
    const QString code = LabeledEdit1->text();
    close();
    if (plan_) plan_->ticketClosed(code);
    return;
  }
  Label3->setText(eltelt);
  const QString code = LabeledEdit1->text();
  close();
  if (plan_) plan_->ticketClosed(code);
}

}  // namespace vp::maintenance
