#include "byproducts/byproduct_statistics.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"

namespace vp::byproducts {

namespace {
// The list keyed by the hidden ID, so that a corrected row is found again.
const QString kList = QStringLiteral(
    "Select ID, datum as Datum, kategoria as Kategoria, suly as Suly from atev ORDER BY datum DESC, ID DESC");
// Totals in order of category: kilograms in full, tonnes with three decimals.
const QString kTotals = QStringLiteral(
    "Select kategoria as Kategoria, CAST(ROUND(SUM(suly)) AS SIGNED) as Ossz_suly, "
    "CAST(CAST(ROUND(SUM(suly)) / 1000 AS DECIMAL(20,3)) AS CHAR) as Tonna "
    "from atev WHERE datum BETWEEN :pkezd AND :pveg GROUP BY kategoria ORDER BY kategoria");

QDateEdit* picker(QWidget* parent, const QString& name) {
  auto* p = new QDateEdit(parent);
  p->setObjectName(name);
  p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p->setCalendarPopup(true);
  return p;
}

QTableView* grid(QWidget* parent, const QString& name) {
  auto* g = new QTableView(parent);
  g->setObjectName(name);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setAlternatingRowColors(true);
  g->verticalHeader()->setVisible(false);
  QFont head = g->font();
  head.setBold(true);
  g->horizontalHeader()->setFont(head);
  return g;
}
}  // namespace

Form47::Form47(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form47"));
  ZQuery1 = new vp::Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  ZQuery2 = new vp::Dataset(this);
  ZQuery2->setObjectName(QStringLiteral("ZQuery2"));
  DataSource1 = new vp::DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  DataSource2 = new vp::DataSource(this);
  DataSource2->setDataSet(ZQuery2);
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form47::buildUi() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(10);

  auto* left = new QVBoxLayout;
  auto* span = new QGroupBox(QStringLiteral("Időszak"), this);
  auto* sg = new QGridLayout(span);
  DateTimePicker1 = picker(this, QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = picker(this, QStringLiteral("DateTimePicker2"));
  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Keresés"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setMinimumSize(110, 32);
  sg->addWidget(new QLabel(QStringLiteral("Kezdő dátum:"), this), 0, 0, Qt::AlignRight);
  sg->addWidget(DateTimePicker1, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("Vége dátum:"), this), 1, 0, Qt::AlignRight);
  sg->addWidget(DateTimePicker2, 1, 1);
  sg->addWidget(BitBtn1, 2, 1, Qt::AlignRight);
  left->addWidget(span);
  DBGrid1 = grid(this, QStringLiteral("DBGrid1"));
  QFont big = DBGrid1->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  DBGrid1->setFont(big);
  DBGrid1->horizontalHeader()->setFont(big);
  DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(big).height() + 10);
  vp::bindGrid(DBGrid1, DataSource1);
  left->addWidget(DBGrid1, 1);
  root->addLayout(left, 1);

  auto* full = new QGroupBox(QStringLiteral("Teljes lista"), this);
  auto* fl = new QHBoxLayout(full);
  DBGrid2 = grid(this, QStringLiteral("DBGrid2"));
  vp::bindGrid(DBGrid2, DataSource2);
  fl->addWidget(DBGrid2, 1);
  DBNavigator1 = new QWidget(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  fl->addWidget(DBNavigator1);
  root->addWidget(full, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });

  setWindowTitle(QStringLiteral("ATEV statisztika"));
  setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);
  const QSize size(1000, 600);
  setFixedSize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
}

void Form47::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  ZQuery2->setSql(kList);
  ZQuery2->open();
  DBGrid2->setColumnHidden(ZQuery2->fieldIndex(QStringLiteral("ID")), true);
  vp::sizeColumns(DBGrid2);
}

void Form47::BitBtn1Click() {
  ZQuery1->setSql(kTotals);
  ZQuery1->setParam(QStringLiteral("pkezd"), vp::sqlDate(DateTimePicker1->date()));
  ZQuery1->setParam(QStringLiteral("pveg"), vp::sqlDate(DateTimePicker2->date()));
  ZQuery1->open();
  vp::sizeColumns(DBGrid1);
}

}  // namespace vp::byproducts
