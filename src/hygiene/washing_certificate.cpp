/*
 * Collects the entries for a washing certificate and prints them on the Form13 page. One
 * long-lived window is shared through instance(), so its state carries over between uses:
 * showEvent moves on a date the screen itself had set, and a successful print empties the three
 * text fields. On a print, BitBtn1Click turns the entries into text with platesText and dateText,
 * writes them into the page and then sends the page to the printer.
 */
#include "hygiene/washing_certificate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "printing/layouts.h"

namespace vp::hygiene {

// The window is created on the first call and kept for the rest of the run, so the QApplication
// must exist by then. It gets no clock, so today() falls back on the system date.
Form14& Form14::instance() {
  static Form14* f = new Form14;
  return *f;
}

// buildUi has to come first, because FormCreate writes into the date picker made there.
Form14::Form14(QWidget* parent, Clock clock) : QDialog(parent), clock_(std::move(clock)) {
  setObjectName(QStringLiteral("Form14"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form14::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel2 = makeBanner(this, QStringLiteral("Panel2"), QStringLiteral(" -= Nemzetközi - Belföldi mosási igazolás =- "));
  Panel2->setWordWrap(true);
  QFont bf = Panel2->font();
  // Three quarters of the banner's own size: 16 points become 12.
  bf.setPointSizeF(bf.pointSizeF() * 0.75);
  Panel2->setFont(bf);
  root->addWidget(Panel2);

  auto* box = new QGroupBox(QStringLiteral(" Mosási igazolás "), this);
  auto* g = new QGridLayout(box);
  g->setVerticalSpacing(8);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setMinimumWidth(125);
  CheckBox1 = new QCheckBox(QStringLiteral("dátum nélkül"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  g->addWidget(new QLabel(QStringLiteral("Dátum:"), this), 0, 0, Qt::AlignRight);
  g->addWidget(DateTimePicker1, 0, 1);
  g->addWidget(CheckBox1, 0, 2);
  const LabeledEdit rsz = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Rendszám:"));
  const LabeledEdit pot = makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Pót: "));
  const LabeledEdit eng = makeLabeledEdit(this, QStringLiteral("LabeledEdit3"), QStringLiteral("Engedély száma: "));
  LabeledEdit1 = rsz.edit;
  LabeledEdit2 = pot.edit;
  LabeledEdit3 = eng.edit;
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3}) forceUpperCase(e);
  g->addWidget(rsz.label, 1, 0, Qt::AlignRight);
  g->addWidget(LabeledEdit1, 1, 1, 1, 2);
  g->addWidget(pot.label, 2, 0, Qt::AlignRight);
  g->addWidget(LabeledEdit2, 2, 1, 1, 2);
  g->addWidget(eng.label, 3, 0, Qt::AlignRight);
  g->addWidget(LabeledEdit3, 3, 1, 1, 2);
  auto* optional = new QLabel(QStringLiteral("* nem kötelező"), this);
  optional->setObjectName(QStringLiteral("Label1"));
  makeRed(optional, false);
  g->addWidget(optional, 4, 1, 1, 2);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  // The lower limit of 1 keeps a print from asking for zero copies.
  SpinEdit1->setRange(1, 99);
  SpinEdit1->setValue(1);
  g->addWidget(new QLabel(QStringLiteral("Páldányszám:"), this), 5, 0, Qt::AlignRight);
  g->addWidget(SpinEdit1, 5, 1);
  g->setColumnStretch(1, 1);
  g->setRowStretch(6, 1);
  root->addWidget(box, 1);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"));
  BitBtn1->setMinimumWidth(140);
  root->addWidget(BitBtn1, 0, Qt::AlignRight);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  finishDialog(this, QStringLiteral("Nemzetközi - Belföldi mosási igazolás"), QSize(393, 389));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setModal(false);
}

// Remembers the day it puts into the picker, so that showEvent can tell the screen's own date from
// one the clerk picked.
void Form14::FormCreate() {
  setOn_ = today();
  DateTimePicker1->setDate(setOn_);
}

// A window left open overnight: a date still on the day the screen set itself moves to today; a date
// the clerk picked stays.
void Form14::showEvent(QShowEvent* e) {
  const QDate now = today();
  // Set on 4 March and shown again on 5 March, the picker moves to the 5th; had the clerk chosen 1
  // March, it would differ from setOn_ and stay.
  if (setOn_.isValid() && setOn_ < now && DateTimePicker1->date() == setOn_) {
    setOn_ = now;
    DateTimePicker1->setDate(now);
  }
  QDialog::showEvent(e);
}

// The separator is printed even without a trailer: "ABC123" and an empty second field give "ABC123
// / ".
QString Form14::platesText() const { return LabeledEdit1->text() + QStringLiteral(" / ") + LabeledEdit2->text(); }

QString Form14::dateText() const {
  return CheckBox1->isChecked() ? QString(16, QLatin1Char(' ')) : vp::shortDate(DateTimePicker1->date());
}

void Form14::BitBtn1Click() {
  vp::print::Form13& page = vp::print::Form13::instance();
  // The page is a single shared instance, so each print writes the plates, licence and date fields
  // anew; a blank date therefore replaces the one printed before.
  for (const QString& f : vp::print::Form13::platesFields()) page.setField(f, platesText());
  for (const QString& f : vp::print::Form13::licenceFields()) page.setField(f, LabeledEdit3->text());
  page.setField(QString::fromLatin1(vp::print::Form13::Datum), dateText());
  page.setPrintDialog(false);
  // The plates typed stay until the certificate has really been printed.
  if (!page.printDirect(SpinEdit1->value(), this)) return;
  // The date, the "dátum nélkül" mark and the number of copies are kept for the next certificate.
  LabeledEdit1->clear();
  LabeledEdit2->clear();
  LabeledEdit3->clear();
}

}  // namespace vp::hygiene
