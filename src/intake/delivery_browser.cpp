/*
 * Shows the whole delivery table in a modal window and lets the user sort it by date, supplier or
 * plate and save it. A click in a radio group goes through RadioGroupClick to statementFor, which
 * picks a fixed statement, and load runs it in shared query 1. The constructor loads nothing: the
 * first window activation does, and each later activation starts over with the opening order.
 */
#include "intake/delivery_browser.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/grids.h"
#include "app/messages.h"
#include "app/windows.h"
#include "db/dataset.h"
#include "intake/handoffs.h"
#include "app/widgets.h"

namespace vp {

namespace {
// Both the banner text and the key statementFor compares against, so the two cannot drift apart.
const QString kAllDeliveries = QStringLiteral("-= Összes beszállítás =-");
}

Form2::Form2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Beszállítások"));
  setModal(true);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);

  GroupBox1 = new QGroupBox(QStringLiteral(" Év "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* top = new QHBoxLayout(GroupBox1);
  top->setSpacing(10);
  Panel2 = vp::bannerPanel(QStringLiteral("Panel2"), kAllDeliveries, GroupBox1, 18);
  Panel2->setMinimumWidth(360);
  top->addWidget(Panel2, 1);
  const QStringList dirs = {QStringLiteral("Növekvő"), QStringLiteral("Csökkenő")};
  RadioGroup1 = new vp::RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Rendezés dátum szerint:"), dirs,
                                       Qt::Vertical, GroupBox1);
  RadioGroup2 = new vp::RadioGroup(QStringLiteral("RadioGroup2"), QStringLiteral("Rendezés beszállító szerint:"),
                                       dirs, Qt::Vertical, GroupBox1);
  RadioGroup3 = new vp::RadioGroup(QStringLiteral("RadioGroup3"), QStringLiteral("Rendezés rendszám szerint:"),
                                       dirs, Qt::Vertical, GroupBox1);
  int group = 0;
  for (vp::RadioGroup* rg : {RadioGroup1, RadioGroup2, RadioGroup3}) {
    rg->setMinimumWidth(190);
    top->addWidget(rg);
    // group is captured by value, because the counter moves on with the loop; the three groups
    // send 0, 1 and 2.
    connect(rg, &vp::RadioGroup::selected, this,
            [this, group](int item) { guarded(this, [&] { RadioGroupClick(group, item); }); });
    ++group;
  }
  BitBtn1 = new QPushButton(vp::standardIcon(QStyle::SP_DialogSaveButton, this), QStringLiteral("XLS mentés"), GroupBox1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setMinimumSize(130, 44);
  {
    QFont f = BitBtn1->font();
    f.setBold(true);
    BitBtn1->setFont(f);
  }
  top->addWidget(BitBtn1, 0, Qt::AlignVCenter);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  root->addWidget(GroupBox1);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->verticalHeader()->setVisible(false);
  root->addWidget(DBGrid1, 1);
  bindGrid(DBGrid1, DataSourceN(1));
  DataSourceN(1)->setDataSet(ZQuery(1));

  openSized(this, QSize(1200, 720), true);
}

Form2::~Form2() { FormClose(); }

// Chooses the statement by sort group and direction: group 1 with item 1 sorts by tenyeszet
// descending. An empty result means there is nothing to run.
QString Form2::statementFor(int group, int item) const {
  if (Panel2->text() != kAllDeliveries) return {};
  if (group < 0) return QStringLiteral("SELECT * FROM beszallitasok ORDER BY datum DESC, ora DESC");
  static const QString statements[3][2] = {
      {QStringLiteral("Select * from beszallitasok ORDER BY datum ASC, ora ASC"),
       QStringLiteral("Select * from beszallitasok ORDER BY datum DESC, ora DESC")},
      {QStringLiteral("Select * from beszallitasok ORDER BY tenyeszet"),
       QStringLiteral("Select * from beszallitasok ORDER BY tenyeszet DESC")},
      {QStringLiteral("Select * from beszallitasok ORDER BY rendszam"),
       QStringLiteral("Select * from beszallitasok ORDER BY rendszam DESC")}};
  // Guards the table lookup. An item of -1, no button chosen, also ends here.
  if (group > 2 || item < 0 || item > 1) return {};
  return statements[group][item];
}

// An empty statement leaves the current list as it is.
void Form2::load(const QString& sql) {
  if (sql.isEmpty()) return;
  Dataset* q = ZQuery(1);
  q->setSql(sql);
  DataSourceN(1)->setDataSet(q);
  openAndSize(q, DBGrid1);
}

// Clears the three sort choices and reads the table again, newest first. It runs on each
// activation, so coming back from another window drops the chosen order but shows fresh rows.
void Form2::FormActivate() {
  for (vp::RadioGroup* rg : {RadioGroup1, RadioGroup2, RadioGroup3}) rg->setItemIndex(-1);
  load(statementFor(-1, 0));
}

void Form2::RadioGroupClick(int group, int item) { load(statementFor(group, item)); }

void Form2::BitBtn1Click() {
  intake::exportDeliveries(this, ZQuery(1));  // the export confirms with "XLS mentése sikerült!"
}

bool Form2::event(QEvent* e) {
  // Wrapped in guarded like the click handlers, since Qt does not allow an exception to leave an
  // event handler.
  if (e->type() == QEvent::WindowActivate) guarded(this, [&] { FormActivate(); });
  return QDialog::event(e);
}

// Reached from done and from the destructor; the flag keeps the second call from closing query 1
// after another user of it has opened it again.
void Form2::FormClose() {
  if (closed_) return;
  closed_ = true;
  ZQuery(1)->close();
}

void Form2::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace vp
