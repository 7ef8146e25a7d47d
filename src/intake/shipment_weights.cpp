/*
 * Lets the user pick a delivery from beszallitasok, type its weight and save it to that row. A
 * click copies the record into the boxes, and from then on the ID in LabeledEdit1 is the
 * selection: saving goes by it, not by the list's current record. Saving empties the boxes and
 * reads the list again. Activating the window also reloads the list, except on return from a modal
 * dialog. Closing the window closes both datasets, so the next show loads afresh.
 */
#include "intake/shipment_weights.h"

#include "app/typed_input.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/grids.h"
#include "app/messages.h"
#include "db/dataset.h"
#include "intake/list_parts.h"
#include "app/widgets.h"

namespace vp {

Form35::Form35(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("Form35"));
  setWindowTitle(QStringLiteral("Szállítmány súlyok felvitele"));
  // Two datasets, so that the update on ZQuery2 leaves the list in ZQuery1 open for the grid. The
  // dialog is their parent and deletes them.
  ZQuery1 = new Dataset(this);
  ZQuery1->setObjectName(QStringLiteral("ZQuery1"));
  ZQuery2 = new Dataset(this);
  ZQuery2->setObjectName(QStringLiteral("ZQuery2"));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);
  Panel3 = vp::bannerPanel(QStringLiteral("Panel3"), QStringLiteral(" -= Szállítmány súlyok felvitele =- "), this, 15);
  root->addWidget(Panel3);

  auto* body = new QHBoxLayout;
  body->setSpacing(10);
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("GroupBox1"));
  box->setFixedWidth(330);
  auto* form = new QGridLayout(box);
  form->setVerticalSpacing(8);
  LabeledEdit1 = intake::captionedEdit(form, 0, 0, QStringLiteral("LabeledEdit1"), QStringLiteral("ID:"), true, box);
  LabeledEdit2 = intake::captionedEdit(form, 1, 0, QStringLiteral("LabeledEdit2"), QStringLiteral("Dátum:"), true, box);
  LabeledEdit3 =
      intake::captionedEdit(form, 2, 0, QStringLiteral("LabeledEdit3"), QStringLiteral("Sorszám/INTRA:"), true, box);
  LabeledEdit4 = intake::captionedEdit(form, 3, 0, QStringLiteral("LabeledEdit4"), QStringLiteral("Tenyészet:"), true, box);
  LabeledEdit5 = intake::captionedEdit(form, 4, 0, QStringLiteral("LabeledEdit5"), QStringLiteral("Cím:"), true, box);
  LabeledEdit6 =
      intake::captionedEdit(form, 5, 0, QStringLiteral("LabeledEdit6"), QStringLiteral("Mennyisége:"), true, box);
  LabeledEdit7 = intake::captionedEdit(form, 6, 0, QStringLiteral("LabeledEdit7"), QStringLiteral("Tömeg:"), false, box);
  {
    QFont f = LabeledEdit7->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    LabeledEdit7->setFont(f);
    LabeledEdit7->setStyleSheet(QStringLiteral("QLineEdit { color: #000080; }"));
    LabeledEdit7->setMinimumHeight(44);
    QFont lf = vp::labelOf(LabeledEdit7)->font();
    lf.setBold(true);
    vp::labelOf(LabeledEdit7)->setFont(lf);
  }
  Button1 = intake::boldButton(QStringLiteral("Button1"), QStringLiteral("Frissít"), QStyle::SP_DialogApplyButton, box);
  Button1->setMinimumHeight(44);
  form->addWidget(Button1, 7, 0, 1, 2);
  // Row 8 holds nothing and takes the spare height, which keeps the boxes and the button packed at
  // the top.
  form->setRowStretch(8, 1);
  body->addWidget(box);

  DBGrid1 = intake::listGrid(QStringLiteral("DBGrid1"), this);
  auto* source = new DataSource(this);
  source->setDataSet(ZQuery1);
  bindGrid(DBGrid1, source);
  body->addWidget(DBGrid1, 1);
  root->addLayout(body, 1);

  connect(DBGrid1, &QTableView::clicked, this,
          [this](const QModelIndex& i) { guarded(this, [&] { DBGrid1CellClick(i.row()); }); });
  connect(LabeledEdit7, &QLineEdit::returnPressed, this, [this] { guarded(this, [&] { Button1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button1Click(); }); });
  setMinimumSize(900, 520);
  resize(1000, 600);
}

Form35::~Form35() {
  // Child objects are deleted only after this body, in the QObject base destructor, so both
  // pointers are still valid here.
  ZQuery1->close();
  ZQuery2->close();
}

void Form35::loadList() {
  ZQuery1->setSql(QStringLiteral("SELECT ID, datum, sorsz_intra, tenyeszet, cim, db, kg FROM beszallitasok ORDER BY ID DESC"));
  openAndSize(ZQuery1, DBGrid1);
}

void Form35::clearBoxes() {
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6, LabeledEdit7})
    e->clear();
}

void Form35::FormActivate() {
  loadList();
  // A row being weighed keeps its boxes, the typed weight included, when the window comes back.
  if (LabeledEdit1->text().isEmpty()) clearBoxes();
}

void Form35::DBGrid1CellClick(int row) {
  // Rows count from 0: with 5 records 0 to 4 pass, while 5 or a negative row leaves the boxes
  // unchanged.
  if (row < 0 || row >= ZQuery1->recordCount()) return;
  // fieldText takes no row, so the dataset has to stand on the clicked record before the boxes are
  // filled.
  ZQuery1->setRecNo(row);
  LabeledEdit1->setText(ZQuery1->fieldText(QStringLiteral("ID")));
  LabeledEdit2->setText(ZQuery1->fieldText(QStringLiteral("datum")));
  LabeledEdit3->setText(ZQuery1->fieldText(QStringLiteral("sorsz_intra")));
  LabeledEdit4->setText(ZQuery1->fieldText(QStringLiteral("tenyeszet")));
  LabeledEdit5->setText(ZQuery1->fieldText(QStringLiteral("cim")));
  LabeledEdit6->setText(ZQuery1->fieldText(QStringLiteral("db")));
  LabeledEdit7->setText(ZQuery1->fieldText(QStringLiteral("kg")));
  LabeledEdit7->setFocus();
  // With the old weight selected, the first key typed replaces it.
  LabeledEdit7->selectAll();
}

void Form35::Button1Click() {
  if (LabeledEdit1->text().isEmpty()) {
    msg::warning(QStringLiteral("Nincs kiválasztott beszállítás: előbb kattintson a listában arra a sorra, "
                                "amelynek a tömegét rögzíti."),
                 this);
    return;
  }
  const QString id = LabeledEdit1->text();
  // The weight is summed and compared later: "12,5" is stored as 12.5, "kilenc" is refused by name.
  const QString kg = numberField(LabeledEdit7);
  ZQuery2->setSql(QStringLiteral("UPDATE beszallitasok SET kg = :pkg WHERE ID = :pid"));
  ZQuery2->setParam(QStringLiteral("pkg"), kg);
  ZQuery2->setParam(QStringLiteral("pid"), id);
  // A result of 0 does not prove that the row is gone, because some databases count only rows
  // whose value changed: saving 12.5 over 12.5 may give 0 as well. The COUNT tells the two cases
  // apart and, thanks to &&, runs only after a 0.
  if (ZQuery2->execSql() == 0 &&
      ZQuery2->connection()
              .scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE ID = :pid"), {{QStringLiteral("pid"), id}})
              .toInt() == 0) {
    msg::warning(QStringLiteral("A(z) %1 azonosítójú beszállítás már nincs meg (időközben törölték); "
                                "a tömeg nem került rögzítésre.")
                     .arg(id),
                 this);
  }
  // Reached after the warning too, so a deleted row also disappears from the list. An exception
  // raised above skips both calls, and the typed weight stays in its box.
  clearBoxes();
  loadList();
}

bool Form35::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) {
    // A message box, preview or dialog of the program on top: coming back from it is not the user
    // bringing the window back.
    QWidget* now = QApplication::activeWindow();
    // Every deactivation sets the flag anew, so it describes only the latest one: true for a modal
    // window of the program, false when the user went elsewhere.
    backFromOwnDialog_ = QApplication::activeModalWidget() != nullptr || (now && now->isModal());
  } else if (e->type() == QEvent::WindowActivate) {
    const bool skip = backFromOwnDialog_;
    // The flag counts for one activation only. It is cleared before the reload because a message
    // box opened during the reload would deactivate this window and set it again.
    backFromOwnDialog_ = false;
    if (!skip) guarded(this, [&] { FormActivate(); });
  }
  return QDialog::event(e);
}

void Form35::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window shown behind another one is not activated: it has its list all the same.
  if (!ZQuery1->isActive()) guarded(this, [&] { FormActivate(); });
}

void Form35::closeEvent(QCloseEvent* e) {
  // This leaves ZQuery1 inactive, the state showEvent tests for, so a reopened window reads its
  // list again.
  ZQuery1->close();
  ZQuery2->close();
  QDialog::closeEvent(e);
}

}  // namespace vp
