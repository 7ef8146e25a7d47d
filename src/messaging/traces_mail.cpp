// Form41: the TRACES mail screen.
#include "messaging/traces_mail.h"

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
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "app/subsystems.h"
#include "messaging/messenger.h"

namespace vp {

void registerMessagingScreens() {
  registerScreen(QStringLiteral("Form34"), [] { return new Form34; });
  registerLongLived(QStringLiteral("Form41"), [] { return static_cast<QWidget*>(&Form41::instance()); });
}

Form41& Form41::instance() {
  static Form41* form = new Form41;
  return *form;
}

namespace {
// A labeled edit: the caption above its box.
QLineEdit* labeledEdit(QGridLayout* grid, int row, int col, const QString& name, const QString& caption,
                       const QString& text, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  label->setObjectName(name + QStringLiteral("Label"));
  label->setBuddy(edit);
  grid->addWidget(label, row * 3, col);
  grid->addWidget(edit, row * 3 + 1, col);
  return edit;
}
}  // namespace

Form41::Form41(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form41"));
  setWindowTitle(QStringLiteral("Traces email küldés..."));
  // A fixed dialog with only a close button, above every other window of the program.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setModal(false);

  const IniFile& site = Settings::current().site;
  const QString section = QStringLiteral("mail_traces");

  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(3);
  LabeledEdit1 = labeledEdit(grid, 0, 0, QStringLiteral("LabeledEdit1"), QStringLiteral("Feladó:"),
                             site.value(section, QStringLiteral("sender")).trimmed(), this);
  LabeledEdit4 = labeledEdit(grid, 0, 1, QStringLiteral("LabeledEdit4"), QStringLiteral("Feladó neve:"),
                             QStringLiteral("Mirtavo Kft. Traces"), this);
  LabeledEdit2 = labeledEdit(grid, 1, 0, QStringLiteral("LabeledEdit2"), QStringLiteral("Címzett:"),
                             site.value(section, QStringLiteral("recipient")).trimmed(), this);
  LabeledEdit3 = labeledEdit(grid, 1, 1, QStringLiteral("LabeledEdit3"), QStringLiteral("Üzenet tárgya:"),
                             QStringLiteral("Beérkezett külföldi"), this);
  grid->setRowMinimumHeight(2, 6);  // a gap between the two rows of boxes
  top->addLayout(grid);

  auto* body = new QHBoxLayout;
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(4, 4, 4, 4);
  Memo1 = new QPlainTextEdit(panel);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  panelLayout->addWidget(Memo1);
  body->addWidget(panel, 1);

  auto* buttons = new QVBoxLayout;
  BitBtn1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogOkButton, this), QStringLiteral("Elküld"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(vp::standardIcon(QStyle::SP_DialogCloseButton, this), QStringLiteral("Bezár"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {BitBtn1, BitBtn2}) {
    b->setMinimumSize(100, 32);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  body->addLayout(buttons);
  top->addLayout(body, 1);

  setFixedSize(536, 400);
  connect(BitBtn1, &QPushButton::clicked, this, &Form41::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Form41::BitBtn2Click);
}

void Form41::setBody(const QString& text) { Memo1->setPlainText(text); }
QString Form41::body() const { return Memo1->toPlainText(); }

void Form41::showNotice(const QString& text, QWidget* opener) {
  setBody(text);
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  showOverModal(this, opener);
}

void Form41::BitBtn1Click() {
  guarded(this, [&] {
    const mail::MailAccount account = mail::MailAccount::load(QStringLiteral("traces"));
    message_.recipients = LabeledEdit2->text();
    message_.senderAddress = LabeledEdit1->text();
    message_.senderName = LabeledEdit4->text();
    message_.subject = LabeledEdit3->text();
    // The body of this send only: the text replaces what an earlier send left in the message.
    message_.body = Memo1->toPlainText();
    if (mail::send(account, message_, this)) BitBtn1->setEnabled(false);
  });
}

void Form41::BitBtn2Click() {
  Memo1->clear();
  close();
  message_.body.clear();
  BitBtn1->setEnabled(true);
}

void Form41::FormActivate() {
  raise();
  BitBtn1->setEnabled(true);
}

void Form41::FormClose() {
  Memo1->clear();
  message_.body.clear();
  BitBtn1->setEnabled(true);
}

bool Form41::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(e);
}

// Closing in any way (the close button, "Bezár", Escape) hides the screen.
void Form41::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) FormClose();
}

}  // namespace vp
