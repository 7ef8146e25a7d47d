/*
 * Maintains the two supplier tables on one modal screen: bervagas on the left and sajatvagas on
 * the right, each with entry boxes and a grid. The import panel below reads a file into preview_,
 * shows it in ListView1 and uploads it to the table chosen in RadioGroup1, or empties the table
 * chosen in RadioGroup2. The SQL for these changes is in the intake functions; this class reads
 * the lists, and refreshes them after each change. One instance is reused, so FormActivate resets
 * the screen at each show and done closes the datasets.
 */
#include "intake/supplier_registers.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/filedialogs.h"
#include "app/grids.h"
#include "app/messages.h"
#include "app/windows.h"
#include "db/dataset.h"
#include "db/errors.h"
#include "intake/supplier_import.h"
#include "app/widgets.h"

namespace vp {

using vp::fieldLabel;
using vp::lineEdit;
using intake::Register;

// The combo boxes offer these texts and the chosen text itself is stored in the megye column, so
// changing a spelling here makes new rows differ from those already saved. The first entry is the
// preselected one.
const QStringList& countyList() {
  static const QStringList list = {
      QStringLiteral("Bács-Kiskun"),  QStringLiteral("Baranya"),
      QStringLiteral("Békés"),        QStringLiteral("Borsod-Abaúj-Zemplén"),
      QStringLiteral("Budapest"),     QStringLiteral("Csongrád-Csanád"),
      QStringLiteral("Fejér"),        QStringLiteral("Győr-Moson-Sopron"),
      QStringLiteral("Hajdú-Bihar"),  QStringLiteral("Heves"),
      QStringLiteral("Jász-Nagykun-Szolnok"), QStringLiteral("Komárom-Esztergom"),
      QStringLiteral("Nógrád"),       QStringLiteral("Pest"),
      QStringLiteral("Somogy"),       QStringLiteral("Szabolcs-Szatmár-Bereg"),
      QStringLiteral("Tolna"),        QStringLiteral("Vas"),
      QStringLiteral("Veszprém"),     QStringLiteral("Zala"),
      QStringLiteral("SK"),           QStringLiteral("CZ"),
      QStringLiteral("DE"),           QStringLiteral("PL"),
      QStringLiteral("RO"),           QStringLiteral("HR")};
  return list;
}

Form20& Form20::instance() {
  // Built on the first call, which therefore needs a running QApplication. It is never deleted, so
  // no widget destructor runs after the application object is gone.
  static Form20* screen = new Form20;
  return *screen;
}

Form20::Form20(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form20"));
  setWindowTitle(QStringLiteral("Karbantartás"));
  setModal(true);
  ZQuery1 = new Dataset(this);
  ZQuery2 = new Dataset(this);
  DataSource1 = new DataSource(this);
  DataSource2 = new DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  DataSource2->setDataSet(ZQuery2);
  // The order matters: buildUi binds the grids to the data sources created above, and FormActivate
  // uses the grids, boxes and preview that buildUi creates.
  buildUi();
  openSized(this, QSize(1100, 840), true);
  guarded(this, [&] { FormActivate(); });
}

void Form20::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);
  Panel2 = vp::bannerPanel(QStringLiteral("Panel2"), QStringLiteral(" -= Karbantartás =- "), this);
  root->addWidget(Panel2);

  GroupBox1 = new QGroupBox(QStringLiteral(" Alapadat rögzítése "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* both = new QHBoxLayout(GroupBox1);
  both->setSpacing(10);
  root->addWidget(GroupBox1, 1);

  // Builds one entry group and hands the new widgets back through the pointer arguments, so that
  // both groups share one layout. firstEdit numbers the boxes: 1 gives LabeledEdit1 to
  // LabeledEdit3, 4 gives LabeledEdit4 to LabeledEdit6.
  auto entryGroup = [&](const QString& boxName, const QString& title, int firstEdit, const QString& comboName,
                        const QString& buttonName, const QString& gridName, QLineEdit** edits, QComboBox** combo,
                        QPushButton** button, QTableView** grid) {
    auto* box = new QGroupBox(title, GroupBox1);
    box->setObjectName(boxName);
    auto* v = new QVBoxLayout(box);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(5);
    form->setColumnStretch(1, 1);
    const QStringList captions = {QStringLiteral("Kód:"), QStringLiteral("Tenyésztő"), QStringLiteral("Cím:")};
    for (int i = 0; i < 3; ++i) {
      edits[i] = lineEdit(QStringLiteral("LabeledEdit%1").arg(firstEdit + i), box);
      form->addWidget(fieldLabel(edits[i], captions[i], box), i, 0, Qt::AlignRight);
      // The box spans columns 1 and 2, because row 3 needs both: the combo box in one and the
      // button in the other.
      form->addWidget(edits[i], i, 1, 1, 2);
    }
    edits[0]->setMaximumWidth(120);
    *combo = new QComboBox(box);
    (*combo)->setObjectName(comboName);
    (*combo)->addItems(countyList());
    (*combo)->setCurrentIndex(0);
    (*combo)->setMaxVisibleItems(26);
    form->addWidget(fieldLabel(*combo, QStringLiteral("Megye:"), box), 3, 0, Qt::AlignRight);
    form->addWidget(*combo, 3, 1);
    *button = new QPushButton(vp::standardIcon(QStyle::SP_DialogApplyButton, this), QStringLiteral("Rögít"), box);
    (*button)->setObjectName(buttonName);
    (*button)->setAutoDefault(false);
    (*button)->setMinimumWidth(110);
    form->addWidget(*button, 3, 2, Qt::AlignRight);
    v->addLayout(form);
    *grid = new QTableView(box);
    (*grid)->setObjectName(gridName);
    (*grid)->setAlternatingRowColors(true);
    (*grid)->verticalHeader()->setVisible(false);
    (*grid)->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(*grid, 1);
    both->addWidget(box, 1);
    return box;
  };
  QLineEdit* e1[3];
  QLineEdit* e2[3];
  // Everything numbered 1 here (button, combo box, grid, ZQuery1) belongs to bervagas and
  // everything numbered 2 to sajatvagas. Keep the pairs together, or a supplier is saved in one
  // table while the other list is refreshed.
  GroupBox2 = entryGroup(QStringLiteral("GroupBox2"), QStringLiteral(" Bérvágatók "), 1, QStringLiteral("ComboBox1"),
                         QStringLiteral("Button1"), QStringLiteral("DBGrid1"), e1, &ComboBox1, &Button1, &DBGrid1);
  GroupBox3 = entryGroup(QStringLiteral("GroupBox3"), QStringLiteral(" Saját vágásra "), 4, QStringLiteral("ComboBox2"),
                         QStringLiteral("Button2"), QStringLiteral("DBGrid2"), e2, &ComboBox2, &Button2, &DBGrid2);
  LabeledEdit1 = e1[0];
  LabeledEdit2 = e1[1];
  LabeledEdit3 = e1[2];
  LabeledEdit4 = e2[0];
  LabeledEdit5 = e2[1];
  LabeledEdit6 = e2[2];
  bindGrid(DBGrid1, DataSource1);
  bindGrid(DBGrid2, DataSource2);
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button2Click(); }); });

  // The import panel.
  auto* panel = new QGroupBox(QStringLiteral(" Beszállítók betöltése fájlból "), this);
  Panel1 = panel;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* p = new QGridLayout(panel);
  p->setHorizontalSpacing(10);
  p->setVerticalSpacing(6);
  LabeledEdit7 = lineEdit(QStringLiteral("LabeledEdit7"), panel);
  // The path is for display only; openImportFile fills it. The upload works from preview_ and does
  // not read this box.
  LabeledEdit7->setReadOnly(true);
  Button3 = new QPushButton(vp::standardIcon(QStyle::SP_DialogOpenButton, this), QStringLiteral("Megnyit"), panel);
  Button3->setObjectName(QStringLiteral("Button3"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an entry box
  // would then press one of them. The other buttons of this screen are set the same way.
  Button3->setAutoDefault(false);
  {
    auto* h = new QHBoxLayout;
    h->addWidget(fieldLabel(LabeledEdit7, QStringLiteral("CSV file megnyitása:"), panel));
    h->addWidget(LabeledEdit7, 1);
    h->addWidget(Button3);
    p->addLayout(h, 0, 0, 1, 2);
  }
  ListView1 = new QTreeWidget(panel);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setAlternatingRowColors(true);
  // Equal row heights spare the view from measuring each item, which counts with long files.
  ListView1->setUniformRowHeights(true);
  ListView1->setHeaderLabels(
      {QStringLiteral("Kód:"), QStringLiteral("Tenyésztő:"), QStringLiteral("Helység:"), QStringLiteral("Megye:")});
  ListView1->setColumnWidth(0, 80);
  ListView1->setColumnWidth(1, 300);
  ListView1->setColumnWidth(2, 200);
  p->addWidget(ListView1, 1, 0, 2, 1);
  p->setColumnStretch(0, 1);

  // The order is the reverse of the entry groups above: index 0 is sajatvagas and index 1 is
  // bervagas, in both radio groups. Button4Click and Button5Click depend on these positions.
  RadioGroup1 = new vp::RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Beszállítás iránya: "),
                                       {QStringLiteral("Saját vágásra"), QStringLiteral("Bérvágásra")}, Qt::Vertical,
                                       panel);
  RadioGroup1->setItemIndex(0);
  Button4 = new QPushButton(vp::standardIcon(QStyle::SP_ArrowUp, this), QStringLiteral("Feltölt"), panel);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setAutoDefault(false);
  RadioGroup2 = new vp::RadioGroup(QStringLiteral("RadioGroup2"), QStringLiteral("Adattábla törlése: "),
                                       {QStringLiteral("Sajátvágás"), QStringLiteral("Bérvágás")}, Qt::Vertical, panel);
  RadioGroup2->setItemIndex(0);
  Button5 = new QPushButton(vp::standardIcon(QStyle::SP_TrashIcon, this), QStringLiteral("Töröl"), panel);
  Button5->setObjectName(QStringLiteral("Button5"));
  Button5->setAutoDefault(false);
  vp::makeRed(Button5, true);
  {
    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    side->addWidget(RadioGroup1);
    side->addWidget(Button4);
    side->addSpacing(10);
    side->addWidget(RadioGroup2);
    side->addWidget(Button5);
    side->addStretch(1);
    auto* w = new QWidget(panel);
    w->setLayout(side);
    w->setFixedWidth(220);
    p->addWidget(w, 1, 1, 2, 1);
  }
  // With its height fixed, the panel leaves all extra height to the entry groups, which have the
  // stretch factor.
  panel->setFixedHeight(310);
  root->addWidget(panel);
  // Hidden until setImportPanelVisible(true) is called, so a caller that forgets the call does not
  // expose upload and delete.
  Panel1->hide();
  connect(Button3, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button4Click(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button5Click(); }); });
}

void Form20::setImportPanelVisible(bool visible) { Panel1->setVisible(visible); }

void Form20::reloadGrids() {
  ZQuery1->setSql(QStringLiteral("Select * from bervagas ORDER BY kod ASC"));
  ZQuery1->open();
  ZQuery2->setSql(QStringLiteral("Select * from sajatvagas ORDER BY kod ASC"));
  ZQuery2->open();
  for (QTableView* g : {DBGrid1, DBGrid2}) {
    sizeColumns(g);
    // The queries select *, so column 0 is whatever the table defines first. A changed column
    // order would hide another column and show the key.
    g->setColumnHidden(0, true);  // the row key
  }
}

void Form20::clearPreview() {
  // preview_ and ListView1 hold the same rows and must be emptied together. Otherwise "Feltölt"
  // would send rows that the list no longer shows.
  preview_.clear();
  ListView1->clear();
}

// Brings the screen back to its starting state; it runs from the constructor, at each show and
// after an upload. Half-typed entries and a loaded preview are lost, but the combo boxes and radio
// groups keep their choice. If the reload throws, nothing has been cleared yet.
void Form20::FormActivate() {
  reloadGrids();
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6,
                       LabeledEdit7})
    e->clear();
  clearPreview();
}

void Form20::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // done closed both lists when the screen was last dismissed, so showing the same instance again
  // has to reopen them.
  guarded(this, [&] { FormActivate(); });
}

void Form20::Button1Click() {
  // If the insert throws, the lines below are skipped and the typed values stay for correction.
  // After a success only the three text boxes are emptied; the county stays chosen for the next
  // supplier.
  intake::insertSupplier(Register::Contract, LabeledEdit1->text(), LabeledEdit2->text(), LabeledEdit3->text(),
                         ComboBox1->currentText());
  ZQuery1->refresh();
  sizeColumns(DBGrid1);
  DBGrid1->setColumnHidden(0, true);
  for (QLineEdit* e : {LabeledEdit1, LabeledEdit2, LabeledEdit3}) e->clear();
}

void Form20::Button2Click() {
  intake::insertSupplier(Register::Own, LabeledEdit4->text(), LabeledEdit5->text(), LabeledEdit6->text(),
                         ComboBox2->currentText());
  // Only the list that received the row is read again. The key column is then hidden anew, as in
  // reloadGrids.
  ZQuery2->refresh();
  sizeColumns(DBGrid2);
  DBGrid2->setColumnHidden(0, true);
  for (QLineEdit* e : {LabeledEdit4, LabeledEdit5, LabeledEdit6}) e->clear();
}

void Form20::openImportFile(const QString& path) {
  // Emptied before the file is opened, so that after a failed open the rows of the previous file
  // cannot be uploaded under the new path.
  clearPreview();
  LabeledEdit7->setText(path);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    throw FileError(QStringLiteral("A(z) „%1” fájl nem nyitható meg.").arg(path),
                    QStringLiteral("Unable to open file \"%1\": %2").arg(path, f.errorString()));
  }
  preview_ = intake::splitImportLines(intake::decodeImportText(f.readAll()));
  QList<QTreeWidgetItem*> items;
  items.reserve(preview_.size());
  // The tree shows at most four values, while preview_ keeps the whole row. A row with two values
  // appears with two empty columns and is refused at upload; one with six shows its first four,
  // which are also the ones uploaded.
  for (const QStringList& row : preview_) items.append(new QTreeWidgetItem(row.mid(0, 4)));
  ListView1->addTopLevelItems(items);
}

void Form20::Button3Click() {
  const QString path = files::openFileName(this, QStringLiteral("Megnyit"), QStringLiteral("csv file (*.csv)"));
  // An empty path means no file was chosen; the preview loaded earlier stays.
  if (path.isEmpty()) return;
  openImportFile(path);
}

void Form20::Button4Click() {
  // Only index 1 selects bervagas; any other value, including no selection, counts as sajatvagas.
  const bool own = RadioGroup1->itemIndex() != 1;
  intake::uploadSuppliers(own ? Register::Own : Register::Contract, preview_);
  msg::info(own ? QStringLiteral("A saját beszállítók feltöltése sikerült.")
                : QStringLiteral("A bérvágás beszállítók feltöltése sikerült."),
            this);
  // Besides showing the new rows, this empties the preview, so a second click does not insert the
  // same rows twice. If uploadSuppliers throws, it is not reached and the preview remains.
  FormActivate();
}

void Form20::Button5Click() {
  // Reads RadioGroup2, which is independent of the upload direction in RadioGroup1.
  const bool own = RadioGroup2->itemIndex() != 1;
  intake::clearRegister(own ? Register::Own : Register::Contract);
  msg::info(own ? QStringLiteral("sajatvagas tábla törölve") : QStringLiteral("bervagas tábla törölve"), this);
  // Only the lists are reloaded, not the whole screen, so a loaded preview survives and can be
  // uploaded into the emptied table.
  reloadGrids();
}

void Form20::FormClose() {
  ZQuery1->close();
  ZQuery2->close();
  // Datasets 12 and 17 are not owned by this screen: the intake functions use them for the insert,
  // upload and delete statements started here.
  ZQuery(12)->close();
  ZQuery(17)->close();
}

// accept, reject and the window's close button all end in done, so this one override closes the
// datasets on each way out.
void Form20::done(int r) {
  FormClose();
  QDialog::done(r);
}

}  // namespace vp
