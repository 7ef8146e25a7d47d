/*
 * Logs the entry and exit of vehicles against a list of deliveries, in one dialog class that
 * serves both domestic and foreign traffic. The Country passed to the constructor decides the
 * delivery filter, the log table, the titles and how Enter behaves. Clicking a delivery copies it
 * into the edit fields, the time-spent group derives the departure, and Button2Click checks the
 * values, inserts the row and reloads the log. Datasets 21 (deliveries), 22 (insert) and 23 (log)
 * are fetched by number and not owned by the dialog, so done() closes them.
 */
#include "hygiene/dirty_zone_gate.h"

#include "app/typed_input.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/grids.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "db/dataset.h"
#include "hygiene/gate_parts.h"

namespace vp::hygiene {

namespace {
// The full list shown on opening. Deliveries of one day are ordered by ID, highest first.
const QString kDeliveries = QStringLiteral(
    "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE orszag=:porszag "
    "ORDER BY datum DESC, ID DESC");
// The same columns as kDeliveries, because DBGrid1CellClick reads them by name whichever of the
// two queries is loaded.
const QString kDeliveriesLike = QStringLiteral(
    "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE datum like :pdatum AND "
    "orszag=:porszag ORDER BY datum DESC, ID DESC");
// The table name comes from the screen's fixed country, never from input.
QString listSql(const QString& table) {
  // A table name cannot be a bound parameter, so it is put into the text. ID orders visits that
  // share both day and arrival time.
  return QStringLiteral("Select datum,helyseg,rendszam,erkezes,tavozas FROM %1 ORDER BY datum DESC, erkezes DESC, "
                        "ID DESC")
      .arg(table);
}
// Here too only the table name goes into the text; the values typed by the user are bound in
// Button2Click.
QString insertSql(const QString& table) {
  return QStringLiteral("INSERT INTO %1 (datum,helyseg,rendszam,erkezes,tavozas) "
                        "VALUES (:pdatum,:phelyseg,:prendszam,:perkezes,:ptavozas)")
      .arg(table);
}
// Key_Return is the main Enter key and Key_Enter the one on the numeric keypad. The type test has
// to come first, since the cast is valid for key events alone.
bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(e)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

// country_ is set before the body runs, as buildUi and FormCreate both branch on it. Both variants
// use datasets 21 to 23, so do not keep two of these dialogs open together: the second would
// replace the queries behind the first one's grids.
DirtyZoneGate::DirtyZoneGate(Country country, QWidget* parent) : QDialog(parent), country_(country) {
  setObjectName(country == Country::Domestic ? QStringLiteral("Form26") : QStringLiteral("Form28"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

// The value of orszag that selects this screen's deliveries. It must stay paired with logTable():
// "B" goes with szennyesbelfold, "K" with szennyeskulfold.
QString DirtyZoneGate::countryCode() const {
  return country_ == Country::Domestic ? QStringLiteral("B") : QStringLiteral("K");
}

// Both the reading and the writing of the log take the table from here, so a saved visit shows up
// in the list below.
QString DirtyZoneGate::logTable() const {
  return country_ == Country::Domestic ? QStringLiteral("szennyesbelfold") : QStringLiteral("szennyeskulfold");
}

// Creates the widgets, then connects them. The event filters go in near the end because
// findChildren sees just the widgets that exist by then; one added after that loop would miss the
// Enter handling of the foreign screen.
void DirtyZoneGate::buildUi() {
  const bool domestic = country_ == Country::Domestic;
  const QString title = domestic ? QStringLiteral("Szennyes Övezet - Belföldi belépések")
                                 : QStringLiteral("Szennyes Övezet - Külföldi belépések");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel2 = makeBanner(this, QStringLiteral("Panel2"), QStringLiteral(" -= %1 =- ").arg(title));
  root->addWidget(Panel2);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  auto* all = new QGroupBox(QStringLiteral(" Összes beérkezés: "), this);
  auto* al = new QVBoxLayout(all);
  auto* filter = new QHBoxLayout;
  // makeLabeledEdit returns a label and its edit as a pair. The label is needed for the layout
  // alone, so only the edit is kept in a member.
  const LabeledEdit f = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Szűrés dátumra:  "));
  LabeledEdit1 = f.edit;
  LabeledEdit1->setMinimumWidth(110);
  LabeledEdit1->setMaximumWidth(130);
  auto* hint = new QLabel(QStringLiteral("Pl: ÉÉÉÉ vagy ÉÉÉÉ-HH vagy ÉÉÉÉ-HH-NN"), this);
  hint->setObjectName(QStringLiteral("Label1"));
  makeRed(hint, true);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Mehet"));
  Button1->setMinimumWidth(80);
  filter->addWidget(f.label);
  filter->addWidget(LabeledEdit1);
  filter->addWidget(Button1);
  filter->addSpacing(8);
  filter->addWidget(hint);
  filter->addStretch(1);
  al->addLayout(filter);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  al->addWidget(DBGrid1, 1);
  top->addWidget(all, 1);

  auto* visit = new QGroupBox(this);
  visit->setFixedWidth(370);
  auto* g = new QGridLayout(visit);
  g->setVerticalSpacing(6);
  const LabeledEdit datum = makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Beérkezés dátuma: "));
  const LabeledEdit ten = makeLabeledEdit(this, QStringLiteral("LabeledEdit3"), QStringLiteral("Tenyésztő: "));
  const LabeledEdit hely = makeLabeledEdit(this, QStringLiteral("LabeledEdit4"), QStringLiteral("Helység: "));
  const LabeledEdit rsz = makeLabeledEdit(this, QStringLiteral("LabeledEdit5"), QStringLiteral("Rendszám: "));
  const LabeledEdit ora = makeLabeledEdit(this, QStringLiteral("LabeledEdit6"), QStringLiteral("Óra:"));
  const LabeledEdit db = makeLabeledEdit(this, QStringLiteral("LabeledEdit7"), QStringLiteral("Db:"));
  LabeledEdit2 = datum.edit;
  LabeledEdit3 = ten.edit;
  LabeledEdit4 = hely.edit;
  LabeledEdit5 = rsz.edit;
  LabeledEdit6 = ora.edit;
  LabeledEdit7 = db.edit;
  // Starting hour until a delivery is clicked, when DBGrid1CellClick overwrites or clears it.
  LabeledEdit6->setText(QStringLiteral("00"));
  LabeledEdit6->setMaximumWidth(62);
  LabeledEdit7->setMaximumWidth(62);
  addRow(g, 0, datum);
  addRow(g, 1, ten);
  addRow(g, 2, hely);
  addRow(g, 3, rsz);
  addRow(g, 4, db);

  ComboBox1 = makeTimeBox(this, QStringLiteral("ComboBox1"), minuteItems(), true);
  ComboBox2 = makeTimeBox(this, QStringLiteral("ComboBox2"), hourItems(), true);
  ComboBox3 = makeTimeBox(this, QStringLiteral("ComboBox3"), minuteItems(), true);
  // The arrival hour is left out of the addRow calls above because it shares row 5 with the minute
  // box.
  auto* arr = new QHBoxLayout;
  arr->addWidget(ora.label);
  arr->addWidget(ora.edit);
  arr->addSpacing(6);
  arr->addWidget(new QLabel(QStringLiteral("Perc:"), this));
  arr->addWidget(ComboBox1);
  arr->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Érkezés:"), this), 5, 0, Qt::AlignRight);
  g->addLayout(arr, 5, 1);
  auto* dep = new QHBoxLayout;
  dep->addWidget(new QLabel(QStringLiteral("Óra:"), this));
  dep->addWidget(ComboBox2);
  dep->addSpacing(6);
  dep->addWidget(new QLabel(QStringLiteral("Perc:"), this));
  dep->addWidget(ComboBox3);
  dep->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Távozás:"), this), 6, 0, Qt::AlignRight);
  g->addLayout(dep, 6, 1);
  RadioGroup1 = makeTimeSpentGroup(this, QStringLiteral("RadioGroup1"));
  g->addWidget(RadioGroup1, 7, 0, 1, 2);
  Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Rögzít"));
  Button2->setMinimumWidth(140);
  g->addWidget(Button2, 8, 1, Qt::AlignRight);
  g->setColumnStretch(1, 1);
  // Row 9 is empty and takes up the spare height, which keeps the fields together at the top.
  g->setRowStretch(9, 1);
  top->addWidget(visit);
  root->addLayout(top, 3);

  auto* log = new QGroupBox(QStringLiteral(" Belföldi beérkezések:  "), this);
  auto* ll = new QVBoxLayout(log);
  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  ll->addWidget(DBGrid2, 1);
  // With a stretch of 2 here and 3 for the upper part, the log gets about two fifths of the height
  // shared between them.
  root->addWidget(log, 2);

  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button2Click(); }); });
  // The clicked signal comes from the mouse, so moving through the rows with the arrow keys does
  // not refill the fields.
  connect(DBGrid1, &QTableView::clicked, this, [this] { vp::guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(RadioGroup1, &vp::RadioGroup::selected, this, [this] { vp::guarded(this, [this] { RadioGroup1Click(); }); });
  if (domestic) {
    // The departure minute follows every change of the arrival minute; Enter on "Mehet" filters.
    connect(ComboBox1, &QComboBox::currentTextChanged, ComboBox3, &QComboBox::setCurrentText);
    Button1->installEventFilter(this);
  } else {
    // Enter anywhere on the screen filters the deliveries (and never presses "Rögzít").
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  }
  finishDialog(this, title, QSize(1120, 720));
}

// Returning true consumes the key press, so the focused widget and the dialog's default button
// never see it. Other events go on to QDialog unchanged.
bool DirtyZoneGate::eventFilter(QObject* watched, QEvent* event) {
  if (isEnter(event) && (country_ == Country::Foreign || watched == Button1)) {
    vp::guarded(this, [this] { Button1Click(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Connects the numbered datasets to the two grids, then loads the unfiltered deliveries of this
// country and the log.
void DirtyZoneGate::FormCreate() {
  vp::DataSourceN(21)->setDataSet(vp::ZQuery(21));
  vp::DataSourceN(23)->setDataSet(vp::ZQuery(23));
  vp::bindGrid(DBGrid1, vp::DataSourceN(21));
  vp::bindGrid(DBGrid2, vp::DataSourceN(23));
  vp::Dataset* q = vp::ZQuery(21);
  q->setSql(kDeliveries);
  q->setParam(QStringLiteral("porszag"), countryCode());
  vp::openAndSize(q, DBGrid1);
  loadList();
}

// Sets the query and opens it again each time, so it serves both the first load and the refresh
// after an insert. The date filter of the deliveries does not affect it.
void DirtyZoneGate::loadList() {
  vp::Dataset* q = vp::ZQuery(23);
  q->setSql(listSql(logTable()));
  vp::openAndSize(q, DBGrid2);
}

// Reuses dataset 21, so the grid stays bound and just its query changes. The country is bound
// again to keep the other screen's deliveries out.
void DirtyZoneGate::Button1Click() {
  vp::Dataset* q = vp::ZQuery(21);
  q->setSql(kDeliveriesLike);
  // The trailing % makes the input a prefix: 2024-03 becomes 2024-03% and matches the dates of
  // that month, while 2024 matches the whole year.
  q->setParam(QStringLiteral("pdatum"), QString(vp::periodField(LabeledEdit1) + u'%'));
  q->setParam(QStringLiteral("porszag"), countryCode());
  vp::openAndSize(q, DBGrid1);
}

void DirtyZoneGate::DBGrid1CellClick() {
  vp::Dataset* q = vp::ZQuery(21);
  // With no deliveries there is no current row to read, and the fields keep what they had.
  if (q->isEmpty()) return;
  LabeledEdit2->setText(q->fieldText(QStringLiteral("datum")));
  // The hour of the lorry: one digit gets its leading zero; a delivery without an hour leaves the field
  // empty rather than showing the previous lorry's hour.
  const QString ora = q->field(QStringLiteral("ora")).isNull() ? QString() : q->fieldText(QStringLiteral("ora"));
  // A text of three or more characters, such as 7:30, also falls through to the clearing branch,
  // as the field takes a bare hour.
  if (ora.size() == 1)
    LabeledEdit6->setText(u'0' + ora);
  else if (ora.size() == 2)
    LabeledEdit6->setText(ora);
  else
    LabeledEdit6->clear();
  // The breeder here and the count below are shown for information and are not saved. The address
  // goes into LabeledEdit4, which Button2Click stores as helyseg.
  LabeledEdit3->setText(q->fieldText(QStringLiteral("tenyeszet")));
  LabeledEdit4->setText(q->fieldText(QStringLiteral("cim")));
  LabeledEdit5->setText(q->fieldText(QStringLiteral("rendszam")));
  LabeledEdit7->setText(q->fieldText(QStringLiteral("db")));
}

// Sets the departure from the arrival hour, the chosen item and the arrival minute. An index below
// 0 means that nothing is marked.
void DirtyZoneGate::RadioGroup1Click() {
  const int i = RadioGroup1->itemIndex();
  if (i < 0) return;
  // The domestic screen unmarks the choice at once, so the same item can be pressed again.
  struct Clear {
    DirtyZoneGate* g;
    // Runs on every way out, an exception included, and after the boxes are set. i was read
    // earlier, so the reset cannot alter it; should the reset signal again, the i < 0 test ends
    // that call.
    ~Clear() {
      if (g->country_ == Country::Domestic) g->RadioGroup1->setItemIndex(-1);
    }
  } clear{this};
  ComboBox2->setCurrentText(departureHour(LabeledEdit6->text(), i));
  ComboBox3->setCurrentText(ComboBox1->currentText());
}

void DirtyZoneGate::Button2Click() {
  // The foreign screen keeps its mark until saving, whereas the domestic one has already dropped
  // it. This precedes the checks, so a refused entry loses the mark too.
  if (country_ == Country::Foreign) RadioGroup1->setItemIndex(-1);
  // An empty date is taken to mean that no delivery has been picked yet.
  if (LabeledEdit2->text().isEmpty()) {
    vp::msg::info(QStringLiteral("Válassz beszállítást a lenti listából!"), this);
    return;
  }
  // A row with a malformed date or time would vanish from the period prints: refuse it, name the field.
  const QString datum = checkedDate(QStringLiteral("Beérkezés dátuma"), LabeledEdit2->text());
  // Each value is checked before dataset 22 is touched, so a check that throws leaves the log
  // unchanged.
  const QString rendszam = vp::requiredText(QStringLiteral("Rendszám:"), LabeledEdit5->text());  // the log is of vehicles
  const QString arrHour = checkedHour(QStringLiteral("Óra (érkezés)"), LabeledEdit6->text());
  const QString arrMin = checkedMinute(QStringLiteral("Perc (érkezés)"), ComboBox1->currentText());
  const QString depHour = checkedHour(QStringLiteral("Óra (távozás)"), ComboBox2->currentText());
  const QString depMin = checkedMinute(QStringLiteral("Perc (távozás)"), ComboBox3->currentText());
  // Writes the checked hour back, so the field shows the same hour that goes into the row.
  LabeledEdit6->setText(arrHour);
  vp::Dataset* ins = vp::ZQuery(22);
  ins->setSql(insertSql(logTable()));
  ins->setParam(QStringLiteral("pdatum"), datum);
  ins->setParam(QStringLiteral("phelyseg"), LabeledEdit4->text());
  ins->setParam(QStringLiteral("prendszam"), rendszam);
  // Hour and minute are joined into one text: 08 and 15 give 08:15.
  ins->setParam(QStringLiteral("perkezes"), QString(arrHour + u':' + arrMin));
  ins->setParam(QStringLiteral("ptavozas"), QString(depHour + u':' + depMin));
  ins->execSql();
  loadList();
}

// QDialog's accept() and reject() both end here, which makes it the common place for cleaning up.
void DirtyZoneGate::done(int r) {
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6, LabeledEdit7})
    e->clear();
  // The datasets outlive the dialog, so they are closed by hand; otherwise the results would stay
  // open after the screen is gone.
  for (int n : {21, 22, 23}) vp::ZQuery(n)->close();
  QDialog::done(r);
}

}  // namespace vp::hygiene
