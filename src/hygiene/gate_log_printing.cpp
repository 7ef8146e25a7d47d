/*
 * Lists one of four gate logs for a typed period, then prints the listed rows or saves them as a
 * workbook. The groups share one grid and the application-wide query 23: search() fills it, and
 * print() runs its report on whatever it then holds. A search must therefore come before a print
 * or a save. Each search shows its own group's print button and hides the others, while searched_
 * holds back the save until a first search has run. Closing the dialog closes the query.
 */
#include "hygiene/gate_log_printing.h"

#include "app/typed_input.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/grids.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "db/dataset.h"
#include "export/export.h"
#include "printing/report.h"

namespace vp::hygiene {

namespace {
// The position in kGroups is the group number used everywhere else: entry i belongs to Period[i],
// Search[i] and Print[i], so reordering the entries also means reordering the handlers and their
// titles.
struct Group {
  const char* caption;
  const char* sql;
};
// Statements per group; each takes the period prefix as :pdatum.
const Group kGroups[4] = {
    {" Személyi bejáraton érkezés ",
     "Select datum,nev,erkezes,tavozas FROM tszemelyek WHERE datum like :pdatum ORDER BY datum DESC, erkezes DESC, "
     "ID DESC"},
    {"Szennyes Övezet - Belföldi belépések ",
     "Select datum,helyseg,rendszam,erkezes,tavozas FROM szennyesbelfold WHERE datum like :pdatum ORDER BY datum "
     "DESC, erkezes DESC, ID DESC"},
    {" Szennyes Övezet - Külföldi belépések",
     "Select datum,helyseg,rendszam,erkezes,tavozas FROM szennyeskulfold WHERE datum like :pdatum ORDER BY datum "
     "DESC, erkezes DESC, ID DESC"},
    {"Tiszta Övezeti kapu - Hússzállítás forgalom",
     "Select datum,ceg,rendszam,erkezes,tavozas FROM tisztaovezeti WHERE datum like :pdatum ORDER BY datum DESC, "
     "erkezes DESC, ID DESC"},
};

// One string for the whole program, created at first use, so a title outlives the dialog that set
// it.
QString& titleText() {
  static QString t;
  return t;
}
}  // namespace

QString Form29::title() { return titleText(); }
void Form29::setTitle(const QString& t) { titleText() = t; }

Form29::Form29(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form29"));
  buildUi();
}

void Form29::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel3 = makeBanner(this, QStringLiteral("Panel3"), QStringLiteral(" -= Kapun belépések nyomtatása =- "));
  root->addWidget(Panel3);

  auto* groups = new QGridLayout;
  groups->setHorizontalSpacing(10);
  groups->setVerticalSpacing(8);
  // Object names count from 1: group 2 gets GroupBox3 and LabeledEdit3, with Button5 to search and
  // Button6 to print. Its cell is row 2 / 2 = 1, column 2 % 2 = 0.
  for (int i = 0; i < 4; ++i) {
    auto* box = new QGroupBox(QString::fromUtf8(kGroups[i].caption), this);
    box->setObjectName(QStringLiteral("GroupBox%1").arg(i + 1));
    auto* l = new QHBoxLayout(box);
    const LabeledEdit le = makeLabeledEdit(this, QStringLiteral("LabeledEdit%1").arg(i + 1), QStringLiteral("Időszak: "));
    Period[i] = le.edit;
    le.edit->setMaximumWidth(130);
    le.edit->setPlaceholderText(QStringLiteral("ÉÉÉÉ-HH-NN"));
    Search[i] = makeButton(this, QStringLiteral("Button%1").arg(2 * i + 1), QStringLiteral("Keres"));
    Print[i] = makeButton(this, QStringLiteral("Button%1").arg(2 * i + 2), QStringLiteral("Nyomtat"));
    // Stays hidden until search() has been called for this group.
    Print[i]->setVisible(false);
    l->addWidget(le.label);
    l->addWidget(le.edit);
    l->addWidget(Search[i]);
    l->addWidget(Print[i]);
    l->addStretch(1);
    groups->addWidget(box, i / 2, i % 2);
  }
  root->addLayout(groups);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  root->addWidget(DBGrid1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"));
  BitBtn2->setMinimumWidth(130);
  bottom->addWidget(BitBtn2);
  root->addLayout(bottom);

  using Slot = void (Form29::*)();
  // Search and print handlers alternate, as the button numbers do. Entry 5 is odd, so Button6Click
  // goes to Print[5 / 2], the print button of group 2.
  const Slot handlers[8] = {&Form29::Button1Click, &Form29::Button2Click, &Form29::Button3Click, &Form29::Button4Click,
                         &Form29::Button5Click, &Form29::Button6Click, &Form29::Button7Click, &Form29::Button8Click};
  for (int i = 0; i < 8; ++i) {
    QPushButton* b = (i % 2 == 0) ? Search[i / 2] : Print[i / 2];
    const Slot s = handlers[i];
    connect(b, &QPushButton::clicked, this, [this, s] { vp::guarded(this, [this, s] { (this->*s)(); }); });
  }
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });
  finishDialog(this, QStringLiteral("Kapun belépések nyomtatása"), QSize(980, 680));
}

// Clearing the other periods leaves only the field that belongs to the list on show.
void Form29::search(int group) {
  for (int i = 0; i < 4; ++i) {
    if (i == group) continue;
    Period[i]->clear();
    Print[i]->setVisible(false);
  }
  Print[group]->setVisible(true);
  vp::Dataset* q = vp::ZQuery(23);
  vp::DataSourceN(23)->setDataSet(q);
  if (DBGrid1->model() != vp::DataSourceN(23)) vp::bindGrid(DBGrid1, vp::DataSourceN(23));
  q->setSql(QString::fromUtf8(kGroups[group].sql));
  // The trailing % makes the period a prefix: with "2026-12" the condition becomes LIKE "2026-12%"
  // and finds every day of that December.
  q->setParam(QStringLiteral("pdatum"), QString(vp::periodField(Period[group]) + u'%'));
  vp::openAndSize(q, DBGrid1);
  // Set last, so a first search that throws leaves -1 and the save is still refused.
  searched_ = group;
}

// The title is stored before the report runs because the callback reads it back through title().
// It answers "idoszak" in any letter case and gives an empty text for other names.
void Form29::print(const QString& t, const QString& templateFile) {
  setTitle(t);
  vp::print::runReport(templateFile, vp::ZQuery(23), [](const QString& name) {
    return name.compare(QStringLiteral("idoszak"), Qt::CaseInsensitive) == 0 ? title() : QString();
  }, vp::print::Output::PreviewMaximized, this);
}

void Form29::Button1Click() { search(0); }
void Form29::Button3Click() { search(1); }
void Form29::Button5Click() { search(2); }
void Form29::Button7Click() { search(3); }

// The personnel print sets its own title, so that it never carries the title of an earlier print.
void Form29::Button2Click() { print(QStringLiteral("Személyi bejáraton érkezés"), QStringLiteral("szemelykapu.lrf")); }
// Shares its template with Button6Click: both dirty-zone statements select the same columns, so
// only the title tells the two prints apart.
void Form29::Button4Click() {
  print(QStringLiteral("Szennyes övezeti kapu belföldi forgalma"), QStringLiteral("szennyeskb.lrf"));
}
void Form29::Button6Click() {
  print(QStringLiteral("Szennyes övezeti kapu külföldi forgalma"), QStringLiteral("szennyeskb.lrf"));
}
void Form29::Button8Click() {
  print(QStringLiteral("Tiszta övezeti kapu hús-szállító forgalma"), QStringLiteral("tisztaovezeti.lrf"));
}

void Form29::BitBtn2Click() {
  // The shared query holds whatever another screen left in it until this screen has searched.
  if (searched_ < 0) {
    vp::msg::warning(QStringLiteral("Előbb keressen egy időszakra a „Keres” gombbal, csak utána menthető a lista."),
                     this);
    return;
  }
  vp::xport::exportDataset(this, QStringLiteral("Form29"));
}

// The query is shared with other screens, so it is closed here and not left open behind the
// dialog.
void Form29::done(int r) {
  vp::ZQuery(23)->close();
  QDialog::done(r);
}

}  // namespace vp::hygiene
