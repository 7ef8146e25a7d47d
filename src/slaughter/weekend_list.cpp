/*
 * Builds the list of lots that stay over the weekend. The upper grid offers the deliveries whose
 * levagott is "N" (dataset 7), the lower one shows the table temp_hetvege (dataset 24). A click on
 * a delivery copies it into the fields and works out the head still to be issued; BitBtn1Click
 * stores those fields as a line, and loadList reads the table again after a line is added or the
 * list is emptied. The INSERT and the DELETE run on datasets 8 and 16, so the datasets behind the
 * grids keep their own SQL.
 */
#include "slaughter/weekend_list.h"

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

#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "app/widgets.h"
#include "slaughter/slaughter_booking.h"

#ifdef VP_SLAUGHTER_PRINTING
#include "printing/report.h"
#endif

namespace vp::slaughter {

namespace {
// The newest delivery comes first; within a day the hour decides, also downwards.
const QString kOpenDeliveries = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas from beszallitasok "
    "WHERE levagott= :plevagott ORDER BY datum DESC, ora DESC");
const QString kList = QStringLiteral("Select * from temp_hetvege");
// A line is a copy of the fields at the time of saving. The delivery's serial is not among them,
// so a line does not lead back to its delivery, and later changes to the delivery do not reach it.
const QString kInsert = QStringLiteral(
    "INSERT INTO temp_hetvege (hkod,htenyeszto,hcim,hdb,hbervagas) "
    "VALUES (:phkod,:phtenyeszto,:phcim,:phdb,:phbervagas)");
// Has no condition: it empties the whole table, whichever line is current in the lower grid.
const QString kClear = QStringLiteral("DELETE FROM temp_hetvege ");

}  // namespace

Form30::Form30(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form30"));
  // The widgets must exist before FormCreate clears the fields and binds the grids.
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

void Form30::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel3 = makeBanner(this, QStringLiteral("Panel3"), QStringLiteral(" -= Hétvégére maradó tételek =- "));
  root->addWidget(Panel3);

  auto* frame = new QGroupBox(QStringLiteral("Hétvégére maradó lista: "), this);
  auto* fl = new QHBoxLayout(frame);
  fl->setSpacing(10);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  fl->addWidget(DBGrid1, 1);

  auto* side = new QWidget(this);
  side->setFixedWidth(380);
  auto* sl = new QVBoxLayout(side);
  sl->setContentsMargins(0, 0, 0, 0);
  auto* fields = new QGroupBox(this);
  auto* form = new QGridLayout(fields);
  form->setVerticalSpacing(5);
  const LabeledEdit kod = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Kód: "), true);
  const LabeledEdit ten = makeLabeledEdit(this, QStringLiteral("LabeledEdit3"), QStringLiteral("Tenyésztő: "), true);
  const LabeledEdit cim = makeLabeledEdit(this, QStringLiteral("LabeledEdit6"), QStringLiteral("Cím:"), true);
  const LabeledEdit ber = makeLabeledEdit(this, QStringLiteral("LabeledEdit9"), QStringLiteral("Bérvágás:"), true);
  const LabeledEdit rec = makeLabeledEdit(this, QStringLiteral("Edit1"), QStringLiteral("Összes beérkezés: "), true);
  const LabeledEdit iss = makeLabeledEdit(this, QStringLiteral("Edit2"), QStringLiteral("Eddig kiadott: "), true);
  const LabeledEdit cnt = makeLabeledEdit(this, QStringLiteral("LabeledEdit4"), QStringLiteral("Kiadható:"), true);
  LabeledEdit1 = kod.edit;
  LabeledEdit3 = ten.edit;
  LabeledEdit6 = cim.edit;
  LabeledEdit9 = ber.edit;
  Edit1 = rec.edit;
  Edit2 = iss.edit;
  LabeledEdit4 = cnt.edit;
  int row = 0;
  // The order of this list is the order of the rows on the form, since `row` grows with each pair.
  for (const LabeledEdit& le : {kod, ten, cim, ber, rec, iss, cnt}) addRow(form, row++, le);
  // The three head counts are set apart from the texts: aligned right, bold and narrow.
  for (QLineEdit* e : {Edit1, Edit2, LabeledEdit4}) {
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(100);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
  }
  QFont capFont = cnt.label->font();
  capFont.setBold(true);
  cnt.label->setFont(capFont);
  form->setColumnStretch(1, 1);
  sl->addWidget(fields);
  // Holds the serial of the selected delivery, which the form does not show but the sum of the
  // issued head needs.
  LabeledEdit2 = makeHolder(this, QStringLiteral("LabeledEdit2"));
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  sl->addWidget(BitBtn1, 0, Qt::AlignRight);
  sl->addStretch(1);
  fl->addWidget(side);
  root->addWidget(frame, 3);

  auto* weekend = new QGroupBox(QStringLiteral(" Hétvége"), this);
  auto* wl = new QVBoxLayout(weekend);
  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  wl->addWidget(DBGrid2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Töröl"), QStyle::SP_TrashIcon);
  Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  wl->addLayout(buttons);
  root->addWidget(weekend, 2);

  connect(DBGrid1, &QTableView::clicked, this, [this] { vp::guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { Button2Click(); }); });

  finishDialog(this, QStringLiteral("Hétvégére maradó tételek"), QSize(1180, 760));
}

// The grids are bound before loadList runs, because it hides a column of the lower grid and needs
// the columns to be there.
void Form30::FormCreate() {
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit6, LabeledEdit9, Edit1, Edit2})
    e->clear();
  vp::DataSourceN(7)->setDataSet(vp::ZQuery(7));
  vp::DataSourceN(24)->setDataSet(vp::ZQuery(24));
  vp::bindGrid(DBGrid1, vp::DataSourceN(7));
  vp::bindGrid(DBGrid2, vp::DataSourceN(24));
  loadOpenDeliveries();
  vp::sizeColumns(DBGrid1);
  loadList();
}

void Form30::loadOpenDeliveries() {
  vp::Dataset* q = vp::ZQuery(7);
  q->setSql(kOpenDeliveries);
  // "N" picks the deliveries whose levagott flag says they are not yet slaughtered.
  q->setParam(QStringLiteral("plevagott"), QStringLiteral("N"));
  q->open();
}

// Called at the start and after each change to the table, so the lower grid shows what the
// database holds and not what the form believes.
void Form30::loadList() {
  vp::Dataset* q = vp::ZQuery(24);
  q->setSql(kList);
  q->open();
  // The query is a SELECT *, so the place of ID follows the table; it is looked up by name once
  // the dataset is open.
  DBGrid2->setColumnHidden(q->fieldIndex(QStringLiteral("ID")), true);
  vp::sizeColumns(DBGrid2);
}

// Fills the fields from the current row of dataset 7 and computes what is left of the delivery. An
// empty list leaves the fields as they are.
void Form30::DBGrid1CellClick() {
  vp::Dataset* q = vp::ZQuery(7);
  if (q->isEmpty()) return;
  // Cleared first because the last line writes it only when something is left; otherwise the count
  // of the delivery clicked before would remain and could be saved with this one.
  LabeledEdit4->clear();
  LabeledEdit1->setText(q->fieldText(QStringLiteral("kod")));
  LabeledEdit2->setText(q->fieldText(QStringLiteral("sorsz_intra")));
  LabeledEdit3->setText(q->fieldText(QStringLiteral("tenyeszet")));
  LabeledEdit6->setText(q->fieldText(QStringLiteral("cim")));
  LabeledEdit9->setText(q->fieldText(QStringLiteral("bervagas")));
  Edit1->setText(q->fieldText(QStringLiteral("db")));
  QString issued = issuedText(vp::ZQuery(11)->connection(), LabeledEdit2->text());
  // A delivery with nothing issued yet may give an empty text; "0" shows that plainly and gives
  // fieldNumber a number to read.
  if (issued.isEmpty()) issued = QStringLiteral("0");
  Edit2->setText(issued);
  const int i = fieldNumber(QStringLiteral("Eddig kiadott:"), Edit2->text());
  const int r = fieldNumber(QStringLiteral("Összes beérkezés:"), Edit1->text());
  // With 40 received and 15 issued the field gets 25. With 40 issued, or more, it stays empty, and
  // BitBtn1Click takes that as nothing left to carry over.
  if (i < r) LabeledEdit4->setText(QString::number(r - i));
}

void Form30::BitBtn1Click() {
  // A line needs a selected delivery with head left to carry over: an empty count is not a line.
  if (LabeledEdit1->text().isEmpty() && LabeledEdit3->text().isEmpty()) {
    vp::msg::warning(QStringLiteral("Nincs kiválasztott szállítmány: előbb válasszon a listából."), this);
    return;
  }
  if (LabeledEdit4->text().trimmed().isEmpty()) {
    vp::msg::warning(QStringLiteral("A kiválasztott szállítmányból nem maradt kiadható darab."), this);
    return;
  }
  // The values are taken from the fields, not from the grid's current row, so what is stored is
  // what the user sees.
  vp::Dataset* ins = vp::ZQuery(8);
  ins->setSql(kInsert);
  ins->setParam(QStringLiteral("phkod"), LabeledEdit1->text());
  ins->setParam(QStringLiteral("phtenyeszto"), LabeledEdit3->text());
  ins->setParam(QStringLiteral("phcim"), LabeledEdit6->text());
  ins->setParam(QStringLiteral("phdb"), LabeledEdit4->text());
  ins->setParam(QStringLiteral("phbervagas"), LabeledEdit9->text());
  ins->execSql();
  // Runs after the INSERT so that the new line appears; if the INSERT throws, the fields keep
  // their contents for another try.
  loadList();
  // The hidden serial stays, which does no harm to the next selection: a click overwrites it
  // before it is used.
  for (QLineEdit* e : {Edit2, Edit1, LabeledEdit1, LabeledEdit3, LabeledEdit4, LabeledEdit6, LabeledEdit9}) e->clear();
  // The fields are empty: so is the highlight, and a click on the same delivery selects it anew.
  DBGrid1->selectionModel()->clear();
}

// Uses a dataset of its own for the DELETE, then reads the table again, which leaves the lower
// grid empty.
void Form30::Button1Click() {
  vp::Dataset* q = vp::ZQuery(16);
  q->setSql(kClear);
  q->execSql();
  loadList();
}

void Form30::Button2Click() {
#ifdef VP_SLAUGHTER_PRINTING
  vp::Dataset* list = vp::ZQuery(24);
  // The report walks the rows of dataset 24, so the list is read again if that dataset has been
  // closed in the meantime.
  if (!list->isActive()) loadList();
  // The callback answers any name with an empty text: the report's contents come from the rows
  // alone.
  vp::print::runReport(QStringLiteral("hetvege.lrf"), list, [](const QString&) { return QString(); },
                       vp::print::Output::PreviewMaximized, this);
#else
  throw Error(QStringLiteral("A nyomtatás ebben a változatban nem érhető el."), QStringLiteral("no vp_printing"));
#endif
}

}  // namespace vp::slaughter
