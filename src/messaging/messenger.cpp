// Form34: the messenger.
#include "messaging/messenger.h"

#include <QComboBox>
#include <QFileInfo>
#include <algorithm>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/widgets.h"
#include "db/transaction.h"
#include "db/connection.h"
#include "db/errors.h"

namespace vp {

namespace {
// The header texts, in the order of the fields in a ChatModel::Row. loadNewMessages fills its rows
// in this order, and the bound of 5 in headerData has to follow the length of this list.
const char* const kColumns[] = {"time", "sender", "delim", "receiver", "message"};

// Takes up two grid rows, the caption in `row` and the edit below it. Buttons meant to stand
// beside the edit therefore go into row + 1: the constructor passes 0 here and puts its buttons
// into row 1.
QLineEdit* labeledEdit(QGridLayout* grid, int row, const QString& name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  label->setObjectName(name + QStringLiteral("Label"));
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row + 1, 0);
  return edit;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon) {
  auto* b = new QPushButton(vp::standardIcon(icon, parent), text, parent);
  b->setObjectName(name);
  // Enter in a line edit would press an auto-default button of the dialog. In this window Enter
  // belongs to the message line, where it sends.
  b->setAutoDefault(false);
  b->setMinimumHeight(30);
  return b;
}

// The file that keeps this workstation's name: config.ini in a program folder, the shared workstation.ini
// of an installation.
QString configPath() { return messengerNameFile(); }
}  // namespace

// ChatModel

QVariant ChatModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  if (role == Qt::DisplayRole) return row(index.row())[size_t(index.column())];
  return {};
}

QVariant ChatModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The section is checked against the length of kColumns before it is used as an index. Vertical
  // headers and other roles go to the base class.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
    return QString::fromLatin1(kColumns[section]);
  return QAbstractTableModel::headerData(section, orientation, role);
}

// Takes the rows newest first, as the query delivers them, and stores them oldest first at the end
// of rows_, so the older rows need not be moved. The view is told of an insertion at the top, so
// row() has to count from the end. With 1, 2 stored, the incoming 4, 3 make 1, 2, 3, 4, and the
// view shows 4 first.
void ChatModel::prepend(QVector<Row> rows) {
  if (rows.isEmpty()) return;
  std::reverse(rows.begin(), rows.end());
  if (rows_.isEmpty()) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  // The range is inclusive, so three new rows are announced as 0 to 2. The announcement has to
  // come before rows_ changes and endInsertRows after it, or the view's indexes no longer fit the
  // model.
  beginInsertRows({}, 0, int(rows.size()) - 1);
  for (Row& r : rows) rows_.push_back(std::move(r));
  endInsertRows();
}

void ChatModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

// Form34

void sendChatMessage(Connection& con, const QDateTime& when, const QString& sender, const QString& receiver,
                     const QString& typed) {
  // Through the transaction runner, so that a post whose answer was lost with the server is found out
  // (posted or not) on the next server and never posted twice.
  runTransaction(con, [&] {
    // The time comes from the caller and is not taken here, so a second run of the transaction
    // writes the same time as the first.
    con.execute(QStringLiteral("INSERT INTO chatdb (time,sender,delim,receiver,message) "
                               "VALUES (:ptime,:psender,:pdelim,:preceiver,:pmessage)"),
                {{QStringLiteral("ptime"), Form34::timeText(when)},
                 {QStringLiteral("psender"), sender},
                 {QStringLiteral("pdelim"), QStringLiteral("=>")},
                 {QStringLiteral("preceiver"), receiver},
                 {QStringLiteral("pmessage"), Form34::messageText(typed)}});
  });
}

// The hour has no leading zero while minutes and seconds do: five past nine gives "9:05:00" behind
// the date.
QString Form34::timeText(const QDateTime& t) {
  return shortDate(t.date()) + u' ' + t.time().toString(QStringLiteral("H:mm:ss"));
}

// Puts "@" and two blanks before the text and trims only the end, so "hi  " becomes "@  hi" and
// blanks typed in front of the text are kept.
QString Form34::messageText(const QString& typed) {
  // The blanks and control characters go from the end of the whole text: an empty line is "@" alone.
  const QString text = QStringLiteral("@  ") + typed;
  int end = int(text.size());
  while (end > 0 && text.at(end - 1).unicode() <= 0x20) --end;
  return text.left(end);
}

// Builds the window and lets FormCreate fill in the saved name. Messages and recipients are not
// loaded here; that starts with Button3Click.
Form34::Form34(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form34"));
  setWindowTitle(QStringLiteral("Egy rém egyszerű Üzenetküldő"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  auto* top = new QHBoxLayout;
  root->addLayout(top);

  auto* reg = new QGroupBox(QStringLiteral("Regisztráció: "), this);
  auto* rg = new QGridLayout(reg);
  LabeledEdit1 = labeledEdit(rg, 0, QStringLiteral("LabeledEdit1"), QStringLiteral("Chatnév: "), reg);
  LabeledEdit1->setMaxLength(60);
  Button1 = button(reg, QStringLiteral("Button1"), QStringLiteral("Regisztrál"), QStyle::SP_DialogApplyButton);
  Button2 = button(reg, QStringLiteral("Button2"), QStringLiteral("Töröl"), QStyle::SP_TrashIcon);
  rg->addWidget(Button1, 1, 1);
  rg->addWidget(Button2, 1, 2);
  rg->setColumnStretch(0, 1);
  top->addWidget(reg, 1);

  auto* users = new QGroupBox(QStringLiteral("Felhasználók: "), this);
  auto* ug = new QGridLayout(users);
  LabeledEdit2 = labeledEdit(ug, 0, QStringLiteral("LabeledEdit2"), QStringLiteral("Chatnév:"), users);
  LabeledEdit2->setMaxLength(60);
  Button3 = button(users, QStringLiteral("Button3"), QStringLiteral("Kapcsolódás"), QStyle::SP_DialogYesButton);
  Button4 = button(users, QStringLiteral("Button4"), QStringLiteral("Kijelentkezés"), QStyle::SP_DialogNoButton);
  ug->addWidget(Button3, 1, 1);
  ug->addWidget(Button4, 1, 2);
  ug->setColumnStretch(0, 1);
  top->addWidget(users, 1);

  auto* msgBox = new QGroupBox(QStringLiteral("Üzenet:"), this);
  auto* mg = new QGridLayout(msgBox);
  Label1 = new QLabel(QStringLiteral("Regisztrált felhasználók:"), msgBox);
  Label1->setObjectName(QStringLiteral("Label1"));
  DBLookupComboBox1 = new QComboBox(msgBox);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setEditable(false);
  DBLookupComboBox1->setMinimumWidth(200);
  Label1->setBuddy(DBLookupComboBox1);
  auto* rcptLabel = new QLabel(QStringLiteral("Címzett:"), msgBox);
  LabeledEdit3 = new QLineEdit(msgBox);
  LabeledEdit3->setObjectName(QStringLiteral("LabeledEdit3"));
  // The recipient can only be picked from the list of registered names, not typed.
  LabeledEdit3->setReadOnly(true);
  QFont bold = LabeledEdit3->font();
  bold.setBold(true);
  LabeledEdit3->setFont(bold);
  rcptLabel->setBuddy(LabeledEdit3);
  auto* pic = new QLabel(msgBox);
  pic->setObjectName(QStringLiteral("Image1"));
  pic->setPixmap(vp::standardIcon(QStyle::SP_MessageBoxInformation, this).pixmap(24, 24));
  Edit1 = new QLineEdit(msgBox);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // messageText puts three characters in front, so the stored message is at most 3993 characters
  // long.
  Edit1->setMaxLength(3990);
  Edit1->setPlaceholderText(QStringLiteral("Üzenet, küldés: Enter"));
  // Enter has to be caught before the line edit and the dialog handle it; see eventFilter.
  Edit1->installEventFilter(this);
  mg->addWidget(Label1, 0, 0);
  mg->addWidget(DBLookupComboBox1, 1, 0);
  mg->addWidget(rcptLabel, 0, 1);
  mg->addWidget(LabeledEdit3, 1, 1);
  auto* line = new QHBoxLayout;
  line->addWidget(pic);
  line->addWidget(Edit1, 1);
  mg->addLayout(line, 2, 0, 1, 2);
  mg->setColumnStretch(1, 1);
  root->addWidget(msgBox);

  auto* all = new QGroupBox(QStringLiteral("Összes üzenet: "), this);
  auto* ag = new QVBoxLayout(all);
  DBGrid1 = new QTableView(all);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  model_ = new ChatModel(this);
  DBGrid1->setModel(model_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  ag->addWidget(DBGrid1);
  root->addWidget(all, 1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button4Click(); }); });
  // activated is sent only when the user picks an entry, not when loadRecipients refills the list.
  // A signal that also follows changes made by the program would let each refresh alter the
  // recipient and pull the focus into the message line.
  connect(DBLookupComboBox1, qOverload<int>(&QComboBox::activated), this,
          [this] { guarded(this, [this] { DBLookupComboBox1Select(); }); });
  connect(Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });

  const QSize size(1000, 620);
  setFixedSize(size);
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
  guarded(this, [this] { FormCreate(); });
}

// A window closed through done() has run FormClose already; closed_ keeps it from running a second
// time here.
Form34::~Form34() {
  if (!closed_) FormClose();
}

// A name in the file means this workstation is registered: both name fields get it and the
// registration half is locked. The database is not asked whether the name still exists there.
void Form34::FormCreate() {
  const QString name = IniFile(configPath()).value(QStringLiteral("CHAT"), QStringLiteral("username"));
  LabeledEdit1->setText(name);
  LabeledEdit2->setText(name);
  lockRegistration(!name.isEmpty());
  LabeledEdit3->clear();
}

// A workstation keeps one name at a time. While it has one, field and button stay disabled until
// Button2Click has removed it.
void Form34::lockRegistration(bool locked) {
  LabeledEdit1->setReadOnly(locked);
  LabeledEdit1->setEnabled(!locked);
  Button1->setEnabled(!locked);
}

// config.ini keeps the name; false (with a message) when it could not be written.
bool Form34::writeUsername(const QString& name) {
  IniFile ini(configPath());
  // An empty name stands for "not registered": Button2Click writes it so, and FormCreate then
  // leaves the registration open.
  ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), name);
  if (ini.save()) return true;
  msg::warning(QStringLiteral("A ") + QFileInfo(configPath()).fileName() + QStringLiteral(" nem írható (") + configPath() +
                   QStringLiteral("), a név nem került mentésre."),
               this);
  return false;
}

// A name is registered once (compared as the database compares names: letter case and trailing blanks do
// not count); config.ini is written first, so "regisztrálva" is said only for a name that is kept. The
// name is kept trimmed everywhere, as the messages address it.
void Form34::Button1Click() {
  const QString typed = LabeledEdit1->text();
  const QString name = typed.trimmed();
  if (name.isEmpty()) {
    msg::warning(QStringLiteral("Adjon meg egy chatnevet a regisztrációhoz."), this);
    return;
  }
  Connection& con = Connection::zcon();
  // Kept so that the file can be put back if the registration fails after the new name was
  // written.
  const QString before = IniFile(configPath()).value(QStringLiteral("CHAT"), QStringLiteral("username"));
  // Declared outside the lambda on purpose: when the transaction runs again, it remembers that the
  // file is already written and does not write it a second time.
  bool written = false;  // config.ini holds the new name
  bool taken = false;
  try {
    // The name is claimed first: two registrations of one name (on any nodes of a cluster) never both
    // commit; the second runs again and finds the name taken.
    taken = transact(con, [&] {
      claimKey(con, QStringLiteral("chatuser:") + name);
      if (con.scalar(QStringLiteral("SELECT COUNT(*) FROM chatuser WHERE user = :puser FOR UPDATE"),
                     {{QStringLiteral("puser"), name}})
              .toInt() > 0)
        return true;
      if (!written) {
        // An Error with an empty text serves as a quiet way out: it ends the transaction before
        // the INSERT, and the handler below returns without a second message.
        if (!writeUsername(name)) throw Error(QString());  // the warning is shown; nothing is recorded
        written = true;
      }
      // A new name starts as "N"; setActive changes it to "Y" when the user connects.
      con.execute(QStringLiteral("INSERT INTO chatuser (user, active) VALUES (:puser, :pactive)"),
                  {{QStringLiteral("puser"), name}, {QStringLiteral("pactive"), QStringLiteral("N")}});
      return false;
    });
  } catch (const Error& e) {
    // The file already holds the new name but the database did not take it. The former value goes
    // back, or the next start would show this workstation as registered.
    if (written) {
      IniFile ini(configPath());
      ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), before);
      ini.save();
    }
    // The empty text marks the way out taken after writeUsername failed, whose warning has been
    // shown. Other errors are passed on.
    if (e.summary().isEmpty()) return;
    throw;
  }
  // Both can be true after a rerun: the first run wrote the file but did not commit, and the
  // second found the name registered by someone else in between.
  if (taken && written) {
    IniFile ini(configPath());
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), before);
    ini.save();
  }
  if (taken) {
    msg::warning(QStringLiteral("\"") + name + QStringLiteral("\" név már regisztrálva van, válasszon másikat."), this);
    return;
  }
  lockRegistration(true);
  // Both fields get the trimmed form, the same one that was stored in chatuser.
  LabeledEdit1->setText(name);
  LabeledEdit2->setText(name);
  msg::info(name + QStringLiteral(" felhasználó regisztrálva..."), this);
}

// "Töröl" removes this workstation's own registered name, after a question.
void Form34::Button2Click() {
  const QString own = IniFile(configPath()).value(QStringLiteral("CHAT"), QStringLiteral("username"));
  if (own.trimmed().isEmpty()) {
    msg::warning(QStringLiteral("Ezen a gépen nincs regisztrált chatnév."), this);
    return;
  }
  if (!msg::ask(QStringLiteral("Törli a(z) \"") + own.trimmed() + QStringLiteral("\" chatnév regisztrációját?"), this))
    return;
  // The file is emptied before the row is deleted. If it cannot be written, the registration stays
  // untouched in both places.
  if (!writeUsername(QString())) return;
  try {
    Connection::zcon().execute(QStringLiteral("DELETE FROM chatuser WHERE user=:userdelete"),
                               {{QStringLiteral("userdelete"), own.trimmed()}});
  } catch (...) {
    // The DELETE failed, so the name is still registered and the file gets it back exactly as it
    // was read, untrimmed.
    IniFile ini(configPath());
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), own);
    ini.save();
    // Passed on to guarded(), which wraps the click handler.
    throw;
  }
  lockRegistration(false);
  msg::info(own + QStringLiteral(" felhasználó törölve..."), this);
  LabeledEdit1->clear();
  LabeledEdit2->clear();
}

// Refills the list with the registered names other than the user's own. The choice is restored
// from LabeledEdit3, not from the list, because clear() below wipes the list's own selection.
void Form34::loadRecipients() {
  const QString current = LabeledEdit3->text();
  QSqlQuery q = Connection::zcon().run(
      QStringLiteral("SELECT user FROM chatuser WHERE user<>:nchatuser ORDER BY user ASC"),
      {{QStringLiteral("nchatuser"), LabeledEdit2->text().trimmed()}});
  QStringList names;
  while (q.next()) {
    const QString n = q.value(0).toString();
    // Compares exactly, so only identical names are merged; two spellings that differ in letter
    // case both stay.
    if (!names.contains(n)) names << n;
  }
  DBLookupComboBox1->blockSignals(true);
  DBLookupComboBox1->clear();
  DBLookupComboBox1->addItems(names);
  // indexOf gives -1 when the recipient is no longer registered or none was chosen, and the list
  // then shows no selection. LabeledEdit3 keeps its text in either case.
  DBLookupComboBox1->setCurrentIndex(names.indexOf(current));
  DBLookupComboBox1->blockSignals(false);
}

// Reads only the messages newer than the last one read and puts them on top; the rows the user is
// looking at stay in view.
void Form34::loadNewMessages() {
  // With lastId_ at 0, as after Button4Click, this reads the whole table. The descending order is
  // what prepend expects.
  QSqlQuery q = Connection::zcon().run(
      QStringLiteral("SELECT id,time,sender,delim,receiver,message FROM chatdb WHERE id > :pid ORDER BY id DESC"),
      {{QStringLiteral("pid"), lastId_}});
  QVector<ChatModel::Row> rows;
  qint64 newest = lastId_;
  while (q.next()) {
    newest = std::max(newest, q.value(0).toLongLong());
    // Column 0 is the id, which is not shown; the five after it follow the order of kColumns.
    rows.push_back({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                    q.value(5).toString()});
  }
  if (rows.isEmpty()) return;
  // This and the scroll position are read before prepend, which changes the row count and may move
  // the scroll bar.
  const bool first = model_->rowCount() == 0;
  QScrollBar* bar = DBGrid1->verticalScrollBar();
  const int scrolled = bar->value();
  const int added = int(rows.size());
  QVector<ChatModel::Row> copy;
  // prepend takes the rows by move, so their texts are copied for the width check below. The first
  // load sizes the columns with sizeColumns and needs no copy.
  if (!first) copy = rows;
  model_->prepend(std::move(rows));
  // Moves on only once the rows are in the model. If the query throws, the next call asks for the
  // same messages again.
  lastId_ = newest;
  if (first) {
    sizeColumns(DBGrid1);
    return;
  }
  // Only the new texts can widen a column.
  const QFontMetrics fm(DBGrid1->font());
  // Only the first four columns; the fifth, the message, stretches over the rest of the grid.
  for (int c = 0; c < 4; ++c) {
    int w = DBGrid1->columnWidth(c);
    // Columns only grow here: at a width of 80 a text of 90 makes it 100, and a text of 60 leaves
    // it at 80.
    for (const auto& r : copy) w = std::max(w, fm.horizontalAdvance(r[size_t(c)]) + 10);
    DBGrid1->setColumnWidth(c, w);
  }
  // Scrolled to row 7 with 3 rows added, the bar goes to 10 and the same messages stay in view. At
  // 0 it is left at the top, where the new messages appear.
  if (scrolled > 0) bar->setValue(scrolled + added);  // per-item scrolling: one step a row
}

void Form34::refreshLists() {
  loadRecipients();
  loadNewMessages();
}

void Form34::setActive(const QString& flag) {
  Connection::zcon().execute(QStringLiteral("UPDATE chatuser SET active = :pactive WHERE user= :puser"),
                             {{QStringLiteral("pactive"), flag}, {QStringLiteral("puser"), LabeledEdit2->text().trimmed()}});
}

void Form34::Button3Click() {
  if (LabeledEdit2->text().trimmed().isEmpty()) {
    msg::warning(QStringLiteral("Adja meg a chatnevet a kapcsolódáshoz."), this);
    return;
  }
  // The three database calls come before any change of state. If one throws, the window is still
  // unconnected, with Button3 usable and the timer not started.
  loadRecipients();
  loadNewMessages();
  setActive(QStringLiteral("Y"));
  // Has to be true before messages can be sent, and the timer starts again after a reload only
  // while it is set.
  connected_ = true;
  Edit1->setFocus();
  Button3->setEnabled(false);
  Button4->setEnabled(true);
  Timer1->setInterval(1000);
  countdown_ = 5;
  Timer1->start();
}

// The database is told first. If that fails, nothing below happens and the window stays connected
// with its timer running.
void Form34::Button4Click() {
  setActive(QStringLiteral("N"));
  DBLookupComboBox1->clear();
  model_->clear();
  // Goes together with clearing the model: the next connection starts from an empty grid, and a
  // kept lastId_ would leave the earlier messages out of it.
  lastId_ = 0;
  connected_ = false;
  Button3->setEnabled(true);
  Button4->setEnabled(false);
  Timer1->stop();
  LabeledEdit3->clear();
}

// LabeledEdit3 is the recipient that counts: Edit1KeyDown sends to it, and loadRecipients restores
// the selection from it.
void Form34::DBLookupComboBox1Select() {
  LabeledEdit3->setText(DBLookupComboBox1->currentText());
  Edit1->setFocus();
}

void Form34::Edit1KeyDown() {
  const QString sender = LabeledEdit2->text().trimmed();
  const QString receiver = LabeledEdit3->text().trimmed();
  if (!connected_ || sender.isEmpty()) {
    msg::warning(QStringLiteral("Üzenet küldése előtt kapcsolódjon a chatnévvel."), this);
    return;
  }
  if (receiver.isEmpty()) {
    msg::warning(QStringLiteral("Válasszon címzettet a regisztrált felhasználók közül."), this);
    return;
  }
  // An empty line is sent as well and is stored as "@" alone.
  sendChatMessage(Connection::zcon(), QDateTime::currentDateTime(), sender, receiver, Edit1->text());
  // The message just sent is not added to the grid directly but read back with the others that are
  // new, so it carries its real id and lastId_ stays right.
  loadNewMessages();
  // Not reached when sending throws, so the typed text stays in the field.
  Edit1->clear();
  Edit1->setFocus();
}

// The reload runs every sixth tick while connected; the timer starts again whatever the reload meets
// (an error is shown once while it lasts).
void Form34::Timer1Timer() {
  // Starting from 5, five ticks bring it to 0 and return below; the sixth makes it -1 and lets the
  // reload run, about six seconds after the start.
  --countdown_;
  if (countdown_ >= 0) return;
  // Stopped while the reload runs, so that no tick can start another one if an event loop runs
  // meanwhile, such as that of an error message.
  Timer1->stop();
  // The destructor restarts the timer on every way out of this method, including an exception that
  // the handler below does not catch.
  struct Restart {
    Form34* f;
    ~Restart() {
      // The user may have disconnected or closed the window while an error message was open; the
      // timer then stays stopped.
      if (!f->connected_) return;
      f->Timer1->setInterval(1000);
      f->countdown_ = 5;
      f->Timer1->start();
    }
  } restart{this};
  try {
    refreshLists();
    // A reload that succeeds ends the run of failures, so the next failure is shown again.
    refreshFailing_ = false;
  } catch (const Error& e) {
    const bool first = !refreshFailing_;
    // Set before the message is shown, so it already holds if anything reloads while the message
    // is open.
    refreshFailing_ = true;
    if (first)
      showError(QStringLiteral("Az üzenetek frissítése nem sikerült: ") + e.summary() +
                    QStringLiteral(" A program 6 másodperc múlva újra próbálkozik."),
                e.detail(), this);
  }
}

bool Form34::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Key_Return is the main key and Key_Enter the one on the number pad; both send.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      guarded(this, [this] { Edit1KeyDown(); });
      // Returning true ends the key press here, so neither the line edit nor the dialog's default
      // button handling sees it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Called by done() and, if the window never went through it, by the destructor. It touches only
// the timer, the flags and the widgets.
void Form34::FormClose() {
  closed_ = true;
  Timer1->stop();
  // Also keeps Timer1Timer from starting the timer again if the window is closed in the middle of
  // a reload.
  connected_ = false;
  Button3->setEnabled(true);
  Button4->setEnabled(true);
  LabeledEdit3->clear();
}

// In QDialog accept(), reject() and the close button of the title bar all end here, so one call
// covers every way of closing. FormClose runs first, so the timer is stopped before the dialog
// finishes.
void Form34::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace vp
