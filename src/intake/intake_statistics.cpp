/*
 * Turns a chosen criterion, a year and a search text into queries over the delivery ledger and
 * shows the rows, a grouped summary, totals and a chart. The criterion table drives
 * statisticsQuery(), which builds the SQL and names its result fields; Form15 runs the statements
 * through shared queries 5, 6 and 13 and passes the loaded rows to Form15Chart, which keeps its
 * own copy of the bars. Criterion numbers are positions in that table, so combo box, table and
 * numeric tests must agree. Form36 is separate: a monthly trade query on a dataset of its own.
 */
#include "intake/intake_statistics.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QBarSet>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "app/grids.h"
#include "app/messages.h"
#include "app/windows.h"
#include "db/dataset.h"
#include "intake/handoffs.h"
#include "intake/list_parts.h"
#include "app/widgets.h"

namespace vp {

namespace intake {

namespace {

// How one criterion queries the ledger. Every text here is fixed; nothing the user types is joined in.
struct Criterion {
  // UTF-8 text shown in ComboBox1 and, in lower case, in the chart title.
  const char* name;
  const char* match;      // column the search text is matched against; nullptr: the text filters datum
  bool contains;          // "%" + text + "%" instead of text + "%"
  bool yearFilter;        // the year selector applies
  bool household;         // ht = 'I' as well
  const char* list;       // list columns
  const char* group;      // summary grouping column; nullptr: one totals row
  const char* summary;    // summary columns
  const char* countExpr;  // what the count counts
  const char* templ;      // report template; nullptr: nothing printed
  bool dateHint;
  bool presetBervagas;    // the search text is set to "Bérvágás"
};

// Column list shared by several criteria. It includes datum and db, which the chart by period
// needs from a list.
const char* const kDeliv = "datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas";
// The aliases beerkezes and osszesdb are the names statisticsQuery() reports as summaryCount and
// summaryHead, so they must be renamed together. The CAST turns the decimal result of SUM into a
// whole number.
const char* const kByFarm =
    "tenyeszet, cim, COUNT(tenyeszet) AS beerkezes, CAST(SUM(db) AS SIGNED) AS osszesdb, bervagas";

// The position of an entry is its criterion number and its place in the combo box. Several methods
// test 0, 2, 6, 7 and 8 directly, so inserting or moving an entry means changing those tests too.
const Criterion kCriteria[] = {
    {"Dátum", "datum", false, false, false, "datum,ora,kod,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,szallas,integrator",
     nullptr, "COUNT(tenyeszet) AS beszallitas, CAST(SUM(db) AS SIGNED) AS osszesen", "tenyeszet", "beszall_datum.lrf",
     true, false},
    {"Tenyésztő", "tenyeszet", true, true, false, kDeliv, "tenyeszet", kByFarm, "tenyeszet", "beszall_tenyeszto.lrf",
     false, false},
    {"Rendszám", "rendszam", false, true, false, "datum,ora,rendszam,pot,tenyeszet,cim,db,bervagas", "rendszam",
     "rendszam, pot, COUNT(tenyeszet) AS beszallitas, CAST(SUM(db) AS SIGNED) AS beszallitottdb", "tenyeszet",
     "beszall_rendszam.lrf", false, false},
    {"Sorszám/Intra", "sorsz_intra", false, true, false, kDeliv, "tenyeszet", kByFarm, "tenyeszet",
     "sor-int_beszall.lrf", false, false},
    {"Integrátor", "integrator", true, true, false,
     "datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,kod,szallas,integrator", "tenyeszet", kByFarm,
     "tenyeszet", "integrator.lrf", false, false},
    {"Helység", "cim", true, true, false, kDeliv, "cim",
     "cim, COUNT(tenyeszet) AS beerkezes, CAST(SUM(db) AS SIGNED) AS osszesdb, bervagas", "tenyeszet",
     "beszall_cim.lrf", false, false},
    {"Bérvágás", "bervagas", true, true, false, kDeliv, "bervagas",
     "COUNT(tenyeszet) AS beerkezes, CAST(SUM(db) AS SIGNED) AS osszesdb, bervagas", "tenyeszet", "beszall_ber.lrf",
     false, true},
    {"Háztáji", "bervagas", true, true, true, kDeliv, "bervagas",
     "COUNT(tenyeszet) AS beerkezes, CAST(SUM(db) AS SIGNED) AS osszesdb, bervagas", "tenyeszet", "beszall_ber.lrf",
     false, true},
    {"Országkód", nullptr, false, false, false, "datum,ora,okod,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas",
     "okod", "okod, COUNT(okod) AS beerkezes, CAST(SUM(db) AS SIGNED) AS osszesdb", "okod", nullptr, true, false},
};
constexpr int kCriterionCount = int(sizeof(kCriteria) / sizeof(kCriteria[0]));
// Must stay the index of the "Országkód" entry, which is the last one in the table.
constexpr int kOrszagkod = 8;

// Returns nullptr outside the table. That includes -1, the index of a combo box with nothing
// chosen.
const Criterion* criterionAt(int i) { return i >= 0 && i < kCriterionCount ? &kCriteria[i] : nullptr; }

}  // namespace

// Built once, in table order, so an index in the combo box fits criterionAt() directly.
const QStringList& statisticsCriteria() {
  static const QStringList names = [] {
    QStringList out;
    for (const Criterion& c : kCriteria) out << QString::fromUtf8(c.name);
    return out;
  }();
  return names;
}

// Builds the statements for one criterion around a common WHERE part; an unknown criterion returns
// an empty result. For criterion 1, year "2024" and text "Kis" the condition is "tenyeszet LIKE
// :pdatum AND datum LIKE :pdatum1", with "%Kis%" and "2024%" as values. User text travels in
// parameters alone; the column names come from the table.
StatisticsQuery statisticsQuery(int criterion, const QString& year, const QString& text, bool descending) {
  const Criterion* c = criterionAt(criterion);
  if (!c) return {};
  StatisticsQuery q;
  const QString dir = descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
  // The year filter as a prefix of the text date: "Teljes" is every date of the 2000s, as "%20%" was,
  // and the index on datum serves it.
  const QString yearText = year == QStringLiteral("Teljes") || year.isEmpty() ? QStringLiteral("20") : year;

  QStringList where;
  if (c->match) {
    where << QStringLiteral("%1 LIKE :pdatum").arg(QString::fromUtf8(c->match));
    // With contains set, "Kis" finds the text anywhere in the column; without it the column has to
    // begin with the text. Empty text gives a pattern of nothing but wildcards and so does not
    // narrow the result.
    q.params.set(QStringLiteral("pdatum"), c->contains ? QString(QStringLiteral("%") + text + QStringLiteral("%"))
                                                       : QString(text + QStringLiteral("%")));
  }
  if (c->yearFilter) {
    where << QStringLiteral("datum LIKE :pdatum1");
    q.params.set(QStringLiteral("pdatum1"), QString(yearText + QStringLiteral("%")));
  } else if (!c->match) {  // "Országkód": the typed date prefix
    where << QStringLiteral("datum LIKE :pdatum1");
    q.params.set(QStringLiteral("pdatum1"), QString(text + QStringLiteral("%")));
  }
  // This extra condition is what separates "Háztáji" from "Bérvágás"; the two entries are
  // otherwise queried alike.
  if (c->household) {
    where << QStringLiteral("ht = :pht");
    q.params.set(QStringLiteral("pht"), QStringLiteral("I"));
  }
  // The list is never empty here: an entry either has a match column or falls into the date branch
  // above, so WHERE has at least one condition. List, summary and totals share this text and
  // therefore count the same rows.
  const QString cond = QStringLiteral(" FROM beszallitasok WHERE ") + where.join(QStringLiteral(" AND "));
  const bool byCountry = criterion == kOrszagkod;

  // The country criterion ignores the chosen direction and shows the newest deliveries first.
  QString listOrder = byCountry ? QStringLiteral("datum DESC") : QStringLiteral("datum ") + dir;
  // Deliveries of the same day are ordered by hour in the date list, in the same direction.
  if (criterion == 0) listOrder += QStringLiteral(", ora ") + dir;
  q.list = QStringLiteral("SELECT ") + QString::fromUtf8(c->list) + cond + QStringLiteral(" ORDER BY ") + listOrder;

  q.summary = QStringLiteral("SELECT ") + QString::fromUtf8(c->summary) + cond;
  // Names the count column of the summary. It must equal the alias in the table: entries 0 and 2
  // use beszallitas, the others beerkezes.
  q.summaryCount = criterion == 0 ? QStringLiteral("beszallitas")
                    : criterion == 2 ? QStringLiteral("beszallitas")
                                     : QStringLiteral("beerkezes");
  // The same pairing for the head count: osszesen for entry 0, beszallitottdb for entry 2,
  // osszesdb for the rest.
  q.summaryHead = criterion == 0 ? QStringLiteral("osszesen")
                  : criterion == 2 ? QStringLiteral("beszallitottdb")
                                   : QStringLiteral("osszesdb");
  // A grouped summary has one row per group and no grand total, so a third statement counts the
  // same rows without GROUP BY. Its aliases end in a double letter, apart from those of the
  // summary.
  if (c->group) {
    const QString g = QString::fromUtf8(c->group);
    q.group = g;
    // Groups are sorted by their own value. For criterion 5, descending, this adds "GROUP BY cim
    // ORDER BY cim DESC".
    q.summary += QStringLiteral(" GROUP BY %1 ORDER BY %1 %2").arg(g, byCountry ? QStringLiteral("DESC") : dir);
    q.totals = QStringLiteral("SELECT COUNT(%1) AS beerkezess, CAST(SUM(db) AS SIGNED) AS osszesdbb")
                   .arg(QString::fromUtf8(c->countExpr)) +
               cond;
    q.countField = QStringLiteral("beerkezess");
    q.headField = QStringLiteral("osszesdbb");
  } else {
    // Without grouping the summary is itself the totals row. q.totals stays empty, which tells
    // runQueries() to read the totals from the summary.
    q.countField = QStringLiteral("beszallitas");
    q.headField = QStringLiteral("osszesen");
  }
  return q;
}

// Empty text means that nothing can be printed: the criterion is unknown or its entry has no
// template.
QString statisticsTemplate(int criterion) {
  const Criterion* c = criterionAt(criterion);
  return c && c->templ ? QString::fromUtf8(c->templ) : QString();
}

}  // namespace intake

namespace {

// A whole number as the totals show it: every digit, no exponent; nothing counted is 0.
QString wholeNumber(const QVariant& v) {
  // SUM over no rows yields NULL, which is shown as 0 instead of an empty label.
  if (v.isNull() || !v.isValid()) return QStringLiteral("0");
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  // A value that does not convert to a whole number is shown as its own text and not as 0.
  return ok ? QString::number(n) : v.toString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Form15

Form15::Form15(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form15"));
  setWindowTitle(QStringLiteral("Statisztikák"));
  setModal(true);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(6);
  Panel4 = vp::bannerPanel(QStringLiteral("Panel4"), QStringLiteral(" -= Statisztikák =- "), this, 16);
  root->addWidget(Panel4);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  RadioGroup1 = new vp::RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral(" Rendezés "),
                                       {QStringLiteral("Növekvő"), QStringLiteral("Csökkenő")}, Qt::Vertical, this);
  top->addWidget(RadioGroup1);

  auto* queryBox = new QWidget(this);
  auto* qv = new QVBoxLayout(queryBox);
  qv->setContentsMargins(0, 4, 0, 0);
  qv->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  QFont big = font();
  big.setPointSize(big.pointSize() + 2);
  Label1 = intake::plainLabel(QStringLiteral("Label1"), QStringLiteral("Lekérdezés iránya: "), queryBox);
  ComboBox1 = new QComboBox(queryBox);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(intake::statisticsCriteria());
  ComboBox1->setMinimumWidth(150);
  Label2 = intake::plainLabel(QStringLiteral("Label2"), QStringLiteral("szerint, "), queryBox);
  ComboBox2 = new QComboBox(queryBox);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItem(QStringLiteral("Teljes"));
  // The entry's text goes into the query as a date prefix, so these have to be plain four-digit
  // years.
  for (int y = 2018; y <= 2030; ++y) ComboBox2->addItem(QString::number(y));
  Label4 = intake::plainLabel(QStringLiteral("Label4"), QStringLiteral("dátumra"), queryBox);
  Edit1 = vp::lineEdit(QStringLiteral("Edit1"), queryBox);
  Edit1->setMinimumWidth(220);
  Label3 = intake::plainLabel(QStringLiteral("Label3"), QStringLiteral("adattal."), queryBox);
  // The order of this list is the order on screen, where labels and inputs read as one sentence.
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, ComboBox1, Label2, ComboBox2, Label4, Edit1, Label3}) {
    w->setFont(big);
    line->addWidget(w);
  }
  line->addStretch(1);
  qv->addLayout(line);
  Label5 = intake::plainLabel(QStringLiteral("Label5"), QStringLiteral("* dátum formátum: YYYY-MM-DD vagy YYYY-MM vagy YYYY"),
                      queryBox);
  vp::makeRed(Label5);
  qv->addWidget(Label5);
  qv->addStretch(1);
  top->addWidget(queryBox, 1);

  BitBtn1 = intake::boldButton(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView, this);
  BitBtn3 = intake::boldButton(QStringLiteral("BitBtn3"), QStringLiteral("Grafikon"), QStyle::SP_FileDialogContentsView, this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn3);
  top->addLayout(buttons);
  root->addLayout(top);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(10);
  DBGrid2 = intake::listGrid(QStringLiteral("DBGrid2"), this);
  DBGrid2->setMaximumHeight(170);
  middle->addWidget(DBGrid2, 1);
  auto* side = new QVBoxLayout;
  GroupBox2 = new QGroupBox(QStringLiteral(" Összesen: "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setMinimumWidth(260);
  auto* totals = new QGridLayout(GroupBox2);
  totals->setHorizontalSpacing(8);
  QFont num = font();
  num.setPointSize(num.pointSize() + 5);
  num.setBold(true);
  Label6 = intake::plainLabel(QStringLiteral("Label6"), QString(), GroupBox2);
  Label6->setStyleSheet(QStringLiteral("color: #0030c0;"));
  Label7 = intake::plainLabel(QStringLiteral("Label7"), QStringLiteral("beszállítás"), GroupBox2);
  Label8 = intake::plainLabel(QStringLiteral("Label8"), QString(), GroupBox2);
  vp::makeRed(Label8);
  Label9 = intake::plainLabel(QStringLiteral("Label9"), QStringLiteral("darab."), GroupBox2);
  for (QLabel* l : {Label6, Label8}) {
    l->setFont(num);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  totals->addWidget(Label6, 0, 0);
  totals->addWidget(Label7, 0, 1);
  totals->addWidget(Label8, 1, 0);
  totals->addWidget(Label9, 1, 1);
  totals->setColumnStretch(0, 1);
  side->addWidget(GroupBox2);
  BitBtn2 = intake::boldButton(QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"), QStyle::SP_DialogSaveButton, this);
  side->addWidget(BitBtn2);
  side->addStretch(1);
  middle->addLayout(side);
  root->addLayout(middle);

  DBGrid1 = intake::listGrid(QStringLiteral("DBGrid1"), this);
  root->addWidget(DBGrid1, 1);

  bindGrid(DBGrid1, DataSourceN(5));
  bindGrid(DBGrid2, DataSourceN(6));

  // activated reports a choice made by the user, also when the same entry is chosen again, and
  // stays silent when code sets the index. Choosing the current criterion once more therefore
  // repeats its queries.
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { guarded(this, [&] { ComboBox1Change(); }); });
  connect(ComboBox2, &QComboBox::activated, this, [this](int) { guarded(this, [&] { ComboBox2Change(); }); });
  // textChanged fires for changes made in code too. That is why the places here that set Edit1
  // block its signals first.
  connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded(this, [&] { Edit1Change(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn3Click(); }); });

  resize(1260, 720);
  setMinimumSize(1100, 620);
  if (QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    // Fits the window to the screen before centring it, since the position depends on the final
    // size.
    resize(std::min(width(), avail.width()), std::min(height(), avail.height() - 40));
    move(avail.center() - rect().center());
  }
  // Needs the widgets and the grid bindings above, so it comes last.
  FormCreate();
}

Form15::~Form15() { FormClose(); }

// Resets the window to no criterion, all years and descending order, with the result labels
// hidden. No query runs until a criterion is chosen.
void Form15::FormCreate() {
  ComboBox1->setCurrentIndex(-1);
  ComboBox2->setCurrentIndex(0);
  RadioGroup1->setItemIndex(1);
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, ComboBox2, Label4, Label6, Label7, Label8, Label9})
    w->setVisible(false);
  {
    const QSignalBlocker block(Edit1);
    Edit1->clear();
  }
  // Query 5 holds the list, 6 the summary and 13 the totals. The last has no grid, so it gets no
  // data source below.
  for (int n : {5, 6, 13}) ZQuery(n)->close();
  DataSourceN(5)->setDataSet(ZQuery(5));
  DataSourceN(6)->setDataSet(ZQuery(6));
}

QString Form15::criterion() const { return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText(); }

// Adapts the inputs to the new criterion, replaces the search text and runs the queries once.
void Form15::ComboBox1Change() {
  const int c = ComboBox1->currentIndex();
  if (c < 0) return;
  // Criteria 0 and 8 filter by a typed date, so they show the format hint; the others show the
  // year selector in its place.
  const bool dateHint = c == 0 || c == 8;
  Label5->setVisible(dateHint);
  ComboBox2->setVisible(!dateHint);
  Label4->setVisible(!dateHint);
  {
    // The preset text may equal the old one, which raises no change: the statements run below in
    // any case, so the grid never keeps the previous criterion's rows.
    const QSignalBlocker block(Edit1);
    // Criteria 6 and 7 search the bervagas column and start with that word filled in. The others
    // start with empty text, so a name typed for a farm is not carried over to a town.
    Edit1->setText(c == 6 || c == 7 ? QStringLiteral("Bérvágás") : QString());
  }
  // True because another criterion can bring other columns, whose widths have to be measured anew.
  runQueries(true);
  Edit1->setFocus();
}

void Form15::ComboBox2Change() { runQueries(true); }

void Form15::Edit1Change() { runQueries(false); }

// Runs list, summary and, where needed, totals from the current inputs, then updates the labels
// and column widths. It does nothing without a criterion. With sizeToRows false it keeps the
// widths measured earlier, which suits typing.
void Form15::runQueries(bool sizeToRows) {
  const int c = ComboBox1->currentIndex();
  if (c < 0) return;
  // Item 0 of the radio group is ascending; another index, including none chosen, sorts
  // descending. The setting is read at this point, each time the queries run.
  const intake::StatisticsQuery q =
      intake::statisticsQuery(c, ComboBox2->currentText(), Edit1->text(), RadioGroup1->itemIndex() != 0);
  Dataset* list = ZQuery(5);
  list->setSql(q.list);
  // The statements share one WHERE part, so the full parameter set is bound to each of them in
  // turn.
  for (const auto& [name, value] : q.params.items()) list->setParam(name, value);
  list->open();
  DataSourceN(5)->setDataSet(list);
  Dataset* summary = ZQuery(6);
  summary->setSql(q.summary);
  for (const auto& [name, value] : q.params.items()) summary->setParam(name, value);
  summary->open();
  DataSourceN(6)->setDataSet(summary);
  // Points at the dataset holding the totals row: the ungrouped summary itself, or query 13 when
  // q.totals has a statement. countField and headField were chosen to match.
  Dataset* totals = summary;
  if (!q.totals.isEmpty()) {
    totals = ZQuery(13);
    totals->setSql(q.totals);
    for (const auto& [name, value] : q.params.items()) totals->setParam(name, value);
    totals->open();
  }
  Label6->setText(totals->isEmpty() ? QStringLiteral("0") : wholeNumber(totals->value(0, q.countField)));
  Label8->setText(totals->isEmpty() ? QStringLiteral("0") : wholeNumber(totals->value(0, q.headField)));
  for (QLabel* l : {Label6, Label7, Label8, Label9}) l->setVisible(true);
  // The columns are measured when the criterion or the year is chosen. A typed text selects among the
  // rows measured then, so each keystroke keeps those widths instead of measuring every row again
  // (which would cost as much as fetching them).
  for (QTableView* grid : {DBGrid1, DBGrid2}) {
    // A reference, so that the widths are stored in the member belonging to this grid.
    QVector<int>& widths = grid == DBGrid1 ? listWidths_ : summaryWidths_;
    const int columns = grid->model()->columnCount();
    // A differing column count also forces a measurement. This covers the first run and keeps
    // widths[c] within range in the other branch.
    if (sizeToRows || widths.size() != columns) {
      sizeColumns(grid);
      widths.clear();
      // Here c is a column number and hides the criterion of the same name.
      for (int c = 0; c < columns; ++c) widths << grid->columnWidth(c);
    } else {
      for (int c = 0; c < columns; ++c) grid->setColumnWidth(c, widths[c]);
    }
  }
}

// Supplies the report's variables, with names compared regardless of case. "datum" gives the
// chosen year, or a phrase for the whole period when "Teljes" is selected; "idoszak" and
// "integrator" both give the typed text. An unknown name gives empty text.
QString Form15::frReport1GetValue(const QString& name) const {
  if (name.compare(QStringLiteral("datum"), Qt::CaseInsensitive) == 0)
    return ComboBox2->currentText() == QStringLiteral("Teljes") ? QStringLiteral("Teljes indőintervallum")
                                                                : ComboBox2->currentText();
  if (name.compare(QStringLiteral("idoszak"), Qt::CaseInsensitive) == 0 ||
      name.compare(QStringLiteral("integrator"), Qt::CaseInsensitive) == 0)
    return Edit1->text();
  return {};
}

void Form15::BitBtn1Click() {
  const QString templ = intake::statisticsTemplate(ComboBox1->currentIndex());
  if (templ.isEmpty()) return;  // no criterion, or "Országkód": nothing is printed
  // Rewinds the list, because the record position may have moved while it was on screen.
  ZQuery(5)->first();
  intake::previewReport(this, templ, ZQuery(5), [this](const QString& n) { return frReport1GetValue(n); });
}

void Form15::BitBtn2Click() { intake::exportList(this, QStringLiteral("Form15")); }

// Opens a chart of the rows already loaded in queries 5 and 6; no statement is run for it.
void Form15::BitBtn3Click() {
  const int c = ComboBox1->currentIndex();
  // A closed summary has no rows to draw, so it is treated like a missing criterion.
  if (c < 0 || !ZQuery(6)->isActive()) {
    msg::info(QStringLiteral("Előbb válasszon lekérdezési irányt."), this);
    return;
  }
  // Called for its field names alone, which do not depend on the sort direction; the true passed
  // here has no effect on the chart.
  const intake::StatisticsQuery q = intake::statisticsQuery(c, ComboBox2->currentText(), Edit1->text(), true);
  // The title shows whichever input limits the dates: the typed text for criteria 0 and 8, the
  // year for the others. Helység with 2024 gives "Beszállított darab helység szerint – 2024".
  const QString period = c == 0 || c == 8 ? Edit1->text() : ComboBox2->currentText();
  QString title = QStringLiteral("Beszállított darab %1 szerint").arg(criterion().toLower());
  if (!period.isEmpty()) title += QStringLiteral(" – %1").arg(period);
  // "Dátum" sums the period into one row: its chart spreads the same rows over the years, months or days.
  auto* chart = new Form15Chart(title,
                                c == 0 ? Form15Chart::byPeriod(*ZQuery(5), Edit1->text())
                                       : Form15Chart::fromSummary(*ZQuery(6), q.group, q.summaryHead, q.summaryCount,
                                                                  QStringLiteral("(üres)")),
                                this);
  // Without this, closed charts would pile up as children of this dialog until it is destroyed.
  // The chart has its own bars, so a later search does not alter one that is still open.
  chart->setAttribute(Qt::WA_DeleteOnClose);
  showOverModal(chart, this);
}

// Runs once, from done() or from the destructor, so a late destructor does not close shared
// queries that someone else has opened since.
void Form15::FormClose() {
  if (closed_) return;
  closed_ = true;
  for (int n : {5, 6, 13}) ZQuery(n)->close();
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox2, Label4, Label5}) w->setVisible(false);
}

void Form15::done(int r) {
  FormClose();
  QDialog::done(r);
}

// ---------------------------------------------------------------------------------------------
// The chart

QVector<Form15Chart::Bar> Form15Chart::fromSummary(const Dataset& summary, const QString& groupField,
                                                   const QString& headField, const QString& countField,
                                                   const QString& emptyLabel) {
  // Makes one bar per summary row and keeps the row order, which the constructor preserves while
  // the bars fit.
  QVector<Bar> out;
  for (int r = 0; r < summary.recordCount(); ++r) {
    Bar b;
    b.label = groupField.isEmpty() ? QString() : summary.text(r, groupField);
    // A group with an empty or blank name would leave its bar without a label, so it gets the
    // given substitute.
    if (b.label.trimmed().isEmpty()) b.label = emptyLabel;
    b.head = summary.value(r, headField).toDouble();
    b.count = summary.value(r, countField).toDouble();
    out << b;
  }
  return out;
}

// Adds the list rows up by a prefix of their date, one step finer than the period the user typed.
QVector<Form15Chart::Bar> Form15Chart::byPeriod(const Dataset& list, const QString& text) {
  // The length of the text decides the prefix. Below 4 characters, rows group by year ("2024");
  // from 4 to 6, so for "2024", by month ("2024-05"); from 7, so for "2024-05", by day
  // ("2024-05-17").
  const int key = text.size() < 4 ? 4 : text.size() < 7 ? 7 : 10;
  QVector<Bar> out;
  const int datum = list.fieldIndex(QStringLiteral("datum")), db = list.fieldIndex(QStringLiteral("db"));
  // Without both columns nothing can be summed, so the result is empty and the chart has no bars.
  if (datum < 0 || db < 0) return out;
  // QMap keeps its keys sorted. With the year first and fixed-width parts, sorting the text also
  // sorts the dates.
  QMap<QString, Bar> groups;
  for (int r = 0; r < list.recordCount(); ++r) {
    const QString k = list.value(r, datum).toString().left(key);
    // The first row of a period creates its bar here; later rows add to the same one.
    Bar& b = groups[k];
    b.label = k;
    b.head += list.value(r, db).toDouble();
    b.count += 1;
  }
  for (const Bar& b : groups) out << b;  // in date order
  return out;
}

Form15Chart::Form15Chart(const QString& title, QVector<Bar> all, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form15Chart"));
  setWindowTitle(QStringLiteral("Grafikon – ") + title);
  // Too many groups would be unreadable, so the smaller ones are folded together. Up to the limit,
  // the bars keep the order they came in.
  if (all.size() > kMaxBars) {
    // The largest groups by head count, the rest in one bar: the totals stay those of the grid.
    std::stable_sort(all.begin(), all.end(), [](const Bar& a, const Bar& b) { return a.head > b.head; });
    Bar rest;
    // One place is reserved for the combined bar. If kMaxBars were 20, then 25 groups would keep
    // 19 and combine 6, giving 20 bars again.
    const int others = int(all.size()) - (kMaxBars - 1);
    rest.label = QStringLiteral("egyéb (%1 további)").arg(others);
    for (int i = kMaxBars - 1; i < all.size(); ++i) {
      rest.head += all[i].head;
      rest.count += all[i].count;
    }
    // The tail may be cut off just now, after its values have gone into rest.
    all.resize(kMaxBars - 1);
    all << rest;
  }
  bars_ = all;

  auto* set = new QBarSet(QStringLiteral("Darab"));
  set->setColor(QColor(0x2f, 0x6d, 0xb5));
  QStringList labels;
  // Horizontal bars are drawn from the bottom: the first group goes on top.
  for (int i = int(bars_.size()) - 1; i >= 0; --i) {
    *set << bars_[i].head;
    // Value and label are added in the same pass, so the two lists stay in step. The label also
    // carries the number of deliveries, which the bar length does not show.
    labels << QStringLiteral("%1  (%2 beszáll.)").arg(bars_[i].label).arg(qlonglong(bars_[i].count));
  }
  auto* series = new QHorizontalBarSeries;
  series->append(set);
  series->setLabelsVisible(true);
  series->setLabelsFormat(QStringLiteral("@value"));
  // The default of six significant digits would turn a count such as 1234567 into exponent form.
  series->setLabelsPrecision(12);
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(title);
  QFont tf = chart->titleFont();
  tf.setPointSize(tf.pointSize() + 3);
  tf.setBold(true);
  chart->setTitleFont(tf);
  chart->legend()->setVisible(false);
  chart->setAnimationOptions(QChart::NoAnimation);
  auto* cats = new QBarCategoryAxis;
  cats->append(labels);
  // An axis has to belong to the chart before a series can be attached to it; the value axis below
  // follows the same order.
  chart->addAxis(cats, Qt::AlignLeft);
  series->attachAxis(cats);
  auto* values = new QValueAxis;
  double top = 0;
  for (const Bar& b : bars_) top = std::max(top, b.head);
  // Leaves 12 percent of room beyond the longest bar: 500 head gives an axis to 560. When there
  // are no bars or they are zero, the range is 0 to 1, because a range without width could not be
  // drawn.
  values->setRange(0, top > 0 ? top * 1.12 : 1);
  values->setLabelFormat(QStringLiteral("%.0f"));
  // Rounds the range and its ticks to even figures, so it must follow setRange().
  values->applyNiceNumbers();
  values->setTitleText(QStringLiteral("Beszállított darab"));
  chart->addAxis(values, Qt::AlignBottom);
  series->attachAxis(values);

  // The view takes ownership of the chart, and with it of the series and axes added above.
  auto* view = new QChartView(chart, this);
  view->setObjectName(QStringLiteral("ChartView1"));
  view->setRenderHint(QPainter::Antialiasing);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(6, 6, 6, 6);
  lay->addWidget(view, 1);
  auto* close = new QPushButton(QStringLiteral("Bezár"), this);
  close->setObjectName(QStringLiteral("BitBtn1"));
  // Keeps the Enter key from pressing this button and closing the chart by accident.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  lay->addWidget(close, 0, Qt::AlignRight);
  // The height grows by 30 pixels per bar within limits: 5 bars would need 310 and get 380, 12
  // bars get 520, and 20 bars would need 760 and get 700.
  resize(900, std::clamp(160 + 30 * int(bars_.size()), 380, 700));
}

// ---------------------------------------------------------------------------------------------
// Form36

Form36::Form36(QWidget* parent) : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint) {
  setObjectName(QStringLiteral("Form36"));
  setWindowTitle(QStringLiteral("1099 Áruforgalmi statisztika lekérdezés"));
  // This window has a dataset of its own, so other screens cannot replace its rows, and the export
  // has to be given it explicitly.
  ZQuery1 = new Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);
  Panel3 = vp::bannerPanel(QStringLiteral("Panel3"), QStringLiteral(" -= 1099 Áruforgalmi statisztika lekérdezés =- "),
                               this, 14);
  root->addWidget(Panel3);
  auto* line = new QHBoxLayout;
  Label1 = intake::plainLabel(QStringLiteral("Label1"), QStringLiteral("Év és hónap: "), this);
  Edit1 = vp::lineEdit(QStringLiteral("Edit1"), this);
  QFont large = Edit1->font();
  large.setPointSize(large.pointSize() + 6);
  large.setBold(true);
  Edit1->setFont(large);
  Edit1->setMaximumWidth(200);
  {
    QFont f = Label1->font();
    f.setPointSize(f.pointSize() + 3);
    Label1->setFont(f);
  }
  Button1 = intake::boldButton(QStringLiteral("Button1"), QStringLiteral("Lekérdez"), QStyle::SP_BrowserReload, this);
  BitBtn2 = intake::boldButton(QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"), QStyle::SP_DialogSaveButton, this);
  line->addWidget(Label1);
  line->addWidget(Edit1);
  line->addWidget(Button1);
  line->addStretch(1);
  line->addWidget(BitBtn2);
  root->addLayout(line);
  Label2 = intake::plainLabel(QStringLiteral("Label2"), QStringLiteral("* YYYY vagy YYYY-MM vagy YYYY-MM-DD"), this);
  vp::makeRed(Label2);
  root->addWidget(Label2);
  DBGrid1 = intake::listGrid(QStringLiteral("DBGrid1"), this);
  auto* source = new DataSource(this);
  source->setDataSet(ZQuery1);
  bindGrid(DBGrid1, source);
  root->addWidget(DBGrid1, 1);

  // Enter in the input box runs the same query as the button.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { guarded(this, [&] { Button1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn2Click(); }); });
  resize(900, 640);
}

Form36::~Form36() { ZQuery1->close(); }

// Lists deliveries whose date begins with the typed text and whose integrator is "-", ordered by
// megye and then by date. "2024-05" becomes "2024-05%" and covers that month; empty text sets no
// date limit.
void Form36::Button1Click() {
  ZQuery1->setSql(QStringLiteral(
      "SELECT datum, megye, CONCAT(tenyeszet, ' - ', cim) AS beszallito, db, kg FROM beszallitasok WHERE datum LIKE "
      ":pdatum AND integrator = :pintegrator AND bervagas = :pbervagas ORDER BY megye ASC, datum ASC"));
  ZQuery1->setParam(QStringLiteral("pdatum"), QString(Edit1->text() + QStringLiteral("%")));
  ZQuery1->setParam(QStringLiteral("pintegrator"), QStringLiteral("-"));
  ZQuery1->setParam(QStringLiteral("pbervagas"), QStringLiteral(""));
  openAndSize(ZQuery1, DBGrid1);
}

// Passes the window's own dataset, so the export saves the rows listed here and does not turn to a
// shared query.
void Form36::BitBtn2Click() { intake::exportList(this, QStringLiteral("Form36"), ZQuery1); }

void Form36::FormActivate() { Edit1->setFocus(); }

bool Form36::event(QEvent* e) {
  // Sent each time the window becomes active, not just when it opens, so the cursor is back in the
  // input box after switching windows. The event still goes on to QDialog for its normal handling.
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(e);
}

// Drops the rows and the typed text, so the same window object starts empty if it is shown again.
void Form36::closeEvent(QCloseEvent* e) {
  ZQuery1->close();
  Edit1->clear();
  QDialog::closeEvent(e);
}

}  // namespace vp
