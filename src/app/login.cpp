/*
 * Lets a user pick a name, checks the password and opens the main window at that user's access
 * level. Picking a name copies its row into user_, password_ and level_ and fetches the photo;
 * login() then works from these copies and does not read the row again. A match names the user to
 * the change log, applies the level to Form1, hides this window and passes name and photo on. The
 * list must be filled with the combo box's signals blocked, because a change of its index starts
 * the lookup.
 */
#include "app/login.h"

#include "app/screen_rules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "app/http.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/update.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/passwords.h"

namespace vp {

namespace {

// Paints the backdrop at the given size: a diagonal light gradient with a darker band over the top
// 58 pixels. The band's height must equal Label2's fixed height, since the white title is
// unreadable on the light part.
QPixmap backgroundPicture(const QSize& size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(0xf7, 0xf9, 0xfc));
  g.setColorAt(1, QColor(0xdd, 0xe7, 0xf2));
  p.fillRect(pm.rect(), g);
  QLinearGradient band(0, 0, size.width(), 0);
  band.setColorAt(0, QColor(0x24, 0x4f, 0x7a));
  band.setColorAt(1, QColor(0x3d, 0x7c, 0xa8));
  p.fillRect(QRect(0, 0, size.width(), 58), band);
  return pm;
}

QPixmap placeholder() { return QIcon(QStringLiteral(":/icons/user.svg")).pixmap(150, 150); }

// Exactly one character from 0 to 5 passes: "3" does, while "", "6" and "03" do not.
bool validLevel(const QString& level) {
  return level.size() == 1 && level[0] >= u'0' && level[0] <= u'5';
}

}  // namespace

// Nothing is put between the base and the name, so the setting must end with its own separator:
// "pics/" and "a b" give "pics/a%20b.jpg".
QString userPhotoUrl(const QString& user) {
  const QString base = Settings::current().site.value(QStringLiteral("pictures"), QStringLiteral("base_url")).trimmed();
  if (base.isEmpty()) return {};
  return base + QString::fromLatin1(QUrl::toPercentEncoding(user)) + QStringLiteral(".jpg");
}

Form21::Form21(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form21"));
  keepOnEscape(this);  // closing the login screen ends the program
  setWindowTitle(QStringLiteral("Bejelentkezés"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(560, 330);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // Image1 is in no layout, so it takes its place from rect(), which is right only after
  // setFixedSize(). lower() then keeps it behind the controls.
  Image1->setGeometry(rect());
  Image1->setPixmap(backgroundPicture(size()));
  Image1->lower();

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  Label2 = new QLabel(QStringLiteral("BEJELENTKEZÉS"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFixedHeight(58);
  Label2->setContentsMargins(22, 0, 0, 0);
  QFont hf = Label2->font();
  hf.setPointSizeF(hf.pointSizeF() * 1.5);
  hf.setBold(true);
  hf.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  Label2->setFont(hf);
  Label2->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  top->addWidget(Label2);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(22, 18, 22, 20);
  body->setSpacing(22);
  auto* Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedSize(170, 200);
  Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: white; border: 1px solid #b9c8d8; border-radius: 6px; }"));
  auto* pl = new QVBoxLayout(Panel1);
  pl->setContentsMargins(6, 6, 6, 6);
  Image2 = new QLabel(Panel1);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setScaledContents(true);
  Image2->setPixmap(placeholder());
  pl->addWidget(Image2);
  body->addWidget(Panel1, 0, Qt::AlignTop);

  auto* form = new QVBoxLayout;
  form->setSpacing(6);
  Label3 = new QLabel(QStringLiteral("Felhasználónév:"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  DBLookupComboBox1 = new QComboBox(this);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setEditable(false);
  DBLookupComboBox1->setMinimumHeight(30);
  Label4 = new QLabel(QStringLiteral("Jelszó:"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setEchoMode(QLineEdit::Password);
  Edit2->setMinimumHeight(30);
  // The filter lets eventFilter() see Enter in the password field before the field itself does.
  Edit2->installEventFilter(this);
  BitBtn7 = new QPushButton(QIcon(QStringLiteral(":/icons/login.svg")), QStringLiteral("Belépés"), this);
  BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
  BitBtn7->setMinimumHeight(36);
  BitBtn7->setIconSize(QSize(20, 20));
  BitBtn7->setAutoDefault(false);
  for (QLabel* l : {Label3, Label4}) l->setStyleSheet(QStringLiteral("color: #1d3550; background: transparent;"));
  form->addWidget(Label3);
  form->addWidget(DBLookupComboBox1);
  form->addSpacing(8);
  form->addWidget(Label4);
  form->addWidget(Edit2);
  form->addStretch(1);
  form->addWidget(BitBtn7);
  body->addLayout(form, 1);
  top->addLayout(body, 1);

  connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { guarded(this, [this] { DBLookupComboBox1Change(); }); });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn7Click(); }); });

  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  guarded(this, [this] { loadUsers(); });
}

namespace {
// One string serves both sendUsersAhead() and loadUsers(), so the statement sent ahead and the one
// opened later cannot drift apart.
const QString& usersStatement() {
  static const QString sql = QStringLiteral("SELECT user  FROM login ORDER BY user ASC ");
  return sql;
}
}  // namespace

void Form21::sendUsersAhead() { Connection::zcon().sendAhead(usersStatement()); }

void Form21::loadUsers() {
  Dataset* q = ZQuery(32);
  DataSource* ds = DataSourceN(32);
  ds->setDataSet(q);
  // Attaching the model and opening the query can move the combo box's index. Blocked signals keep
  // that from running DBLookupComboBox1Change(), which would query a row and fetch a photo for a
  // name nobody picked.
  QSignalBlocker block(DBLookupComboBox1);
  DBLookupComboBox1->setModel(ds);
  DBLookupComboBox1->setModelColumn(0);
  q->close();
  q->setSql(usersStatement());
  q->open();
  // The list starts with no name selected, and the cleared copies below make login() refuse until
  // one is picked.
  DBLookupComboBox1->setCurrentIndex(-1);
  user_.clear();
  password_.clear();
  level_.clear();
}

// The copies are emptied before the query, so a lookup that throws or finds no row leaves nothing
// of the previous user for login() to match. Query 33 is used here because query 32 still feeds
// the list.
void Form21::DBLookupComboBox1Change() {
  user_.clear();
  password_.clear();
  level_.clear();
  const QString name = DBLookupComboBox1->currentText();
  Dataset* q = ZQuery(33);
  q->close();
  q->setSql(QStringLiteral("SELECT user, password, level  FROM login WHERE user=:puser"));
  q->setParam(QStringLiteral("puser"), name);
  q->open();
  if (!q->isEmpty()) {
    user_ = q->fieldText(QStringLiteral("user"));
    password_ = q->fieldText(QStringLiteral("password"));
    level_ = q->fieldText(QStringLiteral("level"));
  }
  q->close();
  loadPhoto(name);
  Edit2->setFocus();
}

// Sets photo_ only when the reply is good and decodes as a picture; otherwise it stays null.
// login() later hands photo_ to Form1::showUser(), which puts its own placeholder in for a null
// one. The fetch delays the return to the form by about 4 seconds at most: 3000 ms plus httpGet's
// extra second.
void Form21::loadPhoto(const QString& user) {
  // A user without a photo, or a picture server that cannot be reached, shows the neutral placeholder.
  photo_ = QPixmap();
  const QString url = userPhotoUrl(user);
  if (!url.isEmpty() && !user.isEmpty()) {
    const HttpResult r = httpGet(QUrl(url), 3000);
    QPixmap p;
    if (r.ok && p.loadFromData(r.body)) photo_ = p;
  }
  Image2->setPixmap(photo_.isNull() ? placeholder() : photo_);
}

// The result tells only whether name and password matched. A matching user with an invalid level
// therefore also gets true, and BitBtn7Click() leaves the typed password in place.
bool Form21::login() {
  const QString name = DBLookupComboBox1->currentIndex() < 0 ? QString() : DBLookupComboBox1->currentText();
  const QString typed = Edit2->text();
  // The stored password is an Argon2id hash; a row of an older database may still hold the password in
  // the clear, which is accepted once and replaced by its hash at once. An empty password never matches.
  const bool hashed = isPasswordHash(password_);
  // Comparing name with user_ ties the stored row to the current selection; the text must be equal
  // to the letter, even where the database's own comparison is looser.
  const bool match = !user_.isEmpty() && name == user_ &&
                     (hashed ? verifyPassword(password_, typed) : (!password_.isEmpty() && password_ == typed));
  if (!match) {
    msg::warning(QStringLiteral("Hibás  jelszó!"), this);
    return false;
  }
  // From here on the change log names this user for the workstation's changes.
  identifyWorkstation(Connection::zcon(), user_);
  // This runs before the level check, so the hash is stored even when the level then keeps the
  // user out.
  if (!hashed) {
    const QString hash = hashPassword(typed);
    Connection::zcon().execute(QStringLiteral("UPDATE login SET password=:ppassword WHERE user=:puser"),
                               {{QStringLiteral("ppassword"), hash}, {QStringLiteral("puser"), user_}});
    // The copy must follow the database, so that another attempt without picking the name again is
    // checked against the hash.
    password_ = hash;
  }
  // Returning here leaves loggedIn_ false and Form1 disabled, as FormCreate() left it; closing
  // this window still ends the program.
  if (!validLevel(level_)) {
    msg::warning(QStringLiteral("A(z) „%1” felhasználó jogosultsági szintje („%2”) érvénytelen, ezért nem léphet "
                                "be. Kérje a rendszergazda segítségét.")
                     .arg(user_, level_),
                 this);
    return true;
  }
  Form1* main = Form1::instance();
  if (main) main->applyLevel(level_);
  if (level_ == u"0" && hasLongLived(QStringLiteral("Form20"))) {
    if (QWidget* f20 = longLived(QStringLiteral("Form20")))
      if (QWidget* panel = f20->findChild<QWidget*>(QStringLiteral("Panel1"))) panel->setVisible(true);
  }
  // From now on closeEvent() no longer ends the program, as the main window carries on.
  loggedIn_ = true;
  hide();
  if (main) main->showUser(user_, photo_);
  // A newer version fetched at start-up is offered once, now.
  const QString running = main ? main->programVersion() : QString();
  if (updateWaiting(running) && hasLongLived(QStringLiteral("Form52"))) {
    if (QWidget* f52 = longLived(QStringLiteral("Form52"))) {
      f52->show();
      f52->raise();
    }
  }
  return true;
}

// Only the button empties the field after a wrong password; Enter goes through Edit2KeyDown(),
// which leaves the typed text for correction.
void Form21::BitBtn7Click() {
  if (!login()) {
    Edit2->clear();
    Edit2->setFocus();
  }
}

void Form21::Edit2KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  login();
}

// Returning true consumes Enter, so it is handled once and goes no further; other keys reach the
// field as usual.
bool Form21::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit2 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      guarded(this, [&] { Edit2KeyDown(key); });
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void Form21::closeEvent(QCloseEvent* e) {
  e->accept();
  // Closing the login screen ends the program.
  if (!loggedIn_) QCoreApplication::exit(0);
}

}  // namespace vp
