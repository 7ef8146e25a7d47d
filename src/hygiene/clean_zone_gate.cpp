/*
 * Records the visits of vehicles at a gate as rows of tisztaovezeti and shows the stored rows in
 * an editable grid. Form31 fills its two lookup boxes from the company and plate tables, inserts a
 * visit through ZQuery4 and then reloads the grid. Form33 borrows those two datasets to add a
 * missing name: it inserts the row, refreshes the list and emits a signal, on which Form31 selects
 * the new entry. The widgets must exist before FormCreate runs, because it binds data to them.
 */
#include "hygiene/clean_zone_gate.h"

#include "app/typed_input.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editable_grid.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "db/dataset.h"
#include "hygiene/gate_parts.h"
#include "hygiene/parts.h"

namespace vp::hygiene {

namespace {
// Newest day first, then the latest arrival within the day; ID settles the order of visits with
// the same day and arrival time.
const QString kList = QStringLiteral(
    "Select datum,ceg,rendszam,erkezes,tavozas FROM tisztaovezeti ORDER BY datum DESC, erkezes DESC, ID DESC");
// One column, as in kPlates, which is why FormCreate binds both lookup boxes with index 0.
const QString kCompanies = QStringLiteral("SELECT ceg FROM tceg ORDER BY ceg ASC");
const QString kPlates = QStringLiteral("SELECT rendszam FROM trendszam ORDER BY rendszam ASC");
// The placeholder names must match the setParam calls in Button1Click letter for letter.
const QString kInsert = QStringLiteral(
    "INSERT INTO tisztaovezeti (datum,ceg,rendszam,erkezes,tavozas) "
    "VALUES (:pdatum,:pceg,:prendszam,:perkezes,:ptavozas)");
}  // namespace

// Datasets and data sources get the dialog as parent, so Qt deletes them with it. buildUi comes
// before FormCreate, which dereferences the widgets made there.
Form31::Form31(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form31"));
  // The loop runs over the addresses of the members, so each new dataset lands in the member
  // itself and not in a copy of the pointer.
  for (auto** q : {&ZQuery1, &ZQuery2, &ZQuery3, &ZQuery4}) *q = new vp::Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  ZQuery2->setObjectName(QStringLiteral("ZQuery2"));
  ZQuery3->setObjectName(QStringLiteral("ZQuery3"));
  ZQuery4->setObjectName(QStringLiteral("ZQuery4"));
  DataSource1 = new vp::DataSource(this);
  DataSource2 = new vp::DataSource(this);
  DataSource3 = new vp::DataSource(this);
  // ZQuery4 gets no data source: it runs the INSERT and has no rows to show.
  DataSource1->setDataSet(ZQuery1);
  DataSource2->setDataSet(ZQuery2);
  DataSource3->setDataSet(ZQuery3);
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

// Lays out the widgets and connects the handlers without touching the database; the lookup boxes
// and the grid get their data in FormCreate.
void Form31::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel4 = makeBanner(this, QStringLiteral("Panel4"), QStringLiteral(" -= Tiszta övezeti kapu forgalma =- "));
  root->addWidget(Panel4);

  auto* input = new QGroupBox(QStringLiteral("Tiszta övezeti árukiadó-kapu forgalma:"), this);
  auto* g = new QGridLayout(input);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(8);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setMinimumWidth(125);
  g->addWidget(new QLabel(QStringLiteral("Érkezés napja:"), this), 0, 0, Qt::AlignRight);
  g->addWidget(DateTimePicker1, 0, 1, Qt::AlignLeft);

  // ComboBox1 and ComboBox2 hold the hour and minute of arrival, ComboBox3 and ComboBox4 those of
  // departure. The handlers rely on this pairing.
  ComboBox1 = makeTimeBox(this, QStringLiteral("ComboBox1"), hourItems(), false);
  ComboBox2 = makeTimeBox(this, QStringLiteral("ComboBox2"), minuteItems(), false);
  auto* arr = new QHBoxLayout;
  arr->addWidget(ComboBox1);
  arr->addWidget(new QLabel(QStringLiteral(":"), this));
  arr->addWidget(ComboBox2);
  arr->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Óra : perc"), this), 1, 0, Qt::AlignRight);
  g->addLayout(arr, 1, 1);

  ComboBox3 = makeTimeBox(this, QStringLiteral("ComboBox3"), hourItems(), false);
  ComboBox4 = makeTimeBox(this, QStringLiteral("ComboBox4"), minuteItems(), false);
  auto* dep = new QHBoxLayout;
  dep->addWidget(new QLabel(QStringLiteral("Óra:"), this));
  dep->addWidget(ComboBox3);
  dep->addSpacing(8);
  dep->addWidget(new QLabel(QStringLiteral("Perc:"), this));
  dep->addWidget(ComboBox4);
  dep->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Távozás:"), this), 2, 0, Qt::AlignRight);
  g->addLayout(dep, 2, 1);

  RadioGroup1 = makeTimeSpentGroup(this, QStringLiteral("RadioGroup1"));
  g->addWidget(RadioGroup1, 3, 0, 1, 2);

  DBLookupComboBox1 = new LookupBox(this, QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox2 = new LookupBox(this, QStringLiteral("DBLookupComboBox2"));
  g->addWidget(new QLabel(QStringLiteral("Cégnév: "), this), 0, 2, Qt::AlignRight);
  g->addWidget(DBLookupComboBox1, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("Rendszám: "), this), 1, 2, Qt::AlignRight);
  g->addWidget(DBLookupComboBox2, 1, 3);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Új felvitel"));
  g->addWidget(BitBtn1, 2, 3, Qt::AlignRight);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Rögzít"));
  Button1->setMinimumWidth(140);
  g->addWidget(Button1, 3, 3, Qt::AlignRight | Qt::AlignBottom);
  g->setColumnStretch(3, 1);
  g->setColumnMinimumWidth(2, 80);
  root->addWidget(input);

  auto* list = new QGroupBox(QStringLiteral("Rögzített adatok: "), this);
  auto* ll = new QVBoxLayout(list);
  DBGrid1 = new vp::EditableGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // The buttons chosen here work on rows already stored. New visits are entered with Button1,
  // whose handler requires a company and a plate.
  DBNavigator1 = new vp::DBNavigator(this, QStringLiteral("DBNavigator1"),
                                     vp::DBNavigator::Delete | vp::DBNavigator::Post | vp::DBNavigator::Cancel |
                                         vp::DBNavigator::Refresh);
  DBNavigator1->setGrid(DBGrid1);
  ll->addWidget(DBNavigator1, 0, Qt::AlignLeft);
  ll->addWidget(DBGrid1, 1);
  root->addWidget(list, 1);

  // The handlers run through vp::guarded, as FormCreate does, because Qt does not support
  // exceptions leaving a slot. Connect a new handler the same way.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  connect(RadioGroup1, &vp::RadioGroup::selected, this, [this] { vp::guarded(this, [this] { RadioGroup1Click(); }); });
  finishDialog(this, QStringLiteral("Tiszta övezeti kapu"), QSize(760, 660));
}

// Opens the two lists before binding the boxes to them, and gives the grid its data source, table
// and query before the first reload.
void Form31::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  ZQuery2->setSql(kCompanies);
  ZQuery2->open();
  ZQuery3->setSql(kPlates);
  ZQuery3->open();
  DBLookupComboBox1->bind(DataSource2, 0);
  DBLookupComboBox2->bind(DataSource3, 0);
  DBGrid1->setDataSource(DataSource1);
  setUpLogGrid(DBGrid1, QStringLiteral("tisztaovezeti"), kList);
  DBGrid1->reload();
}

// Fills in the departure from the arrival and the chosen length of stay. It runs on a choice in
// the group, so a later change of the arrival leaves the departure as it was.
void Form31::RadioGroup1Click() {
  const int i = RadioGroup1->itemIndex();
  // A negative index means that no item is marked, so there is no length of stay to add.
  if (i < 0) return;
  // The item index changes the hour alone and the minute is copied: an arrival at 08:15 gives a
  // departure at some hour and 15 minutes.
  ComboBox3->setCurrentText(departureHour(ComboBox1->currentText(), i));
  ComboBox4->setCurrentText(ComboBox2->currentText());
}

// exec() blocks until Form33 closes, so the dialog can live on the stack and the borrowed datasets
// outlast it. The signals arrive while it is still open, and one opening can add several names.
void Form31::BitBtn1Click() {
  Form33 dialog(ZQuery2, ZQuery3, this);
  connect(&dialog, &Form33::companyAdded, this, [this](const QString& t) { DBLookupComboBox1->selectText(t); });
  connect(&dialog, &Form33::plateAdded, this, [this](const QString& t) { DBLookupComboBox2->selectText(t); });
  dialog.exec();
}

void Form31::Button1Click() {
  // A visit is about a firm's vehicle: neither may be blank.
  const QString ceg = vp::requiredText(QStringLiteral("Cégnév:"), DBLookupComboBox1->currentText());
  // Both texts are fetched before the query is set up, so a refused blank leaves the table
  // unchanged.
  const QString rendszam = vp::requiredText(QStringLiteral("Rendszám:"), DBLookupComboBox2->currentText());
  ZQuery4->setSql(kInsert);
  // Stored as year-month-day text, for example 2024-03-05, a form in which text order is also date
  // order.
  ZQuery4->setParam(QStringLiteral("pdatum"), DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
  ZQuery4->setParam(QStringLiteral("pceg"), ceg);
  ZQuery4->setParam(QStringLiteral("prendszam"), rendszam);
  // "08" and "15" become "08:15". The QString(...) makes a finished string of the sum, since with
  // Qt's string builder enabled the + gives just an expression.
  ZQuery4->setParam(QStringLiteral("perkezes"), QString(ComboBox1->currentText() + u':' + ComboBox2->currentText()));
  ZQuery4->setParam(QStringLiteral("ptavozas"), QString(ComboBox3->currentText() + u':' + ComboBox4->currentText()));
  ZQuery4->execSql();
  // Comes after the insert so that the new row can be found. The input fields keep their values
  // for the next visit.
  reloadShowingInserted(DBGrid1);
}

// The datasets stay the caller's property and are not deleted here. Either may be null: the
// handlers test the pointer before refreshing.
Form33::Form33(vp::Dataset* companies, vp::Dataset* plates, QWidget* parent)
    : QDialog(parent), companies_(companies), plates_(plates) {
  setObjectName(QStringLiteral("Form33"));
  auto* g = new QGridLayout(this);
  g->setContentsMargins(12, 12, 12, 12);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(10);
  const LabeledEdit ceg = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Cégnév: "));
  const LabeledEdit rsz = makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Rendszám: "));
  LabeledEdit1 = ceg.edit;
  LabeledEdit2 = rsz.edit;
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"));
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Rögzít"));
  addRow(g, 0, ceg);
  g->addWidget(BitBtn1, 0, 2);
  addRow(g, 1, rsz);
  g->addWidget(BitBtn2, 1, 2);
  g->setColumnStretch(1, 1);
  g->setRowStretch(2, 1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });
  finishResizableDialog(this, QStringLiteral("Új Cégnév vagy Rendszám felvitele"), QSize(460, 130));
  LabeledEdit1->clear();
  LabeledEdit2->clear();
}

// Saves a company name alone, with no link to a plate. The trimmed text is what gets checked,
// stored, shown and emitted, so the name selected in Form31 is the one in the table.
void Form33::BitBtn1Click() {
  const QString ceg = trimControls(LabeledEdit1->text());
  if (ceg.isEmpty()) {
    vp::msg::warning(QStringLiteral("Üres cégnév nem rögzíthető: írja be a cég nevét."), this);
    return;
  }
  // The insert bypasses the companies_ dataset, which therefore does not show the new row until it
  // is refreshed. Binding the name as a parameter lets it contain an apostrophe.
  vp::Connection::zcon().execute(QStringLiteral("INSERT INTO tceg (ceg) VALUES (:pceg)"),
                                 {{QStringLiteral("pceg"), ceg}});
  vp::msg::info(QStringLiteral("\"%1\" CÉG felvételre került.").arg(ceg), this);
  LabeledEdit1->clear();
  LabeledEdit2->clear();
  // The refresh must precede the signal: Form31 answers it by selecting the name in a box fed by
  // this dataset. A closed list is left closed.
  if (companies_ && companies_->isActive()) companies_->refresh();
  emit companyAdded(ceg);
}

// The counterpart of BitBtn1Click for plates: it writes to trendszam and refreshes plates_,
// leaving the company list alone.
void Form33::BitBtn2Click() {
  const QString rendszam = trimControls(LabeledEdit2->text());
  if (rendszam.isEmpty()) {
    vp::msg::warning(QStringLiteral("Üres rendszám nem rögzíthető: írja be a rendszámot."), this);
    return;
  }
  vp::Connection::zcon().execute(QStringLiteral("INSERT INTO trendszam (rendszam) VALUES (:prendszam)"),
                                 {{QStringLiteral("prendszam"), rendszam}});
  vp::msg::info(QStringLiteral("\"%1\" RENDSZÁM felvételre került.").arg(rendszam), this);
  LabeledEdit1->clear();
  LabeledEdit2->clear();
  // Same order as for companies: refresh first, so that the plate is in the list when plateAdded
  // asks for it.
  if (plates_ && plates_->isActive()) plates_->refresh();
  emit plateAdded(rendszam);
}

}  // namespace vp::hygiene
