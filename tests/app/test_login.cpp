// The login: the level table, wrong passwords from the button and from Enter, legacy clear-text rows,
// the user's photo from the picture server and the update notice; screenshots of the main window.
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/login.h"
#include "app/main_window.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/update.h"
#include "db/passwords.h"
#include "local_http_server.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

// The supplier registers as far as the login touches them: the import panel at the bottom.
QWidget* supplierRegisters() {
  // One instance serves the whole run: the factory registered for Form20 and the tests both call
  // this function, so they look at the same Panel1. The panel starts hidden because the import
  // panel is expected only after a login with level "0".
  static QWidget* w = [] {
    auto* f = new QWidget;
    auto* p = new QFrame(f);
    p->setObjectName(QStringLiteral("Panel1"));
    p->hide();
    return f;
  }();
  return w;
}

// Draws a head and shoulders on a plain colour, which gives a real image to save and makes the
// pictures tell apart by background. The lower shape runs from y 85 to 155 and is cut off by the
// height of 150.
QPixmap photoOf(const QColor& c) {
  QPixmap p(120, 150);
  p.fill(c);
  QPainter g(&p);
  g.setBrush(Qt::white);
  g.drawEllipse(35, 25, 50, 50);
  g.drawRoundedRect(20, 85, 80, 70, 30, 30);
  return p;
}

}  // namespace

// All tests share the database, the picture server and the main window made in initTestCase, while
// each test makes its own Form21 and drives it through child widgets found by object name. What a
// login changes in the main window outlives the form, so tests that log in call resetMain first
// and then read the result off main_.
class TestLogin : public QObject {
  Q_OBJECT

  test::ProgramDir* dir_ = nullptr;
  test::LocalHttpServer* pictures_ = nullptr;
  Form1* main_ = nullptr;

  // With hashed set the password is stored through hashPassword. Without it the clear text goes
  // into the row, which is how legacyClearTextRow gets its old-style user.
  void addUser(const QString& user, const QString& password, const QString& level, bool hashed = true) {
    test::sql(QStringLiteral("INSERT INTO login (user, password, level) VALUES (:puser, :ppassword, :plevel)"),
              {{QStringLiteral("puser"), user},
               {QStringLiteral("ppassword"), hashed ? hashPassword(password) : password},
               {QStringLiteral("plevel"), level}});
  }

  // Puts the main window back to disabled, with the ribbon and the import panel hidden. Without
  // this a refused level would find the window still enabled by the row before it, and the checks
  // would read an old result.
  void resetMain() {
    main_->setEnabled(false);
    main_->ribbon()->hide();
    supplierRegisters()->findChild<QWidget*>(QStringLiteral("Panel1"))->hide();
  }

  // findText gives -1 for a name that is not in the list, and setting -1 would merely clear the
  // choice, so the index is checked first. The change of index is also what makes the form fetch
  // the user's photo, which photo() relies on.
  static void choose(Form21& f, const QString& user) {
    auto* combo = f.findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    const int i = combo->findText(user);
    QVERIFY2(i >= 0, qPrintable(user));
    combo->setCurrentIndex(i);
  }
  static QLineEdit* password(Form21& f) { return f.findChild<QLineEdit*>(QStringLiteral("Edit2")); }
  static void pressLogin(Form21& f) { f.findChild<QPushButton*>(QStringLiteral("BitBtn7"))->click(); }
  // The key goes to the password field and not to the button, because the two ways differ after a
  // wrong password: the button empties the field, Enter leaves the text.
  static void pressEnter(Form21& f) { QTest::keyClick(password(f), Qt::Key_Return); }

 private slots:
  void initTestCase() {
    dir_ = new test::ProgramDir;
    pictures_ = new test::LocalHttpServer;
    // The server has to be running before its base URL is written to site.ini, and the settings
    // are reloaded only after both ini files exist.
    QVERIFY(pictures_->start());
    dir_->write(QStringLiteral("config.ini"), "[db]\nsql_db=x\n");
    dir_->write(QStringLiteral("site.ini"), "[pictures]\nbase_url=" + pictures_->baseUrl().toUtf8() + "\n");
    Settings::current().reload();
    test::setUpDatabase();
    // Six users, one for each level from 0 to 5. With the three added below, the list holds the
    // nine that userList counts.
    for (int level = 0; level <= 5; ++level)
      addUser(QStringLiteral("Szint %1").arg(level), QStringLiteral("jelszo%1").arg(level), QString::number(level));
    // This user has no level and the next one a level outside 0 to 5. Both have a correct
    // password, so a refusal can only come from the level.
    addUser(QStringLiteral("Szint nélkül"), QStringLiteral("jelszo"), QString());
    addUser(QStringLiteral("Szint 6"), QStringLiteral("jelszo6"), QStringLiteral("6"));
    // The blank at the end is part of the password. The wrongPassword rows leave it out to show
    // that it is neither trimmed nor ignored.
    addUser(QStringLiteral("Kovács Béla"), QStringLiteral("titok "), QStringLiteral("0"));
    // Both factories return the same object on each call. That lets a test hide the form before a
    // login and afterwards look at the very instance the login has worked on.
    registerLongLived(QStringLiteral("Form20"), [] { return supplierRegisters(); });
    registerLongLived(QStringLiteral("Form52"), [] {
      static Form52* f = new Form52;
      return f;
    });
    main_ = new Form1(Form1::Startup{false, false, false});
    // The photo of "Kovács Béla" on the picture server, under its name as it is (the request encodes it).
    photoOf(QColor(0x3d, 0x7c, 0xa8)).save(pictures_->path(QStringLiteral("Kovács Béla.jpg")), "JPG");
  }

  // Takes things down in the reverse order of initTestCase, so the window goes while its server
  // and program directory still exist.
  void cleanupTestCase() {
    delete main_;
    delete pictures_;
    delete dir_;
  }

  void userList() {
    Form21 f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Bejelentkezés"));
    auto* combo = f.findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    QStringList users;
    for (int i = 0; i < combo->count(); ++i) users << combo->itemText(i);
    // This count holds only until legacyClearTextRow adds a tenth user, so this test has to stay
    // ahead of it.
    QCOMPARE(users.size(), 9);
    // This user was inserted last and still comes first, so the list does not follow the order of
    // insertion.
    QCOMPARE(users.first(), QStringLiteral("Kovács Béla"));
    // Nobody is preselected; noUserChosen depends on this to log in without a user.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(password(f)->echoMode(), QLineEdit::Password);
  }

  // What each level sees after the login.
  void levels_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("hiddenPanes");  // panes hidden on the visible tabs
    QTest::addColumn<bool>("importPanel");
    // The order counts, since visibleTabs() is compared as a list: these are the 13 tabs from left
    // to right.
    const QStringList all{"SpkTab2", "SpkTab10", "SpkTab5", "SpkTab3", "SpkTab4", "SpkTab12",
                          "SpkTab7", "SpkTab9", "SpkTab14", "SpkTab13", "SpkTab6", "SpkTab11", "SpkTab17"};
    // Removes tabs from the full list and keeps the order of the rest. Level "1" loses three of
    // the 13 and is left with ten, level "2" loses four and is left with nine.
    auto without = [&](const QStringList& gone) {
      QStringList l = all;
      for (const QString& g : gone) l.removeAll(g);
      return l;
    };
    QTest::newRow("0") << "Szint 0" << "jelszo0" << true << all << QStringList{} << true;
    QTest::newRow("1") << "Szint 1" << "jelszo1" << true << without({"SpkTab4", "SpkTab9", "SpkTab17"})
                       << QStringList{"SpkPane27"} << false;
    QTest::newRow("2") << "Szint 2" << "jelszo2" << true << without({"SpkTab2", "SpkTab10", "SpkTab5", "SpkTab17"})
                       << QStringList{"SpkPane27"} << false;
    QTest::newRow("3") << "Szint 3" << "jelszo3" << true
                       << QStringList{"SpkTab3", "SpkTab4", "SpkTab12", "SpkTab7", "SpkTab6", "SpkTab11"}
                       << QStringList{"SpkPane20", "SpkPane15", "SpkPane27"} << false;
    QTest::newRow("4") << "Szint 4" << "jelszo4" << true << QStringList{"SpkTab14"} << QStringList{} << false;
    QTest::newRow("5") << "Szint 5" << "jelszo5" << true << QStringList{"SpkTab13"} << QStringList{} << false;
    QTest::newRow("empty level") << "Szint nélkül" << "jelszo" << false << QStringList{} << QStringList{} << false;
    QTest::newRow("6") << "Szint 6" << "jelszo6" << false << QStringList{} << QStringList{} << false;
  }
  void levels() {
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, hiddenPanes);
    QFETCH(bool, importPanel);
    resetMain();
    test::MessageLog log;
    Form21 f;
    f.show();
    choose(f, user);
    password(f)->setText(typed);
    pressLogin(f);
    QCOMPARE(main_->isEnabled(), enabled);
    QCOMPARE(f.isVisible(), !enabled);
    // isHidden() reads the panel's own flag. isVisible() would be false in each row, because the
    // panel's parent is never shown.
    QCOMPARE(supplierRegisters()->findChild<QWidget*>(QStringLiteral("Panel1"))->isHidden(), !importPanel);
    if (enabled) {
      QCOMPARE(log.count(), 0);
      QCOMPARE(main_->visibleTabs(), tabs);
      // Collects the panes of the visible tabs from the command table, each pane once and in table
      // order, then takes out those the level hides. For level "3" these are the panes of six tabs
      // less SpkPane20, SpkPane15 and SpkPane27.
      QStringList allPanes;
      for (const RibbonCommand& c : ribbonCommands())
        if (tabs.contains(c.tab) && !allPanes.contains(c.pane)) allPanes << c.pane;
      QStringList expected = allPanes;
      for (const QString& p : hiddenPanes) expected.removeAll(p);
      QCOMPARE(main_->visiblePanes(), expected);
      QVERIFY(!main_->ribbon()->isHidden());
      for (const char* p : {"Panel2", "Panel3", "Panel5"}) QVERIFY(!main_->findChild<QWidget*>(p)->isHidden());
      QCOMPARE(main_->statusText(5), user);
    } else {
      // Said so, rather than nothing happening.
      QCOMPARE(log.count(), 1);
      QVERIFY2(log.contains(QStringLiteral("jogosultsági szintje")), qPrintable(log.texts()));
      QVERIFY(main_->ribbon()->isHidden());
    }
  }

  void wrongPassword_data() {
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldAfter");
    // The rows pair the two ways of logging in with what the field holds afterwards. The last row
    // differs from the stored password only in case, so it fails if the comparison ignores case.
    QTest::newRow("button") << false << "rossz" << "";
    QTest::newRow("enter") << true << "rossz" << "rossz";
    QTest::newRow("button, trailing blank missing") << false << "titok" << "";
    QTest::newRow("enter, trailing blank missing") << true << "titok" << "titok";
    QTest::newRow("enter, other case") << true << "TITOK " << "TITOK ";
  }
  void wrongPassword() {
    QFETCH(bool, enter);
    QFETCH(QString, typed);
    QFETCH(QString, fieldAfter);
    resetMain();
    test::MessageLog log;
    Form21 f;
    f.show();
    choose(f, QStringLiteral("Kovács Béla"));
    password(f)->setText(typed);
    enter ? pressEnter(f) : pressLogin(f);
    QCOMPARE(log.count(), 1);
    // The text is compared exactly, including its two blanks between the words.
    QCOMPARE(log.shown.first().text, QStringLiteral("Hibás  jelszó!"));
    QCOMPARE(password(f)->text(), fieldAfter);
    QVERIFY(!main_->isEnabled());
    QVERIFY(f.isVisible());
  }

  // The counterpart of the wrongPassword rows: with its blank the same user's password is
  // accepted, so the refusals there are due to the missing blank or the case and not to the user.
  void trailingBlankPasswordByEnter() {
    resetMain();
    test::MessageLog log;
    Form21 f;
    f.show();
    choose(f, QStringLiteral("Kovács Béla"));
    password(f)->setText(QStringLiteral("titok "));
    pressEnter(f);
    QCOMPARE(log.count(), 0);
    QVERIFY(main_->isEnabled());
  }

  // With no user chosen the answer is the same message as for a wrong password, and the main
  // window stays disabled.
  void noUserChosen() {
    resetMain();
    test::MessageLog log;
    Form21 f;
    pressLogin(f);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown.first().text, QStringLiteral("Hibás  jelszó!"));
    QVERIFY(!main_->isEnabled());
  }

  void legacyClearTextRow() {
    addUser(QStringLiteral("Régi Rozi"), QStringLiteral("reszelo"), QStringLiteral("2"), false);
    // Reads the column afresh on each call, so the checks see what the login has written and not
    // an earlier value.
    auto stored = [] {
      return Connection::zcon()
          .scalar(QStringLiteral("SELECT password FROM login WHERE user=:puser"), {{"puser", QStringLiteral("Régi Rozi")}})
          .toString();
    };
    {  // a wrong password leaves the row alone
      resetMain();
      test::MessageLog log;
      Form21 f;
      choose(f, QStringLiteral("Régi Rozi"));
      // Differs from the stored password only by the accent on the last letter, so a comparison
      // that folds accents would let it in.
      password(f)->setText(QStringLiteral("reszelő"));
      pressLogin(f);
      QCOMPARE(log.count(), 1);
      QCOMPARE(stored(), QStringLiteral("reszelo"));
    }
    // In the first round the row still holds clear text, and the login replaces it with a hash.
    // The second round types the same password and can succeed only if that hash is verified.
    for (int round = 0; round < 2; ++round) {  // accepted once in the clear, then through its hash
      resetMain();
      test::MessageLog log;
      Form21 f;
      choose(f, QStringLiteral("Régi Rozi"));
      password(f)->setText(QStringLiteral("reszelo"));
      pressLogin(f);
      QCOMPARE(log.count(), 0);
      QVERIFY(main_->isEnabled());
      QVERIFY(isPasswordHash(stored()));
      QVERIFY(verifyPassword(stored(), QStringLiteral("reszelo")));
    }
  }

  void photo_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<bool>("photo");
    QTest::newRow("photo by encoded name") << "Kovács Béla" << true << true;
    QTest::newRow("user without photo") << "Szint 4" << true << false;
    QTest::newRow("server down") << "Kovács Béla" << false << false;
  }
  void photo() {
    QFETCH(QString, user);
    QFETCH(bool, serverUp);
    QFETCH(bool, photo);
    // The name is encoded as UTF-8 bytes: "á" becomes %C3%A1, "é" becomes %C3%A9 and the blank
    // %20. It is appended straight to the base URL, which therefore has to end in a slash.
    QCOMPARE(userPhotoUrl(QStringLiteral("Kovács Béla")),
             pictures_->baseUrl() + QStringLiteral("Kov%C3%A1cs%20B%C3%A9la.jpg"));
    if (!serverUp) {
      // Listening on port 0 makes the system pick a free port. Once the probe is closed nothing
      // answers there, so the request fails without any fixed port number in the test.
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      dir_->write(QStringLiteral("site.ini"),
                  QStringLiteral("[pictures]\nbase_url=http://127.0.0.1:%1/\n").arg(probe.serverPort()).toUtf8());
      probe.close();
      Settings::current().reload();
    }
    test::MessageLog log;
    Form21 f;
    choose(f, user);
    // A missing photo or an unreachable server must not bring up a message; the form then shows
    // its placeholder.
    QCOMPARE(log.count(), 0);
    QCOMPARE(!f.photo().isNull(), photo);
    QVERIFY(!f.findChild<QLabel*>(QStringLiteral("Image2"))->pixmap().isNull());  // the placeholder at least
    QVERIFY(password(f)->hasFocus() || !f.isVisible());
    // The settings are shared by all tests, so the working picture server is put back for the next
    // row.
    dir_->write(QStringLiteral("site.ini"), "[pictures]\nbase_url=" + pictures_->baseUrl().toUtf8() + "\n");
    Settings::current().reload();
  }

  void updateNoticeAfterLogin_data() {
    QTest::addColumn<QString>("uver");
    QTest::addColumn<bool>("shown");
    // The program's own version is 12.5. A notice is due only for a higher number, so 13 shows
    // Form52, while an equal version or text that is no number does not.
    QTest::newRow("newer") << "13" << true;
    QTest::newRow("equal") << "12.5" << false;
    QTest::newRow("unreadable") << "x" << false;
  }
  void updateNoticeAfterLogin() {
    QFETCH(QString, uver);
    QFETCH(bool, shown);
    dir_->write(QStringLiteral("config.ini"), "[db]\nsql_db=x\n\n[update]\nappver=vp.ver\n");
    QDir().mkpath(dir_->file(QStringLiteral("Update")));
    dir_->write(QStringLiteral("Update/vp.ver"), "[update]\nuver=" + uver.toUtf8() + "\n");
    QWidget* f52 = longLived(QStringLiteral("Form52"));
    // Form52 is one long-lived instance, so it is hidden before the login; otherwise a notice from
    // the row before would count as shown.
    f52->hide();
    resetMain();
    test::MessageLog log;
    Form21 f;
    choose(f, QStringLiteral("Szint 1"));
    password(f)->setText(QStringLiteral("jelszo1"));
    pressLogin(f);
    QCOMPARE(log.count(), 0);
    QVERIFY(main_->isEnabled());
    QCOMPARE(f52->isVisible(), shown);
    f52->hide();
    dir_->write(QStringLiteral("config.ini"), "[db]\nsql_db=x\n");
  }

  // The main window before the login (disabled, the login screen on top) and after it as level "0" and "4".
  void screenshots() {
    resetMain();
    main_->showUser(QStringLiteral("..."), QPixmap());
    // As in the full program, where every subsystem has registered its screens.
    for (const RibbonCommand& c : ribbonCommands())
      if (!hasScreen(c.form)) registerScreen(c.form, [] { return new QDialog; });
    // The buttons take their enabled state from the registered screens, so the ribbon is refreshed
    // once the loop above has filled the gaps.
    main_->refreshRibbon();
    main_->resize(1440, 860);
    main_->show();
    // Earlier successful logins have left these three panels shown, and resetMain does not touch
    // them, so they are hidden here to get the picture before a login.
    for (QFrame* p : main_->findChildren<QFrame*>())
      if (p->objectName() == u"Panel2" || p->objectName() == u"Panel3" || p->objectName() == u"Panel5") p->hide();
    {
      Form21 f;
      f.show();
      choose(f, QStringLiteral("Kovács Béla"));
      QCoreApplication::processEvents();
      QPixmap shot = main_->grab();
      QPainter g(&shot);
      // Darkens the grabbed main window slightly, with an alpha of 40 out of 255, before the login
      // form is drawn in its middle.
      g.fillRect(shot.rect(), QColor(0, 0, 0, 40));
      const QPixmap login = f.grab();
      g.drawPixmap((shot.width() - login.width()) / 2, (shot.height() - login.height()) / 2, login);
      // The painter has to let go of the pixmap before the label takes it.
      g.end();
      QLabel composite;
      composite.setPixmap(shot);
      composite.resize(shot.size());
      test::screenshot(&composite, QStringLiteral("Form1_before_login"));
    }
    for (const auto& [user, typed, name] :
         {std::tuple{"Kovács Béla", "titok ", "Form1_level0"}, std::tuple{"Szint 4", "jelszo4", "Form1_level4"}}) {
      resetMain();
      test::MessageLog log;
      Form21 f;
      choose(f, QString::fromUtf8(user));
      password(f)->setText(QString::fromUtf8(typed));
      pressLogin(f);
      QVERIFY(main_->isEnabled());
      // Level "0" has this tab and is pictured with it in front. Level "4" sees only SpkTab14, so
      // its current tab is left alone.
      if (main_->visibleTabs().contains(QStringLiteral("SpkTab12")))
        main_->ribbon()->setCurrentWidget(main_->ribbon()->findChild<QWidget*>(QStringLiteral("SpkTab12")));
      test::screenshot(main_, QString::fromLatin1(name));
    }
    main_->hide();
  }

  void background_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("picture server up") << true;
    QTest::newRow("picture server down") << false;
  }
  void background() {
    QFETCH(bool, serverUp);
    // All nine names exist, so the result does not hang on which of them is requested. The hues
    // run from 36 to 324 and stay within the 0 to 359 that fromHsv accepts. With the server down
    // the files are there too, so that row fails on the connection and not on a missing picture.
    for (int n = 1; n <= 9; ++n)
      photoOf(QColor::fromHsv(n * 36, 120, 200)).save(pictures_->path(QStringLiteral("%1.png").arg(n)), "PNG");
    if (!serverUp) {
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
      dir_->write(QStringLiteral("site.ini"),
                  QStringLiteral("[pictures]\nbase_url=http://127.0.0.1:%1/\n").arg(probe.serverPort()).toUtf8());
      probe.close();
      Settings::current().reload();
    }
    test::MessageLog log;
    QCOMPARE(main_->loadBackground(), serverUp);
    QCOMPARE(log.count(), 0);
    dir_->write(QStringLiteral("site.ini"), "[pictures]\nbase_url=" + pictures_->baseUrl().toUtf8() + "\n");
    Settings::current().reload();
    for (int n = 1; n <= 9; ++n) pictures_->remove(QStringLiteral("%1.png").arg(n));
  }
};

// Makes the QApplication that the widgets need and runs the private slots in the order of their
// declaration, which the user count in userList depends on.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
