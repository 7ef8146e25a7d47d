/*
 * Records confiscations in the table kobzas and lists them in one editable grid. The grid switches
 * between two sources: loadAll shows the whole table through ZQuery(49), BitBtn2Click a span of
 * days through ZQuery(51). Saving checks the head count first, inserts through a third query,
 * ZQuery(50), and then goes back to the whole list. FormCreate fills in the defaults and loads
 * that list, so the screen has rows as soon as it is built.
 */
#include "slaughter/confiscations.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/editable_grid.h"
#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "app/widgets.h"

namespace vp::slaughter {

namespace {
// The grid adds the hidden ID by which an edited or deleted row is found again.
const QString kAll = QStringLiteral("Select datum,okod,sorintra,leiras,db from kobzas ORDER BY datum DESC, ID DESC");
// ID is not among the columns, so the database has to supply it; both lists sort by it within a
// day to put the highest first.
const QString kInsert = QStringLiteral(
    "INSERT INTO kobzas (datum,okod,sorintra,leiras,db) VALUES (:pdatum,:pokod,:psorintra,:pleiras,:pdb)");
// Both ends of the span count. A start later than the end is no error: BETWEEN then matches
// nothing and the grid is empty.
const QString kSpan = QStringLiteral(
    "SELECT datum,okod, sorintra, leiras, db FROM kobzas WHERE datum BETWEEN :pkezd AND :pveg "
    "ORDER BY datum DESC, ID DESC");

QDateEdit* makePicker(QWidget* parent, const QString& name) {
  auto* p = new QDateEdit(parent);
  p->setObjectName(name);
  p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p->setCalendarPopup(true);
  return p;
}

// The items are suggestions, not limits: any other text can be typed and is saved as typed, while
// NoInsert keeps it out of the list.
QComboBox* makeCombo(QWidget* parent, const QString& name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  return c;
}
}  // namespace

// Built at the first call, without a parent, and not deleted here. Later calls return the same
// screen with its fields as they were left. As it is a widget, the first call has to come after
// the QApplication exists.
Form60& Form60::instance() {
  static Form60* screen = new Form60;
  return *screen;
}

Form60::Form60(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form60"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form60::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(10);

  auto* entry = new QGroupBox(QStringLiteral("Teljes kobzás"), this);
  auto* el = new QGridLayout(entry);
  el->setVerticalSpacing(6);
  DateTimePicker1 = makePicker(this, QStringLiteral("DateTimePicker1"));
  ComboBox1 = makeCombo(this, QStringLiteral("ComboBox1"),
                        {QStringLiteral("HU"), QStringLiteral("SK"), QStringLiteral("CZ"), QStringLiteral("HR")});
  // The numbers in the names do not follow the screen: LabeledEdit2 is the identifier, and
  // LabeledEdit1, further down, is the head count.
  const LabeledEdit id = makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("ENAR/INTRA:"), false);
  LabeledEdit2 = id.edit;
  ComboBox2 = makeCombo(this, QStringLiteral("ComboBox2"),
                        {QStringLiteral("Teljes kobzás"), QStringLiteral("Teljes kobzás sárgásodás miatt"),
                         QStringLiteral("Teljes kobzás egyéb")});
  ComboBox2->setMinimumWidth(260);
  const LabeledEdit count = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Mennyiség:"), false);
  LabeledEdit1 = count.edit;
  LabeledEdit1->setMaximumWidth(90);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Mentés"), QStyle::SP_DialogSaveButton);
  auto* dateLabel = new QLabel(QStringLiteral("Dátum:"), this);
  dateLabel->setBuddy(DateTimePicker1);
  auto* countryLabel = new QLabel(QStringLiteral("Országkód:"), this);
  countryLabel->setBuddy(ComboBox1);
  auto* reasonLabel = new QLabel(QStringLiteral("Leírás:"), this);
  reasonLabel->setBuddy(ComboBox2);
  el->addWidget(dateLabel, 0, 0, Qt::AlignRight);
  el->addWidget(DateTimePicker1, 0, 1, Qt::AlignLeft);
  el->addWidget(countryLabel, 1, 0, Qt::AlignRight);
  el->addWidget(ComboBox1, 1, 1, Qt::AlignLeft);
  addRow(el, 2, id);
  el->addWidget(reasonLabel, 3, 0, Qt::AlignRight);
  el->addWidget(ComboBox2, 3, 1);
  addRow(el, 4, count);
  el->addWidget(BitBtn1, 5, 1, Qt::AlignRight);
  el->setColumnStretch(1, 1);
  top->addWidget(entry, 3);

  auto* span = new QGroupBox(QStringLiteral("Keresés"), this);
  auto* sl = new QGridLayout(span);
  DateTimePicker2 = makePicker(this, QStringLiteral("DateTimePicker2"));
  DateTimePicker3 = makePicker(this, QStringLiteral("DateTimePicker3"));
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  sl->addWidget(new QLabel(QStringLiteral("Dátumtól:"), this), 0, 0, Qt::AlignRight);
  sl->addWidget(DateTimePicker2, 0, 1);
  sl->addWidget(new QLabel(QStringLiteral("Dátumig:"), this), 1, 0, Qt::AlignRight);
  sl->addWidget(DateTimePicker3, 1, 1);
  sl->addWidget(BitBtn2, 2, 1, Qt::AlignRight);
  sl->setRowStretch(3, 1);
  top->addWidget(span, 2);
  root->addLayout(top);

  DBGrid1 = new vp::EditableGrid(this, QStringLiteral("DBGrid1"));
  // The grid is given plain SELECT statements, so the table its edits and deletions belong to is
  // named separately.
  DBGrid1->setTable(QStringLiteral("kobzas"));
  DBGrid1->setDeleteQuestion(QStringLiteral("Törli a rekordot?"));
  DBGrid1->setCtrlDeleteEnabled(true);
  root->addWidget(DBGrid1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });

  finishDialog(this, QStringLiteral("Kobzás rögzítése"), QSize(820, 640));
}

void Form60::FormCreate() {
  // With today at both ends of the search span, the first search lists today's records unless the
  // dates are changed.
  for (QDateEdit* p : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) p->setDate(QDate::currentDate());
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  loadAll();
  // A date in any other form would drop out of every span's list and the statistics.
  vp::checkCells(DBGrid1, {QStringLiteral("datum")}, vp::normalisedDate, vp::dateCellHint());
}

// Also the way back from a span search: it points the grid at ZQuery(49) again and runs the full
// query. FormCreate and each successful save call it.
void Form60::loadAll() {
  vp::DataSourceN(49)->setDataSet(vp::ZQuery(49));
  DBGrid1->setDataSource(vp::DataSourceN(49));
  DBGrid1->setQuery(kAll);
  DBGrid1->reloadAndSize();
}

// Checks the count, inserts, reloads and clears, in that order. Each refusal returns before the
// insert and leaves the fields as typed, so the user can correct them.
void Form60::BitBtn1Click() {
  const QString day = vp::sqlDate(DateTimePicker1->date());
  // An empty count gets its own message, before the text is read as a number.
  if (LabeledEdit1->text().isEmpty()) {
    vp::msg::warning(QStringLiteral("Darabszámot meg kell adni"), this);
    return;
  }
  // The head count is a whole number column: anything else is refused here, before anything is written.
  const int db = fieldNumber(QStringLiteral("Mennyiség:"), LabeledEdit1->text());
  // A count of 0 or -3 is a whole number too, but no head count, so it stops here.
  if (db <= 0) {
    vp::msg::warning(QStringLiteral("A darabszám csak pozitív egész szám lehet; „%1” nem az.").arg(LabeledEdit1->text().trimmed()), this);
    return;
  }
  // The insert has a query of its own, so the dataset behind the grid keeps its SELECT.
  vp::Dataset* ins = vp::ZQuery(50);
  ins->setSql(kInsert);
  ins->setParam(QStringLiteral("pdatum"), day);
  ins->setParam(QStringLiteral("pokod"), ComboBox1->currentText());
  ins->setParam(QStringLiteral("psorintra"), LabeledEdit2->text());
  ins->setParam(QStringLiteral("pleiras"), ComboBox2->currentText());
  ins->setParam(QStringLiteral("pdb"), db);
  ins->execSql();
  // Brings back the whole list even when a span was on screen, so the new record is listed
  // whatever its day.
  loadAll();
  // Reached only when the insert went through. The day, the country and the reason stay for the
  // next record; the count and the identifier are cleared because they belong to this one.
  LabeledEdit1->clear();
  LabeledEdit2->clear();
}

// Shows the span in the same grid by switching its source to ZQuery(51). The next save switches it
// back through loadAll.
void Form60::BitBtn2Click() {
  vp::DataSourceN(51)->setDataSet(vp::ZQuery(51));
  DBGrid1->setDataSource(vp::DataSourceN(51));
  // The dates are bound as parameters in the form vp::sqlDate gives, the same form BitBtn1Click
  // stores, so the comparison in BETWEEN fits the saved values.
  DBGrid1->setQuery(kSpan, vp::Params{{QStringLiteral("pkezd"), vp::sqlDate(DateTimePicker2->date())},
                                      {QStringLiteral("pveg"), vp::sqlDate(DateTimePicker3->date())}});
  DBGrid1->reloadAndSize();
}

}  // namespace vp::slaughter
