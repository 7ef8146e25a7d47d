/*
 * Lets the user pick an open container, book days into it, and look at what was slaughtered on a
 * booked day. The choice in the container box drives the rest: showContainer reads the chosen row,
 * keeps its serial number in serial_ and reruns the fills grid with it, while a click on a fill
 * passes that row's date to the slaughter query on the right. Booking goes through bookFill with
 * the container's ID, and a refusal makes the screen reload its open containers and lock the
 * button again. Datasets and widgets have to exist before FormCreate runs, so the constructor
 * prepares both first.
 */
#include "daily_fills.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/activation.h"
#include "app/dates.h"
#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "casing_parts.h"
#include "containers.h"
#include "db/dataset.h"

namespace vp::casings {

namespace {
// An open container has a single space in lezarva, which loadOpenContainers binds. The highest ID
// comes first and so becomes the box's initial entry.
const QString kOpen = QStringLiteral("SELECT ID, sorszam FROM belsorsz WHERE lezarva=:plezarva ORDER BY ID DESC ");
const QString kDetail = QStringLiteral("SELECT sorszam,kdatum,tartalom,tarolo FROM belsorsz WHERE ID=:pid");
// Fills hang on the container's serial number, not on its ID. Within one day the fill with the
// higher ID is listed first.
const QString kFills = QStringLiteral("SELECT sorszam,tdatum FROM beltetel WHERE sorszam=:psorszam ORDER by tdatum DESC, ID DESC");
const QString kIssues = QStringLiteral("Select datum,sorsz_intra,kod,tenyeszet,cim,db,bdatum from vagas Where datum= :pdatum ");
}  // namespace

Form43::Form43(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form43"));
  ZQuery1 = new Dataset(this);
  ZQuery2 = new Dataset(this);
  ZQuery3 = new Dataset(this);
  ZQuery5 = new Dataset(this);
  DataSource3 = new DataSource(this);
  DataSource5 = new DataSource(this);
  DataSource3->setDataSet(ZQuery3);
  DataSource5->setDataSet(ZQuery5);
  // ZQuery3 gets no statement here, because buildUi hands kFills to the grid that sits on
  // DataSource3.
  ZQuery1->setSql(kOpen);
  ZQuery2->setSql(kDetail);
  ZQuery5->setSql(kIssues);
  buildUi();
  guarded(this, [this] { FormCreate(); });
  // Each time the user opens the screen or comes back to it, the day to book starts from today again
  // (the program's own message boxes over it do not count).
  onUserActivation(this, [this] { FormActivate(); });
}

void Form43::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel1 = makeBanner(this, QStringLiteral("Panel1"), QStringLiteral("Bélfeldolgozás   -> napi adatfeltöltés"));
  root->addWidget(Panel1);

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* box = new QGroupBox(QStringLiteral(" Tároló "), this);
  auto* g = new QGridLayout(box);
  DBLookupComboBox1 = new QComboBox(this);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setMinimumWidth(160);
  auto* sc = fieldLabel(DBLookupComboBox1, QStringLiteral("Sorszám:"), this);
  g->addWidget(sc, 0, 0, Qt::AlignRight);
  g->addWidget(DBLookupComboBox1, 0, 1);
  Label9 = makeValueLabel(this, QStringLiteral("Label9"), true);
  QFont big = Label9->font();
  big.setPointSizeF(big.pointSizeF() * 1.8);
  Label9->setFont(big);
  g->addWidget(Label9, 0, 2);
  Label6 = makeValueLabel(this, QStringLiteral("Label6"), false, true);
  Label7 = makeValueLabel(this, QStringLiteral("Label7"), false, true);
  Label8 = makeValueLabel(this, QStringLiteral("Label8"), false, true);
  g->addWidget(new QLabel(QStringLiteral("Kiadás dátuma:"), this), 1, 0, Qt::AlignRight);
  g->addWidget(Label6, 1, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Tartalom:"), this), 2, 0, Qt::AlignRight);
  g->addWidget(Label7, 2, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Tároló:"), this), 3, 0, Qt::AlignRight);
  g->addWidget(Label8, 3, 1, 1, 2);
  g->setColumnStretch(2, 1);
  left->addWidget(box);

  auto* add = new QGroupBox(QStringLiteral(" Napi tételek hozzáadása: "), this);
  auto* al = new QHBoxLayout(add);
  DateTimePicker1 = makeDatePicker(this, QStringLiteral("DateTimePicker1"));
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  BitBtn1->setMinimumWidth(110);
  al->addWidget(DateTimePicker1);
  al->addStretch(1);
  al->addWidget(BitBtn1);
  left->addWidget(add);

  auto* fills = new QGroupBox(QStringLiteral(" Rögzített napok "), this);
  auto* fl = new QVBoxLayout(fills);
  // The fills, each keyed by its hidden ID: of two fills of the same day a delete removes just one.
  DBGrid2 = new EditableGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(DataSource3);
  DBGrid2->setTable(QStringLiteral("beltetel"));
  DBGrid2->setQuery(kFills);
  // A fill can be deleted but not altered in place, so a wrong day is corrected by deleting it and
  // booking the right one.
  DBGrid2->setCellEditing(false);
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  fl->addWidget(DBGrid2, 1);
  DBNavigator1 = new DBNavigator(this, QStringLiteral("DBNavigator1"),
                                 DBNavigator::Delete | DBNavigator::Post | DBNavigator::Refresh);
  DBNavigator1->setGrid(DBGrid2);
  fl->addWidget(DBNavigator1);
  left->addWidget(fills, 1);
  body->addLayout(left, 2);

  auto* right = new QGroupBox(QStringLiteral(" A kiválasztott nap vágásai "), this);
  auto* rl = new QVBoxLayout(right);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  bindGrid(DBGrid1, DataSource5);
  rl->addWidget(DBGrid1);
  body->addWidget(right, 3);
  root->addLayout(body, 1);

  // The activated signal comes from the user's choice, not from filling the box in code, so the
  // save button stays locked until somebody picks. Picking the entry already shown counts too.
  connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { guarded(this, [this] { DBLookupComboBox1Change(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(DBGrid2, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid2CellClick(); }); });
  finishWindow(this, QStringLiteral("Bélfeldolgozás   => napi adatfeltöltés"), QSize(1100, 640));
  setMinimumSize(860, 480);
}

// Puts the serial in the visible text and the ID in the item data, where chosenId finds it. Adding
// to a cleared box makes the first entry current, but the labels and fills do not follow by
// themselves, so callers run showContainer afterwards.
void Form43::loadOpenContainers() {
  ZQuery1->setParam(QStringLiteral("plezarva"), QStringLiteral(" "));
  ZQuery1->open();
  DBLookupComboBox1->clear();
  for (int r = 0; r < ZQuery1->recordCount(); ++r)
    DBLookupComboBox1->addItem(ZQuery1->text(r, QStringLiteral("sorszam")), ZQuery1->value(r, QStringLiteral("ID")));
}

// Zero stands for no selection, and BitBtn1Click takes it as nothing to book.
int Form43::chosenId() const {
  return DBLookupComboBox1->currentIndex() < 0 ? 0 : DBLookupComboBox1->currentData().toInt();
}

// The details of the first entry are shown at once, yet the button stays off and the large serial
// hidden until DBLookupComboBox1Change confirms a deliberate choice.
void Form43::FormCreate() {
  BitBtn1->setEnabled(false);
  Label9->setVisible(false);
  DateTimePicker1->setDate(QDate::currentDate());
  loadOpenContainers();
  showContainer();
}

void Form43::FormActivate() { DateTimePicker1->setDate(QDate::currentDate()); }

// When no row is found, the labels and serial_ are blanked as well, so nothing of the previous
// container stays on screen.
void Form43::showContainer() {
  ZQuery2->setParam(QStringLiteral("pid"), chosenId());
  ZQuery2->open();
  const bool any = !ZQuery2->isEmpty();
  serial_ = any ? ZQuery2->fieldText(QStringLiteral("sorszam")) : QString();
  Label6->setText(any ? ZQuery2->fieldText(QStringLiteral("kdatum")) : QString());
  Label7->setText(any ? ZQuery2->fieldText(QStringLiteral("tartalom")) : QString());
  Label8->setText(any ? ZQuery2->fieldText(QStringLiteral("tarolo")) : QString());
  // The parameter has to be set before the reload. The delete question names the serial, so it is
  // rebuilt with every change of container.
  DBGrid2->setParam(QStringLiteral("psorszam"), serial_);
  DBGrid2->setDeleteQuestion(QStringLiteral("Törlöd a kijelölt napot a(z) %1 tároló tételei közül?").arg(serial_));
  DBGrid2->reload();
}

// showContainer has to run before Label9 is set, because it is what moves serial_ to the new
// container.
void Form43::DBLookupComboBox1Change() {
  if (DBLookupComboBox1->currentIndex() < 0) return;
  BitBtn1->setEnabled(true);
  showContainer();
  Label9->setText(serial_);
  Label9->setVisible(true);
}

void Form43::BitBtn1Click() {
  const int id = chosenId();
  if (id == 0) return;
  if (!bookFill(Connection::zcon(), id, sqlDate(DateTimePicker1->date()))) {
    // The warning takes the serial from the box, so it must come before loadOpenContainers clears
    // that box.
    msg::warning(QStringLiteral("A(z) %1 tárolót közben lezárták, ezért nem tölthető tovább. A nyitott tárolók listája frissült.")
                     .arg(DBLookupComboBox1->currentText()),
                 this);
    loadOpenContainers();
    // After the reload the box may stand on another container, so the user has to choose again
    // before booking.
    BitBtn1->setEnabled(false);
    Label9->setVisible(false);
    showContainer();
    return;
  }
  // Container and date stay as they are, and the fills alone are read again to show the new row.
  DBGrid2->reload();
}

void Form43::DBGrid2CellClick() {
  if (DBGrid2->currentRowIndex() < 0) return;
  ZQuery5->setParam(QStringLiteral("pdatum"), DBGrid2->currentValue(QStringLiteral("tdatum")).toString());
  openAndSize(ZQuery5, DBGrid1);
}

}  // namespace vp::casings
