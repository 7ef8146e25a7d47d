/*
 * Searches casing containers by customer, by dispatch interval or by both, and prints what was
 * found. Each search puts its own SQL into pooled query 34, which feeds the grid, keeps its
 * criteria in vars_ and then shows just the print buttons that fit the result. Those buttons pass
 * the same open query to the report and answer its variables from vars_, so a search has to come
 * before a print. The combined search also runs a totals query on pool 43 and keeps its figures in
 * vars_.
 */
#include "casing_lists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "casing_parts.h"
#include "db/dataset.h"
#include "printing/report.h"

namespace vp::casings {

namespace {
const QString kCustomers = QStringLiteral("SELECT vneve FROM bvevo ORDER BY vneve ASC");
// Takes no account of dates, so everything ever sent to the customer is listed, highest ID first.
const QString kByCustomer = QStringLiteral(
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito FROM belsorsz "
    "WHERE cimzett=:pcimzett  ORDER BY ID DESC ");
// BETWEEN includes both end days; a start later than the end matches nothing.
const QString kByInterval = QStringLiteral(
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito FROM belsorsz "
    "WHERE kidatum BETWEEN :pkezd AND :pveg ORDER BY ID DESC");
// Of the three searches only this one supplies db and meter, so a template that needs them fits no
// other. meter is 9.5 times db: a db of 10 gives 95.
const QString kBoth = QStringLiteral(
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito, db, db * 9.5 AS meter "
    "FROM belsorsz WHERE kidatum BETWEEN :pkezd AND :pveg AND cimzett=:pcimzett ORDER BY ID DESC");
// An aggregate without GROUP BY returns one row even when no container matches: teteldb is then 0
// and the other three are NULL. The WHERE clause has to stay the same as in kBoth, or the totals
// would no longer describe the listed rows.
QString totalsSql() {
  return QStringLiteral("Select MIN(lezarva) as kicsi, MAX(lezarva) as nagy, %1 as ossz, COUNT(sorszam) as teteldb "
                        "FROM belsorsz WHERE kidatum BETWEEN :pkezd AND :pveg AND cimzett=:pcimzett")
      .arg(sumText(QStringLiteral("db")));
}
// The variable names a report can get a value for. A new entry in vars_ has to be added here too,
// otherwise frReport1GetValue answers it with empty text.
const QStringList kVariables = {QStringLiteral("vevo"),   QStringLiteral("adatum"), QStringLiteral("adatum1"),
                                QStringLiteral("bdatum"), QStringLiteral("bdatum1"), QStringLiteral("bvevo"),
                                QStringLiteral("min"),    QStringLiteral("max"),    QStringLiteral("ossz"),
                                QStringLiteral("tetel")};

// The box shows the first column of its pooled query, here vneve. It is bound before that query
// has its SQL; FormCreate sets the SQL and opens it.
QComboBox* customerBox(QWidget* parent, const QString& name, int pool) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setMinimumWidth(150);
  DataSourceN(pool)->setDataSet(ZQuery(pool));
  box->setModel(DataSourceN(pool));
  return box;
}
}  // namespace

// buildUi comes first because FormCreate sets dates, buttons and boxes that must already exist.
Form55::Form55(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form55"));
  buildUi();
  guarded(this, [this] { FormCreate(); });
}

void Form55::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  auto* groups = new QHBoxLayout;

  auto* g1 = new QGroupBox(QStringLiteral("Vevőre keresés"), this);
  auto* l1 = new QGridLayout(g1);
  DBLookupComboBox1 = customerBox(this, QStringLiteral("DBLookupComboBox1"), 37);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  l1->addWidget(fieldLabel(DBLookupComboBox1, QStringLiteral("Vevő:"), this), 0, 0);
  l1->addWidget(DBLookupComboBox1, 0, 1);
  l1->addWidget(BitBtn1, 2, 0);
  l1->addWidget(BitBtn2, 2, 1, Qt::AlignLeft);
  l1->setRowStretch(1, 1);
  groups->addWidget(g1, 1);

  auto* g2 = new QGroupBox(QStringLiteral("Kiadás dátumai"), this);
  auto* l2 = new QGridLayout(g2);
  DateTimePicker1 = makeDatePicker(this, QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = makeDatePicker(this, QStringLiteral("DateTimePicker2"));
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  l2->addWidget(fieldLabel(DateTimePicker1, QStringLiteral("Dátum (-tól):"), this), 0, 0);
  l2->addWidget(DateTimePicker1, 0, 1);
  l2->addWidget(fieldLabel(DateTimePicker2, QStringLiteral("Dátum (-ig):"), this), 1, 0);
  l2->addWidget(DateTimePicker2, 1, 1);
  l2->addWidget(BitBtn3, 2, 0);
  l2->addWidget(BitBtn4, 2, 1, Qt::AlignLeft);
  groups->addWidget(g2);

  auto* g3 = new QGroupBox(QStringLiteral("Kiadás dátumai és vevő"), this);
  auto* l3 = new QGridLayout(g3);
  DateTimePicker3 = makeDatePicker(this, QStringLiteral("DateTimePicker3"));
  DateTimePicker4 = makeDatePicker(this, QStringLiteral("DateTimePicker4"));
  DBLookupComboBox2 = customerBox(this, QStringLiteral("DBLookupComboBox2"), 38);
  BitBtn5 = makeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn6 = makeButton(this, QStringLiteral("BitBtn6"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Batch list"));
  Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Declaration"));
  l3->addWidget(fieldLabel(DateTimePicker3, QStringLiteral("Dátum (-tól):"), this), 0, 0);
  l3->addWidget(DateTimePicker3, 0, 1);
  l3->addWidget(fieldLabel(DateTimePicker4, QStringLiteral("Dátum (-ig):"), this), 1, 0);
  l3->addWidget(DateTimePicker4, 1, 1);
  l3->addWidget(fieldLabel(DBLookupComboBox2, QStringLiteral("Vevő:"), this), 0, 2);
  l3->addWidget(DBLookupComboBox2, 0, 3);
  auto* b3 = new QHBoxLayout;
  b3->addWidget(BitBtn5);
  b3->addWidget(BitBtn6);
  b3->addWidget(Button1);
  b3->addWidget(Button2);
  b3->addStretch(1);
  l3->addLayout(b3, 2, 0, 1, 4);
  groups->addWidget(g3, 2);
  root->addLayout(groups);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  // The grid stays tied to source 34 for good; the searches change the SQL behind it, not the
  // binding.
  bindGrid(DBGrid1, DataSourceN(34));
  root->addWidget(DBGrid1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn4Click(); }); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn5Click(); }); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn6Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button2Click(); }); });
  finishWindow(this, QStringLiteral("Listák nyomtatása"), QSize(1280, 680));
  setMinimumSize(1000, 480);
}

void Form55::FormCreate() {
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4}) d->setDate(QDate::currentDate());
  // Group 0 matches no button, so nothing can be printed before a search has run.
  showPrintButtons(0);
  DataSourceN(34)->setDataSet(ZQuery(34));
  for (int pool : {37, 38}) {
    ZQuery(pool)->setSql(kCustomers);
    ZQuery(pool)->open();
  }
  // Set after the queries are open, since loading rows can select one. With no customer
  // preselected, a search without a choice meets the prompt in chosenCustomer.
  DBLookupComboBox1->setCurrentIndex(-1);
  DBLookupComboBox2->setCurrentIndex(-1);
}

// The group is 1 for the customer search, 2 for the interval, 3 for both together and 0 for none.
// All the reports read query 34, so a button left over from another search would give its template
// the wrong columns and criteria.
void Form55::showPrintButtons(int group) {
  BitBtn2->setVisible(group == 1);
  BitBtn4->setVisible(group == 2);
  BitBtn6->setVisible(group == 3);
  Button1->setVisible(group == 3);
  Button2->setVisible(group == 3);
}

// Returns the name untrimmed, because it is compared with the stored cimzett; only the blank check
// trims. The user has already been told about a blank result, so callers simply stop.
QString Form55::chosenCustomer(QComboBox* box) const {
  const QString c = box->currentIndex() < 0 ? QString() : box->currentText();
  if (c.trimmed().isEmpty()) msg::info(QStringLiteral("Válassz vevőt a kereséshez!"), const_cast<Form55*>(this));
  return c;
}

void Form55::BitBtn1Click() {
  const QString customer = chosenCustomer(DBLookupComboBox1);
  if (customer.trimmed().isEmpty()) return;
  Dataset* q = ZQuery(34);
  q->setSql(kByCustomer);
  q->setParam(QStringLiteral("pcimzett"), customer);
  openAndSize(q, DBGrid1);
  // Kept once the query has opened, so that the report names the customer searched for, even if
  // another is picked in the box before printing.
  vars_[QStringLiteral("vevo")] = customer;
  showPrintButtons(1);
}

// No input check is needed, as a date picker always holds a date. The same two texts go to the
// query and to the report variables, so the printed interval is the one searched.
void Form55::BitBtn3Click() {
  const QString from = sqlDate(DateTimePicker1->date()), to = sqlDate(DateTimePicker2->date());
  Dataset* q = ZQuery(34);
  q->setSql(kByInterval);
  q->setParam(QStringLiteral("pkezd"), from);
  q->setParam(QStringLiteral("pveg"), to);
  openAndSize(q, DBGrid1);
  vars_[QStringLiteral("adatum")] = from;
  vars_[QStringLiteral("adatum1")] = to;
  showPrintButtons(2);
}

void Form55::BitBtn5Click() {
  const QString customer = chosenCustomer(DBLookupComboBox2);
  if (customer.trimmed().isEmpty()) return;
  // The old totals go first: if a query below fails, the figures of an earlier search can't be
  // printed beside new rows.
  for (const char* k : {"min", "max", "ossz", "tetel"}) vars_.remove(QString::fromLatin1(k));
  const QString from = sqlDate(DateTimePicker3->date()), to = sqlDate(DateTimePicker4->date());
  // One set of parameters serves both queries, which keeps list and totals on the same containers.
  const Params p{{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}, {QStringLiteral("pcimzett"), customer}};
  Dataset* q = ZQuery(34);
  q->setSql(kBoth);
  for (const auto& [k, v] : p.items()) q->setParam(k, v);
  openAndSize(q, DBGrid1);
  vars_[QStringLiteral("bdatum")] = from;
  vars_[QStringLiteral("bdatum1")] = to;
  vars_[QStringLiteral("bvevo")] = customer;
  // The totals need a query of their own, because query 34 must stay open for the grid and the
  // reports.
  Dataset* t = ZQuery(43);
  t->setSql(totalsSql());
  for (const auto& [k, v] : p.items()) t->setParam(k, v);
  t->open();
  if (!t->isEmpty()) {
    vars_[QStringLiteral("min")] = t->fieldText(QStringLiteral("kicsi"));
    vars_[QStringLiteral("max")] = t->fieldText(QStringLiteral("nagy"));
    vars_[QStringLiteral("ossz")] = t->fieldText(QStringLiteral("ossz"));
    vars_[QStringLiteral("tetel")] = t->fieldText(QStringLiteral("teteldb"));
  }
  showPrintButtons(3);
}

// A listed name that no search has set yet also gives empty text, so a template prints a blank
// there.
QString Form55::frReport1GetValue(const QString& name) const {
  return kVariables.contains(name) ? vars_.value(name) : QString();
}

// The name has to match exactly, letter case included. Any customer but the two named here gets
// batchlist.lrf, and so does an empty name.
QString Form55::batchTemplate(const QString& customer) {
  return customer == u"Tasló Ker. Kft." || customer == u"KOVA" ? QStringLiteral("batchlisthu.lrf")
                                                                : QStringLiteral("batchlist.lrf");
}

// The report runs over the dataset the grid shows, so it prints the rows of the last search. The
// template name is noted before the run and is kept even if the run fails.
void Form55::print(const QString& templateFile) {
  lastTemplate_ = templateFile;
  print::runReport(templateFile, ZQuery(34), [this](const QString& n) { return frReport1GetValue(n); },
                   print::Output::Preview, this);
}

void Form55::BitBtn2Click() { print(QStringLiteral("belvevo.lrf")); }
void Form55::BitBtn4Click() { print(QStringLiteral("belvevodatumkozott.lrf")); }
void Form55::BitBtn6Click() { print(QStringLiteral("belvevodatumkozottvevovel.lrf")); }
// Goes by the customer of the last combined search, not by what the box shows now, so that
// template and rows belong together.
void Form55::Button1Click() { print(batchTemplate(vars_.value(QStringLiteral("bvevo")))); }
void Form55::Button2Click() { print(QStringLiteral("declaration.lrf")); }

// QDialog routes accept, reject and the closing of the window through done, so the queries are
// closed whichever way the user leaves. Pools 37 and 38 fed the customer boxes, 34 the grid and 43
// the totals.
void Form55::done(int r) {
  for (int n : {34, 37, 38, 43}) ZQuery(n)->close();
  QDialog::done(r);
}

}  // namespace vp::casings
