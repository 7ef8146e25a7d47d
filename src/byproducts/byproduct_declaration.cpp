/*
 * Collects the data of one by-product load on a dialog, prints its commercial document or its
 * weighbridge ticket, and records the load in atev when the commercial document comes out. The
 * signals are connected before the defaults are filled in, so the change handlers already run at
 * that point. A known name copies its partner's data into the fields, and the two weights feed the
 * quantity. Both print buttons check the numbers first, then the printer, and then copy the fields
 * into the print form. The widgets themselves hold the state, so what stands in them at the press
 * is what gets printed.
 */
#include "byproducts/byproduct_declaration.h"

#include "app/typed_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/messages.h"
#include "app/picklists.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/layouts.h"
#include "printing/printer.h"

namespace vp::byproducts {

namespace {
// The weight is booked as the bare figure: the unit chosen in ComboBox2 has no column here and
// appears on the printed papers only.
const QString kInsert =
    QStringLiteral("INSERT INTO atev (datum,kategoria,suly) VALUES (:pdatum,:pkategoria,:psuly)");

// The range starts at 1, so neither print button can ask for zero copies. The defaults set in
// FormCreate, 3 and 2, have to lie inside it, since a spin box forces any other value to the
// nearest end.
QSpinBox* copies(QWidget* parent, const QString& name) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(1, 99);
  s->setMinimumWidth(60);
  return s;
}
}  // namespace

// buildUi has to come first, because FormCreate writes into the widgets it creates. The list of
// names is not read here but when the dialog is first shown.
Form5::Form5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form5"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

// Creates the widgets as children of the dialog, which deletes them with itself, and connects them
// near the end, so that filling the boxes while building does not reach the handlers.
void Form5::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel5 = vp::makeBanner(this, QStringLiteral("Panel5"), QStringLiteral(" -= ATEV adatlap kitöltő =- "));
  root->addWidget(Panel5);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(10);

  // The load.
  auto* data = new QGroupBox(QStringLiteral(" Adatlap adatok "), this);
  auto* dg = new QGridLayout(data);
  dg->setVerticalSpacing(6);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  auto* dateLabel = new QLabel(QStringLiteral("1. Elszállítás időpontja:"), this);
  dateLabel->setBuddy(DateTimePicker1);
  dg->addWidget(dateLabel, 0, 0, Qt::AlignRight);
  dg->addWidget(DateTimePicker1, 0, 1, Qt::AlignLeft);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // A name outside the list can be typed and is printed as typed; NoInsert keeps Enter from adding
  // it to the list.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMinimumWidth(260);
  auto* nameLabel = new QLabel(QStringLiteral("2. Melléktermék megnevezése:"), this);
  nameLabel->setBuddy(ComboBox1);
  dg->addWidget(nameLabel, 1, 0, Qt::AlignRight);
  dg->addWidget(ComboBox1, 1, 1, 1, 3);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaximumWidth(70);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  // ComboBox1Change fills this field from the partner's data. ClickFocus leaves it out of the Tab
  // order, while its text can still be selected with the mouse and copied.
  Edit2->setReadOnly(true);
  Edit2->setFocusPolicy(Qt::ClickFocus);
  Edit2->setMaximumWidth(50);
  Edit2->setToolTip(QStringLiteral("Az 1069/2009/EK rendelet 10. cikkének pontja"));
  auto* catLabel = new QLabel(QStringLiteral("3. Melléktermék besorolása:"), this);
  catLabel->setBuddy(Edit1);
  auto* cat = new QHBoxLayout;
  cat->addWidget(Edit1);
  cat->addWidget(new QLabel(QStringLiteral("kategória,  10. cikk"), this));
  cat->addWidget(Edit2);
  cat->addWidget(new QLabel(QStringLiteral("pont"), this));
  cat->addStretch(1);
  dg->addWidget(catLabel, 2, 0, Qt::AlignRight);
  dg->addLayout(cat, 2, 1, 1, 3);
  const vp::LabeledEdit species = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit4"), QStringLiteral("4. Állatfaj: "));
  LabeledEdit4 = species.edit;
  dg->addWidget(species.label, 3, 0, Qt::AlignRight | Qt::AlignVCenter);
  dg->addWidget(species.edit, 3, 1, 1, 3);
  const vp::LabeledEdit qty = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit5"), QStringLiteral("5. Melléktermék mennyisége: "));
  LabeledEdit5 = qty.edit;
  LabeledEdit5->setAlignment(Qt::AlignRight);
  LabeledEdit5->setMaximumWidth(110);
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // FormCreate selects index 0, so Kg has to stay first to remain the default.
  ComboBox2->addItems({QStringLiteral("Kg"), QStringLiteral("Db"), QStringLiteral("Csomag"), QStringLiteral("Konténer"),
                       QStringLiteral("Kuka")});
  dg->addWidget(qty.label, 4, 0, Qt::AlignRight);
  dg->addWidget(LabeledEdit5, 4, 1);
  dg->addWidget(ComboBox2, 4, 2, Qt::AlignLeft);
  const vp::LabeledEdit arrival = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit11"), QStringLiteral("5. x Érkezési súly:"));
  LabeledEdit11 = arrival.edit;
  LabeledEdit11->setAlignment(Qt::AlignRight);
  LabeledEdit11->setMaximumWidth(110);
  const vp::LabeledEdit departure = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit12"), QStringLiteral("Távozási:"));
  LabeledEdit12 = departure.edit;
  LabeledEdit12->setAlignment(Qt::AlignRight);
  LabeledEdit12->setMaximumWidth(110);
  vp::makeRed(LabeledEdit12, true);
  vp::makeRed(departure.label, true);
  dg->addWidget(arrival.label, 5, 0, Qt::AlignRight);
  dg->addWidget(LabeledEdit11, 5, 1);
  dg->addWidget(departure.label, 5, 2, Qt::AlignRight);
  dg->addWidget(LabeledEdit12, 5, 3);
  const vp::LabeledEdit plate = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit6"), QStringLiteral("7.2 Szállító jármű rendszáma:"));
  LabeledEdit6 = plate.edit;
  LabeledEdit6->setMaximumWidth(150);
  vp::addRow(dg, 6, plate);
  dg->setColumnStretch(3, 1);
  dg->setRowStretch(7, 1);
  columns->addWidget(data, 1);

  // The consignor, the haulier and the consignee.
  auto* right = new QVBoxLayout;
  auto* company = new QGroupBox(QStringLiteral(" Cégadatok "), this);
  auto* cg = new QGridLayout(company);
  const vp::LabeledEdit origin = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Származási hely: "));
  const vp::LabeledEdit address = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Cím:"));
  const vp::LabeledEdit holding = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit3"), QStringLiteral("Tenyészetkód:"));
  LabeledEdit1 = origin.edit;
  LabeledEdit2 = address.edit;
  LabeledEdit3 = holding.edit;
  vp::addRow(cg, 0, origin);
  vp::addRow(cg, 1, address);
  vp::addRow(cg, 2, holding);
  right->addWidget(company);
  auto* atev = new QGroupBox(QStringLiteral(" ATEV "), this);
  auto* ag = new QGridLayout(atev);
  const vp::LabeledEdit haulier = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit7"), QStringLiteral("Szállító: "));
  const vp::LabeledEdit haulierNo = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit8"), QStringLiteral("Szállító nyilvántartási száma:"));
  const vp::LabeledEdit consignee = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit9"), QStringLiteral("Átvevő címe:"));
  const vp::LabeledEdit consigneeNo = vp::makeLabeledEdit(this, QStringLiteral("LabeledEdit10"), QStringLiteral("Átvevő nyilvántartási száma:"));
  LabeledEdit7 = haulier.edit;
  LabeledEdit8 = haulierNo.edit;
  LabeledEdit9 = consignee.edit;
  LabeledEdit10 = consigneeNo.edit;
  vp::addRow(ag, 0, haulier);
  vp::addRow(ag, 1, haulierNo);
  vp::addRow(ag, 2, consignee);
  vp::addRow(ag, 3, consigneeNo);
  right->addWidget(atev);
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit7, LabeledEdit9}) e->setMinimumWidth(360);

  // The restricted-area box on its red panel.
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  // The selectors name Panel1, which keeps the red ground and the white bold text inside this
  // panel. Renaming the object without changing the style sheet would lose the colours.
  panel->setStyleSheet(QStringLiteral("#Panel1 { background: #c62828; border-radius: 3px; }"
                                      " #Panel1 QLabel, #Panel1 QCheckBox { color: white; font-weight: bold; }"));
  auto* pl = new QVBoxLayout(panel);
  pl->setContentsMargins(10, 6, 10, 6);
  pl->setSpacing(2);
  CheckBox2 = new QCheckBox(QStringLiteral("Az afrikai sertéspestit szempontjából II. típusú korlátozás alatt álló"), panel);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  // Continues the sentence begun in the text of CheckBox2, because a check box does not wrap its
  // text. The left margin of 22 moves it in from the tick. As a separate label it does not toggle
  // the box when clicked.
  auto* second = new QLabel(QStringLiteral("területről származó mellékterméket tartalmaz."), panel);
  second->setContentsMargins(22, 0, 0, 0);
  pl->addWidget(CheckBox2);
  pl->addWidget(second);
  right->addWidget(panel);
  right->addStretch(1);
  columns->addLayout(right, 1);
  root->addLayout(columns, 1);

  // The two documents with their copies.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtn1 = vp::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Adatlap"), QStyle::SP_FileDialogDetailedView);
  SpinEdit1 = copies(this, QStringLiteral("SpinEdit1"));
  BitBtn2 = vp::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Mérlegjegy"), QStyle::SP_FileDialogDetailedView);
  SpinEdit3 = copies(this, QStringLiteral("SpinEdit3"));
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setMinimumSize(130, 34);
  buttons->addWidget(new QLabel(QStringLiteral("Példányszám:"), this));
  buttons->addWidget(SpinEdit1);
  buttons->addWidget(BitBtn1);
  buttons->addSpacing(30);
  buttons->addWidget(new QLabel(QStringLiteral("Példányszám:"), this));
  buttons->addWidget(SpinEdit3);
  buttons->addWidget(BitBtn2);
  root->addLayout(buttons);

  // currentTextChanged fires for each typed character as well as for a pick from the list, so the
  // lookup also runs on half-typed names.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { vp::guarded(this, [this] { ComboBox1Change(); }); });
  connect(LabeledEdit11, &QLineEdit::textChanged, this, [this] { vp::guarded(this, [this] { LabeledEdit11Change(); }); });
  // textChanged, unlike textEdited, also fires after setText. LabeledEdit12Change relies on this
  // to be called again with the "0" it writes itself.
  connect(LabeledEdit12, &QLineEdit::textChanged, this, [this] { vp::guarded(this, [this] { LabeledEdit12Change(); }); });
  vp::forceUpperCase(LabeledEdit6);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });

  setWindowTitle(QStringLiteral("ATEV adatlap kitöltő"));
  // Done while the dialog is still hidden, since changing the flags of a visible window hides it.
  setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
  setMinimumSize(980, 520);
  vp::openSized(this, QSize(1180, 560));
}

// Loads the partners that ComboBox1Change searches and fills in the usual values, which the user
// can overwrite. The order of the weight fields matters, because their handlers are already
// connected.
void Form5::FormCreate() {
  partners_ = partners();
  DateTimePicker1->setDate(QDate::currentDate());
  LabeledEdit4->setText(QStringLiteral("SERTÉS"));
  LabeledEdit1->setText(companyName());
  LabeledEdit2->setText(siteAddress());
  LabeledEdit3->setText(holdingCode());
  LabeledEdit7->setText(defaultHaulier());
  ComboBox2->setCurrentIndex(0);
  SpinEdit1->setValue(3);
  SpinEdit3->setValue(2);
  // Fires LabeledEdit11Change, which returns at once because the departure weight is still empty.
  LabeledEdit11->setText(QStringLiteral("0"));
  // The field is already empty when the dialog is built, so no textChanged follows and it stays
  // empty, which stands for "not weighed yet". Clearing a filled field would bring it back as "0".
  LabeledEdit12->clear();
  LabeledEdit5->setText(QStringLiteral("0"));
  LabeledEdit6->clear();
}

void Form5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!namesLoaded_) {
    // Set before the call, so that a FormShow that fails, or that lets another show event in, is
    // not started a second time.
    namesLoaded_ = true;
    vp::guarded(this, [this] { FormShow(); });
  }
}

void Form5::FormShow() {
  // Read once: a reload on every activation would drop the chosen name after any message box.
  const QSignalBlocker block(ComboBox1);
  // Without the blocker, loading and clearing the box would send currentTextChanged and run
  // ComboBox1Change for a name nobody chose.
  vp::loadPickList(QStringLiteral("mellektermek.txt"), ComboBox1, false);
  // Takes away any selection, so the box opens blank and not on the first name of the list.
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(QString());
}

QString Form5::point() const { return Edit2->text(); }

// Looks up the current text among partners_. A text that matches no partner, such as a half-typed
// name, returns early and leaves the other fields as they are, so entries made by hand stay.
void Form5::ComboBox1Change() {
  const Partner* p = findPartner(partners_, ComboBox1->currentText());
  if (!p) return;
  Edit1->setText(p->category);
  Edit2->setText(p->point);
  if (p->ownHaulier) {
    LabeledEdit7->setText(companyName() + u' ' + siteAddress());
    LabeledEdit8->clear();
  } else {
    LabeledEdit8->setText(p->haulierNumber);
  }
  LabeledEdit9->setText(p->consignee);
  LabeledEdit10->setText(p->consigneeNumber);
}

// The quantity is departure minus arrival: 8200 in and 12450 out give 4250. It may be negative,
// and is for a moment while the departure weight is typed: a first "1" gives -8199. The
// subtraction is done in 64 bits because the difference of two ints can leave the int range, as
// 2000000000 minus -2000000000 does.
void Form5::recompute() {
  bool okA = false;
  bool okD = false;
  // An empty field, or one that is not a whole number in the int range, clears the flag, and the
  // quantity is then blanked. Base 10 ignores a leading zero, so "0850", typed behind the zero
  // that LabeledEdit12Change puts in, reads as 850.
  const int a = LabeledEdit11->text().trimmed().toInt(&okA, 10);
  const int d = LabeledEdit12->text().trimmed().toInt(&okD, 10);
  // Never a stale quantity beside weights that do not give it.
  LabeledEdit5->setText(okA && okD ? QString::number(qint64(d) - qint64(a)) : QString());
}

// An erased departure weight counts as zero. The inner setText calls this slot again, and that
// nested call does the recomputing; the return keeps the outer call from doing it twice. With 8200
// on arrival the quantity then shows -8200.
void Form5::LabeledEdit12Change() {
  if (LabeledEdit12->text().isEmpty()) {
    LabeledEdit12->setText(QStringLiteral("0"));  // comes back here with "0"
    return;
  }
  recompute();
}

// With no departure weight, recompute would find no number there and blank the quantity. The early
// return keeps a quantity typed by hand, such as 6 for "Kuka", while the arrival weight changes.
void Form5::LabeledEdit11Change() {
  if (LabeledEdit12->text().isEmpty()) return;  // not weighed on departure yet
  recompute();
}

// Both buttons call this before anything else, so that the fill methods copy the texts in their
// checked form.
void Form5::checkNumbers() {
  // A weight or quantity is empty or a number ("12,5" is taken as 12.5 and shown so); otherwise the
  // message names the field and nothing is booked or printed.
  for (QLineEdit* e : {LabeledEdit11, LabeledEdit12, LabeledEdit5}) vp::numberField(e);
}

// Either a PDF folder or a default printer is enough. It is asked before any field is copied or
// any row booked. When it returns false the user has already seen the warning, so the callers just
// return.
bool Form5::printerReady() {
  if (!vp::print::Printer::pdfDir().isEmpty() || !vp::print::Printer::defaultPrinterName().isEmpty()) return true;
  vp::msg::warning(QStringLiteral("Nincs beállított nyomtató, ezért a bizonylat nem nyomtatható. "
                                  "Semmi sem került rögzítésre."),
                   this);
  return false;
}

// Copies the widgets into the shared Form6, which BitBtn1Click then prints. Empty fields are
// copied too, so a field cleared for this load does not keep the text of the one before.
void Form5::fillCommercialDocument() {
  using F = vp::print::Form6;
  F& f = F::instance();
  const QDate d = DateTimePicker1->date();
  f.setField(QString::fromLatin1(F::Datum), vp::shortDate(d));
  f.setField(QString::fromLatin1(F::Megnevezes), ComboBox1->currentText());
  f.setField(QString::fromLatin1(F::Kategoria), Edit1->text());
  f.setField(QString::fromLatin1(F::Pont), Edit2->text());
  f.setField(QString::fromLatin1(F::Allatfaj), LabeledEdit4->text());
  // Figure and unit share one printed field, as in "4250 Kg", while atev gets the figure alone.
  f.setField(QString::fromLatin1(F::Mennyiseg), LabeledEdit5->text() + u' ' + ComboBox2->currentText());
  f.setField(QString::fromLatin1(F::AtadoNev), LabeledEdit1->text());
  f.setField(QString::fromLatin1(F::AtadoCim), LabeledEdit2->text());
  f.setField(QString::fromLatin1(F::Tenyeszetkod), LabeledEdit3->text());
  f.setField(QString::fromLatin1(F::Szallito), LabeledEdit7->text());
  f.setField(QString::fromLatin1(F::SzallitoNyilv), LabeledEdit8->text());
  f.setField(QString::fromLatin1(F::Rendszam), LabeledEdit6->text());
  f.setField(QString::fromLatin1(F::Atvevo), LabeledEdit9->text());
  f.setField(QString::fromLatin1(F::AtvevoNyilv), LabeledEdit10->text());
  // The date is also passed in parts, as plain numbers without leading zeros: 5 March gives "3"
  // and "5".
  f.setField(QString::fromLatin1(F::Ev), QString::number(d.year()));
  f.setField(QString::fromLatin1(F::Honap), QString::number(d.month()));
  f.setField(QString::fromLatin1(F::Nap), QString::number(d.day()));
  // The notice follows the tick of this print, whatever an earlier print left behind.
  f.setRestricted(CheckBox2->isChecked());
}

// Does the same for Form38, whose ticket carries both weighings beside the quantity. CheckBox2 is
// not read here, since its notice belongs to Form6.
void Form5::fillWeighbridgeTicket() {
  using F = vp::print::Form38;
  F& f = F::instance();
  const QDate d = DateTimePicker1->date();
  // The space is part of the unit, so the three weights come out alike: "8200 Kg", "4250 Kg",
  // "12450 Kg". A departure weight still empty leaves just the unit.
  const QString unit = u' ' + ComboBox2->currentText();
  f.setField(QString::fromLatin1(F::Cegnev), LabeledEdit1->text());
  f.setField(QString::fromLatin1(F::Cim), LabeledEdit2->text());
  f.setField(QString::fromLatin1(F::Tenyeszetkod), LabeledEdit3->text());
  f.setField(QString::fromLatin1(F::SzallitoCim), LabeledEdit7->text());
  f.setField(QString::fromLatin1(F::SzallitoNyilv), LabeledEdit8->text());
  f.setField(QString::fromLatin1(F::AtvevoCim), LabeledEdit9->text());
  f.setField(QString::fromLatin1(F::AtvevoNyilv), LabeledEdit10->text());
  f.setField(QString::fromLatin1(F::Rendszam), LabeledEdit6->text());
  f.setField(QString::fromLatin1(F::Bejovo), LabeledEdit11->text() + unit);
  f.setField(QString::fromLatin1(F::Mennyiseg), LabeledEdit5->text() + unit);
  f.setField(QString::fromLatin1(F::Kimeno), LabeledEdit12->text() + unit);
  f.setField(QString::fromLatin1(F::Ev), QString::number(d.year()));
  f.setField(QString::fromLatin1(F::Honap), QString::number(d.month()));
  f.setField(QString::fromLatin1(F::Nap), QString::number(d.day()));
}

// The checks and the filling come before the transaction, so a missing printer ends the job while
// nothing has been written to atev.
void Form5::BitBtn1Click() {
  checkNumbers();
  if (!printerReady()) return;
  fillCommercialDocument();
  // Declared outside the block because the tick is dealt with after the transaction has ended.
  bool printed = false;
  {
    // Booked and printed as one step: the row stays only when the document came out.
    vp::Dataset* ins = vp::ZQuery(35);
    // The guard takes the connection of the very dataset that inserts; a transaction on another
    // connection would not cover the row.
    vp::TransactionGuard tx(ins->connection());
    ins->setSql(kInsert);
    ins->setParam(QStringLiteral("pdatum"), vp::sqlDate(DateTimePicker1->date()));
    ins->setParam(QStringLiteral("pkategoria"), Edit1->text());
    ins->setParam(QStringLiteral("psuly"), LabeledEdit5->text().trimmed());
    ins->execSql();
    // Has to stay inside the block, after the insert: its result decides whether the row is
    // committed.
    printed = vp::print::Form6::instance().printDirect(SpinEdit1->value(), this);
    if (printed) tx.commit();
  }
  // Form6 is shared, so the notice is taken off again whether or not the document came out.
  vp::print::Form6::instance().setRestricted(false);
  // After a failed print the tick stays for the next try. After a successful one it is dropped, so
  // that the next load does not inherit it.
  if (printed) CheckBox2->setChecked(false);
}

// Writes nothing to atev, so the ticket can be printed again without changing the statistics, and
// the result of printDirect decides nothing here.
void Form5::BitBtn2Click() {
  checkNumbers();
  if (!printerReady()) return;
  fillWeighbridgeTicket();
  vp::print::Form38::instance().printDirect(SpinEdit3->value(), this);
}

}  // namespace vp::byproducts
