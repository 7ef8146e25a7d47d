/*
 * Shows the loads held in atev in two ways: as an editable list of all rows, and as totals by
 * category for a span of days. ZQuery2 feeds the list through DataSource2 and DBGrid2 as soon as
 * the dialog is built, while ZQuery1 feeds the totals through DataSource1 and DBGrid1 when the
 * search button is pressed. The two sides meet only in the table, so a corrected row reaches the
 * totals with the next search.
 */
#include "byproducts/byproduct_statistics.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "db/dataset.h"

namespace vp::byproducts {

namespace {
// The full list; the grid keys each row by its hidden ID, so that a corrected row is found again.
const QString kList =
    QStringLiteral("Select datum as Datum, kategoria as Kategoria, suly as Suly from atev ORDER BY datum DESC, ID DESC");
// Totals in order of category: kilograms in full, tonnes with three decimals.
const QString kTotals = QStringLiteral(
    "Select kategoria as Kategoria, CAST(ROUND(SUM(suly)) AS SIGNED) as Ossz_suly, "
    "CAST(ROUND(SUM(suly)) / 1000 AS DECIMAL(20,3)) as Tonna "
    "from atev WHERE datum BETWEEN :pkezd AND :pveg GROUP BY kategoria ORDER BY kategoria");

// The format affects the display only; the query gets its dates through sqlDate.
QDateEdit* picker(QWidget* parent, const QString& name) {
  auto* p = new QDateEdit(parent);
  p->setObjectName(name);
  p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p->setCalendarPopup(true);
  return p;
}

// A load's weight is a whole number of kilograms held as text: its cell takes digits (and a leading minus)
// only, so that a typo in the list never becomes a text that the totals would count as nothing.
class WeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Takes the default editor and restricts it only if it is a line edit; an editor of another type
  // is returned unchanged.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      // The validator matches the whole text, so "12,5" or "120kg" cannot be typed. Nine digits
      // limit the value to 999999999, which fits a 32-bit int. Being static, the expression is
      // built once for all editors.
      static const QRegularExpression whole(QStringLiteral("-?[0-9]{0,9}"));
      // The editor owns its validator, so the two are deleted together.
      e->setValidator(new QRegularExpressionValidator(whole, e));
    }
    return editor;
  }
};

}  // namespace

// The order matters: buildUi binds the grids to the data sources made here, and FormCreate then
// loads the list through its grid.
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
  BitBtn1 = vp::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Keresés"), QStyle::SP_FileDialogContentsView);
  sg->addWidget(new QLabel(QStringLiteral("Kezdő dátum:"), this), 0, 0, Qt::AlignRight);
  sg->addWidget(DateTimePicker1, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("Vége dátum:"), this), 1, 0, Qt::AlignRight);
  sg->addWidget(DateTimePicker2, 1, 1);
  sg->addWidget(BitBtn1, 2, 1, Qt::AlignRight);
  left->addWidget(span);
  DBGrid1 = vp::makeGrid(this, QStringLiteral("DBGrid1"));
  // The totals are bold and 1.4 times the usual size. The row height is taken from this font,
  // since rows of the default height could cut the taller text.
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
  DBGrid2 = new vp::EditableGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(DataSource2);
  DBGrid2->setTable(QStringLiteral("atev"));
  // Ties the aliases used in kList to the columns of atev. An alias renamed in the query has to be
  // renamed here too, and in FormCreate, which looks up Suly and Datum by name.
  DBGrid2->setColumnMap({{QStringLiteral("Datum"), QStringLiteral("datum")},
                         {QStringLiteral("Kategoria"), QStringLiteral("kategoria")},
                         {QStringLiteral("Suly"), QStringLiteral("suly")}});
  DBGrid2->setDeleteQuestion(QStringLiteral("Törli a rekordot?"));
  fl->addWidget(DBGrid2, 1);
  DBNavigator1 = new vp::DBNavigator(this, QStringLiteral("DBNavigator1"),
                                     vp::DBNavigator::Insert | vp::DBNavigator::Delete | vp::DBNavigator::Edit |
                                         vp::DBNavigator::Post | vp::DBNavigator::Refresh,
                                     Qt::Vertical);
  DBNavigator1->setGrid(DBGrid2);
  fl->addWidget(DBNavigator1, 0, Qt::AlignTop);
  root->addWidget(full, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });

  vp::finishDialog(this, QStringLiteral("ATEV statisztika"), QSize(1000, 600));
}

// Sets both ends of the span to today and loads the full list. The totals stay empty until the
// first search.
void Form47::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  DBGrid2->setQuery(kList);
  DBGrid2->reloadAndSize();
  // Looked up after the reload, when ZQuery2 has the fields of the list. A view does not take
  // ownership of a delegate, so DBGrid2 is passed as its parent to have it deleted.
  DBGrid2->setItemDelegateForColumn(ZQuery2->fieldIndex(QStringLiteral("Suly")), new WeightDelegate(DBGrid2));
  // A date in any other form would drop out of every span's totals.
  vp::checkCells(DBGrid2, {QStringLiteral("Datum")}, vp::normalisedDate, vp::dateCellHint());
}

// BETWEEN includes both ends: the same date twice gives the totals of that one day, and a start
// after the end gives none. Loads of 4250 and 380 in one category show as 4630 and 4.630.
void Form47::BitBtn1Click() {
  ZQuery1->setSql(kTotals);
  ZQuery1->setParam(QStringLiteral("pkezd"), vp::sqlDate(DateTimePicker1->date()));
  ZQuery1->setParam(QStringLiteral("pveg"), vp::sqlDate(DateTimePicker2->date()));
  vp::openAndSize(ZQuery1, DBGrid1);
}

}  // namespace vp::byproducts
