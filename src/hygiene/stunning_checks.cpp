/*
 * Keeps the log of stunning device checks in kabito: records a check, lists the earlier ones for
 * editing and prints those between two days. The voltage and current fields are filled in advance
 * with random numbers from a narrow band, not with readings, and stay so unless the user types
 * over them. BitBtn2Click() inserts the fields, reloads the list on the new row and only then
 * draws the next pair. Query 39 feeds the list, while query 40 serves both the insert and the
 * print, so neither disturbs the grid.
 */
#include "hygiene/stunning_checks.h"

#include "app/typed_input.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/activation.h"
#include "app/editable_grid.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "db/dataset.h"
#include "hygiene/parts.h"
#include "printing/report.h"

namespace vp::hygiene {

namespace {
// Every column of the check but its key (the grid adds the key itself, hidden).
const QString kList = QStringLiteral(
    "Select datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek from kabito ORDER BY datum DESC, ID DESC");
const QString kInsert = QStringLiteral(
    "INSERT INTO kabito (datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
    "VALUES (:pdatum,:pfrekvencia,:pfeszultseg,:paramer,:pfenyhang,:pkabmertek)");
// BETWEEN includes both end days: 2026-12-01 to 2026-12-31 prints the checks of the 1st and the
// 31st as well. If the first day is later than the second, no row matches.
const QString kPrint = QStringLiteral(
    "Select datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek from kabito WHERE datum BETWEEN :pkezd AND :pveg "
    "ORDER BY datum DESC, ID DESC");

// One replaceable source for the whole program, kept inside a function so that it exists from its
// first use. It is empty until setRandomSource() fills it.
Form56::RandomSource& source() {
  static Form56::RandomSource s;
  return s;
}
// Gives a whole number from 0 to bound - 1 when Qt's generator is used. A replacement source has
// to keep to the same range, as its result is passed on unchecked.
int draw(int bound) {
  if (source()) return source()(bound);
  return int(QRandomGenerator::global()->bounded(bound));
}
}  // namespace

// Affects the draws of every Form56 from then on; fields already filled keep their text. Handing
// over an empty source brings back Qt's generator.
void Form56::setRandomSource(RandomSource s) { source() = std::move(s); }

// draw(10) gives 0 to 9, so the text runs from "225" to "234".
QString Form56::preparedVoltage() { return QString::number(225 + draw(10)); }

// 1.3 with at most 0.1 either way, in hundredths, always written with "." and two decimals.
QString Form56::preparedCurrent() {
  // Whole hundredths avoid rounding and the locale's decimal sign. A draw of 5 makes 125, split
  // into 125 / 100 = 1 and 125 % 100 = 25, so "1.25". The range is "1.20" to "1.40". The padding
  // would matter if the base were lowered: 105 has to read "1.05", not "1.5".
  const int hundredths = 120 + draw(21);
  return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// FormCreate() fills the widgets and binds the grid, so buildUi() has to come before it.
Form56::Form56(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form56"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form56::buildUi() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(10);
  DBGrid1 = new vp::EditableGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // Offers Insert, so a check can also be added straight in the grid; such a row starts from the
  // defaults set in FormCreate().
  DBNavigator1 = new vp::DBNavigator(this, QStringLiteral("DBNavigator1"),
                                     vp::DBNavigator::Insert | vp::DBNavigator::Delete | vp::DBNavigator::Edit |
                                         vp::DBNavigator::Post | vp::DBNavigator::Refresh,
                                     Qt::Vertical);
  DBNavigator1->setGrid(DBGrid1);
  root->addWidget(DBNavigator1, 0, Qt::AlignTop);
  root->addWidget(DBGrid1, 1);

  auto* side = new QWidget(this);
  side->setFixedWidth(330);
  auto* sl = new QVBoxLayout(side);
  sl->setContentsMargins(0, 0, 0, 0);
  auto* rec = new QGroupBox(QStringLiteral(" Rögzítés "), this);
  auto* g = new QGridLayout(rec);
  g->setVerticalSpacing(8);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setMinimumWidth(125);
  g->addWidget(new QLabel(QStringLiteral("Dátum:"), this), 0, 0, Qt::AlignRight);
  g->addWidget(DateTimePicker1, 0, 1);
  const LabeledEdit fr = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Frekvencia (Hz):"));
  const LabeledEdit fe = makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Feszültség (VOLT):"));
  const LabeledEdit ar = makeLabeledEdit(this, QStringLiteral("LabeledEdit3"), QStringLiteral("Áramerősség (AMPER):"));
  LabeledEdit1 = fr.edit;
  LabeledEdit2 = fe.edit;
  LabeledEdit3 = ar.edit;
  // Set once, as prepareInputs() leaves this field alone: a frequency typed over it stays for the
  // following checks.
  LabeledEdit1->setText(QStringLiteral("50"));
  addRow(g, 1, fr);
  addRow(g, 2, fe);
  addRow(g, 3, ar);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The first item of each box is the one selected at the start, "igen" here and "megfelelő"
  // below. These texts are stored as they are and match the defaults for rows added in the grid,
  // so a change of wording has to be made in both places.
  ComboBox1->addItems({QStringLiteral("igen"), QStringLiteral("nem")});
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems({QStringLiteral("megfelelő"), QStringLiteral("nem megfelelő")});
  g->addWidget(new QLabel(QStringLiteral("Fény és hangjelzés:"), this), 4, 0, Qt::AlignRight);
  g->addWidget(ComboBox1, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Kábitás mértéke:"), this), 5, 0, Qt::AlignRight);
  g->addWidget(ComboBox2, 5, 1);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Rögzít"));
  g->addWidget(BitBtn2, 6, 1, Qt::AlignRight);
  sl->addWidget(rec);

  auto* pr = new QGroupBox(QStringLiteral(" Nyomtatás"), this);
  auto* pg = new QGridLayout(pr);
  pg->setVerticalSpacing(8);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  for (QLineEdit* e : {Edit1, Edit2}) {
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setPlaceholderText(QStringLiteral("ÉÉÉÉ-HH-NN"));
  }
  pg->addWidget(new QLabel(QStringLiteral("Dátum:"), this), 0, 0, 1, 2);
  pg->addWidget(Edit1, 1, 0);
  pg->addWidget(new QLabel(QStringLiteral("-tól:"), this), 1, 1);
  pg->addWidget(Edit2, 2, 0);
  pg->addWidget(new QLabel(QStringLiteral("-ig:"), this), 2, 1);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"));
  pg->addWidget(BitBtn1, 3, 0, 1, 2, Qt::AlignRight);
  sl->addWidget(pr);
  sl->addStretch(1);
  root->addWidget(side);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });
  finishDialog(this, QStringLiteral("Kábítóeszköz ellenőrzés"), QSize(980, 600));
}

// The inputs are prepared when the screen is made and after each recording only: the values typed from
// the meter and a back-dated day stay as typed over message boxes and the preview.
void Form56::prepareInputs() {
  // Overwrites whatever the two fields hold, so it may run only once their values have been stored
  // or are not needed.
  LabeledEdit2->setText(preparedVoltage());
  LabeledEdit3->setText(preparedCurrent());
}

void Form56::FormCreate() {
  prepareInputs();
  DateTimePicker1->setDate(QDate::currentDate());
  vp::DataSourceN(39)->setDataSet(vp::ZQuery(39));
  DBGrid1->setDataSource(vp::DataSourceN(39));
  // Has to come before the reload further down, as it tells the grid which table and statement to
  // use.
  setUpLogGrid(DBGrid1, QStringLiteral("kabito"), kList);
  // A row added in the grid starts as a check of the day picked, with the usual answers.
  auto defaults = [this] {
    // The date goes in as fixed text, so the defaults must be set again whenever the picked day
    // changes. Voltage and current get no default here, so the drawn numbers do not reach rows
    // added in the grid.
    DBGrid1->setInsertDefaults({{QStringLiteral("datum"), DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))},
                                {QStringLiteral("frekvencia"), QStringLiteral("50")},
                                {QStringLiteral("fenyhang"), QStringLiteral("igen")},
                                {QStringLiteral("kabmertek"), QStringLiteral("megfelelő")}});
  };
  // The direct call is needed because the date was set before the connection below existed, so no
  // signal has delivered today's date.
  defaults();
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, defaults);
  DBGrid1->reload();
  // Brought back by the user: the checks others recorded meanwhile are listed; what was typed stays.
  vp::onUserActivation(this, [this] { DBGrid1->reload(); });
}

// Values go into the statement as the text standing in the fields, so a drawn voltage or current
// that nobody changed is recorded like a typed one.
void Form56::BitBtn2Click() {
  vp::Dataset* ins = vp::ZQuery(40);
  ins->setSql(kInsert);
  ins->setParam(QStringLiteral("pdatum"), DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
  ins->setParam(QStringLiteral("pfrekvencia"), LabeledEdit1->text());
  ins->setParam(QStringLiteral("pfeszultseg"), LabeledEdit2->text());
  ins->setParam(QStringLiteral("paramer"), LabeledEdit3->text());
  ins->setParam(QStringLiteral("pfenyhang"), ComboBox1->currentText());
  ins->setParam(QStringLiteral("pkabmertek"), ComboBox2->currentText());
  ins->execSql();
  // Relies on LAST_INSERT_ID(), so no other insert may run on the connection between execSql() and
  // this call.
  reloadShowingInserted(DBGrid1);
  // Comes last, so if the insert or the reload throws, the fields still show what was entered.
  prepareInputs();
}

void Form56::BitBtn1Click() {
  // Both days in any form a clerk writes ("2026.12.01.", "2026-12-01"), read as YYYY-MM-DD; anything
  // else is refused by name instead of printing an empty list.
  const QString from = vp::dateField(Edit1, true, QStringLiteral("Dátum -tól:"));
  const QString to = vp::dateField(Edit2, true, QStringLiteral("Dátum -ig:"));
  // Query 40 still carries the insert statement after a recording, so the SQL is set anew for each
  // print.
  vp::Dataset* q = vp::ZQuery(40);
  q->setSql(kPrint);
  q->setParam(QStringLiteral("pkezd"), from);
  q->setParam(QStringLiteral("pveg"), to);
  q->open();
  // The two days are captured as copies and answer the report's "kdatum" and "vdatum" in any
  // letter case; other names get an empty text. The report can thus state its period even when no
  // check falls within it.
  vp::print::runReport(QStringLiteral("kabito.lrf"), q, [from, to](const QString& name) {
    if (name.compare(QStringLiteral("kdatum"), Qt::CaseInsensitive) == 0) return from;
    if (name.compare(QStringLiteral("vdatum"), Qt::CaseInsensitive) == 0) return to;
    return QString();
  }, vp::print::Output::PreviewMaximized, this);
}

void Form56::done(int r) {
  // A correction still pending in the list is written before the list's dataset is closed (however the
  // screen is closed: its close button, Escape, the program).
  if (DBGrid1->hasPendingEdit()) vp::guarded(this, [this] { DBGrid1->post(); });
  vp::ZQuery(39)->close();
  // May still hold the rows of the last print.
  vp::ZQuery(40)->close();
  QDialog::done(r);
}

}  // namespace vp::hygiene
