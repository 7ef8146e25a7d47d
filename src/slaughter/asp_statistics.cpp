/*
 * Runs one span of days and one country code through two queries on vagas: the head summed per
 * category for the upper grid, and the single rows for the lower one. Opening the dialog only
 * fills in the filters; both grids wait for BitBtn1Click, which reads the filters once and loads
 * both. The button handlers and the start-up code run inside vp::guarded, so they can throw
 * instead of reporting errors themselves.
 */
#include "slaughter/asp_statistics.h"

#include <QComboBox>
#include <QDate>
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
#include "db/dataset.h"
#include "db/errors.h"
#include "app/widgets.h"

#ifdef VP_SLAUGHTER_EXPORT
#include "export/export.h"
#endif

namespace vp::slaughter {

namespace {
// One row per category, in the order of the categories; the head as a whole number.
const QString kSummary = QStringLiteral(
    "SELECT asp as kategoria, CAST(SUM(db) AS SIGNED) as db from vagas WHERE datum BETWEEN :pkezd AND :pveg "
    "and okod=:pokod  GROUP BY asp ORDER BY asp ASC");
// BETWEEN includes both ends, so equal dates give that one day. ID breaks ties within a day, with
// the highest first.
const QString kDetails = QStringLiteral(
    "SELECT datum, tenyeszet,cim, sorsz_intra, asp as kategoria, db, sorszam from vagas WHERE datum BETWEEN :pkezd "
    "AND :pveg and okod=:pokod  ORDER BY datum desc, ID desc");

// The format set here is for display; the queries get their dates through vp::sqlDate.
QDateEdit* makePicker(QWidget* parent, const QString& name) {
  auto* p = new QDateEdit(parent);
  p->setObjectName(name);
  p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p->setCalendarPopup(true);
  return p;
}
}  // namespace

Form62::Form62(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form62"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form62::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);

  auto* query = new QGroupBox(QStringLiteral("Lekérdezés - Vágás - ASP"), this);
  auto* ql = new QHBoxLayout(query);
  auto* fields = new QGridLayout;
  DateTimePicker1 = makePicker(this, QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = makePicker(this, QStringLiteral("DateTimePicker2"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // Editable, so a country code outside the list can be typed and searched for; NoInsert keeps
  // such text from joining the list.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->addItems({QStringLiteral("HU"), QStringLiteral("SK"), QStringLiteral("HR"), QStringLiteral("PL"),
                       QStringLiteral("CZ")});
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("XLS ment"), QStyle::SP_DialogSaveButton);
  fields->addWidget(DateTimePicker1, 0, 0);
  fields->addWidget(new QLabel(QStringLiteral("- tól:"), this), 0, 1);
  fields->addWidget(DateTimePicker2, 1, 0);
  fields->addWidget(new QLabel(QStringLiteral("-ig:"), this), 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Országkód:"), this), 2, 0);
  fields->addWidget(ComboBox1, 3, 0);
  fields->addWidget(BitBtn1, 4, 0, 1, 2);
  fields->addWidget(BitBtn2, 5, 0, 1, 2);
  fields->setRowStretch(6, 1);
  ql->addLayout(fields);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  ql->addWidget(DBGrid1, 1);
  root->addWidget(query);

  auto* data = new QGroupBox(QStringLiteral("Adatok"), this);
  auto* dl = new QVBoxLayout(data);
  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  dl->addWidget(DBGrid2);
  root->addWidget(data, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });

  finishDialog(this, QStringLiteral("ASP Statisztika"), QSize(900, 660));
}

// Both ends start at today, so a search without changes covers a single day and the first country,
// HU.
void Form62::FormCreate() {
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  ComboBox1->setCurrentIndex(0);
}

void Form62::BitBtn1Click() {
  // The filters are read once, before either query, so the sums and the rows below them describe
  // the same selection.
  const QString kezd = vp::sqlDate(DateTimePicker1->date());
  const QString veg = vp::sqlDate(DateTimePicker2->date());
  const QString okod = ComboBox1->currentText();
  // The datasets are fetched by number and are not members of this dialog, so the link, the
  // binding and the SQL are set up anew at each search.
  vp::DataSourceN(44)->setDataSet(vp::ZQuery(44));
  vp::bindGrid(DBGrid1, vp::DataSourceN(44));
  vp::Dataset* sum = vp::ZQuery(44);
  sum->setSql(kSummary);
  sum->setParam(QStringLiteral("pkezd"), kezd);
  sum->setParam(QStringLiteral("pveg"), veg);
  sum->setParam(QStringLiteral("pokod"), okod);
  sum->open();
  vp::DataSourceN(45)->setDataSet(vp::ZQuery(45));
  vp::bindGrid(DBGrid2, vp::DataSourceN(45));
  vp::Dataset* rows = vp::ZQuery(45);
  rows->setSql(kDetails);
  rows->setParam(QStringLiteral("pkezd"), kezd);
  rows->setParam(QStringLiteral("pveg"), veg);
  rows->setParam(QStringLiteral("pokod"), okod);
  // The upper grid is sized along with this opening and the lower one by the next call, once its
  // rows are there.
  vp::openAndSize(rows, DBGrid1);
  vp::sizeColumns(DBGrid2);
}

// The export gets the window and its name but no dataset. In a build without the export module the
// throw reaches vp::guarded in the button's handler and is shown as a message.
void Form62::BitBtn2Click() {
#ifdef VP_SLAUGHTER_EXPORT
  vp::xport::exportDataset(this, QStringLiteral("Form62"));
#else
  throw Error(QStringLiteral("A táblázatmentés ebben a változatban nem érhető el."), QStringLiteral("no vp_export"));
#endif
}

}  // namespace vp::slaughter
