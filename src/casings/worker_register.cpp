#include "worker_register.h"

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
#include "app/widgets.h"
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
  auto* entry = new QHBoxLayout;
  auto* cap = new QLabel(QStringLiteral("Dolgozó neve:"), this);
  LabeledEdit1 = new QLineEdit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  cap->setBuddy(LabeledEdit1);
  BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), QStyle::SP_DialogSaveButton);
  entry->addWidget(cap);
  entry->addWidget(LabeledEdit1, 1);
  entry->addWidget(BitBtn1);
  root->addLayout(entry);

  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  root->addWidget(DBGrid1, 1);
  DBNavigator1 = new QWidget(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  auto* nav = new QHBoxLayout(DBNavigator1);
  nav->setContentsMargins(0, 0, 0, 0);
  auto* del = makeButton(DBNavigator1, QStringLiteral("DBNavigator1Delete"), QStringLiteral("Töröl"), QStyle::SP_TrashIcon);
  auto* ref = makeButton(DBNavigator1, QStringLiteral("DBNavigator1Refresh"), QStringLiteral("Frissít"), QStyle::SP_BrowserReload);
  nav->addWidget(del);
  nav->addWidget(ref);
  nav->addStretch(1);
  root->addWidget(DBNavigator1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
  connect(del, &QPushButton::clicked, this, [this] { guarded(this, [this] { DeleteClick(); }); });
  connect(ref, &QPushButton::clicked, this, [this] { guarded(this, [this] { RefreshClick(); }); });
  finishWindow(this, QStringLiteral("Új dolgozó"), QSize(420, 480));
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setMinimumSize(320, 300);
}

void Form54::FormCreate() {
  DataSourceN(29)->setDataSet(ZQuery(29));
  bindGrid(DBGrid1, DataSourceN(29));
  ZQuery(29)->setSql(kList);
  ZQuery(29)->open();
  hideColumn(DBGrid1, QStringLiteral("ID"));
}

void Form54::reloadLists() {
  Dataset* list = ZQuery(29);
  if (list->sql() != kList) list->setSql(kList);
  list->open();
  hideColumn(DBGrid1, QStringLiteral("ID"));
  // The makers pick list of the serial issue screen.
  if (ZQuery(28)->isActive()) ZQuery(28)->refresh();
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

void Form54::DeleteClick() {
  Dataset* list = ZQuery(29);
  const int row = DBGrid1->currentIndex().row();
  if (row < 0 || row >= list->recordCount()) return;
  const QString name = list->text(row, QStringLiteral("nev"));
  if (!msg::ask(QStringLiteral("Törlöd a(z) „%1” dolgozót a listából?").arg(name), this)) return;
  Connection::zcon().execute(QStringLiteral("DELETE FROM bdolgozo WHERE ID = :pid"),
                             {{QStringLiteral("pid"), list->value(row, QStringLiteral("ID"))}});
  reloadLists();
}

void Form54::RefreshClick() { reloadLists(); }

}  // namespace vp::casings
