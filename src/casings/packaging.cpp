/*
 * Records purchases of packaging material in csomagolo, lets the user correct them in a grid, and
 * previews printed lists. It works on numbered datasets shared with other screens: 41 feeds the
 * grid, 42 the report rows and 45 the totals. A per-material print fills 42, has keepTotals store
 * the sums in totalQuantity_ and totalKg_, and then starts the report, which gets those values by
 * name from frReport1GetValue. FormCreate has to bind the grid and remember its statement before
 * reloadList can tell whether 41 still holds this screen's query.
 */
#include "packaging.h"

#include <QComboBox>
#include <QDateEdit>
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
#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/picklists.h"
#include "app/widgets.h"
#include "casing_parts.h"
#include "containers.h"
#include "db/dataset.h"
#include "printing/report.h"

namespace vp::casings {

namespace {
const QString kList = QStringLiteral("Select * from csomagolo ORDER BY kod,megnev,datum DESC");
// BETWEEN includes both bounds, and a start later than the end finds nothing. The column list
// matches kMaterial, as both feed the same report layout.
const QString kMaterialInterval = QStringLiteral(
    "Select datum,szamlaszam,megnev,mennyiseg,kg,kod  From csomagolo WHERE megnev=:pmegnev AND  datum BETWEEN :pkezd AND "
    ":pveg ORDER BY datum DESC");
const QString kMaterial = QStringLiteral(
    "Select datum,szamlaszam,megnev,mennyiseg,kg,kod  From csomagolo WHERE megnev=:pmegnev ORDER BY kod,megnev,datum DESC");
const QString kAll =
    QStringLiteral("Select datum,szamlaszam,megnev,mennyiseg,kg,kod from csomagolo  ORDER BY kod DESC");
// Builds the sums for one material, with or without the interval. When interval is false, the
// third place becomes empty text and the statement has no pkezd or pveg, so keepTotals must then
// be called without dates. Passing the three texts in one arg call fills the places together, so a
// percent sign inside an inserted text is not taken for another place.
QString totalsSql(bool interval) {
  return QStringLiteral("Select %1 as osszm, %2 as osszkg From csomagolo WHERE megnev=:pmegnev%3")
      .arg(sumText(QStringLiteral("mennyiseg")), sumText(QStringLiteral("kg")),
           interval ? QStringLiteral(" AND  datum BETWEEN :pkezd AND :pveg") : QString());
}
}  // namespace

Form57::Form57(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form57"));
  buildUi();
  guarded(this, [this] { FormCreate(); });
}

// The form is created on the first call and the same one is returned from then on. It has no
// parent and lives until the program ends, so FormCreate runs once for it and entries in its boxes
// outlast a closing. As a widget, it needs the application object to exist first.
Form57& Form57::startupInstance() {
  static Form57* f = new Form57;
  return *f;
}

void Form57::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  auto* top = new QHBoxLayout;

  auto* entry = new QGroupBox(QStringLiteral("Tétel rögzítése: "), this);
  auto* eg = new QGridLayout(entry);
  DateTimePicker1 = makeDatePicker(this, QStringLiteral("DateTimePicker1"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumWidth(200);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setMaximumWidth(100);
  Edit4 = new QLineEdit(this);
  Edit4->setObjectName(QStringLiteral("Edit4"));
  Edit4->setMaximumWidth(100);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Mentés"), QStyle::SP_DialogSaveButton);
  eg->addWidget(fieldLabel(DateTimePicker1, QStringLiteral("Vásárlás dátuma:"), this), 0, 0, Qt::AlignRight);
  eg->addWidget(DateTimePicker1, 0, 1);
  eg->addWidget(fieldLabel(Edit1, QStringLiteral("Számlaszám:"), this), 1, 0, Qt::AlignRight);
  eg->addWidget(Edit1, 1, 1);
  eg->addWidget(fieldLabel(ComboBox1, QStringLiteral("Megnevezés:"), this), 2, 0, Qt::AlignRight);
  eg->addWidget(ComboBox1, 2, 1);
  eg->addWidget(fieldLabel(Edit2, QStringLiteral("Egyedi kód:"), this), 3, 0, Qt::AlignRight);
  eg->addWidget(Edit2, 3, 1);
  auto* amounts = new QHBoxLayout;
  amounts->addWidget(Edit3);
  amounts->addWidget(new QLabel(QStringLiteral("db."), this));
  amounts->addSpacing(12);
  amounts->addWidget(Edit4);
  amounts->addWidget(new QLabel(QStringLiteral("kg"), this));
  amounts->addStretch(1);
  eg->addWidget(fieldLabel(Edit3, QStringLiteral("Mennyiség:"), this), 4, 0, Qt::AlignRight);
  eg->addLayout(amounts, 4, 1);
  eg->addWidget(BitBtn1, 5, 1, Qt::AlignRight);
  top->addWidget(entry, 1);

  auto* printing = new QGroupBox(QStringLiteral("Nyomtatás:"), this);
  auto* pg = new QGridLayout(printing);
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setMinimumWidth(200);
  DateTimePicker2 = makeDatePicker(this, QStringLiteral("DateTimePicker2"));
  DateTimePicker3 = makeDatePicker(this, QStringLiteral("DateTimePicker3"));
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  Button3 = makeButton(this, QStringLiteral("Button3"), QStringLiteral("Dátum nélkül, csak csomagoló"),
                       QStyle::SP_FileDialogDetailedView);
  Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  pg->addWidget(fieldLabel(ComboBox2, QStringLiteral("Csomagolóanyag:"), this), 0, 0, Qt::AlignRight);
  pg->addWidget(ComboBox2, 0, 1, 1, 3);
  pg->addWidget(DateTimePicker2, 1, 1);
  pg->addWidget(new QLabel(QStringLiteral("-"), this), 1, 2, Qt::AlignCenter);
  pg->addWidget(DateTimePicker3, 1, 3);
  pg->addWidget(Button1, 2, 1);
  pg->addWidget(Button3, 2, 2, 1, 2);
  pg->addWidget(new QLabel(QStringLiteral("Teljes lista nyomtatás:"), this), 3, 0, Qt::AlignRight);
  pg->addWidget(Button2, 3, 1);
  pg->setRowStretch(4, 1);
  top->addWidget(printing, 1);
  root->addLayout(top);

  auto* data = new QGroupBox(QStringLiteral("Adatok:"), this);
  auto* dl = new QVBoxLayout(data);
  // The purchases, corrected in place and keyed by their hidden ID; quantities, weights and dates take
  // what the recording takes.
  DBGrid1 = new EditableGrid(this, QStringLiteral("DBGrid1"));
  hideKeyColumn(DBGrid1);
  checkCells(DBGrid1, {QStringLiteral("mennyiseg"), QStringLiteral("kg")}, normalisedNumber,
             QStringLiteral("számot kell megadni, például 100 vagy 12.5"));
  checkCells(DBGrid1, {QStringLiteral("datum")}, normalisedDate, QStringLiteral("dátum kell ÉÉÉÉ-HH-NN alakban"));
  dl->addWidget(DBGrid1, 1);
  // The navigator offers neither insert nor delete, so new purchases enter through the recording
  // box above, with its checks.
  DBNavigator1 = new DBNavigator(this, QStringLiteral("DBNavigator1"),
                                 DBNavigator::Edit | DBNavigator::Post | DBNavigator::Cancel | DBNavigator::Refresh);
  DBNavigator1->setGrid(DBGrid1);
  dl->addWidget(DBNavigator1);
  root->addWidget(data, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button3Click(); }); });
  finishWindow(this, QStringLiteral("Csomagolóanyag nyomonkövetés"), QSize(1100, 680), false);
  setMinimumSize(900, 480);
}

// Runs once, from the constructor, after buildUi has made the widgets it fills.
void Form57::FormCreate() {
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) d->setDate(QDate::currentDate());
  loadPickList(QStringLiteral("csomagoloanyag.txt"), ComboBox1, true);
  // Both boxes get the same pick list but keep separate choices: ComboBox1 names the material
  // being recorded, ComboBox2 the one to print.
  loadPickList(QStringLiteral("csomagoloanyag.txt"), ComboBox2, true);
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
  // The data source needs its dataset before the grid is bound, and the grid needs its query
  // before the statement can be read back below.
  DataSourceN(41)->setDataSet(ZQuery(41));
  DBGrid1->setDataSource(DataSourceN(41));
  DBGrid1->setTable(QStringLiteral("csomagolo"));
  DBGrid1->setQuery(kList);
  // Read back from the dataset rather than copied from kList, since the grid may run a text that
  // differs from the one it was given. Comparing with kList could then report a change on every
  // reload.
  listSql_ = DBGrid1->dataSet()->sql();
  reloadList();
}

void Form57::reloadList() {
  // The list is a shared query: set its statement again if another screen used it meanwhile.
  if (DBGrid1->dataSet()->sql() != listSql_) DBGrid1->setQuery(kList);
  DBGrid1->reloadAndSize();
}

// Checks the material, then the numbers, then the lengths, and inserts last, so a refused entry
// writes nothing and leaves the typed fields in place for correction.
void Form57::BitBtn1Click() {
  // No selection and a blank entry both end up as empty text, so one test covers the two.
  const QString material = ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText();
  if (material.trimmed().isEmpty()) {
    msg::info(QStringLiteral("Válassz csomagolóanyagot a rögzítéshez!"), this);
    return;
  }
  // An empty result means the text was not accepted as a number. The normalised text, not the
  // typed one, is checked for length and stored, so 12.5 in the kg box reaches the table in the
  // form normalisedNumber returns.
  const QString quantity = normalisedNumber(Edit3->text());
  const QString kg = normalisedNumber(Edit4->text());
  if (quantity.isEmpty() || kg.isEmpty()) {
    msg::warning(QStringLiteral("A mennyiséget (db.) és a súlyt (kg) számmal kell megadni, például 100 vagy 12.5."), this);
    return;
  }
  // Each value travels with its column name and the caption the user sees on screen. The values
  // are the same texts that the INSERT binds, so a change to one list needs the same change in the
  // other.
  checkLengths(Connection::zcon(), QStringLiteral("csomagolo"),
               {{QStringLiteral("szamlaszam"), Edit1->text(), QStringLiteral("Számlaszám")},
                {QStringLiteral("megnev"), material, QStringLiteral("Megnevezés")},
                {QStringLiteral("mennyiseg"), quantity, QStringLiteral("Mennyiség")},
                {QStringLiteral("kg"), kg, QStringLiteral("kg")},
                {QStringLiteral("kod"), Edit2->text(), QStringLiteral("Egyedi kód")}});
  Connection::zcon().execute(
      QStringLiteral("INSERT INTO csomagolo (datum,szamlaszam,megnev,mennyiseg,kg,kod) VALUES "
                     "(:pdatum,:pszamlaszam,:pmegnev,:pmennyiseg,:pkg,:pkod)"),
      {{QStringLiteral("pdatum"), sqlDate(DateTimePicker1->date())},
       {QStringLiteral("pszamlaszam"), Edit1->text()},
       {QStringLiteral("pmegnev"), material},
       {QStringLiteral("pmennyiseg"), quantity},
       {QStringLiteral("pkg"), kg},
       {QStringLiteral("pkod"), Edit2->text()}});
  reloadList();
  // The text fields are emptied once the row is stored and listed. Date and material stay, which
  // suits several items from one purchase.
  for (QLineEdit* e : {Edit3, Edit2, Edit1, Edit4}) e->clear();
}

// An empty from means no interval, and it has to agree with the flag given to totalsSql, because
// pkezd and pveg exist only in the interval statement. The sums are kept in members since the
// report asks for them later through its callback. Dataset 45 is used so that the rows waiting in
// 42 are left alone.
void Form57::keepTotals(const QString& sql, const QString& material, const QString& from, const QString& to) {
  Dataset* t = ZQuery(45);
  t->setSql(sql);
  t->setParam(QStringLiteral("pmegnev"), material);
  if (!from.isEmpty()) {
    t->setParam(QStringLiteral("pkezd"), from);
    t->setParam(QStringLiteral("pveg"), to);
  }
  t->open();
  totalQuantity_ = t->isEmpty() ? QString() : t->fieldText(QStringLiteral("osszm"));
  totalKg_ = t->isEmpty() ? QString() : t->fieldText(QStringLiteral("osszkg"));
}

// The material and both dates are read once and used for rows and totals alike, so the printed
// sums belong to the printed lines. Both queries must be finished before runReport, whose callback
// reads the stored totals.
void Form57::Button1Click() {
  const QString material = ComboBox2->currentText();
  const QString from = sqlDate(DateTimePicker2->date()), to = sqlDate(DateTimePicker3->date());
  Dataset* q = ZQuery(42);
  q->setSql(kMaterialInterval);
  q->setParam(QStringLiteral("pmegnev"), material);
  q->setParam(QStringLiteral("pkezd"), from);
  q->setParam(QStringLiteral("pveg"), to);
  q->open();
  keepTotals(totalsSql(true), material, from, to);
  print::runReport(QStringLiteral("csomagolomegnev.lrf"), q, [this](const QString& n) { return frReport1GetValue(n); },
                   print::Output::Preview, this);
}

// Prints the material's purchases of any date with the same layout as Button1Click. The two empty
// dates tell keepTotals to leave the interval parameters unset.
void Form57::Button3Click() {
  const QString material = ComboBox2->currentText();
  Dataset* q = ZQuery(42);
  q->setSql(kMaterial);
  q->setParam(QStringLiteral("pmegnev"), material);
  q->open();
  keepTotals(totalsSql(false), material, {}, {});
  print::runReport(QStringLiteral("csomagolomegnev.lrf"), q, [this](const QString& n) { return frReport1GetValue(n); },
                   print::Output::Preview, this);
}

// Covers all materials with a layout of its own and computes no sums, so that layout cannot count
// on osszesm or osszeskg for this list.
void Form57::Button2Click() {
  Dataset* q = ZQuery(42);
  q->setSql(kAll);
  q->open();
  print::runReport(QStringLiteral("csomagoloteljes.lrf"), q, [this](const QString& n) { return frReport1GetValue(n); },
                   print::Output::Preview, this);
}

// Answers the report's questions by name. The material comes straight from ComboBox2, while the
// totals are those the last keepTotals call stored; an unknown name gives empty text.
QString Form57::frReport1GetValue(const QString& name) const {
  if (name == u"megnev") return ComboBox2->currentText();
  if (name == u"osszesm") return totalQuantity_;
  if (name == u"osszeskg") return totalKg_;
  return {};
}

// Accepting, rejecting and closing a visible dialog all lead here, so this is the one place for
// the final clean-up. The pending edit has to be posted before dataset 41 is closed, since the
// grid works on it.
void Form57::done(int r) {
  // A correction still being typed in the list is written before the list closes.
  if (DBGrid1->hasPendingEdit()) guarded(this, [this] { DBGrid1->post(); });
  for (int n : {41, 42, 45}) ZQuery(n)->close();
  QDialog::done(r);
}

}  // namespace vp::casings
