/*
 * Issues serial numbers to new casing containers and lists those already issued, with deletion and
 * a way to the tracking window. readCounter fetches the number to offer and remembers it with the
 * year it belongs to; recording packs the form into an IssueRequest, issueContainer settles the
 * final number, and the form then reports any difference and fetches a new offer. The tracking
 * window and the worker register open over this one, and awayToOwnWindow_ marks that the next
 * activation should refresh date and list. The worker box reads shared dataset 28, which done
 * closes.
 */
#include "serial_issue.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/windows.h"
#include "app/widgets.h"
#include "casing_parts.h"
#include "container_tracking.h"
#include "containers.h"
#include "db/dataset.h"
#include "worker_register.h"

namespace vp::casings {

namespace {
// DBGrid1DblClick picks most of these columns by name for the tracking window, so removing one
// here affects it too. ID serves deletion and tracking and is hidden in the grid.
const QString kList = QStringLiteral(
    "Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db, gyarto, gyartazon "
    "FROM belsorsz ORDER BY ID DESC");
const QString kWorkers = QStringLiteral("SELECT nev FROM bdolgozo ORDER BY nev ASC");
const QString kMaskBlank = QStringLiteral("    -  -  ");
const QStringList kContents = {
    QStringLiteral("bélháj"),     QStringLiteral("bőrke"),     QStringLiteral("csont"),
    QStringLiteral("fagyasztott máj"), QStringLiteral("forg. vékonybél"), QStringLiteral("gyomor"),
    QStringLiteral("húgyhólyag"), QStringLiteral("kuláré"),    QStringLiteral("nachenden"),
    QStringLiteral("vékonybél"),  QStringLiteral("vakbél"),    QStringLiteral("vastagbél"),
    QStringLiteral("vastagbél eleje")};
const QStringList kContainers = {QStringLiteral("hordó"), QStringLiteral("láda"), QStringLiteral("rekesz"),
                                 QStringLiteral("kád")};

// Creates a date field whose mask accepts digits around fixed hyphens and uses a space for an
// unfilled place. Qt strips such blanks when the text is read, so an untouched field gives the two
// hyphens and not an empty string. The mask governs the shape, not whether the day exists.
QLineEdit* dateMask(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setInputMask(QStringLiteral("0000-00-00; "));
  e->setMaximumWidth(110);
  return e;
}
}  // namespace

Form42::Form42(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form42"));
  ZQuery1 = new Dataset(this);
  DataSource1 = new DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  buildUi();
  guarded(this, [this] { FormCreate(); });
}

void Form42::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel1 = makeBanner(this, QStringLiteral("Panel1"), QStringLiteral("Bélfeldolgozás   -> sorszám kiadás"));
  root->addWidget(Panel1);

  auto* form = new QGroupBox(QStringLiteral(" Új tároló "), this);
  auto* g = new QGridLayout(form);
  g->setHorizontalSpacing(10);
  auto caption = [this](const QString& t, QWidget* buddy) {
    auto* l = new QLabel(t, this);
    l->setBuddy(buddy);
    return l;
  };
  LabeledEdit1 = new QLineEdit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  makeBold(LabeledEdit1);
  LabeledEdit1->setMaximumWidth(140);
  auto* serialCap = caption(QStringLiteral("Kiadandó sorszám:"), LabeledEdit1);
  makeBold(serialCap);
  g->addWidget(serialCap, 0, 0, Qt::AlignRight);
  g->addWidget(LabeledEdit1, 0, 1);
  OfferNote = new QLabel(this);
  OfferNote->setObjectName(QStringLiteral("OfferNote"));
  OfferNote->setStyleSheet(QStringLiteral("color: #b00000;"));
  OfferNote->setVisible(false);
  g->addWidget(OfferNote, 0, 2, 1, 3);
  DateTimePicker1 = makeDatePicker(this, QStringLiteral("DateTimePicker1"));
  g->addWidget(caption(QStringLiteral("Kiadás dátuma:"), DateTimePicker1), 1, 0, Qt::AlignRight);
  g->addWidget(DateTimePicker1, 1, 1);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(kContents);
  // The box is not editable, so this selects an entry only if the text matches one in kContents.
  // Renaming that entry would leave the first one selected.
  ComboBox1->setCurrentText(QStringLiteral("gyomor"));
  g->addWidget(caption(QStringLiteral("Tartalom:"), ComboBox1), 2, 0, Qt::AlignRight);
  g->addWidget(ComboBox1, 2, 1);
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems(kContainers);
  g->addWidget(caption(QStringLiteral("Tároló eszköz:"), ComboBox2), 3, 0, Qt::AlignRight);
  g->addWidget(ComboBox2, 3, 1);
  ComboBox3 = new QComboBox(this);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  // ComboBox3Change and BitBtn1Click compare the chosen text with kBoughtInProducer, so the
  // entries must stay these constants.
  ComboBox3->addItems({kOwnProducer, kBoughtInProducer});
  g->addWidget(caption(QStringLiteral("Gyártó:"), ComboBox3), 4, 0, Qt::AlignRight);
  g->addWidget(ComboBox3, 4, 1);

  // The makers.
  DBLookupComboBox1 = new QComboBox(this);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setMinimumWidth(200);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QString(), QStyle::SP_ArrowRight);
  BitBtn2->setToolTip(QStringLiteral("A kiválasztott dolgozó hozzáadása"));
  BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QString(), QStyle::SP_DialogResetButton);
  BitBtn4->setToolTip(QStringLiteral("A felelősök törlése"));
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QString(), QStyle::SP_FileDialogNewFolder);
  BitBtn3->setToolTip(QStringLiteral("Új dolgozó"));
  for (QPushButton* b : {BitBtn2, BitBtn4, BitBtn3}) b->setFixedWidth(40);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(260);
  auto* makers = new QHBoxLayout;
  makers->addWidget(DBLookupComboBox1, 1);
  makers->addWidget(BitBtn2);
  makers->addWidget(Edit1, 2);
  makers->addWidget(BitBtn4);
  makers->addWidget(BitBtn3);
  g->addWidget(caption(QStringLiteral("Felelősök:"), DBLookupComboBox1), 5, 0, Qt::AlignRight);
  g->addLayout(makers, 5, 1, 1, 3);

  // Bought-in containers.
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setMaximumWidth(110);
  MaskEdit1 = dateMask(this, QStringLiteral("MaskEdit1"));
  MaskEdit2 = dateMask(this, QStringLiteral("MaskEdit2"));
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setMaximumWidth(160);
  // Turns the producer's identifier into capitals while it is typed. setText does not emit
  // textEdited, so the handler does not call itself, but it moves the cursor to the end, hence the
  // saved position. Typing b between A and C gives AbC with the cursor at 2, and the result is ABC
  // with the cursor still at 2.
  connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString up = t.toUpper();
    if (up != t) {
      const int pos = Edit3->cursorPosition();
      Edit3->setText(up);
      Edit3->setCursorPosition(pos);
    }
  });
  auto* l1 = caption(QStringLiteral("Mennyiség:"), Edit2);
  auto* l2 = caption(QStringLiteral("Eltarthatóság:"), MaskEdit1);
  auto* l3 = caption(QStringLiteral("Gyártás napja:"), MaskEdit2);
  auto* l4 = caption(QStringLiteral("Gyártói azonosító:"), Edit3);
  g->addWidget(l1, 1, 2, Qt::AlignRight);
  g->addWidget(Edit2, 1, 3);
  g->addWidget(l3, 2, 2, Qt::AlignRight);
  g->addWidget(MaskEdit2, 2, 3);
  g->addWidget(l2, 3, 2, Qt::AlignRight);
  g->addWidget(MaskEdit1, 3, 3);
  g->addWidget(l4, 4, 2, Qt::AlignRight);
  g->addWidget(Edit3, 4, 3);
  // Captions are listed with their fields so that setBoughtInVisible shows or hides whole pairs.
  boughtIn_ = {l1, Edit2, l2, MaskEdit1, l3, MaskEdit2, l4, Edit3};
  g->setColumnStretch(4, 1);

  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  BitBtn1->setMinimumWidth(120);
  BitBtn1->setMinimumHeight(40);
  g->addWidget(BitBtn1, 0, 5, 5, 1, Qt::AlignBottom | Qt::AlignRight);
  root->addWidget(form);

  auto* listBox = new QGroupBox(QStringLiteral(" Eddig kiadott sorszámok "), this);
  auto* ll = new QVBoxLayout(listBox);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  bindGrid(DBGrid1, DataSource1);
  ll->addWidget(DBGrid1, 1);
  auto* nav = new QWidget(this);
  nav->setObjectName(QStringLiteral("DBNavigator1"));
  auto* nl = new QHBoxLayout(nav);
  nl->setContentsMargins(0, 0, 0, 0);
  // Deleting here leads to DeleteClick, which asks first and hands the work to deleteContainer
  // instead of removing the row through the grid.
  auto* del = makeButton(nav, QStringLiteral("DBNavigator1Delete"), QStringLiteral("Töröl"), QStyle::SP_TrashIcon);
  auto* ref = makeButton(nav, QStringLiteral("DBNavigator1Refresh"), QStringLiteral("Frissít"), QStyle::SP_BrowserReload);
  nl->addWidget(del);
  nl->addWidget(ref);
  nl->addStretch(1);
  auto* hint = new QLabel(QStringLiteral("Dupla kattintás: a tároló nyomonkövetése"), this);
  nl->addWidget(hint);
  ll->addWidget(nav);
  root->addWidget(listBox, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn4Click(); }); });
  // If 57 was offered and the box still reads 57, moving the picker to another year fetches that
  // year's offer; a 60 typed by the user is left alone. A zero offerYear_ means there is no offer
  // to follow yet.
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    // Another year has serials of its own: an offer left unchanged follows the picker's year.
    if (offerYear_ != 0 && d.year() != offerYear_ && LabeledEdit1->text().trimmed() == QString::number(counter_))
      guarded(this, [this] { readCounter(); });
  });
  connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { ComboBox3Change(); }); });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { guarded(this, [this] { DBGrid1DblClick(); }); });
  connect(del, &QPushButton::clicked, this, [this] { guarded(this, [this] { DeleteClick(); }); });
  connect(ref, &QPushButton::clicked, this, [this] { guarded(this, [this] { reloadList(); }); });
  finishWindow(this, QStringLiteral("Bélfeldolgozás   => sorszám kiadás"), QSize(1200, 720), false);
  setMinimumSize(900, 560);
}

// The picker gets today's date before readCounter runs last, because the offer depends on the
// picker's year.
void Form42::FormCreate() {
  Edit1->clear();
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
    e->setText(QString());
    e->setCursorPosition(0);
  }
  setBoughtInVisible(false);
  DateTimePicker1->setDate(QDate::currentDate());
  reloadList();
  DataSourceN(28)->setDataSet(ZQuery(28));
  // The box shows the dataset directly as its model, so the names appear when the query opens and
  // the query has to stay open while the box is in use. Column 0 is nev, the one column kWorkers
  // selects.
  DBLookupComboBox1->setModel(DataSourceN(28));
  DBLookupComboBox1->setModelColumn(0);
  ZQuery(28)->setSql(kWorkers);
  ZQuery(28)->open();
  readCounter();
}

// Shows the number to offer and explains it when it is not the counter's own. If the counter
// stands at 57, that serial is taken and 58 is free, the box shows 58 and the note names the
// serial of 57. When both agree, the note is emptied and hidden. counter_ keeps the offered
// number, so later code can tell whether the user changed it.
void Form42::readCounter() {
  const QDate day = DateTimePicker1->date();
  const Offer offer = readOffer(Connection::zcon(), day);
  counter_ = offer.number;
  offerYear_ = day.year();
  LabeledEdit1->setText(QString::number(counter_));
  OfferNote->setText(offer.number == offer.counter
                         ? QString()
                         : QStringLiteral("A számláló szerinti %1 már ki van adva, ezért a következő szabad sorszámot ajánlja.")
                               .arg(serialText(offer.counter, day)));
  OfferNote->setVisible(offer.number != offer.counter);
}

void Form42::reloadList() {
  ZQuery1->setSql(kList);
  openAndSize(ZQuery1, DBGrid1);
  // The column is found by field name, which needs the result opened on the line before. Hiding is
  // repeated with each reload.
  DBGrid1->setColumnHidden(ZQuery1->fieldIndex(QStringLiteral("ID")), true);
}

// The offer is not fetched again here as such. If resetting the date moves the picker into another
// year, the dateChanged handler takes care of it.
void Form42::FormActivate() {
  DateTimePicker1->setDate(QDate::currentDate());
  reloadList();
}

bool Form42::event(QEvent* e) {
  // Coming back from the tracking window or the worker register counts as the user's return; the
  // program's own message boxes do not.
  if (e->type() == QEvent::WindowActivate && awayToOwnWindow_) {
    // Cleared before FormActivate runs, so a message box raised during the refresh does not set
    // off another one when it closes.
    awayToOwnWindow_ = false;
    guarded(this, [this] { FormActivate(); });
  }
  return QDialog::event(e);
}

void Form42::setBoughtInVisible(bool on) {
  for (QWidget* w : boughtIn_) w->setVisible(on);
}

void Form42::ComboBox3Change() { setBoughtInVisible(ComboBox3->currentText() == kBoughtInProducer); }

// Appends the chosen name and a separator, so picking A and then B gives "A, B, ". Repeated names
// are not filtered, and the text can be edited by hand; makersText receives it on recording.
void Form42::BitBtn2Click() {
  if (DBLookupComboBox1->currentIndex() < 0) return;
  Edit1->setText(Edit1->text() + DBLookupComboBox1->currentText() + QStringLiteral(", "));
}

void Form42::BitBtn4Click() { Edit1->clear(); }

void Form42::BitBtn3Click() {
  // Set before the other window opens, so that event finds the mark when this one becomes active
  // again.
  awayToOwnWindow_ = true;
  showOverModal(&Form54::instance(), this);
}

// Collects the form, lets issueContainer store the container, tells the user if the numbering went
// differently from what was shown, and resets the entry fields. Only an empty serial is stopped
// here; other objections arrive as InputError.
void Form42::BitBtn1Click() {
  if (LabeledEdit1->text().trimmed().isEmpty()) {
    msg::info(QStringLiteral("Meg kell adni a sorszámot!!!"), this);
    return;
  }
  IssueRequest r;
  // The typed text travels together with the number that was offered, so a number left as offered
  // can be told from one the user chose.
  r.typedNumber = LabeledEdit1->text();
  r.counterShown = counter_;
  r.issueDate = DateTimePicker1->date();
  r.tartalom = ComboBox1->currentText();
  r.tarolo = ComboBox2->currentText();
  r.makers = makersText(Edit1->text());
  r.boughtIn = ComboBox3->currentText() == kBoughtInProducer;
  // These four are copied whichever producer is chosen, and boughtIn tells the two cases apart. A
  // date left untouched arrives as two hyphens.
  r.quantity = Edit2->text();
  r.useBy = MaskEdit1->text();
  r.made = MaskEdit2->text();
  r.producerId = Edit3->text();
  IssueResult res;
  try {
    res = issueContainer(Connection::zcon(), r);
  } catch (const InputError& e) {
    // Another workstation may have moved the counter: show where it stands now.
    readCounter();
    msg::warning(e.summary(), this);
    return;
  }
  // Two outcomes need a word. If 57 was asked for and 58 was given, the first message names both.
  // If 57 was given but 58 turned out to be taken, skippedFrom is 58 and the second message says
  // where the counter now stands, for example 59. Otherwise nothing is shown.
  if (res.number != LabeledEdit1->text().trimmed().toInt())
    msg::info(QStringLiteral("A(z) %1 sorszám közben már ki lett adva; a tároló a(z) %2 sorszámot kapta.")
                  .arg(serialText(LabeledEdit1->text().trimmed().toInt(), r.issueDate), res.serial),
              this);
  else if (res.skippedFrom > 0)
    msg::info(QStringLiteral("A(z) %1 sorszám már ki van adva, ezért a számláló továbblépett: a következő sorszám %2.")
                  .arg(serialText(res.skippedFrom, r.issueDate))
                  .arg(res.counter),
              this);
  reloadList();
  Edit1->clear();
  Edit2->clear();
  Edit3->clear();
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
    e->setText(QString());
    e->setCursorPosition(0);
  }
  setBoughtInVisible(false);
  // Has to come after the messages above, which still read the requested number from the box that
  // this call overwrites.
  readCounter();
}

// The grid row is used directly as the row number in ZQuery1. With no current row the index is -1
// and nothing happens.
void Form42::DBGrid1DblClick() {
  const int row = DBGrid1->currentIndex().row();
  if (row < 0 || row >= ZQuery1->recordCount()) return;
  auto t = [&](const char* f) { return ZQuery1->text(row, QString::fromLatin1(f)); };
  Form46::Record rec;
  rec.sorszam = t("sorszam");
  rec.kdatum = t("kdatum");
  // The producer's identifier is put in brackets after the content, so gyomor with identifier AB12
  // becomes "gyomor (AB12)".
  rec.tartalom = t("tartalom") + QStringLiteral(" (") + t("gyartazon") + u')';
  rec.tarolo = t("tarolo");
  rec.lezarva = t("lezarva");
  rec.fogyaszthato = t("fogyaszthato");
  rec.cimzett = t("cimzett");
  rec.kidatum = t("kidatum");
  rec.db = t("db");
  rec.id = t("ID");
  rec.keszito = t("keszito");
  // The shared tracking window is filled before it is shown, so it opens on this container and not
  // on the one it held before.
  Form46::instance().fill(rec);
  awayToOwnWindow_ = true;
  showOverModal(&Form46::instance(), this);
}

// The question shows the serial, which the user knows, while the deletion goes by ID.
void Form42::DeleteClick() {
  const int row = DBGrid1->currentIndex().row();
  if (row < 0 || row >= ZQuery1->recordCount()) return;
  const QString serial = ZQuery1->text(row, QStringLiteral("sorszam"));
  if (!msg::ask(QStringLiteral("Törlöd a(z) %1 sorszámú tárolót?").arg(serial), this, QStringLiteral("Törlés"))) return;
  try {
    deleteContainer(Connection::zcon(), ZQuery1->value(row, QStringLiteral("ID")).toInt());
  } catch (const InputError& e) {
    msg::warning(e.summary(), this);
  }
  // Also reached when deleteContainer refuses, so the list then shows the table's present state.
  // Answering no returns earlier and leaves the list untouched.
  reloadList();
}

// Closes the shared worker query. ZQuery1 belongs to this form and goes with it as its child.
void Form42::done(int r) {
  Edit1->clear();
  ZQuery(28)->close();
  QDialog::done(r);
}

}  // namespace vp::casings
