#include "worker_register.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/editable_grid.h"
#include "app/messages.h"
#include "app/widgets.h"
#include "app/windows.h"
#include "casing_parts.h"
#include "containers.h"
#include "db/dataset.h"

namespace vp::casings {

namespace {
const QString kList = QStringLiteral("SELECT ID, nev FROM bdolgozo ORDER BY nev ASC");
}

Form54& Form54::instance() {
  static Form54* f = new Form54;
  return *f;
}

Form54::Form54() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("Form54"));
  buildUi();
  guarded(this, [this] { FormCreate(); });
}

void Form54::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  auto* entry = new QGridLayout;
  const LabeledEdit name = makeLabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Dolgozó neve:"));
  LabeledEdit1 = name.edit;
  addRow(entry, 0, name);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  entry->addWidget(BitBtn1, 0, 2);
  entry->setColumnStretch(1, 1);
  root->addLayout(entry);

  // The workers, each keyed by its hidden ID: a name is corrected in place (Enter or leaving the row
  // writes it), and of two workers of the same name a delete removes just the one chosen.
  DBGrid1 = new EditableGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  hideKeyColumn(DBGrid1);
  // A name corrected in place is trimmed like a typed one, and never left empty.
  checkCells(DBGrid1, {QStringLiteral("nev")}, [](const QString& typed) { return typed.trimmed(); },
             QStringLiteral("nevet kell megadni"));
  root->addWidget(DBGrid1, 1);
  DBNavigator1 = new DBNavigator(this, QStringLiteral("DBNavigator1"),
                                 DBNavigator::Delete | DBNavigator::Edit | DBNavigator::Post | DBNavigator::Refresh);
  DBNavigator1->setGrid(DBGrid1);
  root->addWidget(DBNavigator1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  // A name changed or deleted here changes the makers pick list of the serial issue screen too.
  connect(DBGrid1, &EditableGrid::rowWritten, this, [this] { guarded(this, [this] { reloadPickList(); }); });
  connect(DBGrid1, &EditableGrid::rowDeleted, this, [this] { guarded(this, [this] { reloadPickList(); }); });
  setWindowTitle(QStringLiteral("Új dolgozó"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setMinimumSize(320, 300);
  openSized(this, QSize(420, 480));
}

void Form54::FormCreate() {
  DataSourceN(29)->setDataSet(ZQuery(29));
  DBGrid1->setDataSource(DataSourceN(29));
  DBGrid1->setTable(QStringLiteral("bdolgozo"));
  DBGrid1->setQuery(kList);
  listSql_ = DBGrid1->dataSet()->sql();
  DBGrid1->setDeleteQuestion(QStringLiteral("Törlöd a kijelölt dolgozót a listából?"));
  DBGrid1->reload();
}

void Form54::reloadPickList() {
  // The makers pick list of the serial issue screen.
  if (ZQuery(28)->isActive()) ZQuery(28)->refresh();
}

void Form54::reloadLists() {
  // The list is a shared query: set its statement again if another screen used it meanwhile.
  if (DBGrid1->dataSet()->sql() != listSql_) DBGrid1->setQuery(kList);
  DBGrid1->reload();
  reloadPickList();
}

void Form54::BitBtn1Click() {
  const QString name = LabeledEdit1->text().trimmed();
  if (name.isEmpty()) {
    msg::info(QStringLiteral("Nevet kell megadni a rögzítéshez"), this);
    return;
  }
  checkLengths(Connection::zcon(), QStringLiteral("bdolgozo"), {{QStringLiteral("nev"), name, QStringLiteral("Dolgozó neve")}});
  Connection::zcon().execute(QStringLiteral("INSERT INTO bdolgozo (nev) VALUES (:pnev)"), {{QStringLiteral("pnev"), name}});
  LabeledEdit1->clear();
  reloadLists();
}

}  // namespace vp::casings
