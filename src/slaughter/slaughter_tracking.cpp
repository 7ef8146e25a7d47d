/*
 * Follows a delivery to the slaughter rows that carry its serial and shows the head received
 * beside the head issued. It works on numbered datasets obtained from vp::ZQuery: 9 holds the
 * deliveries, 10 the slaughter rows of the chosen one, and 11 lends its connection for the sum.
 * The searches refill 9; a click or a key in the upper grid runs selectCurrent, which copies the
 * delivery into holder fields, refills 10 and sets both totals. The report takes its values from
 * those fields and labels, so a delivery has to be selected before printing for them to be filled.
 * FormClose closes the three datasets, and closed_ keeps done and the destructor from repeating
 * it.
 */
#include "slaughter/slaughter_tracking.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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
// The three delivery queries select the same columns in the same order, so the upper grid looks
// alike after any search, and selectCurrent finds the fields it reads in each of them.
const QString kAll = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas from beszallitasok  "
    "ORDER BY datum DESC");
const QString kByDate = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas from beszallitasok  "
    "WHERE datum like :pdatum ORDER BY datum DESC");
const QString kBySerial = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas from beszallitasok  "
    "WHERE sorsz_intra= :psorszi ORDER BY datum DESC");
// The slaughter rows are tied to the delivery by the serial alone; its date plays no part.
const QString kIssues = QStringLiteral(
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas from vagas "
    "Where sorsz_intra= :psorszi ORDER BY datum DESC");

QLabel* boldCaption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}
}  // namespace

Form17::Form17(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form17"));
  buildUi();
  vp::guarded(this, [this] { FormCreate(); });
}

// Covers a dialog that is destroyed without having passed through done; after a normal close the
// flag is already set and nothing happens here.
Form17::~Form17() {
  if (!closed_) FormClose();
}

void Form17::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  Panel2 = makeBanner(this, QStringLiteral("Panel2"), QStringLiteral(" -= Vágásra adás nyomonkövetés =- "));
  root->addWidget(Panel2);

  auto* search = new QHBoxLayout;
  search->setSpacing(10);
  auto* bySerial = new QGroupBox(QStringLiteral("Keresés - szállítólevélszámra:"), this);
  auto* sg = new QHBoxLayout(bySerial);
  const LabeledEdit serial =
      makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Szállítólevél száma:"), false);
  LabeledEdit1 = serial.edit;
  LabeledEdit1->setMinimumWidth(180);
  BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  sg->addWidget(serial.label);
  sg->addWidget(LabeledEdit1, 1);
  sg->addWidget(BitBtn3);
  search->addWidget(bySerial, 1);

  auto* byDate = new QGroupBox(QStringLiteral("Keresés - dátumra:"), this);
  auto* dg = new QHBoxLayout(byDate);
  const LabeledEdit date = makeLabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Dátum:"), false);
  LabeledEdit2 = date.edit;
  LabeledEdit2->setMaximumWidth(130);
  auto* hint = new QLabel(QStringLiteral("YYYY-MM-DD"), this);
  makeRed(hint, true);
  BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Keres"), QStyle::SP_FileDialogContentsView);
  dg->addWidget(date.label);
  dg->addWidget(LabeledEdit2);
  dg->addWidget(hint);
  dg->addStretch(1);
  dg->addWidget(BitBtn2);
  search->addWidget(byDate, 1);

  BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("Töröl"), QStyle::SP_DialogResetButton);
  search->addWidget(BitBtn4, 0, Qt::AlignBottom);
  root->addLayout(search);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  // The grid's keys have to be watched here, since the clicked signal says nothing about moving
  // with the arrows.
  DBGrid1->installEventFilter(this);
  root->addWidget(DBGrid1, 3);

  auto* detail = new QGroupBox(QStringLiteral("Vágási adatok részletezése: "), this);
  auto* dl = new QVBoxLayout(detail);
  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  dl->addWidget(DBGrid2, 1);
  auto* totals = new QHBoxLayout;
  totals->setSpacing(8);
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label4->font();
  // Both totals use one font, 1.4 times the default size, so 10 points become 14.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  Label4->setFont(big);
  Label1->setFont(big);
  Label4->setMinimumWidth(60);
  Label1->setMinimumWidth(60);
  makeRed(Label1, true);
  totals->addWidget(boldCaption(this, QStringLiteral("Beérkezett összesen:")));
  totals->addWidget(Label4);
  totals->addSpacing(24);
  totals->addWidget(boldCaption(this, QStringLiteral("Levágott összesen:")));
  totals->addWidget(Label1);
  totals->addStretch(1);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"), QStyle::SP_FileDialogDetailedView);
  totals->addWidget(BitBtn1);
  dl->addLayout(totals);
  root->addWidget(detail, 2);

  // The holders keep the fields of the selected delivery for the totals and the report; they are
  // not placed in any layout here.
  Edit1 = makeHolder(this, QStringLiteral("Edit1"));
  Edit2 = makeHolder(this, QStringLiteral("Edit2"));
  Edit3 = makeHolder(this, QStringLiteral("Edit3"));
  Edit4 = makeHolder(this, QStringLiteral("Edit4"));

  connect(DBGrid1, &QTableView::clicked, this, [this] { vp::guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn2Click(); }); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { vp::guarded(this, [this] { BitBtn4Click(); }); });

  finishDialog(this, QStringLiteral("Vágásra adás nyomonkövetés"), QSize(1200, 780));
}

// Serves as the first filling and, through BitBtn4Click, as the reset: totals hidden, search
// fields empty, every delivery listed again. It must run after buildUi, since it binds both grids.
void Form17::FormCreate() {
  Label1->setVisible(false);
  Label4->setVisible(false);
  // The sources are pointed at their datasets before the grids are bound to the sources.
  vp::DataSourceN(9)->setDataSet(vp::ZQuery(9));
  vp::DataSourceN(10)->setDataSet(vp::ZQuery(10));
  vp::bindGrid(DBGrid1, vp::DataSourceN(9));
  vp::bindGrid(DBGrid2, vp::DataSourceN(10));
  vp::Dataset* q = vp::ZQuery(9);
  q->setSql(kAll);
  vp::openAndSize(q, DBGrid1);
  LabeledEdit1->clear();
  LabeledEdit2->clear();
}

void Form17::BitBtn4Click() { FormCreate(); }

// The serial is compared with `=`, so it has to be typed whole; a part of it finds nothing.
void Form17::BitBtn3Click() {
  vp::Dataset* q = vp::ZQuery(9);
  q->setSql(kBySerial);
  q->setParam(QStringLiteral("psorszi"), LabeledEdit1->text());
  vp::openAndSize(q, DBGrid1);
}

void Form17::BitBtn2Click() {
  vp::Dataset* q = vp::ZQuery(9);
  q->setSql(kByDate);
  // The typed text is a prefix: "2024-05-1" finds the 10th to the 19th of May, and an empty field
  // any delivery with a date.
  q->setParam(QStringLiteral("pdatum"), QString(LabeledEdit2->text() + u'%'));
  q->open();
}

// Reads the current row of dataset 9, so the grid's position decides which delivery is shown. With
// an empty list it returns early and leaves the details as they were.
void Form17::selectCurrent() {
  vp::Dataset* q = vp::ZQuery(9);
  if (q->isEmpty()) return;
  Edit1->setText(q->fieldText(QStringLiteral("sorsz_intra")));
  Edit2->setText(q->fieldText(QStringLiteral("datum")));
  Edit3->setText(q->fieldText(QStringLiteral("szallas")));
  Edit4->setText(q->fieldText(QStringLiteral("db")));
  vp::Dataset* issues = vp::ZQuery(10);
  issues->setSql(kIssues);
  // The serial goes through Edit1, which serves this query and the sum below, and is emptied at
  // the end.
  issues->setParam(QStringLiteral("psorszi"), Edit1->text());
  vp::openAndSize(issues, DBGrid2);
  // Received is the delivery's own db; issued is asked from issuedText for the same serial. A
  // delivery of 40 with slaughter rows of 15 and 10 stands as 40 beside the issued figure.
  Label4->setText(Edit4->text());
  Label4->setVisible(true);
  Label1->setText(issuedText(vp::ZQuery(11)->connection(), Edit1->text()));
  Label1->setVisible(true);
  // Has to stay last: cleared any earlier, it would pass an empty serial to the query or to the
  // sum.
  Edit1->clear();
}

void Form17::DBGrid1CellClick() { selectCurrent(); }
// The filter sees the press before the grid does, so this call still reads the row that was
// current before the key.
void Form17::DBGrid1KeyDown() { selectCurrent(); }
// By the release the grid has handled the key, so this call reads the row the key led to.
void Form17::DBGrid1KeyUp() { selectCurrent(); }

bool Form17::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1) {
    if (event->type() == QEvent::KeyPress) vp::guarded(this, [this] { DBGrid1KeyDown(); });
    // A held key sends repeated releases as well; skipping them leaves the final release to settle
    // the details.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
      vp::guarded(this, [this] { DBGrid1KeyUp(); });
  }
  // The key is watched, not consumed: the grid must still receive it, or the arrows would not move
  // the row.
  return QDialog::eventFilter(watched, event);
}

// Answers the names the report asks for from what is on the screen: "osszesen" is the issued total
// and "bedb" the head received. An unknown name gives an empty text.
QString Form17::frReport1GetValue(const QString& name) const {
  if (name == u"osszesen") return Label1->text();
  if (name == u"bdatum") return Edit2->text();
  if (name == u"szallas") return Edit3->text();
  if (name == u"bedb") return Edit4->text();
  return {};
}

// The rows come from dataset 10 and the single values from frReport1GetValue, so both describe the
// last selected delivery.
void Form17::BitBtn1Click() {
#ifdef VP_SLAUGHTER_PRINTING
  vp::print::runReport(QStringLiteral("vagas.lrf"), vp::ZQuery(10),
                       [this](const QString& name) { return frReport1GetValue(name); },
                       vp::print::Output::PreviewMaximized, this);
#else
  throw Error(QStringLiteral("A nyomtatás ebben a változatban nem érhető el."), QStringLiteral("no vp_printing"));
#endif
}

void Form17::FormClose() {
  vp::ZQuery(9)->close();
  vp::ZQuery(10)->close();
  vp::ZQuery(11)->close();
  // Set after the three closes, so if one of them throws, the destructor tries again.
  closed_ = true;
}

void Form17::done(int r) {
  if (!closed_) vp::guarded(this, [this] { FormClose(); });
  QDialog::done(r);
}

}  // namespace vp::slaughter
