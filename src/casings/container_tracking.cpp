/*
 * Shows one container's record in a window of its own and lists its fill days, with the slaughter
 * rows of a clicked day beside them. The labels double as state: fill() writes them,
 * FormActivate() reads the serial back from Label1 to query the days, and Button1Click() takes the
 * row ID from the hidden LabelID. A click on a day passes that day to the second query, which
 * fill() closes whenever another container is shown. Unlocking writes to the database first and
 * then adjusts the labels by hand, without reading the record again.
 */
#include "container_tracking.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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
const QString kDash = QStringLiteral("-");
// A text of blanks only also becomes the dash; other text comes back as it was, untrimmed.
QString orDash(const QString& s) { return s.trimmed().isEmpty() ? kDash : s; }
}  // namespace

Form46& Form46::instance() {
  // Created on the first call, so QApplication must already exist. It is never deleted, so no
  // widget destructor runs during static destruction, after the application object may be gone.
  static Form46* f = new Form46;
  return *f;
}

Form46::Form46() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("Form46"));
  ZQuery1 = new Dataset(this);
  ZQuery2 = new Dataset(this);
  DataSource1 = new DataSource(this);
  DataSource2 = new DataSource(this);
  DataSource1->setDataSet(ZQuery1);
  DataSource2->setDataSet(ZQuery2);
  ZQuery1->setSql(QStringLiteral("SELECT sorszam,tdatum FROM beltetel WHERE sorszam=:psorszam ORDER by tdatum DESC"));
  ZQuery2->setSql(QStringLiteral("Select datum,sorsz_intra,kod,tenyeszet,cim,db from vagas Where datum= :pdatum "));
  // Must come after the data sources are created, because bindGrid() receives their pointers,
  // which are null until then.
  buildUi();
}

void Form46::buildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  auto* head = new QHBoxLayout;
  auto* cap = new QLabel(QStringLiteral("Sorszám:"), this);
  makeBold(cap);
  Label1 = makeValueLabel(this, QStringLiteral("Label1"), true);
  QFont big = Label1->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  Label1->setFont(big);
  Label1->setText(kDash);
  head->addWidget(cap);
  head->addWidget(Label1);
  head->addStretch(1);
  root->addLayout(head);

  auto* data = new QGroupBox(QStringLiteral("Tároló adatai"), this);
  auto* g = new QGridLayout(data);
  g->setHorizontalSpacing(10);
  int row = 0, col = 0;
  // Places caption and value pairs two to a row: col switches between 0 and 2, and row advances
  // after the right-hand pair. The eight calls below fill rows 0 to 3 and leave row 4, col 0 for
  // the quantity, which is added without this helper.
  auto add = [&](const QString& caption, const char* name, QLabel** out) {
    auto* c = new QLabel(caption, this);
    *out = makeValueLabel(this, QString::fromLatin1(name), true);
    (*out)->setText(kDash);
    g->addWidget(c, row, col, Qt::AlignRight);
    g->addWidget(*out, row, col + 1);
    if (col == 0) {
      col = 2;
    } else {
      col = 0;
      ++row;
    }
  };
  add(QStringLiteral("Kiadás: "), "LabelKiadas", &LabelKiadas);
  add(QStringLiteral("Tartalom:"), "LabelTartalom", &LabelTartalom);
  add(QStringLiteral("Tároló:"), "LabelTarolo", &LabelTarolo);
  add(QStringLiteral("Lezárva:"), "LabelLezarva", &LabelLezarva);
  add(QStringLiteral("Fogyasztható:"), "LabelFogyaszthato", &LabelFogyaszthato);
  add(QStringLiteral("Címzett:"), "LabelCimzett", &LabelCimzett);
  add(QStringLiteral("Elszállítva:"), "LabelElszallitva", &LabelElszallitva);
  add(QStringLiteral("Készítő(k):"), "LabelKeszito", &LabelKeszito);
  // The quantity with its unit.
  auto* mc = new QLabel(QStringLiteral("Mennyiség:"), this);
  LabelMennyiseg = makeValueLabel(this, QStringLiteral("LabelMennyiseg"), true);
  LabelMennyiseg->setText(kDash);
  // The quantity and its unit share one grid cell through this inner layout, which add() cannot do
  // because it places a single label.
  auto* unit = new QHBoxLayout;
  unit->setSpacing(6);
  unit->addWidget(LabelMennyiseg);
  unit->addWidget(new QLabel(QStringLiteral("köteg/darab"), this));
  unit->addStretch(1);
  g->addWidget(mc, row, col, Qt::AlignRight);
  g->addLayout(unit, row, col + 1);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  root->addWidget(data);
  LabelID = new QLabel(this);
  LabelID->setObjectName(QStringLiteral("LabelID"));
  LabelID->setVisible(false);

  auto* lists = new QHBoxLayout;
  auto* days = new QGroupBox(QStringLiteral("Töltési napok"), this);
  auto* dl = new QVBoxLayout(days);
  DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"));
  bindGrid(DBGrid1, DataSource1);
  dl->addWidget(DBGrid1);
  lists->addWidget(days, 1);
  auto* issues = new QGroupBox(QStringLiteral("A nap vágásai"), this);
  auto* il = new QVBoxLayout(issues);
  DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"));
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  bindGrid(DBGrid2, DataSource2);
  il->addWidget(DBGrid2);
  lists->addWidget(issues, 3);
  root->addLayout(lists, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("Lezárás felold"), QStyle::SP_BrowserReload);
  buttons->addWidget(Button1);
  root->addLayout(buttons);

  // The clicked index is not passed on; the handler takes the day from ZQuery1 itself.
  connect(DBGrid1, &QTableView::clicked, this, [this] { guarded(this, [this] { DBGrid1CellClick(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
  finishWindow(this, QStringLiteral("Bélfeldolgozás => Nyomonkövetés"), QSize(960, 620));
  setMinimumSize(720, 480);
}

void Form46::fill(const Record& r) {
  Label1->setText(orDash(r.sorszam));
  LabelKiadas->setText(orDash(r.kdatum));
  LabelTartalom->setText(orDash(r.tartalom));
  LabelTarolo->setText(orDash(r.tarolo));
  LabelLezarva->setText(orDash(r.lezarva));
  LabelFogyaszthato->setText(orDash(r.fogyaszthato));
  LabelCimzett->setText(orDash(r.cimzett));
  LabelElszallitva->setText(orDash(r.kidatum));
  LabelMennyiseg->setText(orDash(r.db));
  // Stored without orDash(): Button1Click() recognises "no container" by an empty text, and a dash
  // would pass that test.
  LabelID->setText(r.id);
  LabelKeszito->setText(r.keszito.trimmed().isEmpty() ? QStringLiteral("Nincs rögzítve") : r.keszito);
  // Otherwise the slaughter rows of the previous container's day would stay beside the new
  // container's days.
  ZQuery2->close();
  // Called directly because a window that is already active gets no WindowActivate event when its
  // contents change.
  FormActivate();
}

bool Form46::event(QEvent* e) {
  // Reloads the fill days each time the window becomes active, so days booked elsewhere appear on
  // return. The event still goes on to QWidget.
  if (e->type() == QEvent::WindowActivate) guarded(this, [this] { FormActivate(); });
  return QWidget::event(e);
}

void Form46::FormActivate() {
  // Before the first fill() the label holds the dash, so the query then looks for the serial "-".
  ZQuery1->setParam(QStringLiteral("psorszam"), Label1->text());
  openAndSize(ZQuery1, DBGrid1);
}

void Form46::DBGrid1CellClick() {
  if (ZQuery1->isEmpty()) return;
  // The second query filters by day alone, so it lists the slaughter rows of that whole day, not
  // just those tied to this container.
  ZQuery2->setParam(QStringLiteral("pdatum"), ZQuery1->fieldText(QStringLiteral("tdatum")));
  openAndSize(ZQuery2, DBGrid2);
}

void Form46::Button1Click() {
  // LabelID has no text until fill() sets it, so the button does nothing before a container is
  // shown.
  if (LabelID->text().trimmed().isEmpty()) return;
  if (!msg::ask(QStringLiteral("Biztosan meg akarod szüntetni a lezárást?"), this, QStringLiteral("Feloldás"))) return;
  unlockContainer(Connection::zcon(), toInt(LabelID->text().trimmed()));
  // Reached only when the update did not throw; after a failure the labels keep showing the
  // closing and dispatch as they were.
  LabelLezarva->setText(kDash);
  LabelFogyaszthato->setText(kDash);
  LabelCimzett->setText(kDash);
  LabelElszallitva->setText(kDash);
  msg::info(QStringLiteral("A ") + Label1->text() + QStringLiteral(" sorszámú tároló lezárása feloldva."), this);
}

}  // namespace vp::casings
