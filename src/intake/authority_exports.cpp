/*
 * Two modal windows list deliveries from the beszallitasok table for a date range and hand the
 * list to the shared XLS export. Each takes its dates from two pickers, puts them as parameters
 * into a numbered shared query, and shows the result through the data source of the same number.
 * Form58 uses query 44 for its list and 45 for the sum of heads, and fills both as soon as it
 * opens; Form59 uses query 47 and stays empty until the first search. The queries outlive the
 * windows, so each window closes its own when it ends.
 */
#include "intake/authority_exports.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "intake/handoffs.h"
#include "intake/list_parts.h"
#include "app/widgets.h"

namespace vp {

namespace {
// Gives the window its wished size, then shrinks it to the screen and centres it. A minimum size
// set before the call still wins over a smaller screen.
void fitScreen(QWidget* w, int width, int height) {
  w->resize(width, height);
  if (QScreen* s = w->screen()) {
    const QRect avail = s->availableGeometry();
    // Keeps 40 pixels of the available height free: a wish of 960 x 620 on a 1024 x 600 area
    // becomes 960 x 560.
    w->resize(std::min(width, avail.width()), std::min(height, avail.height() - 40));
    w->move(avail.center() - w->rect().center());
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Form58

Form58::Form58(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form58"));
  setWindowTitle(QStringLiteral("Igazolással rendelkező beszállítások a fertőzött területekről"));
  setModal(true);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);
  Panel1 = vp::bannerPanel(QStringLiteral("Panel1"),
                               QStringLiteral("Igazolással rendelkező beszállítások a fertőzött területekről"), this, 14);
  root->addWidget(Panel1);

  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  DateTimePicker1 = intake::datePicker(QStringLiteral("DateTimePicker1"), QDate::currentDate(), this);
  Label1 = intake::plainLabel(QStringLiteral("Label1"), QStringLiteral("-tól:"), this);
  DateTimePicker2 = intake::datePicker(QStringLiteral("DateTimePicker2"), QDate::currentDate(), this);
  Label2 = intake::plainLabel(QStringLiteral("Label2"), QStringLiteral("-ig: "), this);
  Button1 = intake::boldButton(QStringLiteral("Button1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView, this);
  top->addWidget(DateTimePicker1);
  top->addWidget(Label1);
  top->addSpacing(10);
  top->addWidget(DateTimePicker2);
  top->addWidget(Label2);
  top->addSpacing(10);
  top->addWidget(Button1);
  top->addStretch(1);
  GroupBox1 = new QGroupBox(QStringLiteral("Összesen:"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setMinimumWidth(170);
  auto* tl = new QHBoxLayout(GroupBox1);
  Label3 = intake::plainLabel(QStringLiteral("Label3"), QString(), GroupBox1);
  vp::makeRed(Label3, true);
  {
    QFont f = Label3->font();
    f.setPointSize(f.pointSize() + 5);
    Label3->setFont(f);
  }
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  tl->addWidget(Label3);
  tl->addWidget(intake::plainLabel(QStringLiteral("Label4"), QStringLiteral("darab"), GroupBox1));
  top->addWidget(GroupBox1);
  BitBtn1 = intake::boldButton(QStringLiteral("BitBtn1"), QStringLiteral("XLS mentés"), QStyle::SP_DialogSaveButton, this);
  top->addWidget(BitBtn1);
  root->addLayout(top);

  DBGrid1 = intake::listGrid(QStringLiteral("DBGrid1"), this);
  // The grid is bound to the data source, not to the query; FormCreate and Button1Click then
  // decide which dataset it shows.
  bindGrid(DBGrid1, DataSourceN(44));
  root->addWidget(DBGrid1, 1);

  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  setMinimumSize(900, 520);
  fitScreen(this, 960, 620);
  // Comes last because it fills the pickers, the grid and the total label made above.
  guarded(this, [&] { FormCreate(); });
}

Form58::~Form58() { FormClose(); }

// Closes what an earlier window may have left in the two queries, then loads the certified
// deliveries without a date limit. The pickers show today, but they take effect only with the
// first "Keres".
void Form58::FormCreate() {
  ZQuery(44)->close();
  ZQuery(45)->close();
  DataSourceN(44)->setDataSet(ZQuery(44));
  // Hidden until showTotal has a figure, so a query that fails on the way leaves no number on the
  // screen.
  Label3->setVisible(false);
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  Dataset* list = ZQuery(44);
  // fert is "I" for a lot recorded with the infected-area certificate box ticked; the registration
  // screen writes "I" or "N".
  list->setSql(QStringLiteral("SELECT datum, tenyeszet, cim, megye, db, fert FROM beszallitasok WHERE fert = :pfert "
                              "ORDER BY datum DESC"));
  list->setParam(QStringLiteral("pfert"), QStringLiteral("I"));
  openAndSize(list, DBGrid1);
  Dataset* total = ZQuery(45);
  // Has to carry the same conditions as the list, or the total would not belong to the rows shown.
  total->setSql(QStringLiteral("SELECT SUM(db) AS osszesdb FROM beszallitasok WHERE fert = :pfert"));
  total->setParam(QStringLiteral("pfert"), QStringLiteral("I"));
  total->open();
  showTotal();
}

// Reads the sum that query 45 holds, so that query must have been opened just before.
void Form58::showTotal() {
  Dataset* total = ZQuery(45);
  // SUM without GROUP BY returns one row even when nothing matches. A range without deliveries
  // therefore reaches totalText with a NULL sum and does not take the empty branch.
  Label3->setText(total->isEmpty() ? QString() : intake::totalText(total->value(0, QStringLiteral("osszesdb"))));
  Label3->setVisible(true);
}

// Repeats the opening list and total with a date limit. BETWEEN includes both end days, so the
// same date in both pickers gives that one day; a start later than the end matches nothing.
void Form58::Button1Click() {
  const QString from = sqlDate(DateTimePicker1->date()), to = sqlDate(DateTimePicker2->date());
  Dataset* list = ZQuery(44);
  list->setSql(QStringLiteral("SELECT datum, tenyeszet, cim, megye, db, fert FROM beszallitasok WHERE fert = :pfert "
                              "AND datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC"));
  list->setParam(QStringLiteral("pfert"), QStringLiteral("I"));
  list->setParam(QStringLiteral("pkezd"), from);
  list->setParam(QStringLiteral("pveg"), to);
  DataSourceN(44)->setDataSet(list);
  openAndSize(list, DBGrid1);
  Dataset* total = ZQuery(45);
  total->setSql(QStringLiteral("SELECT SUM(db) AS osszesdb FROM beszallitasok WHERE fert = :pfert AND datum BETWEEN "
                               ":pkezd AND :pveg"));
  total->setParam(QStringLiteral("pfert"), QStringLiteral("I"));
  total->setParam(QStringLiteral("pkezd"), from);
  total->setParam(QStringLiteral("pveg"), to);
  total->open();
  showTotal();
}

void Form58::BitBtn1Click() { intake::exportList(this, QStringLiteral("Form58")); }

// Called from done and again from the destructor. The flag lets only the first call through, so a
// late destructor cannot close a query that another window has opened in the meantime.
void Form58::FormClose() {
  if (closed_) return;
  closed_ = true;
  ZQuery(44)->close();
  ZQuery(45)->close();
}

// Accepting, rejecting and Esc end here, so the queries are released as soon as the dialog
// finishes and not only when the object is destroyed.
void Form58::done(int r) {
  FormClose();
  QDialog::done(r);
}

// ---------------------------------------------------------------------------------------------
// Form59

Form59::Form59(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form59"));
  setWindowTitle(QStringLiteral("NéBiH beszállítás feladás"));
  setModal(true);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);
  Panel5 = vp::bannerPanel(QStringLiteral("Panel5"), QStringLiteral("NéBiH beszállítás feladás"), this, 16);
  root->addWidget(Panel5);

  auto* top = new QHBoxLayout;
  GroupBox1 = new QGroupBox(QStringLiteral("Dátum:"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* dl = new QHBoxLayout(GroupBox1);
  DateTimePicker1 = intake::datePicker(QStringLiteral("DateTimePicker1"), QDate::currentDate(), GroupBox1);
  DateTimePicker2 = intake::datePicker(QStringLiteral("DateTimePicker2"), QDate::currentDate(), GroupBox1);
  dl->addWidget(DateTimePicker1);
  dl->addWidget(intake::plainLabel(QStringLiteral("Label1"), QStringLiteral("- tól:"), GroupBox1));
  dl->addSpacing(10);
  dl->addWidget(DateTimePicker2);
  dl->addWidget(intake::plainLabel(QStringLiteral("Label2"), QStringLiteral("-ig:"), GroupBox1));
  top->addWidget(GroupBox1);
  BitBtn1 = intake::boldButton(QStringLiteral("BitBtn1"), QStringLiteral("Keresés"), QStyle::SP_FileDialogContentsView, this);
  BitBtn2 = intake::boldButton(QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"), QStyle::SP_DialogSaveButton, this);
  top->addWidget(BitBtn1, 0, Qt::AlignBottom);
  top->addStretch(1);
  top->addWidget(BitBtn2, 0, Qt::AlignBottom);
  root->addLayout(top);

  DBGrid1 = intake::listGrid(QStringLiteral("DBGrid1"), this);
  bindGrid(DBGrid1, DataSourceN(47));
  root->addWidget(DBGrid1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn2Click(); }); });
  setMinimumSize(1150, 560);
  fitScreen(this, 1300, 680);
  // Drops rows left over from an earlier use of the shared query, so the window opens with an
  // empty list.
  ZQuery(47)->close();
  DataSourceN(47)->setDataSet(ZQuery(47));
}

Form59::~Form59() { FormClose(); }

// Builds the columns under the names the notification uses. A foreign serial and a domestic one
// share a database column, so the statement splits them: "INTRA.EU.123" leaves sorszam empty and
// gives intrakabo "INTRAEU123", while "45" gives sorszam "45" and an empty intrakabo. Dates change
// from 2024-03-05 to 2024.03.05, plates lose their hyphens, and db appears twice, as kidb and
// bedb. The sort uses the stored datum, because the reformatted one is named bedatum.
QString Form59::statement() {
  return QStringLiteral(
      "SELECT tkod, bizt, okod, IF(sorsz_intra LIKE 'INTRA%', '', sorsz_intra) AS sorszam, "
      "IF(intrakabo LIKE 'INTRA%', REPLACE(intrakabo, '.', ''), '') AS intrakabo, kitkod, "
      "REPLACE(kidatum, '-', '.') AS kidatum, db AS kidb, impszall, REPLACE(datum, '-', '.') AS bedatum, db AS bedb, "
      "REPLACE(rendszam, '-', '') AS rendszam, REPLACE(pot, '-', '') AS pot, kg, nemjel FROM beszallitasok "
      "WHERE datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC");
}

// Sets the statement again on each search, then its two parameters, and only then opens it. Both
// end days belong to the range.
void Form59::BitBtn1Click() {
  Dataset* q = ZQuery(47);
  q->setSql(statement());
  q->setParam(QStringLiteral("pkezd"), sqlDate(DateTimePicker1->date()));
  q->setParam(QStringLiteral("pveg"), sqlDate(DateTimePicker2->date()));
  DataSourceN(47)->setDataSet(q);
  openAndSize(q, DBGrid1);
}

void Form59::BitBtn2Click() { intake::exportList(this, QStringLiteral("Form59")); }

// Works like Form58's: the flag makes the second call, from the destructor, do nothing.
void Form59::FormClose() {
  if (closed_) return;
  closed_ = true;
  ZQuery(47)->close();
}

void Form59::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace vp
