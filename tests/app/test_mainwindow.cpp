// The main window: the ribbon against its table, buttons enabled by the registered screens, the
// commands' captions and banners, the status bar, the new-message poll and the tray.
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTcpServer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include "app/main_window.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/shell_startup.h"
#include "app/shell_widgets.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// A screen as the subsystems build them: a banner label among its widgets.
class FakeScreen : public QDialog {
 public:
  // The label gets the name of the banner panel from the command table, because the command looks
  // for that name to put its text in. Label and layout belong to the dialog and go with it.
  explicit FakeScreen(const QString& banner) {
    auto* l = new QVBoxLayout(this);
    auto* b = new QLabel(this);
    b->setObjectName(banner);
    l->addWidget(b);
    ++created;
  }
  // Counts the screens made, so a test can tell that one click makes exactly one. The test sets it
  // to zero before the click.
  static inline int created = 0;
};

// A screen without such a label gives an empty string, so a comparison with the expected banner
// fails instead of crashing.
QString bannerOf(QWidget* w, const QString& panel) {
  auto* l = w->findChild<QLabel*>(panel);
  return l ? l->text() : QString();
}

}  // namespace

// One main window, form_, lives through all tests and stays disabled between them, which is its
// state before a login. Tests that need a logged-in user enable it and disable it again.
// Registered screens also stay registered, so some tests depend on running before others that
// register the same form.
class TestMainWindow : public QObject {
  Q_OBJECT

  test::ProgramDir* dir_ = nullptr;
  Form1* form_ = nullptr;

  // Inserts a message with a fixed time and, by default, a fixed sender, so that poll() can
  // compare the whole text of the notice.
  void addMessage(const QString& receiver, const QString& message, const QString& sender = QStringLiteral("Iroda")) {
    test::sql(QStringLiteral("INSERT INTO chatdb (time, sender, delim, receiver, message) "
                             "VALUES ('2026-12-16 09:15', :psender, '=>', :preceiver, :pmessage)"),
              {{QStringLiteral("psender"), sender},
               {QStringLiteral("preceiver"), receiver},
               {QStringLiteral("pmessage"), message}});
  }
  // The highest id is the row addMessage has just inserted, provided nothing else writes to the
  // table.
  int lastId() { return Connection::zcon().scalar(QStringLiteral("SELECT MAX(id) FROM chatdb")).toInt(); }

 private slots:
  void initTestCase() {
    dir_ = new test::ProgramDir;
    // The chat user name makes this program the receiver of the messages addressed to it. The poll
    // tests write to this name to be notified and to other names to stay unnoticed.
    dir_->write(QStringLiteral("config.ini"), "[db]\nsql_db=x\n\n[CHAT]\nusername=Kovács Béla\n");
    Settings::current().reload();
    test::setUpDatabase();
    form_ = new Form1(Form1::Startup{true, false, false});
  }

  void cleanupTestCase() {
    delete form_;
    delete dir_;
  }

  // Checks the window as the constructor leaves it, so it has to run before the poll tests move
  // lastNotifiedId() and before logins or tray tests change what is shown.
  void startState() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Mirtavo Kft. - Vezérlőpult"));
    QVERIFY(!form_->isEnabled());
    QVERIFY(form_->ribbon()->isHidden());
    for (const char* p : {"Panel2", "Panel3", "Panel5"}) QVERIFY(form_->findChild<QWidget*>(p)->isHidden());
    QVERIFY(form_->pollTimer()->isActive());
    QCOMPARE(form_->pollTimer()->interval(), 1000);
    QCOMPARE(form_->lastNotifiedId(), 1);
    QCOMPARE(form_->findChild<QCalendarWidget*>(QStringLiteral("Calendar1"))->selectedDate(), QDate::currentDate());
    QVERIFY(Connection::zcon().isOpen());
  }

  void statusBar_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("0") << 0 << "Mirtavo Kft. Vezérlőpult" << 230;
    QTest::newRow("1") << 1 << "Verzió: " << 80;
    QTest::newRow("2") << 2 << "12.5" << 50;
    QTest::newRow("3") << 3 << "build 20260729" << 130;
    QTest::newRow("4") << 4 << "Felhasználó:" << 100;
    // Three dots hold the place of the user name until someone logs in.
    QTest::newRow("5") << 5 << "..." << 100;
  }
  void statusBar() {
    QFETCH(int, panel);
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(form_->statusText(panel), text);
    // Each panel is a label found by its number, and its width is set as a minimum, so a longer
    // text can still widen it.
    QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))->minimumWidth(), width);
  }

  // The ribbon as the plant knows it: tab, pane, button and caption in display order, and what each
  // button opens with which caption and banner.
  void ribbon_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("tabCaption");
    QTest::addColumn<QString>("paneCaption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("windowCaption");  // "(unchanged)" when the command keeps the screen's own
    QTest::addColumn<QString>("banner");         // "Panel5| -= … =- " or empty
    // The button's object name doubles as the name of the data row, so a failure names the button.
    // The captions hold accented letters and are read as UTF-8.
    auto row = [](const char* tab, const char* tabCaption, const char* pane, const char* button, const char* caption,
                  const char* form, const char* window, const char* banner) {
      QTest::newRow(button) << QString::fromUtf8(tab) << QString::fromUtf8(tabCaption) << QString::fromUtf8(pane)
                            << QString::fromUtf8(button) << QString::fromUtf8(caption) << QString::fromUtf8(form)
                            << QString::fromUtf8(window) << QString::fromUtf8(banner);
    };
    row("SpkTab2", "ATEV kitöltő", "ATEV kitöltő", "SpkLargeButton10", "Rögzít", "Form5", "ATEV adatlap kitöltő",
        "Panel5| -= ATEV adatlap kitöltő =- ");
    row("SpkTab2", "ATEV kitöltő", "Statisztika", "SpkLargeButton36", "Statisztika", "Form47", "ATEV statisztika", "");
    row("SpkTab10", "Kapuk-Bejárat", "Személyi bejárat", "SpkLargeButton19", "Személyi belépések", "Form25",
        "Személyi bejáraton érkezés", "Panel4| -= Személyi bejáraton érkezés =- ");
    row("SpkTab10", "Kapuk-Bejárat", "Tiszta övezeti kapu", "SpkLargeButton28", "Tiszta övezeti kapu", "Form31",
        "Tiszta övezeti kapu", "Panel4| -= Tiszta övezeti kapu forgalma =- ");
    row("SpkTab10", "Kapuk-Bejárat", "Szennyes belföld", "SpkLargeButton24", "Szennyes Belföld", "Form26",
        "Szennyes Övezet - Belföldi belépések", "Panel2| -= Szennyes Övezet - Belföldi belépések =- ");
    row("SpkTab10", "Kapuk-Bejárat", "Szennyes külföld", "SpkLargeButton25", "Szennyes Külföld", "Form28",
        "Szennyes Övezet - Külföldi belépések", "Panel2| -= Szennyes Övezet - Külföldi belépések =- ");
    row("SpkTab10", "Kapuk-Bejárat", "Nyomtat", "SpkLargeButton26", "Nyomtat", "Form29", "Kapun belépések nyomtatása",
        "Panel3| -= Kapun belépések nyomtatása =- ");
    row("SpkTab5", "Egyéb adatlapok", "Ellenőrzés", "SpkLargeButton11", "Kábító", "Form56", "Kábítóeszköz ellenőrzés",
        "");
    row("SpkTab5", "Egyéb adatlapok", "Nyomonkövetés", "SpkLargeButton41", "Csomagolóanyag", "Form57",
        "Csomagolóanyag nyomonkövetés", "");
    row("SpkTab5", "Egyéb adatlapok", "DorvikTruck", "SpkLargeButton46", "Szállítások", "Form61",
        "Dorviktruck szállítások - számlák és összegek", "");
    // The command leaves this screen's own window title alone, which the test reads from a null
    // caption in the table; the banner is set all the same.
    row("SpkTab3", "Beszállítások", "Összes", "SpkLargeButton9", "Betölt", "Form2", "(unchanged)",
        "Panel2|-= Összes beszállítás =-");
    row("SpkTab3", "Beszállítások", "Statisztikák", "SpkLargeButton17", "Megnyit", "Form15", "Statisztikák",
        "Panel4| -= Statisztikák =- ");
    row("SpkTab4", "Szállítólevél - Bárca", "Bárca", "SpkLargeButton12", "Rögzít", "Form10", "Bárca rögzítés",
        "Panel5| -= Bárca rögzítés =- ");
    row("SpkTab4", "Szállítólevél - Bárca", "Súlyok rögzítése", "SpkLargeButton32", "Felvitel", "Form35",
        "Szállítmány súlyok felvitele", "Panel3| -= Szállítmány súlyok felvitele =- ");
    row("SpkTab4", "Szállítólevél - Bárca", "Karbantartás", "SpkLargeButton20", "Karbantartás", "Form20",
        "Karbantartás", "Panel2| -= Karbantartás =- ");
    row("SpkTab12", "Statisztika", "1099 Áruforgalmi mérleg", "SpkLargeButton31", "Havi statisztika", "Form36",
        "1099 Áruforgalmi statisztika lekérdezés", "Panel3| -= 1099 Áruforgalmi statisztika lekérdezés =- ");
    row("SpkTab12", "Statisztika", "Vágás", "SpkLargeButton30", "Vágási satisztika", "Form37", "Vágási statisztikák",
        "Panel3| -= Vágási statisztikák =- ");
    row("SpkTab12", "Statisztika", "Beszállítás", "SpkLargeButton42", "Fertőzött területek", "Form58", "(unchanged)",
        "");
    row("SpkTab12", "Statisztika", "Statisztika", "SpkLargeButton45", "ASP", "Form62", "ASP Statisztika", "");
    row("SpkTab12", "Statisztika", "NebiH", "SpkLargeButton43", "Beszállítás adatok", "Form59",
        "NéBiH beszállítás feladás", "Panel5|NéBiH beszállítás feladás");
    row("SpkTab12", "Statisztika", "Nyomonkövetés", "SpkLargeButton50", "Visszahívás", "Form70",
        "Nyomonkövetés és visszahívás", "Panel1| -= Nyomonkövetés és visszahívás =- ");
    row("SpkTab7", "Vágási adatok", "Rögzít", "SpkLargeButton15", "Rögzítés", "Form16", "Vágás rögzítése",
        "Panel4| -= Vágás rögzítése =- ");
    row("SpkTab7", "Vágási adatok", "Kobzás", "SpkLargeButton44", "Felvitel", "Form60", "Kobzás rögzítése", "");
    row("SpkTab7", "Vágási adatok", "Keres", "SpkLargeButton16", "Nyomonkövetés", "Form17",
        "Vágásra adás nyomonkövetés", "Panel2| -= Vágásra adás nyomonkövetés =- ");
    row("SpkTab7", "Vágási adatok", "Listák", "SpkLargeButton18", "Listázás", "Form18", "Listák",
        "Panel4| -= VágásListák =- ");
    row("SpkTab7", "Vágási adatok", "Hétvégére", "SpkLargeButton27", "Hétvégére marad", "Form30",
        "Hétvégére maradó tételek", "Panel3| -= Hétvégére maradó tételek =- ");
    row("SpkTab9", "Napi Vágás kiírás", "Napi kiírás", "SpkLargeButton23", "Rögzít", "Form24", "Napi vágás kiírás",
        "Panel2| -= Napi vágás kiírás =- ");
    row("SpkTab14", "Karbantartási napló", "Alaprajz", "SpkLargeButton37", "Hibajegyzék", "Form49",
        "Karbantartási napló", "");
    row("SpkTab13", "Bélfeldolgozás", "Új sorszám", "SpkLargeButton33", "Sorszám kiadás", "Form42",
        "Bélfeldolgozás   => sorszám kiadás", "");
    row("SpkTab13", "Bélfeldolgozás", "Napi rögzítés", "SpkLargeButton34", "Napi rögzítés", "Form43",
        "Bélfeldolgozás   => napi adatfeltöltés", "");
    row("SpkTab13", "Bélfeldolgozás", "Lezárás, nyomtatás", "SpkLargeButton35", "Lezárás, nyomtatás", "Form44",
        "Bélfeldolgozás   => lezárás és nyomtatás", "");
    row("SpkTab13", "Bélfeldolgozás", "Nyomtatás", "SpkLargeButton39", "Listák nyomtatása", "Form55",
        "Listák nyomtatása", "");
    row("SpkTab6", "Mosási igazolás", "Nemzetközi - Belföldi", "SpkLargeButton13", "Új igazolás nyomtatása", "Form14",
        "Nemzetközi - Belföldi mosási igazolás", "Panel2| -= Nemzetközi - Belföldi mosási igazolás =- ");
    row("SpkTab11", "Üzenetküldő", "Üzenetek", "SpkLargeButton29", "Belépés", "Form34",
        "Egy rém egyszerű Üzenetküldő", "");
    row("SpkTab17", "Változásnapló", "Változások", "SpkLargeButton52", "Változásnapló", "Form71", "Változásnapló", "");
  }
  void ribbon() {
    QFETCH(QString, tab);
    QFETCH(QString, tabCaption);
    QFETCH(QString, paneCaption);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, form);
    QFETCH(QString, windowCaption);
    QFETCH(QString, banner);

    // Display order: the rows of the table appear in the widgets in the same order.
    static int index = 0;
    // Walks the tabs from left to right and takes the buttons of each page in the order they were
    // added to it, which gives one list for the whole ribbon.
    QStringList order;
    QTabWidget* r = form_->ribbon();
    for (int t = 0; t < r->count(); ++t)
      for (auto* b : r->widget(t)->findChildren<QToolButton*>()) order << b->objectName();
    QCOMPARE(order.size(), 35);
    // value() gives an empty string past the end of the list, so a row too many fails the
    // comparison instead of reading out of range.
    QCOMPARE(order.value(index++), button);

    auto* b = r->findChild<QToolButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QVERIFY(!b->icon().isNull());
    // A button sits in a pane and the pane in a tab page, so two steps up lead to the page.
    // Another widget in between would break this and the check of the tab.
    QWidget* page = b->parentWidget()->parentWidget();
    auto* pane = qobject_cast<RibbonPane*>(b->parentWidget());
    QVERIFY(pane);
    QCOMPARE(pane->caption(), paneCaption);
    QCOMPARE(page->objectName(), tab);
    QCOMPARE(r->tabText(r->indexOf(page)), tabCaption);

    const RibbonCommand* c = ribbonCommand(button);
    QVERIFY(c);
    QCOMPARE(c->form, form);
    // Null and not merely empty means that the command leaves the title alone, and it is turned
    // into the word used in the table above.
    QCOMPARE(c->windowCaption.isNull() ? QStringLiteral("(unchanged)") : c->windowCaption, windowCaption);
    // Panel and text are joined with a bar to match the table: "Panel2" and "-= Összes beszállítás
    // =-" give "Panel2|-= Összes beszállítás =-". The blanks around the text count.
    QCOMPARE(c->bannerPanel.isNull() ? QString() : c->bannerPanel + u'|' + c->bannerText, banner);
    // A screen not built in this program is disabled, not hidden.
    QCOMPARE(b->isEnabledTo(form_), hasScreen(form));
    QVERIFY(!b->isHidden());
  }

  void ribbonStructure() {
    QTabWidget* r = form_->ribbon();
    QStringList tabs;
    for (int t = 0; t < r->count(); ++t) tabs << r->widget(t)->objectName();
    QCOMPARE(tabs, (QStringList{"SpkTab2", "SpkTab10", "SpkTab5", "SpkTab3", "SpkTab4", "SpkTab12", "SpkTab7",
                                "SpkTab9", "SpkTab14", "SpkTab13", "SpkTab6", "SpkTab11", "SpkTab17"}));
    // These three panes are checked by name because the login hides them for some levels; a
    // swapped name would hide the wrong pane.
    QCOMPARE(r->findChild<RibbonPane*>(QStringLiteral("SpkPane15"))->caption(), QStringLiteral("Rögzít"));
    QCOMPARE(r->findChild<RibbonPane*>(QStringLiteral("SpkPane20"))->caption(), QStringLiteral("Karbantartás"));
    QCOMPARE(r->findChild<RibbonPane*>(QStringLiteral("SpkPane27"))->caption(), QStringLiteral("Hétvégére"));
    QCOMPARE(r->findChildren<RibbonPane*>().size(), 35);
  }

  // Registering a screen enables its button; the command sets caption and banner and shows it the
  // way the table says.
  void commandOpensRegisteredScreen_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("modal");
    // Each row needs a form that has not been registered before, since the test first checks that
    // the button is disabled and a registration outlives its row.
    QTest::newRow("new, non-modal") << "SpkLargeButton32" << false;
    QTest::newRow("new, modal") << "SpkLargeButton12" << true;
  }
  void commandOpensRegisteredScreen() {
    QFETCH(QString, button);
    QFETCH(bool, modal);
    const RibbonCommand* c = ribbonCommand(button);
    auto* b = form_->ribbon()->findChild<QToolButton*>(button);
    QVERIFY(!b->isEnabledTo(form_));
    // A QPointer turns null when the screen is deleted, which is how the test sees that closing
    // also frees it.
    QPointer<QWidget> opened;
    QString captionSeen, bannerSeen;
    bool wasModal = false;
    registerScreen(c->form, [&] {
      auto* s = new FakeScreen(c->bannerPanel);
      opened = s;
      // A modal screen keeps click() from returning until it is closed, so the screen is inspected
      // and closed from inside its event loop. The timer fires only after the command has set
      // title and banner and shown the screen, and without the close() the modal row would hang.
      QTimer::singleShot(0, s, [&, s] {
        captionSeen = s->windowTitle();
        bannerSeen = bannerOf(s, c->bannerPanel);
        wasModal = s->isModal() || QApplication::activeModalWidget() == s;
        s->close();
      });
      return s;
    });
    // The registration alone does not change the button; refreshRibbon() reads the registered
    // screens again.
    form_->refreshRibbon();
    QVERIFY(b->isEnabledTo(form_));
    FakeScreen::created = 0;
    // A click on a button in a disabled window does nothing, so the window is enabled as it would
    // be after a login.
    form_->setEnabled(true);
    b->click();
    // A non-modal screen lets click() return at once, before the timer has run, so the values are
    // awaited here. The modal screen has been closed by the time click() returns.
    if (!modal) QTRY_VERIFY(!opened || !opened->isVisible());
    QCOMPARE(FakeScreen::created, 1);
    QCOMPARE(captionSeen, c->windowCaption);
    QCOMPARE(bannerSeen, c->bannerText);
    QCOMPARE(wasModal, modal);
    // Freed when closed.
    QTRY_VERIFY(opened.isNull());
    form_->setEnabled(false);
  }

  // The poll: the newest message to this workstation above the last announced one, announced once.
  void poll_data() {
    QTest::addColumn<QStringList>("receivers");  // inserted in this order
    QTest::addColumn<int>("announced");          // index of the announced message, -1 for none
    QTest::newRow("empty table") << QStringList{} << -1;
    QTest::newRow("to this workstation") << QStringList{"Kovács Béla"} << 0;
    // The newest row of the table belongs to someone else, so a poll that looks only at the last
    // id would miss the message for this workstation.
    QTest::newRow("followed by a message to another") << QStringList{"Kovács Béla", "Nagy Éva"} << 0;
    // Only the newest of the two is announced, so the expected index is 1 and the first message
    // gets no notice of its own.
    QTest::newRow("two to us: the newest") << QStringList{"Kovács Béla", "Kovács Béla"} << 1;
    QTest::newRow("to someone else") << QStringList{"Nagy Éva"} << -1;
    // The receiver's name has to match in case as well, which a case-insensitive comparison in the
    // database would not ensure.
    QTest::newRow("name in other case") << QStringList{"kovács béla"} << -1;
  }
  void poll() {
    QFETCH(QStringList, receivers);
    QFETCH(int, announced);
    test::truncate({QStringLiteral("chatdb")});
    addMessage(QStringLiteral("Kovács Béla"), QStringLiteral("régi"));  // announced earlier
    // This poll takes care of the old message, so the next one can only announce rows added after
    // it. In the row without receivers the old message is the only one in the table, and the
    // second poll has to keep quiet about it.
    form_->pollMessages();
    form_->notice()->hide();
    QList<int> ids;
    for (int i = 0; i < receivers.size(); ++i) {
      addMessage(receivers[i], QStringLiteral("Üzenet %1").arg(i));
      ids << lastId();
    }
    // Taken after the inserts but before the poll, to show that a message for someone else does
    // not move the last announced id.
    const int before = form_->lastNotifiedId();
    test::MessageLog log;
    form_->pollMessages();
    QCOMPARE(log.count(), 0);
    QCOMPARE(form_->notice()->isVisible(), announced >= 0);
    if (announced >= 0) {
      QCOMPARE(form_->notice()->title(), QStringLiteral("Új üzenet!"));
      // The notice puts four fields on lines of their own, separated by a carriage return and a
      // line feed. For the row with two messages the last line reads "Üzenet: Üzenet 1", the one
      // with index 1.
      QCOMPARE(form_->notice()->text(), QStringLiteral("Idő: 2026-12-16 09:15\r\nFeladó: Iroda\r\nCímzett: ") +
                                            receivers[announced] + QStringLiteral("\r\nÜzenet: Üzenet %1").arg(announced));
      QCOMPARE(form_->lastNotifiedId(), ids[announced]);
      // The next poll sees nothing new.
      form_->notice()->hide();
      form_->pollMessages();
      QVERIFY(!form_->notice()->isVisible());
    } else {
      QCOMPARE(form_->lastNotifiedId(), before);
    }
    QVERIFY(form_->pollTimer()->isActive());
  }

  void pollOnEverySixthTick() {
    test::truncate({QStringLiteral("chatdb")});
    // The message is added only after this poll; otherwise it would be announced here and the
    // sixth tick would have nothing to show.
    form_->pollMessages();  // countdown back to 5
    addMessage(QStringLiteral("Kovács Béla"), QStringLiteral("hat"));
    form_->notice()->hide();
    // The ticks are made by calling the handler directly, so the test need not wait six seconds.
    // Five of them only count down from 5 and the sixth polls.
    for (int i = 0; i < 5; ++i) {
      form_->Timer1Timer();
      QVERIFY(!form_->notice()->isVisible());
    }
    form_->Timer1Timer();
    QVERIFY(form_->notice()->isVisible());
    form_->notice()->hide();
  }

  void pollSurvivesDatabaseError() {
    test::truncate({QStringLiteral("chatdb")});
    form_->notice()->hide();
    test::MessageLog log;
    // With the table renamed each query of the poll fails, while the connection itself stays up.
    test::sql(QStringLiteral("RENAME TABLE chatdb TO chatdb_away"));
    form_->pollMessages();
    form_->pollMessages();
    // The table gets its name back before the first check, because a failed check leaves the
    // function at once and the later tests would find no table.
    test::sql(QStringLiteral("RENAME TABLE chatdb_away TO chatdb"));
    QCOMPARE(log.errors(), 1);  // reported once while it lasts
    QVERIFY(form_->pollTimer()->isActive());
    addMessage(QStringLiteral("Kovács Béla"), QStringLiteral("újra megy"));
    // The first poll after the error has to announce the new message, so a failure neither stops
    // the polling nor loses what arrives later.
    form_->pollMessages();
    QVERIFY(form_->notice()->isVisible());
    QVERIFY(form_->notice()->text().endsWith(u"Üzenet: újra megy"));
    test::screenshot(form_->notice(), QStringLiteral("PopupNotifier1"));
    form_->notice()->hide();
  }

  void closingNoticeOpensMessenger() {
    // Has to run before Form34 is registered by the steps below or by
    // noticeClosesOverAModalScreen, since a registration stays for the rest of the run.
    form_->notice()->hide();
    // No messenger in this program: closing opens nothing.
    QVERIFY(!hasScreen(QStringLiteral("Form34")));
    form_->PopupNotifier1Close();
    QString caption;
    int made = 0;
    registerScreen(QStringLiteral("Form34"), [&] {
      auto* s = new QDialog;
      ++made;
      // Reads the title and closes the screen from its own event loop. The caption is checked
      // without waiting after PopupNotifier1Close() returns, so the messenger has to be run to its
      // end within that call.
      QTimer::singleShot(0, s, [&, s] {
        caption = s->windowTitle();
        s->close();
      });
      return s;
    });
    form_->PopupNotifier1Close();
    QCOMPARE(made, 0);  // nobody has logged in: closing the notice opens nothing
    // An enabled main window is what counts as logged in. The same call that did nothing a moment
    // ago now makes exactly one messenger.
    form_->setEnabled(true);
    form_->PopupNotifier1Close();
    form_->setEnabled(false);
    QCOMPARE(made, 1);
    QCOMPARE(caption, QStringLiteral("Egy rém egyszerű Üzenetküldő"));
  }

  // Minimising hides into the notification area only where there is one to come back from; on a
  // desktop without it the window is minimised as usual and stays reachable.
  // The notice takes the click on its close button (delivered through its window, as a person's is)
  // while a modal screen is open, and the messenger opens over that screen.
  void noticeClosesOverAModalScreen() {
    test::truncate({QStringLiteral("chatdb")});
    // With the table empty this poll announces nothing, so the message added next is the one that
    // brings up the notice inside the modal screen.
    form_->pollMessages();
    form_->notice()->hide();
    addMessage(QStringLiteral("Kovács Béla"), QStringLiteral("a vágóhídra"));
    int made = 0;
    bool messengerModal = false;
    registerScreen(QStringLiteral("Form34"), [&] {
      auto* s = new QDialog;
      ++made;
      QTimer::singleShot(0, s, [&, s] {
        messengerModal = QApplication::activeModalWidget() == s;
        s->close();
      });
      return s;
    });
    QDialog screen;  // any modal screen
    // The lambda only records what it sees and the checks come after exec(). A failed check inside
    // it would leave the lambda before reject(), and the modal screen would stay open.
    bool shown = false, closed = false;
    QTimer::singleShot(0, &screen, [&] {
      form_->pollMessages();
      MessageNotice* n = form_->notice();
      shown = n->isVisible();
      auto* close = n->findChild<QWidget*>(QStringLiteral("NoticeClose"));
      if (shown && close) {
        // The click goes to the window and not to the button widget, so it passes through the
        // blocking that a modal screen imposes on other windows. The centre of the button is
        // converted to the notice's coordinates, as the click is given relative to the window.
        QTest::mouseClick(n->windowHandle(), Qt::LeftButton, {}, close->mapTo(n, close->rect().center()));
        closed = !n->isVisible();
      }
      // Ends exec() whether or not the notice took the click, so a failure shows up in the checks
      // instead of hanging the run.
      screen.reject();
    });
    form_->setEnabled(true);  // a user has logged in
    screen.exec();
    form_->setEnabled(false);
    QVERIFY(shown);
    QVERIFY2(closed, "the notice took no click while a modal screen was open");
    QCOMPARE(made, 1);
    QVERIFY(messengerModal);
  }

  void trayHidesAndRestores_data() {
    QTest::addColumn<bool>("trayThere");
    QTest::newRow("system tray") << true;
    QTest::newRow("no notification area") << false;
  }
  void trayHidesAndRestores() {
    QFETCH(bool, trayThere);
    // Decides for the window whether a notification area exists, so both rows run the same way on
    // any desktop. It is static, so both ways out of the test reset it for the tests that follow.
    Form1::trayOverride = trayThere;
    form_->showNormal();
    QCoreApplication::processEvents();
    auto* tray = form_->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
    QVERIFY(tray);
    QCOMPARE(tray->toolTip(), QStringLiteral("Mirtavo Kft. Vezérlőpult"));
    QVERIFY(!tray->isVisible());
    form_->setWindowState(Qt::WindowMinimized);
    if (trayThere) {
      // The change of state is handled through the event loop, so the hiding is awaited and not
      // expected at once.
      QTRY_VERIFY(!form_->isVisible());
      QVERIFY(tray->isVisible());
    } else {
      // Gives a wrongly scheduled hide several chances to run; checked right after the minimising,
      // the window would still be visible either way.
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      QVERIFY(form_->isVisible());
      QVERIFY(form_->isMinimized());
      QVERIFY(!tray->isVisible());
      Form1::trayOverride.reset();
      form_->hide();
      return;
    }
    Form1::trayOverride.reset();
    form_->TrayIcon1Click();
    QVERIFY(form_->isVisible());
    // The state is a set of flags, so only the maximised bit is tested. The window comes back
    // maximised although it was shown at normal size before.
    QVERIFY(form_->windowState() & Qt::WindowMaximized);
    QVERIFY(!tray->isVisible());
    QStringList items;
    // Separators have no text, so they are written as "-" to check their places along with the
    // entries.
    for (QAction* a : tray->contextMenu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"-", "Mosási igazolás", "-", "Teljes képernyő", "-", "Program bezárása"}));
    form_->hide();
  }

  // The washing certificate is one instance for the whole run, from the ribbon and from the tray alike.
  void washingCertificateIsReused() {
    // Static because the factory captures nothing and may be called again after this test; it
    // makes the widget on the first call and returns the same one from then on.
    static QWidget* certificate = nullptr;
    registerLongLived(QStringLiteral("Form14"), [] {
      if (!certificate) {
        certificate = new QWidget;
        auto* banner = new QLabel(certificate);
        banner->setObjectName(QStringLiteral("Panel2"));
      }
      return certificate;
    });
    form_->refreshRibbon();
    form_->setEnabled(true);
    auto* b = form_->ribbon()->findChild<QToolButton*>(QStringLiteral("SpkLargeButton13"));
    QVERIFY(b->isEnabled());
    b->click();
    QVERIFY(certificate && certificate->isVisible());
    QCOMPARE(certificate->windowTitle(), QStringLiteral("Nemzetközi - Belföldi mosási igazolás"));
    QCOMPARE(bannerOf(certificate, QStringLiteral("Panel2")),
             QStringLiteral(" -= Nemzetközi - Belföldi mosási igazolás =- "));
    QWidget* first = certificate;
    // Hiding the widget and clearing its title make the next checks mean something: the tray entry
    // has to show it and set the title again itself.
    certificate->hide();
    certificate->setWindowTitle(QString());
    form_->findChild<QAction*>(QStringLiteral("MenuItem4"))->trigger();
    // The same address shows that the tray entry reused the widget that the ribbon had opened.
    QCOMPARE(certificate, first);
    QVERIFY(certificate->isVisible());
    QVERIFY(form_->isVisible());
    QCOMPARE(certificate->windowTitle(), QStringLiteral("Nemzetközi - Belföldi mosási igazolás"));
    certificate->hide();
    form_->hide();
    form_->setEnabled(false);
  }

  // Without the database there is no half-made main window: a message naming the server and the reason.
  void unreachableDatabase() {
    // Asks the system for a free port and closes it again, so the connection is refused on a port
    // known to the test. The message has to contain that number after a colon.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const QByteArray before = qgetenv("VEZERLOPULT_DB_PORT");
    qputenv("VEZERLOPULT_DB_PORT", QByteArray::number(port));
    test::MessageLog log;
    Form1* const running = Form1::instance();
    Form1* made = createMainWindow();
    // The setting is put back before the checks, so a failure here does not cut the later tests
    // off from the database.
    qputenv("VEZERLOPULT_DB_PORT", before);
    QVERIFY(made == nullptr);
    QCOMPARE(log.errors(), 1);
    QVERIFY2(log.contains(QStringLiteral(":%1").arg(port)), qPrintable(log.texts()));
    QVERIFY2(log.contains(QStringLiteral("Ok: ")), qPrintable(log.texts()));
    QCOMPARE(Form1::instance(), running);  // the window that failed never became the main window
  }

  // The program's start builds the hidden ribbon and the side panel's calendar from the event loop once
  // the login screen is up; until then the window holds none of its buttons, and whatever uses the ribbon
  // first (the login's level, a reachability check) builds it, to the same tabs and panes as a ribbon
  // built at once, with the calendar on today.
  void deferredRibbon() {
    Form1::Startup startup{true, false, false};
    startup.deferRibbon = true;
    std::unique_ptr<Form1> late(new Form1(startup));
    QVERIFY(!late->findChild<QToolButton*>(QStringLiteral("SpkLargeButton15")));
    QVERIFY(!late->findChild<QCalendarWidget*>(QStringLiteral("Calendar1")));
    // This has to be asked before applyLevel(), because a login level is what makes screens
    // reachable and gets the ribbon built.
    QVERIFY(!late->screenReachable(QStringLiteral("Form16")));  // before the login: nothing, nothing built
    QVERIFY(late->applyLevel(QStringLiteral("0")));
    QVERIFY(late->findChild<QToolButton*>(QStringLiteral("SpkLargeButton15")));
    auto* calendar = late->findChild<QCalendarWidget*>(QStringLiteral("Calendar1"));
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    // The ribbon built at once gets the same level, so tabs and panes of the two windows can be
    // compared directly without a list of their own.
    QVERIFY(form_->applyLevel(QStringLiteral("0")));
    QCOMPARE(late->visibleTabs(), form_->visibleTabs());
    QCOMPARE(late->visiblePanes(), form_->visiblePanes());
    QCOMPARE(late->ribbon()->findChildren<QToolButton*>().size(), form_->ribbon()->findChildren<QToolButton*>().size());
    // Only the agreement of the two windows is checked, since the answer itself depends on which
    // screens this program has registered.
    QCOMPARE(late->screenReachable(QStringLiteral("Form16")), form_->screenReachable(QStringLiteral("Form16")));
    test::screenshot(late.get(), QStringLiteral("Form1_ribbon_built_late"));
    test::screenshot(form_, QStringLiteral("Form1_ribbon_built_at_once"));
  }

  // At start the login screen reaches the display first; the main window follows behind it once the login
  // has painted, maximised, and the login keeps the keyboard. Without a login it shows at once.
  // The program's start: the login screen first and alone; once it has painted, the main window behind it
  // (maximised, the keyboard left with the login), the long-lived screens, then the ribbon.
  void startsWithLogin() {
    registerShellScreens();
    // Counts how often the long-lived Form6 is made. Its factory keeps a QPointer and makes a new
    // widget only when there is none or the old one has been deleted, so a count of 1 means one
    // creation.
    static int built = 0;
    registerLongLived(QStringLiteral("Form6"), [] {
      static QPointer<QWidget> w;
      if (!w) {
        w = new QWidget;
        ++built;
      }
      return w.data();
    });
    const std::unique_ptr<StartedProgram> run = startWithLogin();
    QVERIFY(run);
    // The checks from here to the wait for exposure run before the event loop gets a turn, so they
    // see the start with nothing but the login in place.
    QWidget* login = longLived(QStringLiteral("Form21"));
    QVERIFY(login && login->isVisible());
    QVERIFY(!run->mainWindow());
    QCOMPARE(built, 0);
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QTRY_VERIFY(run->mainWindow() && run->mainWindow()->isVisible());
    Form1* main = run->mainWindow();
    QCOMPARE(Form1::instance(), main);
    QVERIFY(main->isMaximized());
    QVERIFY(!main->isEnabled());
    // The main window appears after the login and could take the focus on its way, so the login
    // has to be the active window in the end.
    QTRY_COMPARE(QApplication::activeWindow(), login);
    QTRY_COMPARE(built, 1);
    QTRY_VERIFY(main->findChild<QCalendarWidget*>(QStringLiteral("Calendar1")));
    // Closing has to delete the login as well. The test waits for that, so the next start does not
    // meet the old form.
    const QPointer<QWidget> closing(login);
    login->close();
    QTRY_VERIFY(!closing);
  }

  // A key pressed on the login screen before the main window is there builds the main window first: the
  // login finds it when the key logs the user in.
  void inputBeforeMainWindow() {
    const std::unique_ptr<StartedProgram> run = startWithLogin();
    QVERIFY(run);
    QWidget* login = longLived(QStringLiteral("Form21"));
    QVERIFY(login);
    QVERIFY(!run->mainWindow());
    // Shift types no character, so the key leaves the form's fields alone. The main window is
    // expected as soon as keyClick() returns, without a wait, which shows that the key press
    // itself had it built.
    QTest::keyClick(login, Qt::Key_Shift);
    QVERIFY(run->mainWindow());
    QCOMPARE(Form1::instance(), run->mainWindow());
    login->close();
  }
};

// Runs the slots in the order of their declaration. The checks that a form is not yet registered,
// such as the one for Form34, depend on that order.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
