/*
 * Records who came in and left at the personnel entrance, and lists earlier visits for correction
 * in place. Query 18 holds the names to choose from, query 19 the list and query 20 the insert.
 * Button1Click() builds a row from the input boxes, inserts it, then reloads the list on that row.
 * A missing name is added through Form32, which writes it and refreshes query 18 before closing,
 * so that Form25 can select it at once.
 */
#include "hygiene/personnel_entrance.h"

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
#include "db/errors.h"
#include "hygiene/gate_parts.h"
#include "hygiene/parts.h"

namespace vp::hygiene {

namespace {
const QString kNames = QStringLiteral("SELECT nev FROM tszemelyeknev ORDER BY nev ASC");
// Newest first; the row just recorded is on top among the visits of its day and minute.
const QString kList = QStringLiteral(
    "Select datum,nev,erkezes,tavozas FROM tszemelyek ORDER BY datum DESC, erkezes DESC, ID DESC");
// The visit stores the name itself and no key into tszemelyeknev, so the list needs no join and
// the visit keeps its text whatever happens to the name list.
const QString kInsert = QStringLiteral(
    "INSERT INTO tszemelyek (datum,nev,erkezes,tavozas) VALUES (:pdatum,:pnev,:perkezes,:ptavozas)");
const QString kInsertName = QStringLiteral("INSERT INTO tszemelyeknev (nev) VALUES (:pnev)");
}  // namespace

// buildUi() has to run first, since FormCreate() works on the widgets it creates.
Form25::Form25(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form25"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form25::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel4 = makeBanner(this, QStringLiteral("Panel4"), QStringLiteral(" -= Személyi bejáraton érkezés =- "));
  root->addWidget(Panel4);

  auto* input = new QGroupBox(QStringLiteral(" Személyek érkezési adatai "), this);
  auto* g = new QGridLayout(input);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(8);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setMinimumWidth(125);
  g->addWidget(new QLabel(QStringLiteral("Érkezés napja:"), this), 0, 0, Qt::AlignRight);
  g->addWidget(DateTimePicker1, 0, 1, 1, 3, Qt::AlignLeft);

  // Not editable, here and for the departure below: only listed hours and ten-minute steps can be
  // picked, so Button1Click() need not check the times. The boxes start at "00".
  ComboBox1 = makeTimeBox(this, QStringLiteral("ComboBox1"), hourItems(), false);
  ComboBox2 = makeTimeBox(this, QStringLiteral("ComboBox2"), minuteItems(), false);
  Label4 = new QLabel(QStringLiteral(":"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  auto* arr = new QHBoxLayout;
  arr->addWidget(ComboBox1);
  arr->addWidget(Label4);
  arr->addWidget(ComboBox2);
  arr->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Óra : perc"), this), 1, 0, Qt::AlignRight);
  g->addLayout(arr, 1, 1, 1, 3);

  ComboBox3 = makeTimeBox(this, QStringLiteral("ComboBox3"), hourItems(), false);
  ComboBox4 = makeTimeBox(this, QStringLiteral("ComboBox4"), minuteItems(), false);
  Label6 = new QLabel(QStringLiteral(":"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  auto* dep = new QHBoxLayout;
  dep->addWidget(ComboBox3);
  dep->addWidget(Label6);
  dep->addWidget(ComboBox4);
  dep->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Távozás:  Óra : perc"), this), 2, 0, Qt::AlignRight);
  g->addLayout(dep, 2, 1, 1, 3);

  DBLookupComboBox1 = new LookupBox(this, QStringLiteral("DBLookupComboBox1"));
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Új név"));
  g->addWidget(new QLabel(QStringLiteral("Név: "), this), 3, 0, Qt::AlignRight);
  g->addWidget(DBLookupComboBox1, 3, 1, 1, 2);
  g->addWidget(BitBtn1, 3, 3);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Rögzít"));
  Button1->setMinimumWidth(140);
  g->addWidget(Button1, 4, 3);
  g->setColumnStretch(2, 1);
  root->addWidget(input);

  auto* list = new QGroupBox(QStringLiteral(" Eddigi adatok "), this);
  auto* ll = new QVBoxLayout(list);
  DBGrid1 = new vp::EditableGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // Has no Insert button: new visits come in through Button1Click(), which asks for the name.
  DBNavigator1 = new vp::DBNavigator(this, QStringLiteral("DBNavigator1"),
                                     vp::DBNavigator::Delete | vp::DBNavigator::Post | vp::DBNavigator::Cancel |
                                         vp::DBNavigator::Refresh);
  DBNavigator1->setGrid(DBGrid1);
  ll->addWidget(DBNavigator1, 0, Qt::AlignLeft);
  ll->addWidget(DBGrid1, 1);
  root->addWidget(list, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  finishDialog(this, QStringLiteral("Személyi bejáraton érkezés"), QSize(640, 640));
}

void Form25::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  vp::DataSourceN(18)->setDataSet(vp::ZQuery(18));
  vp::DataSourceN(19)->setDataSet(vp::ZQuery(19));
  vp::Dataset* names = vp::ZQuery(18);
  names->setSql(kNames);
  names->open();
  // Column 0 is nev, the only column of kNames. After binding, no name is chosen, so the user has
  // to pick one before recording.
  DBLookupComboBox1->bind(vp::DataSourceN(18), 0);
  DBGrid1->setDataSource(vp::DataSourceN(19));
  // Gives the grid its table and statement, which the reload below depends on.
  setUpLogGrid(DBGrid1, QStringLiteral("tszemelyek"), kList);
  DBGrid1->reload();
}

// exec() returns only after Form32 has closed, and by then a recorded name is already in the
// refreshed list. If the dialog was dismissed without recording, added() is empty and the earlier
// choice stays.
void Form25::BitBtn1Click() {
  Form32 dialog(this);
  dialog.exec();
  if (!dialog.added().isEmpty()) DBLookupComboBox1->selectText(dialog.added());
}

void Form25::Button1Click() {
  const QString datum = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
  // The separator is the label's own text, so "07", ":" and "10" give "07:10". Changing the
  // caption of Label4 or Label6 would change what is stored. The leading zeros keep times in order
  // when sorted as text.
  const QString erkezes = ComboBox1->currentText() + Label4->text() + ComboBox2->currentText();
  const QString tavozas = ComboBox3->currentText() + Label6->text() + ComboBox4->currentText();
  const QString nev = vp::requiredText(QStringLiteral("Név:"), DBLookupComboBox1->currentText());  // no blank visits
  vp::Dataset* ins = vp::ZQuery(20);
  ins->setSql(kInsert);
  ins->setParam(QStringLiteral("pdatum"), datum);
  ins->setParam(QStringLiteral("pnev"), nev);
  ins->setParam(QStringLiteral("perkezes"), erkezes);
  ins->setParam(QStringLiteral("ptavozas"), tavozas);
  ins->execSql();
  // Must directly follow the insert: it looks up LAST_INSERT_ID(), which another insert on the
  // same connection would replace.
  reloadShowingInserted(DBGrid1);
}

void Form25::done(int r) {
  vp::ZQuery(18)->close();
  QDialog::done(r);
}

Form32::Form32(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form32"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);
  const LabeledEdit le = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Név megadása:"));
  LabeledEdit1 = le.edit;
  root->addWidget(le.label);
  root->addWidget(LabeledEdit1);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"));
  root->addWidget(BitBtn1, 0, Qt::AlignRight);
  root->addStretch(1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  finishDialog(this, QStringLiteral("Új név rögzítése:"), QSize(340, 130));
  LabeledEdit1->clear();
}

// An empty name gives a warning and leaves the dialog open for another try. A recorded name closes
// it through accept().
void Form32::BitBtn1Click() {
  const QString name = trimControls(LabeledEdit1->text());
  if (name.isEmpty()) {
    vp::msg::warning(QStringLiteral("Üres név nem rögzíthető: írja be a nevet."), this);
    return;
  }
  // Runs on the connection itself, so the statement held by query 18 stays the name list and can
  // be refreshed below.
  vp::Connection::zcon().execute(kInsertName, {{QStringLiteral("pnev"), name}});
  vp::msg::info(QStringLiteral("\"%1\" személy felvételre került.").arg(name), this);
  LabeledEdit1->clear();
  // Set only after the insert, so a throw there leaves added() empty and Form25 selects nothing.
  added_ = name;
  vp::Dataset* names = vp::ZQuery(18);
  // Only an open list can be brought up to date. Under Form25 it is open, since FormCreate()
  // opened it, and the refresh has to come before accept() for the new name to be found there.
  if (names->isActive()) names->refresh();
  accept();
}

}  // namespace vp::hygiene
