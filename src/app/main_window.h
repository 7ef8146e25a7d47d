// Form1: the main window — the command ribbon, the background picture with the user, clock and calendar
// panels, the status bar, the tray icon and the new-message poll. It connects ZCon when it is created.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <optional>

class QCalendarWidget;
class QFrame;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;

namespace vp {

class AnalogClock;
class BackgroundImage;
class MessageNotice;
class SideColumn;

class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  // What the creation does besides building the window (tests leave out parts of it).
  struct Startup {
    bool connect = true;      // (re)connect ZCon with the installation's settings
    bool updateCheck = true;  // the start-up update check
    bool picture = true;      // fetch a background picture
    // Build the ribbon's buttons and the side panel's calendar only when asked (ensureRibbon): the
    // program's start has the login screen up first, both staying hidden until the login anyway.
    bool deferRibbon = false;
  };
  // Runs the start-up sequence; throws Error when the database cannot be reached.
  explicit Form1(const Startup& startup);
  Form1() : Form1(Startup{}) {}
  ~Form1() override;

  // The one main window of the run, or nullptr.
  static Form1* instance();
  // What the creation does first when it connects: ZCon (re)connected with the installation's settings, the
  // workstation named, the schema checked, the login screen's users asked for. Throws Error.
  static void connectForStart();

  QTabWidget* ribbon() const {
    ensureRibbon();
    return SpkToolbar1;
  }
  // Builds the ribbon's tabs, panes and buttons and the calendar unless that is done (every use of the
  // ribbon asks first).
  void ensureRibbon() const;
  QString statusText(int panel) const;
  // The running version as the status bar shows it (panel 2).
  QString programVersion() const { return statusText(2); }
  // The new-message notice.
  MessageNotice* notice() const { return PopupNotifier1; }
  QTimer* pollTimer() const { return Timer1; }
  int lastNotifiedId() const { return lastNotifiedId_; }

  // The login: hides the tabs and panes the level does not allow (false for an unknown level, nothing
  // changed), enables the window, shows the ribbon and the side panels, the user's photo and name.
  bool applyLevel(const QString& level);
  void showUser(const QString& user, const QPixmap& photo);
  // The object names of the ribbon tabs that are shown, and of the panes that are shown on them.
  QStringList visibleTabs() const;
  QStringList visiblePanes() const;
  // Whether the logged-in user can open the screen from the ribbon: some command of it sits on a shown tab
  // and pane. Nothing is reachable before the login has enabled the window. The tray menu and the message
  // notice open a screen only when this holds.
  bool screenReachable(const QString& form) const;
  // Enables the ribbon buttons whose screens are registered.
  void refreshRibbon();

  // Whether minimising hides the window into the notification area: only where a system tray is there
  // to bring it back from (tests may set `trayOverride`).
  static bool trayAvailable();
  static inline std::optional<bool> trayOverride;

  // Fetches a new random background picture (start-up and "Háttér módosítás"); true when one arrived.
  bool loadBackground();

 public slots:
  void Timer1Timer();
  // One poll of the messenger table (what every sixth tick does).
  void pollMessages();
  void PopupNotifier1Close();
  void TrayIcon1Click();
  void MenuItem4Click();  // "Mosási igazolás"
  void MenuItem1Click();  // "Teljes képernyő"
  void MenuItem2Click();  // "Program bezárása"
  void MenuItem6Click();  // "Háttér módosítás"

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildUi();
  void FormCreate(const Startup& startup);

  QTabWidget* SpkToolbar1 = nullptr;
  BackgroundImage* Image1 = nullptr;
  QFrame* Panel5 = nullptr;  // the logged-in user
  QLabel* Image2 = nullptr;
  QFrame* Panel2 = nullptr;  // the clock
  AnalogClock* Clock1 = nullptr;
  QFrame* Panel3 = nullptr;  // the calendar
  SideColumn* SideColumn1 = nullptr;  // the three panels, the calendar dropped on a low window
  mutable QCalendarWidget* Calendar1 = nullptr;  // made with the ribbon
  QList<QLabel*> statusPanels_;
  QSystemTrayIcon* TrayIcon1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  MessageNotice* PopupNotifier1 = nullptr;
  QTimer* Timer1 = nullptr;

  int pollCountdown_ = 5;
  int lastNotifiedId_ = 1;
  mutable bool ribbonBuilt_ = false;
  bool pollFailing_ = false;
  QString chatUser_;
};

}  // namespace vp
