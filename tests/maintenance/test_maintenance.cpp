// The maintenance log (Form49), the fault reporter (Form50) and the ticket window (Form51): lamps from the
// open tickets, the places of "Egyéb->", elapsed days, the operations log against another workstation,
// closing once, the ticket mail against a real SMTP server, and the windows over the modal plan.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "app/dates.h"
#include "app/settings.h"
#include "db/dataset.h"
#include "mail/smtp_peer.h"
#include "maintenance/catalogue.h"
#include "maintenance/fault_reporter.h"
#include "maintenance/floor_plan.h"
#include "maintenance/ticket_window.h"
#include "support/testsupport.h"

using namespace vp::maintenance;

namespace {

// Drives the windows Form49, Form50 and Form51 with clicks and direct calls, then checks the
// karbantartas table, the lamps, the dialogs and the mail that resulted. Form50 and Form51 are
// shared instances that live on from test to test, while each test builds its own Form49.
// initTestCase() sets up the database, the mail peer and the ini files in that order; init()
// empties the table and the inbox and resets the shared windows before each test. A test that
// points the mail at another port has to write the site file again afterwards.
int addTicket(const QString& kod, const QString& megnev, const QString& bdatum, const QString& ldatum = {},
              const QString& muvelet = {}) {
  // Without ldatum the ticket counts as open, with it as closed; lezarva and eltelt stay empty in
  // both cases, even for a closed one.
  vp::test::sql(QStringLiteral("INSERT INTO karbantartas (kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet) "
                               "VALUES (:k,:m,'Rozsdás',:b,:l,'','',:mu)"),
                {{QStringLiteral("k"), kod},
                 {QStringLiteral("m"), megnev},
                 {QStringLiteral("b"), bdatum},
                 {QStringLiteral("l"), ldatum},
                 {QStringLiteral("mu"), muvelet}});
  // The highest ID is the row just inserted as long as nobody else inserts in between, which holds
  // here because the test is the only writer at that moment.
  return vp::Connection::zcon().scalar(QStringLiteral("SELECT MAX(ID) FROM karbantartas")).toInt();
}

QVariant scalar(const QString& sql, const vp::Params& p = {}) { return vp::Connection::zcon().scalar(sql, p); }
int tickets() { return scalar(QStringLiteral("SELECT COUNT(*) FROM karbantartas")).toInt(); }

// A click delivered through the widget's window, as a person's click arrives (modal blocking applies).
void windowClick(QWidget* w) {
  // mapTo() turns the widget's centre into coordinates of its top-level window, which the QWindow
  // form of mouseClick() expects. The window must have been shown before, since windowHandle() is
  // null until the native window exists.
  QWidget* top = w->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
}

template <class T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  // The warning puts the missing name into the test output; the caller still gets the null
  // pointer.
  if (!c) qWarning("no widget %s", name);
  return c;
}

// Clicks the open-ticket grid's row of the ticket.
void clickTicket(Form49& f, int id) {
  auto* grid = child<QTableView>(&f, "DBGrid1");
  vp::Dataset* ds = f.openTickets();
  // A row number of the dataset is used as the row number of the grid, so this relies on the grid
  // showing the records in dataset order.
  for (int r = 0; r < ds->recordCount(); ++r) {
    if (ds->value(r, QStringLiteral("ID")).toInt() == id) {
      const QModelIndex ix = grid->model()->index(r, 1);
      grid->setCurrentIndex(ix);
      // setCurrentIndex() moves the selection but does not emit clicked(), so the signal is sent
      // by hand to reach the window's handler.
      emit grid->clicked(ix);
      return;
    }
  }
  // QFAIL marks the running test as failed but returns only from this helper; the calling test
  // goes on with its next line.
  QFAIL("ticket not in the open list");
}

}  // namespace

class TestMaintenance : public QObject {
  Q_OBJECT
  vp::test::SmtpPeer peer;
  // A pointer, so that the folder is made after the database set-up and released in
  // cleanupTestCase().
  std::unique_ptr<vp::test::ProgramDir> dir;
  // Kept for the tests that open a second connection to act as another workstation.
  vp::DbParams params;

  // Replaces the whole site.ini. The peer's port makes the mail work, an unused port makes it
  // fail, and the reload makes the running program see the change.
  void writeSite(int port) {
    // The blanks in closers are uneven; elapsedDays() expects three separate names and finds Jóska
    // stored without them.
    dir->write("site.ini", QString("[maintenance]\n"
                                   "closers=Béla, Jóska ,Feri\n"
                                   "[mail]\nhost=localhost\nport=%1\nca_file=%2\nconnect_timeout=10\ntimeout=30\n"
                                   "[mail_tickets]\nuser=%3\nsender=karbantartas@mirtavo.test\n"
                                   "recipient=szerviz@mirtavo.test\n")
                               .arg(port)
                               .arg(peer.caFile(), vp::test::SmtpPeer::kUser)
                               .toUtf8());
    vp::Settings::current().reload();
  }

 private slots:
  void initTestCase() {
    VP_TRY(params = vp::test::setUpDatabase());
    // The peer has to run before writeSite() below, which writes its port and CA file into
    // site.ini.
    QVERIFY2(peer.start(), qPrintable(peer.error()));
    dir = std::make_unique<vp::test::ProgramDir>();
    dir->write("secrets.ini", QByteArray("[secrets]\nmail_tickets_password=") + vp::test::SmtpPeer::kPassword + "\n");
    QFile::setPermissions(dir->file("secrets.ini"), QFile::ReadOwner | QFile::WriteOwner);
    writeSite(peer.port());
  }
  void init() {
    VP_TRY(vp::test::truncate({QStringLiteral("karbantartas")}));
    peer.clearMessages();
    // ticketMail() leaves this box ticked. Since the window is shared, the following test would
    // otherwise send mail with its tickets.
    Form50::instance().CheckBox1->setChecked(false);
    Form50::instance().hide();
    Form51::instance().hide();
    Form51::instance().LabeledEdit1->clear();
  }
  void cleanupTestCase() {
    peer.stop();
    dir.reset();
  }

  void catalogueIsComplete() {
    QCOMPARE(int(catalogue().size()), 41);
    // A set drops duplicates, so 41 entries in each set, as many as in the catalogue, prove that
    // no code and no widget name occurs twice.
    QSet<QString> codes, widgets;
    for (const Element& e : catalogue()) {
      codes.insert(e.code);
      widgets.insert(e.widgetName);
      // Every position has to lie on a plan of 1000 by 640 units, with the right and bottom edges
      // excluded.
      QVERIFY(e.x >= 0 && e.x < 1000 && e.y >= 0 && e.y < 640);
    }
    QCOMPARE(codes.size(), 41);
    QCOMPARE(widgets.size(), 41);
    Form49 f;
    for (const Element& e : catalogue()) {
      // Ties the catalogue to the window: each code must lead to a widget, and its tooltip must be
      // the element's name.
      QWidget* w = f.elementWidget(e.code);
      QVERIFY2(w, qPrintable(e.code));
      QCOMPARE(w->toolTip(), e.name);
    }
    for (auto p : {Picture::Working, Picture::Fault, Picture::Left, Picture::Right, Picture::Up, Picture::Down})
      QVERIFY(!picture(p, 18).isNull());
  }

  // The plan fills its view at every size: it is drawn anew when the view grows, also in a second window.
  void planFollowsItsView() {
    // Where the view itself (the plan, not the lamps and labels placed on it) shows something other than its
    // ground.
    auto drawn = [](QWidget* view) {
      QImage img(view->size(), QImage::Format_RGB32);
      img.fill(view->palette().window().color());
      // The flags leave out DrawChildren, so lamps and labels are not painted and cannot pass for
      // the plan.
      view->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
      const QRgb ground = view->palette().window().color().rgb();
      // The bounds start inside out, and the first differing pixel sets all four. If nothing was
      // drawn on a view 800 wide, left stays 800 and right -1, which gives a width of -800, so the
      // size checks fail as they should.
      int left = img.width(), right = -1, top = img.height(), bottom = -1;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img.pixel(x, y) != ground) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    Form49 first;
    first.resize(1100, 700);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    auto* view = first.findChild<QWidget*>(QStringLiteral("Image1"));
    QVERIFY(view);
    const QRect small = drawn(view);
    // More than half the view in both directions shows that the plan itself was drawn and not just
    // some stray pixels.
    QVERIFY2(small.width() > view->width() / 2 && small.height() > view->height() / 2, qPrintable(QStringLiteral("%1x%2").arg(small.width()).arg(small.height())));
    first.resize(1500, 950);
    // The new size reaches the view through the event loop, so the test polls instead of checking
    // at once.
    QTRY_VERIFY(view->width() > small.width() + 100);
    const QRect large = drawn(view);
    // Growth in one direction is enough.
    QVERIFY2(large.width() > small.width() + 100 || large.height() > small.height() + 100,
             qPrintable(QStringLiteral("%1x%2 after %3x%4").arg(large.width()).arg(large.height()).arg(small.width()).arg(small.height())));
    Form49 second;
    second.resize(1100, 700);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // The first window was enlarged in the meantime, so equal sizes show that one window's scaling
    // does not leak into another.
    QCOMPARE(drawn(second.findChild<QWidget*>(QStringLiteral("Image1"))).size(), small.size());
  }

  // The lamps after a refresh: red exactly for the catalogue codes with an open ticket.
  void lamps_data() {
    QTest::addColumn<QStringList>("open");    // codes of open tickets
    QTest::addColumn<QStringList>("closed");  // codes of closed tickets
    QTest::addColumn<QStringList>("red");
    QTest::newRow("no open tickets") << QStringList{} << QStringList{"3", "XA"} << QStringList{};
    // Two tickets give two rows in the open list but a single red lamp.
    QTest::newRow("two on one code") << QStringList{"3", "3"} << QStringList{} << QStringList{"3"};
    // Codes are matched exactly: "3 " with a trailing blank does not light element 3. Both tickets
    // still appear in the open list, since lamps() expects as many records as open codes.
    QTest::newRow("unknown code lights nothing") << QStringList{"ZZ", "3 "} << QStringList{} << QStringList{};
    QTest::newRow("several") << QStringList{"1B", "XH", "IX", "TC"} << QStringList{"2"}
                             << QStringList{"1B", "XH", "IX", "TC"};
  }
  void lamps() {
    QFETCH(QStringList, open);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, red);
    for (const QString& c : open) addTicket(c, "x", "2026-12-01");
    for (const QString& c : closed) addTicket(c, "x", "2026-12-01", "2026-12-02");
    vp::test::MessageLog log;
    Form49 f;
    // The button refreshes the list and the lamps in one go; the window does not need to be shown
    // for it.
    QTest::mouseClick(child<QPushButton>(&f, "Button1"), Qt::LeftButton);
    QCOMPARE(log.count(), 0);
    QCOMPARE(f.openTickets()->recordCount(), int(open.size()));
    for (const Element& e : catalogue()) {
      // Checked over the whole catalogue, so a lamp that is red by mistake fails the test just
      // like one that stays green.
      const bool isRed = red.contains(e.code);
      QCOMPARE(f.lampColor(e.code), isRed ? Form49::kRed : Form49::kGreen);
      QCOMPARE(f.pictureOf(e.code), isRed ? Picture::Fault : Picture::Working);
      QVERIFY(f.hasPicture(e.code));
    }
    if (QTest::currentDataTag() == QByteArray("no open tickets")) vp::test::screenshot(&f, "Form49_all_green");
    if (QTest::currentDataTag() == QByteArray("several")) vp::test::screenshot(&f, "Form49_red_lamps");
  }

  // Two tickets on one code: closing one leaves the lamp red, closing the other turns it green.
  void twoTicketsKeepTheLampRed() {
    const QString today = vp::sqlToday();
    const int a = addTicket("5B", "Kuláré kivágás kézmosó", today);
    const int b = addTicket("5B", "Kuláré kivágás kézmosó", today);
    vp::test::MessageLog log;
    Form49 f;
    // The plan is not shown here, so the test calls the activation handler itself to load tickets
    // and lamps.
    f.FormActivate();
    QCOMPARE(f.lampColor("5B"), Form49::kRed);
    Form51& t = Form51::instance();
    clickTicket(f, a);
    QVERIFY(t.isVisible());
    QCOMPARE(t.Edit2->text(), QString::number(a));
    // These pages belong to open tickets; historyIsReadOnly() expects them hidden.
    QVERIFY(t.PageControl1->isVisible());
    QCOMPARE(f.pictureOf("5B"), Picture::Left);  // the ticket window points at its element
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    QVERIFY(!t.isVisible());
    f.FormActivate();
    // Ticket b is still open, so the lamp has to depend on the remaining tickets and not on the
    // one just closed.
    QCOMPARE(f.lampColor("5B"), Form49::kRed);
    clickTicket(f, b);
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    f.FormActivate();
    QCOMPARE(f.lampColor("5B"), Form49::kGreen);
    QCOMPARE(f.pictureOf("5B"), Picture::Working);
    // Under MySQL's blank-padding collations ' ' also equals the empty string, so this counts the
    // tickets that are still open.
    QCOMPARE(scalar("SELECT COUNT(*) FROM karbantartas WHERE ldatum = ' '").toInt(), 0);
  }

  // The place is appended for "Egyéb->" only; the list is hidden again for the next element.
  void otherPlaces() {
    vp::test::MessageLog log;
    Form49 f;
    // Set before show(), because a change of modality on a visible window takes effect only when
    // it is shown again.
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Form50& r = Form50::instance();
    windowClick(f.elementWidget("TC"));
    QVERIFY(r.isVisible());
    QCOMPARE(r.LabeledEdit1->text(), QStringLiteral("TC"));
    QCOMPARE(r.LabeledEdit2->text(), QStringLiteral("Egyéb->"));
    QVERIFY(r.ComboBox3->isVisible());
    // Both lists come up with a preselected entry, so a report could be saved without choosing
    // anything.
    QCOMPARE(r.ComboBox3->currentText(), QStringLiteral("Hűtőautók"));
    QCOMPARE(r.ComboBox1->currentText(), QStringLiteral("Nem melegít"));
    r.ComboBox3->setCurrentIndex(r.ComboBox3->findText("Kazán"));
    // The fault is free text as well: this one is typed over the list entry and must be stored as
    // typed.
    r.ComboBox1->setEditText(QStringLiteral("Csöpög a szelep"));
    vp::test::screenshot(&r, "Form50_reporter");
    windowClick(r.Button1);
    // The chosen place is joined directly to the name: "Egyéb->" and "Kazán" are stored as
    // "Egyéb->Kazán".
    QCOMPARE(scalar("SELECT megnev FROM karbantartas WHERE kod='TC'").toString(), QStringLiteral("Egyéb->Kazán"));
    QCOMPARE(scalar("SELECT hiba FROM karbantartas WHERE kod='TC'").toString(), QStringLiteral("Csöpög a szelep"));
    QCOMPARE(scalar("SELECT bdatum FROM karbantartas WHERE kod='TC'").toString(), vp::sqlToday());
    QCOMPARE(r.history()->recordCount(), 1);
    QCOMPARE(f.lampColor("TC"), Form49::kRed);

    // The reporter is still open from the first element, so the same window has to switch over to
    // the new one and drop the place list.
    windowClick(f.elementWidget("1B"));
    QVERIFY(!r.ComboBox3->isVisible());
    windowClick(r.Button1);
    QCOMPARE(scalar("SELECT megnev FROM karbantartas WHERE kod='1B'").toString(),
             QStringLiteral("Lepucolás kézmosó"));
    QCOMPARE(tickets(), 2);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    r.hide();
  }

  // Elapsed days: the closing day minus the report day; a closing day before the report is refused.
  void elapsedDays() {
    // Counted back from today, so the label shows 9 on whatever day the test runs.
    const QDate reported = QDate::currentDate().addDays(-9);
    const int id = addTicket("IA", "Főnök iroda", vp::sqlDate(reported));
    vp::test::MessageLog log;
    Form49 f;
    f.FormActivate();
    clickTicket(f, id);
    Form51& t = Form51::instance();
    QCOMPARE(t.Label3->text(), QStringLiteral("9"));
    QCOMPARE(t.ComboBox1->currentText(), QStringLiteral("Béla"));
    QCOMPARE(t.ComboBox1->count(), 3);
    vp::test::screenshot(&t, "Form51_ticket");

    // One day before the report must be refused: a single dialog appears and ldatum stays empty,
    // so the ticket is still open for the next steps.
    t.DateTimePicker1->setDate(reported.addDays(-1));
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    QCOMPARE(log.count(), 1);
    QVERIFY(log.contains("nem lehet korábbi"));
    QCOMPARE(scalar("SELECT ldatum FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), QString());

    // The label follows the date field at once, before anything is saved: four days after the
    // report gives 4.
    t.DateTimePicker1->setDate(reported.addDays(4));
    QCOMPARE(t.Label3->text(), QStringLiteral("4"));
    t.DateTimePicker1->setDate(QDate::currentDate());
    // Index 1 is the second name in closers, which the check on lezarva below expects.
    t.ComboBox1->setCurrentIndex(1);
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    QCOMPARE(scalar("SELECT eltelt FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), QStringLiteral("9"));
    QCOMPARE(scalar("SELECT lezarva FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), QStringLiteral("Jóska"));
    QCOMPARE(scalar("SELECT ldatum FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), vp::sqlToday());
    // Closing also reloads the plan's list; the test does not ask for it.
    QCOMPARE(f.openTickets()->recordCount(), 0);
  }

  // Two operations saved and shown again; lines another workstation saved meanwhile are kept.
  void operationsLog() {
    const int id = addTicket("XD", "Belsőség hűtő", "2026-12-01", {}, "első sor");
    vp::test::MessageLog log;
    Form49 f;
    f.FormActivate();
    clickTicket(f, id);
    Form51& t = Form51::instance();
    QCOMPARE(t.Memo2->toPlainText(), QStringLiteral("első sor"));
    // Entry 0 is the parts order and entry 2 the outside specialist, as line1 and line2 below
    // show.
    t.ComboBox2->setCurrentIndex(0);
    t.LabeledEdit3->setText(QStringLiteral("szelep"));
    QTest::mouseClick(t.BitBtn2, Qt::LeftButton);
    // The remark is cleared after each added line, which is why the second line ends in empty
    // brackets.
    QCOMPARE(t.LabeledEdit3->text(), QString());
    t.ComboBox2->setCurrentIndex(2);
    QTest::mouseClick(t.BitBtn2, Qt::LeftButton);
    const QString day = vp::shortDate(QDate::currentDate());
    const QString line1 = day + " -> alkatrész rendelés (szelep)";
    const QString line2 = day + " -> külsős szakember bevonása ()";
    // Added lines are collected in Memo3 after the stored text; nothing has been written to the
    // table yet.
    QCOMPARE(t.Memo3->toPlainText(), QStringLiteral("első sor\n") + line1 + "\n" + line2);

    // Another workstation saves its own line first.
    vp::Connection other(QStringLiteral("other"));
    other.open(params);
    other.execute(QStringLiteral("UPDATE karbantartas SET muvelet = :m WHERE ID = :i"),
                  {{"m", QStringLiteral("első sor\nmásik gép sora")}, {"i", id}});

    QTest::mouseClick(t.BitBtn1, Qt::LeftButton);
    // Stored lines come first, including the foreign one, and then the two new lines. Writing
    // Memo3 back as it stood would have lost the other workstation's line.
    const QString expected = QStringLiteral("első sor\nmásik gép sora\n") + line1 + "\n" + line2;
    QCOMPARE(scalar("SELECT muvelet FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), expected);
    QCOMPARE(t.Memo2->toPlainText(), expected);
    QCOMPARE(t.Memo3->toPlainText(), expected);

    // Shown again from the list, and a further save stores the same text.
    t.hide();
    f.FormActivate();
    clickTicket(f, id);
    QCOMPARE(t.Memo2->toPlainText(), expected);
    // No line was added since the last save, so this one must not append the earlier lines again.
    QTest::mouseClick(t.BitBtn1, Qt::LeftButton);
    QCOMPARE(scalar("SELECT muvelet FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), expected);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
  }

  // A ticket closed meanwhile elsewhere is not closed a second time.
  void secondCloseRefused() {
    const int id = addTicket("XM", "Árukiadó", "2026-12-01");
    vp::test::MessageLog log;
    Form49 f;
    f.FormActivate();
    // The window is opened while the ticket is still open, so it holds outdated data when the
    // other connection closes the ticket.
    clickTicket(f, id);
    vp::Connection other(QStringLiteral("other2"));
    other.open(params);
    other.execute(QStringLiteral("UPDATE karbantartas SET ldatum='2026-12-03', lezarva='Feri', eltelt='2' "
                                 "WHERE ID=:i"),
                  {{"i", id}});
    Form51& t = Form51::instance();
    QTest::mouseClick(t.Button1, Qt::LeftButton);
    QCOMPARE(log.count(), 1);
    QVERIFY(log.contains("már le van zárva"));
    // The name and date of the first closing stay, although the window had its own values ready to
    // write.
    QCOMPARE(scalar("SELECT lezarva FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), QStringLiteral("Feri"));
    QCOMPARE(scalar("SELECT ldatum FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(),
             QStringLiteral("2026-12-03"));
    // The refused attempt still reloads the plan: the ticket leaves the open list and the lamp
    // turns green.
    QCOMPARE(f.openTickets()->recordCount(), 0);
    QCOMPARE(f.lampColor("XM"), Form49::kGreen);
  }

  // The mail and the ticket together: no ticket without the mail, exactly one with it.
  void ticketMail() {
    vp::test::MessageLog log;
    Form49 f;
    Form50& r = Form50::instance();
    r.CheckBox1->setChecked(true);
    // The recipient list can be used only while the mail box is ticked.
    QVERIFY(r.ComboBox2->isEnabled());

    // Nothing listens on this port, so sending fails at the connection and the ticket must not be
    // stored either.
    writeSite(vp::test::SmtpPeer::unusedPort());
    r.openFor("3B", "Húsvizsgálat kézmosó", &f);
    r.ComboBox1->setCurrentIndex(r.ComboBox1->findText("Törött lapát"));
    QTest::mouseClick(r.Button1, Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!")), qPrintable(log.texts()));
    QCOMPARE(tickets(), 0);

    // Puts the peer's port back, both for the second attempt and for the tests that follow.
    writeSite(peer.port());
    // Clears the first warning, so the next check can only find the dialogs of the second attempt.
    log.clear();
    r.openFor("3B", "Húsvizsgálat kézmosó", &f);
    // The recipient comes from the mail_tickets section of the site file.
    QCOMPARE(r.ComboBox2->currentText(), QStringLiteral("szerviz@mirtavo.test"));
    r.ComboBox1->setCurrentIndex(r.ComboBox1->findText("Törött lapát"));
    QTest::mouseClick(r.Button1, Qt::LeftButton);
    QVERIFY2(log.contains(QStringLiteral("Az email elküldve:  \"szerviz@mirtavo.test\"  részére")), qPrintable(log.texts()));
    // One ticket after two attempts confirms that the failed one left nothing behind.
    QCOMPARE(tickets(), 1);
    QCOMPARE(scalar("SELECT hiba FROM karbantartas").toString(), QStringLiteral("Törött lapát"));
    const auto mails = peer.messages();
    QCOMPARE(mails.size(), 1);
    const QString date = vp::shortDate(QDate::currentDate());
    QCOMPARE(mails[0]["subject"].toString(), QStringLiteral("Új eszköz hibajegy kiállítva - ") + date);
    const QString body = mails[0]["body"].toString();
    QVERIFY2(body.contains(QStringLiteral("Eszköz megnevezése: Húsvizsgálat kézmosó")), qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("Bejelentés dátuma: ") + date));
    QVERIFY(body.contains(QStringLiteral("Hiba leírása: Törött lapát")));
    QVERIFY(body.contains(QStringLiteral("Küldte: Mirtavo Kft. Vezérlőpult alkalmazás")));
    r.hide();
  }

  // A refresh that fails shows its error once; the countdown goes on and the next refreshes work.
  void refreshGoesOnAfterAnError() {
    addTicket("XE", "Fej, lábvég hűtő", "2026-12-01");
    vp::test::MessageLog log;
    Form49 f;
    auto* timer = f.findChild<QTimer*>("Timer1");
    auto* label = child<QLabel>(&f, "Label5");
    QVERIFY(timer->isActive());
    // The counter starts at 0, so the first tick refreshes at once instead of waiting for a full
    // countdown.
    QCOMPARE(f.counter(), 0);
    f.Timer1Timer();  // the first tick refreshes
    QCOMPARE(label->text(), QStringLiteral("300"));
    QCOMPARE(f.counter(), 300);
    QCOMPARE(f.lampColor("XE"), Form49::kRed);
    // The label is written before the counter goes down, so it shows 300 while the counter already
    // stands at 299.
    f.Timer1Timer();
    QCOMPARE(label->text(), QStringLiteral("300 mp"));
    QCOMPARE(f.counter(), 299);

    // With the table renamed away the query fails, without touching the connection or the data.
    vp::test::sql("RENAME TABLE karbantartas TO karbantartas_x");
    for (int i = 0; i < 2; ++i) {
      QTest::mouseClick(child<QPushButton>(&f, "Button1"), Qt::LeftButton);
      QVERIFY(timer->isActive());
      // Even a failed refresh restarts the countdown at 300.
      QCOMPARE(f.counter(), 300);
    }
    // Two refreshes failed but only the first one showed a dialog.
    QCOMPARE(log.errors(), 1);
    vp::test::sql("RENAME TABLE karbantartas_x TO karbantartas");
    // With the ticket closed, a green lamp proves that fresh data was read, since the lamp was red
    // before the failure.
    vp::test::sql("UPDATE karbantartas SET ldatum='2026-12-05'");
    QTest::mouseClick(child<QPushButton>(&f, "Button1"), Qt::LeftButton);
    // The working refresh adds no dialog, so the count stays at the one error.
    QCOMPARE(log.count(), 1);
    QCOMPARE(f.lampColor("XE"), Form49::kGreen);
    QVERIFY(timer->isActive());
  }

  // The reporter and the ticket window take clicks while the plan is modal, and outlive it.
  void windowsOverTheModalPlan() {
    const int id = addTicket("9", "Csizsmamosó", "2026-12-01");
    vp::test::MessageLog log;
    // Created with new because the test deletes the plan halfway, while the other two windows are
    // still open.
    auto* f = new Form49;
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->FormActivate();
    windowClick(f->elementWidget("XK"));
    Form50& r = Form50::instance();
    QVERIFY(r.isVisible());
    QCOMPARE(r.LabeledEdit2->text(), QStringLiteral("Szúró"));
    // Qt does not block a window whose transient parent is the modal one, so this link is what
    // lets the reporter take clicks.
    QCOMPARE(r.windowHandle()->transientParent(), f->windowHandle());
    windowClick(r.Button1);
    // One ticket was inserted directly at the start and one came from the reporter.
    QCOMPARE(tickets(), 2);

    clickTicket(*f, id);
    Form51& t = Form51::instance();
    QVERIFY(t.isVisible());
    // The operations are on the second page; a widget on a hidden page could not take the click.
    t.PageControl1->setCurrentIndex(1);
    t.LabeledEdit3->setText("csere");
    windowClick(t.BitBtn2);
    QCOMPARE(t.Memo3->toPlainText().count(QStringLiteral("csere")), 1);

    // The plan closes first: the windows keep working without it.
    delete f;
    // The shared windows must notice that the plan is gone, since a kept pointer would be used by
    // the saves below.
    QVERIFY(!r.plan());
    QVERIFY(!t.plan());
    // Saving, closing and reporting are each repeated without a plan to refresh.
    windowClick(t.BitBtn1);
    QVERIFY(scalar("SELECT muvelet FROM karbantartas WHERE ID=:i", {{"i", id}}).toString().contains("csere"));
    t.PageControl1->setCurrentIndex(0);
    t.ComboBox1->setCurrentIndex(0);
    windowClick(t.Button1);
    QCOMPARE(scalar("SELECT lezarva FROM karbantartas WHERE ID=:i", {{"i", id}}).toString(), QStringLiteral("Béla"));
    windowClick(r.Button1);
    // The reporter still holds its element and stores a second ticket for it, the third in all.
    QCOMPARE(tickets(), 3);
    QVERIFY2(log.count() == 0, qPrintable(log.texts()));
    r.hide();
  }

  // A ticket opened from the history can only be read.
  void historyIsReadOnly() {
    // The ticket is already closed, and its name contains quotation marks that have to pass
    // unchanged through the table and into the window.
    addTicket("XB", "Testhűtő \"1\"", "2026-11-02", "2026-11-04", "2026.11.03. -> egyéb (ajtó)");
    vp::test::MessageLog log;
    Form49 f;
    Form50& r = Form50::instance();
    r.openFor("XB", "Testhűtő \"1\"", &f);
    // The history of an element includes closed tickets, unlike the open list of the plan.
    QCOMPARE(r.history()->recordCount(), 1);
    auto* grid = r.DBGrid1;
    const QModelIndex ix = grid->model()->index(0, 0);
    grid->setCurrentIndex(ix);
    // Sent by hand for the same reason as in clickTicket().
    emit grid->clicked(ix);
    Form51& t = Form51::instance();
    QVERIFY(t.isVisible());
    // The pages for closing and for new operations are hidden, while the stored text and the name
    // are still filled in.
    QVERIFY(!t.PageControl1->isVisible());
    QCOMPARE(t.Memo2->toPlainText(), QStringLiteral("2026.11.03. -> egyéb (ajtó)"));
    QCOMPARE(t.LabeledEdit2->text(), QStringLiteral("Testhűtő \"1\""));
    t.hide();
    r.hide();
  }
};

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
