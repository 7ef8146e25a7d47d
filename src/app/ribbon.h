// The command ribbon of the main window: its tabs, panes and large buttons, and what each button opens.
// The whole ribbon is one table; a button is usable exactly when a subsystem has registered its screen.
#pragma once

#include "app/modal.h"

#include <QFrame>
#include <QString>
#include <QStringList>
#include <vector>

class QHBoxLayout;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vp {

// How a command shows its screen.
enum class ScreenPattern {
  NewModal,     // a new instance, shown modally, freed when closed
  NewModeless,  // a new instance, shown without blocking the ribbon, freed when closed
  ReusedModal,  // the long-lived instance, shown modally
  ReusedModeless,
};

struct RibbonCommand {
  QString tab;            // tab object name, SpkTab…
  QString tabCaption;
  QString pane;           // pane object name, SpkPane…
  QString paneCaption;
  QString button;         // SpkLargeButton…
  QString caption;        // button caption
  QString icon;           // resource name of the button's icon
  QString form;           // the screen it opens
  ScreenPattern pattern;
  QString windowCaption;  // null: the screen keeps its own caption
  QString bannerPanel;    // null: no banner
  QString bannerText;
};

// The ribbon in display order.
const std::vector<RibbonCommand>& ribbonCommands();
const RibbonCommand* ribbonCommand(const QString& button);

// A captioned group of large buttons on a ribbon tab.
class RibbonPane : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString caption READ caption)
 public:
  RibbonPane(const QString& name, const QString& caption, QWidget* parent = nullptr);
  QString caption() const { return caption_; }
  void addButton(QToolButton* b);

 private:
  QString caption_;
  QHBoxLayout* buttons_;
};

// Fills the tab widget with the ribbon's tabs, panes and buttons; each button runs its command.
void buildRibbon(QTabWidget* ribbon);
// Enables each button exactly when its screen is registered.
void updateRibbonButtons(QTabWidget* ribbon);
// Opens the command's screen the way the table says: sets caption and banner, shows it.
void runRibbonCommand(const RibbonCommand& c);

// The object names of the tabs and panes that a login level hides; empty for "0". A level outside
// "0" … "5" has no entry (ok = false).
QStringList hiddenByLevel(const QString& level, bool* ok = nullptr);

}  // namespace vp
