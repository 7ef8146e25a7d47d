/*
 * Builds the ribbon from one static table of commands and opens the screens those commands name.
 * buildRibbon walks the table once, starts a new tab or pane whenever a row's name differs from
 * the current one, and gives each row a button. A click looks the row up by button name and passes
 * it to runRibbonCommand, which gets the widget from the screen registry, dresses it and shows it
 * by the row's pattern. updateRibbonButtons finds the same buttons by object name. hiddenByLevel
 * returns tab and pane names from the same table, so a name changed in one place must be changed
 * in the other.
 */
#include "app/ribbon.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/screens.h"

namespace vp {

namespace {

using P = ScreenPattern;

// Turns one row of literals into a RibbonCommand. A nullptr for the window caption, banner panel
// or banner text leaves that member a null QString, which runRibbonCommand reads as "leave the
// screen's own". The window caption has no default, so a row without one must pass nullptr, as
// Form2 does.
RibbonCommand cmd(const char* tab, const char* tabCaption, const char* pane, const char* paneCaption,
                  const char* button, const char* caption, const char* form, P pattern, const char* windowCaption,
                  const char* bannerPanel = nullptr, const char* bannerText = nullptr) {
  RibbonCommand c;
  c.tab = QString::fromUtf8(tab);
  c.tabCaption = QString::fromUtf8(tabCaption);
  c.pane = QString::fromUtf8(pane);
  c.paneCaption = QString::fromUtf8(paneCaption);
  c.button = QString::fromUtf8(button);
  c.caption = QString::fromUtf8(caption);
  // The icon follows from the button name: SpkLargeButton10 gives ":/icons/SpkLargeButton10.svg".
  // A new row therefore needs a resource of exactly that name.
  c.icon = QStringLiteral(":/icons/%1.svg").arg(c.button);
  c.form = QString::fromUtf8(form);
  c.pattern = pattern;
  if (windowCaption) c.windowCaption = QString::fromUtf8(windowCaption);
  if (bannerPanel) c.bannerPanel = QString::fromUtf8(bannerPanel);
  if (bannerText) c.bannerText = QString::fromUtf8(bannerText);
  return c;
}


}  // namespace

// The table is built on the first call and never changes, so pointers and references into it hold
// for the whole run. Rows of one tab, and within it rows of one pane, must stand next to each
// other, because buildRibbon compares a row only with the group it is filling; a stray row would
// open a second tab or pane of the same name. Button names must be unique, since lookups stop at
// the first match.
const std::vector<RibbonCommand>& ribbonCommands() {
  // clang-format off
  static const std::vector<RibbonCommand> table = {
    cmd("SpkTab2", "ATEV kitöltő", "SpkPane1", "ATEV kitöltő", "SpkLargeButton10", "Rögzít", "Form5", P::NewModal,
        "ATEV adatlap kitöltő", "Panel5", " -= ATEV adatlap kitöltő =- "),
    cmd("SpkTab2", "ATEV kitöltő", "SpkPane2", "Statisztika", "SpkLargeButton36", "Statisztika", "Form47", P::NewModal,
        "ATEV statisztika"),
    cmd("SpkTab10", "Kapuk-Bejárat", "SpkPane3", "Személyi bejárat", "SpkLargeButton19", "Személyi belépések", "Form25",
        P::NewModal, "Személyi bejáraton érkezés", "Panel4", " -= Személyi bejáraton érkezés =- "),
    cmd("SpkTab10", "Kapuk-Bejárat", "SpkPane4", "Tiszta övezeti kapu", "SpkLargeButton28", "Tiszta övezeti kapu",
        "Form31", P::NewModal, "Tiszta övezeti kapu", "Panel4", " -= Tiszta övezeti kapu forgalma =- "),
    cmd("SpkTab10", "Kapuk-Bejárat", "SpkPane5", "Szennyes belföld", "SpkLargeButton24", "Szennyes Belföld", "Form26",
        P::NewModal, "Szennyes Övezet - Belföldi belépések", "Panel2", " -= Szennyes Övezet - Belföldi belépések =- "),
    cmd("SpkTab10", "Kapuk-Bejárat", "SpkPane6", "Szennyes külföld", "SpkLargeButton25", "Szennyes Külföld", "Form28",
        P::NewModal, "Szennyes Övezet - Külföldi belépések", "Panel2", " -= Szennyes Övezet - Külföldi belépések =- "),
    cmd("SpkTab10", "Kapuk-Bejárat", "SpkPane7", "Nyomtat", "SpkLargeButton26", "Nyomtat", "Form29", P::NewModal,
        "Kapun belépések nyomtatása", "Panel3", " -= Kapun belépések nyomtatása =- "),
    cmd("SpkTab5", "Egyéb adatlapok", "SpkPane8", "Ellenőrzés", "SpkLargeButton11", "Kábító", "Form56", P::NewModal,
        "Kábítóeszköz ellenőrzés"),
    cmd("SpkTab5", "Egyéb adatlapok", "SpkPane9", "Nyomonkövetés", "SpkLargeButton41", "Csomagolóanyag", "Form57",
        P::NewModal, "Csomagolóanyag nyomonkövetés"),
    cmd("SpkTab5", "Egyéb adatlapok", "SpkPane10", "DorvikTruck", "SpkLargeButton46", "Szállítások", "Form61",
        P::NewModal, "Dorviktruck szállítások - számlák és összegek"),
    cmd("SpkTab3", "Beszállítások", "SpkPane11", "Összes", "SpkLargeButton9", "Betölt", "Form2", P::NewModal, nullptr,
        "Panel2", "-= Összes beszállítás =-"),
    cmd("SpkTab3", "Beszállítások", "SpkPane12", "Statisztikák", "SpkLargeButton17", "Megnyit", "Form15", P::NewModal,
        "Statisztikák", "Panel4", " -= Statisztikák =- "),
    cmd("SpkTab4", "Szállítólevél - Bárca", "SpkPane13", "Bárca", "SpkLargeButton12", "Rögzít", "Form10", P::NewModal,
        "Bárca rögzítés", "Panel5", " -= Bárca rögzítés =- "),
    cmd("SpkTab4", "Szállítólevél - Bárca", "SpkPane14", "Súlyok rögzítése", "SpkLargeButton32", "Felvitel", "Form35",
        P::NewModeless, "Szállítmány súlyok felvitele", "Panel3", " -= Szállítmány súlyok felvitele =- "),
    cmd("SpkTab4", "Szállítólevél - Bárca", "SpkPane20", "Karbantartás", "SpkLargeButton20", "Karbantartás", "Form20",
        P::ReusedModal, "Karbantartás", "Panel2", " -= Karbantartás =- "),
    cmd("SpkTab12", "Statisztika", "SpkPane16", "1099 Áruforgalmi mérleg", "SpkLargeButton31", "Havi statisztika",
        "Form36", P::NewModeless, "1099 Áruforgalmi statisztika lekérdezés", "Panel3",
        " -= 1099 Áruforgalmi statisztika lekérdezés =- "),
    cmd("SpkTab12", "Statisztika", "SpkPane17", "Vágás", "SpkLargeButton30", "Vágási satisztika", "Form37",
        P::NewModeless, "Vágási statisztikák", "Panel3", " -= Vágási statisztikák =- "),
    cmd("SpkTab12", "Statisztika", "SpkPane18", "Beszállítás", "SpkLargeButton42", "Fertőzött területek", "Form58",
        P::NewModal, nullptr),
    cmd("SpkTab12", "Statisztika", "SpkPane19", "Statisztika", "SpkLargeButton45", "ASP", "Form62", P::NewModal,
        "ASP Statisztika"),
    cmd("SpkTab12", "Statisztika", "SpkPane21", "NebiH", "SpkLargeButton43", "Beszállítás adatok", "Form59",
        P::NewModal, "NéBiH beszállítás feladás", "Panel5", "NéBiH beszállítás feladás"),
    cmd("SpkTab12", "Statisztika", "SpkPane40", "Nyomonkövetés", "SpkLargeButton50", "Visszahívás", "Form70",
        P::NewModal, "Nyomonkövetés és visszahívás", "Panel1", " -= Nyomonkövetés és visszahívás =- "),
    cmd("SpkTab7", "Vágási adatok", "SpkPane15", "Rögzít", "SpkLargeButton15", "Rögzítés", "Form16", P::NewModal,
        "Vágás rögzítése", "Panel4", " -= Vágás rögzítése =- "),
    cmd("SpkTab7", "Vágási adatok", "SpkPane22", "Kobzás", "SpkLargeButton44", "Felvitel", "Form60", P::NewModal,
        "Kobzás rögzítése"),
    cmd("SpkTab7", "Vágási adatok", "SpkPane23", "Keres", "SpkLargeButton16", "Nyomonkövetés", "Form17", P::NewModal,
        "Vágásra adás nyomonkövetés", "Panel2", " -= Vágásra adás nyomonkövetés =- "),
    cmd("SpkTab7", "Vágási adatok", "SpkPane24", "Listák", "SpkLargeButton18", "Listázás", "Form18", P::NewModal,
        "Listák", "Panel4", " -= VágásListák =- "),
    cmd("SpkTab7", "Vágási adatok", "SpkPane27", "Hétvégére", "SpkLargeButton27", "Hétvégére marad", "Form30",
        P::NewModal, "Hétvégére maradó tételek", "Panel3", " -= Hétvégére maradó tételek =- "),
    cmd("SpkTab9", "Napi Vágás kiírás", "SpkPane25", "Napi kiírás", "SpkLargeButton23", "Rögzít", "Form24",
        P::NewModal, "Napi vágás kiírás", "Panel2", " -= Napi vágás kiírás =- "),
    cmd("SpkTab14", "Karbantartási napló", "SpkPane26", "Alaprajz", "SpkLargeButton37", "Hibajegyzék", "Form49",
        P::NewModal, "Karbantartási napló"),
    cmd("SpkTab13", "Bélfeldolgozás", "SpkPane28", "Új sorszám", "SpkLargeButton33", "Sorszám kiadás", "Form42",
        P::NewModal, "Bélfeldolgozás   => sorszám kiadás"),
    cmd("SpkTab13", "Bélfeldolgozás", "SpkPane29", "Napi rögzítés", "SpkLargeButton34", "Napi rögzítés", "Form43",
        P::NewModal, "Bélfeldolgozás   => napi adatfeltöltés"),
    cmd("SpkTab13", "Bélfeldolgozás", "SpkPane30", "Lezárás, nyomtatás", "SpkLargeButton35", "Lezárás, nyomtatás",
        "Form44", P::NewModal, "Bélfeldolgozás   => lezárás és nyomtatás"),
    cmd("SpkTab13", "Bélfeldolgozás", "SpkPane31", "Nyomtatás", "SpkLargeButton39", "Listák nyomtatása", "Form55",
        P::NewModal, "Listák nyomtatása"),
    cmd("SpkTab6", "Mosási igazolás", "SpkPane32", "Nemzetközi - Belföldi", "SpkLargeButton13",
        "Új igazolás nyomtatása", "Form14", P::ReusedModeless, "Nemzetközi - Belföldi mosási igazolás", "Panel2",
        " -= Nemzetközi - Belföldi mosási igazolás =- "),
    cmd("SpkTab11", "Üzenetküldő", "SpkPane33", "Üzenetek", "SpkLargeButton29", "Belépés", "Form34", P::NewModal,
        "Egy rém egyszerű Üzenetküldő"),
    // The change log of every record table: level 0 only.
    cmd("SpkTab17", "Változásnapló", "SpkPane37", "Változások", "SpkLargeButton52", "Változásnapló", "Form71",
        P::NewModal, "Változásnapló"),
  };
  // clang-format on
  return table;
}

// Scans for an exact, case-sensitive match and returns null for an unknown name. The pointer
// refers to the static table, so the caller must not free it.
const RibbonCommand* ribbonCommand(const QString& button) {
  for (const RibbonCommand& c : ribbonCommands())
    if (c.button == button) return &c;
  return nullptr;
}

// Stacks a row of buttons over a centred caption. The name becomes the object name that
// buildRibbon compares with the next row, and the label is named after it, so SpkPane1 holds
// SpkPane1Caption. The dynamic properties set here can be matched by style sheet selectors.
RibbonPane::RibbonPane(const QString& name, const QString& caption, QWidget* parent)
    : QFrame(parent), caption_(caption) {
  setObjectName(name);
  setProperty("ribbonPane", true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 4, 6, 2);
  v->setSpacing(2);
  buttons_ = new QHBoxLayout;
  buttons_->setSpacing(4);
  // Nesting the row hands its ownership to the outer layout. The stretch of 1 gives the buttons
  // all spare height and keeps the caption at the bottom edge.
  v->addLayout(buttons_, 1);
  auto* title = new QLabel(caption, this);
  title->setObjectName(name + QStringLiteral("Caption"));
  title->setProperty("ribbonPaneCaption", true);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
}

// Appends at the right end, so buttons stand in the order of the calls; the layout also makes the
// pane their parent.
void RibbonPane::addButton(QToolButton* b) { buttons_->addWidget(b); }

// The three locals hold the group being filled. The first two rows share SpkTab2, so they give one
// page with SpkPane1 and SpkPane2; the third row's SpkTab10 then starts a new page. Tabs are
// appended without clearing, so a second call on the same widget would double the ribbon.
void buildRibbon(QTabWidget* ribbon) {
  QWidget* page = nullptr;
  QHBoxLayout* pageLayout = nullptr;
  RibbonPane* pane = nullptr;
  for (const RibbonCommand& c : ribbonCommands()) {
    if (!page || page->objectName() != c.tab) {
      // The finished page gets a trailing stretch that packs its panes to the left. The last page
      // has no successor to trigger this, so it gets its stretch after the loop.
      if (pageLayout) pageLayout->addStretch(1);
      page = new QWidget;
      page->setObjectName(c.tab);
      page->setProperty("ribbonPage", true);
      pageLayout = new QHBoxLayout(page);
      pageLayout->setContentsMargins(4, 4, 4, 2);
      pageLayout->setSpacing(0);
      ribbon->addTab(page, c.tabCaption);
      // Forgetting the pane forces a new one on the new page; otherwise a row with the same pane
      // name would put its button on the previous tab.
      pane = nullptr;
    }
    if (!pane || pane->objectName() != c.pane) {
      pane = new RibbonPane(c.pane, c.paneCaption, page);
      pageLayout->addWidget(pane);
    }
    auto* b = new QToolButton(pane);
    b->setObjectName(c.button);
    b->setText(c.caption);
    b->setIcon(QIcon(c.icon));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Without a focus policy, clicking a ribbon button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(84);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The handler keeps its own copy of the name and finds the row when clicked. The window is
    // also asked for at that moment, because the ribbon may not yet sit in its final window while
    // it is being built.
    const QString button = c.button;
    QObject::connect(b, &QToolButton::clicked, b, [b, button] {
      guarded(b->window(), [&] {
        if (const RibbonCommand* rc = ribbonCommand(button)) runRibbonCommand(*rc);
      });
    });
    pane->addButton(b);
  }
  if (pageLayout) pageLayout->addStretch(1);
  // Sets the initial state from the screens registered so far. Screens registered later need
  // another call before their buttons work.
  updateRibbonButtons(ribbon);
}

// Searches the pages recursively by object name and skips a row whose button is absent, so it also
// works on a ribbon not fully built. A disabled button gets a tooltip saying the screen is not
// available yet; enabling it clears that text.
void updateRibbonButtons(QTabWidget* ribbon) {
  for (const RibbonCommand& c : ribbonCommands()) {
    if (auto* b = ribbon->findChild<QToolButton*>(c.button)) {
      const bool built = hasScreen(c.form);
      b->setEnabled(built);
      b->setToolTip(built ? QString() : QStringLiteral("Ez a képernyő ebben a kiadásban még nem érhető el."));
    }
  }
}

void runRibbonCommand(const RibbonCommand& c) {
  const bool reused = c.pattern == ScreenPattern::ReusedModal || c.pattern == ScreenPattern::ReusedModeless;
  QWidget* w = reused ? longLived(c.form) : createScreen(c.form);
  // A form that neither registry can supply opens nothing, without a message; normally its button
  // is disabled already.
  if (!w) return;
  if (!c.windowCaption.isNull()) w->setWindowTitle(c.windowCaption);
  if (!c.bannerPanel.isNull()) setBanner(w, c.bannerPanel, c.bannerText);
  // Reused screens must not get this flag, because their next opening expects the same instance to
  // be alive still.
  if (!reused) w->setAttribute(Qt::WA_DeleteOnClose);
  switch (c.pattern) {
    case ScreenPattern::NewModal:
    case ScreenPattern::ReusedModal:
      showModal(w);
      break;
    case ScreenPattern::NewModeless:
    case ScreenPattern::ReusedModeless:
      // A reused window may already be open behind others, where show() alone changes nothing;
      // raising and activating it brings it to the front with the keyboard focus.
      w->show();
      w->raise();
      w->activateWindow();
      break;
  }
}

// Levels are compared as exact text, so "01" or " 1" is unknown. An unknown level returns the same
// empty list as "0", so a caller must look at ok to tell "hide nothing" from "no such level".
QStringList hiddenByLevel(const QString& level, bool* ok) {
  // Must list every tab of the command table: a tab left out here would stay visible at levels 4
  // and 5, which hide everything except one named tab.
  static const QStringList allTabs = {
      QStringLiteral("SpkTab2"),  QStringLiteral("SpkTab10"), QStringLiteral("SpkTab5"),  QStringLiteral("SpkTab3"),
      QStringLiteral("SpkTab4"),  QStringLiteral("SpkTab12"), QStringLiteral("SpkTab7"),  QStringLiteral("SpkTab9"),
      QStringLiteral("SpkTab14"), QStringLiteral("SpkTab13"), QStringLiteral("SpkTab6"),  QStringLiteral("SpkTab11"),
      QStringLiteral("SpkTab17")};
  // Works on a copy of the 13 names, so level 4 hides 12 tabs and keeps SpkTab14.
  auto allBut = [](const QString& keep) {
    QStringList l = allTabs;
    l.removeAll(keep);
    return l;
  };
  if (ok) *ok = true;
  if (level == u"0") return {};
  // The change log (SpkTab17) is for level 0 alone.
  if (level == u"1") return {"SpkTab4", "SpkTab9", "SpkPane20", "SpkPane27", "SpkTab17"};
  if (level == u"2") return {"SpkTab2", "SpkTab10", "SpkTab5", "SpkPane27", "SpkTab17"};
  // Pane names hide part of a tab that stays: level 3 keeps SpkTab7 with panes 22, 23 and 24, but
  // loses SpkPane15 and SpkPane27.
  if (level == u"3")
    return {"SpkTab2", "SpkTab10", "SpkTab5", "SpkTab9", "SpkTab13", "SpkTab14", "SpkPane15", "SpkPane20", "SpkPane27",
            "SpkTab17"};
  if (level == u"4") return allBut(QStringLiteral("SpkTab14"));
  if (level == u"5") return allBut(QStringLiteral("SpkTab13"));
  if (ok) *ok = false;
  return {};
}

}  // namespace vp
