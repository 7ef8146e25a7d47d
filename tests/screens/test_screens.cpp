// Every screen the program registers — the ribbon's screens, the long-lived ones, the main window and the
// print preview — as the plant's 1366 × 768 office screen shows them: the smallest size each layout allows
// fits the area a desktop leaves (1366 × 728), each opens inside the screen's available area, no button is
// a default button, Enter in any field presses none of the screen's buttons, no grid header shows a
// column name, an SQL expression or an English word, every date picker shows one form, Tab never stops
// in a read-only field, and Escape closes the window. New screens join the registry and so this test by
// themselves.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "app/captions.h"
#include "app/main_window.h"
#include "app/screen_rules.h"
#include "app/ribbon.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/shell_startup.h"
#include "app/subsystems.h"
#include "db/dataset.h"
#include "main/program.h"
#include "printing/engine.h"
#include "printing/lrf.h"
#include "printing/preview.h"
#include "printing/report.h"
#include "printing/printkit.h"
#include "support/testsupport.h"

using namespace vp;

namespace {

const QSize kOfficeArea(1366, 728);  // 1366 × 768 less a task bar

// The smallest size the window's layout lets it take.
QSize smallest(QWidget* w) {
  if (QLayout* l = w->layout()) {
    l->activate();
    return l->totalMinimumSize();
  }
  return w->minimumSizeHint();
}

// Closes whatever modal window a field's own Enter handler opened (a preview, a file dialog), so that the
// test goes on; records its title.
class ModalWatch : public QObject {
 public:
  explicit ModalWatch(QWidget* screen) : screen_(screen) {
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (m && m != screen_) {
        seen << m->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
      }
    });
    timer_.start();
  }
  QStringList seen;

 private:
  QPointer<QWidget> screen_;
  QTimer timer_;
};

// Why a grid header is not a caption for the clerk: a column name as the statement gives it, an SQL
// expression, or an English word; empty when it is a caption.
QString rawHeader(const QString& h) {
  static const QRegularExpression name(QStringLiteral("^[a-z][a-z0-9]*$|_"));
  static const QRegularExpression expr(QStringLiteral("\\w\\(|[`*]|\\b(AS|SIGNED|SUM|COUNT|CONCAT|CAST)\\b"));
  static const QStringList english = {
      QStringLiteral("id"),     QStringLiteral("time"),   QStringLiteral("sender"), QStringLiteral("receiver"),
      QStringLiteral("message"), QStringLiteral("date"),  QStringLiteral("name"),   QStringLiteral("user"),
      QStringLiteral("count"),  QStringLiteral("sum"),    QStringLiteral("total"),  QStringLiteral("amount"),
      QStringLiteral("weight"), QStringLiteral("level"),  QStringLiteral("active"), QStringLiteral("code"),
      QStringLiteral("type"),   QStringLiteral("number"), QStringLiteral("status"), QStringLiteral("delim")};
  if (name.match(h).hasMatch()) return QStringLiteral("a column name");
  if (expr.match(h).hasMatch()) return QStringLiteral("an SQL expression");
  if (english.contains(h.trimmed().toLower())) return QStringLiteral("an English word");
  return {};
}

bool readOnlyField(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->isReadOnly();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->isReadOnly();
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->isReadOnly();
  return false;
}

}  // namespace

class TestScreens : public QObject {
  Q_OBJECT
  test::ProgramDir* dir_ = nullptr;
  Form1* main_ = nullptr;
  test::MessageLog* log_ = nullptr;

  QWidget* open(const QString& kind, const QString& form, bool* owned) {
    *owned = false;
    if (kind == u"main") return main_;
    if (kind == u"long-lived") return longLived(form);
    if (kind == u"preview") {
      auto* ds = new Dataset(main_);
      ds->setSql(QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db from vagas ORDER BY ID ASC"));
      ds->open();
      auto doc = print::buildReport(print::lrf::load(print::templatePath(QStringLiteral("havitetelesvagas.lrf"))),
                                    {{QStringLiteral("frDBDataSet1"), ds}}, [](const QString&) { return QString(); });
      *owned = true;
      return new print::PreviewWindow(doc);
    }
    *owned = true;
    return createScreen(form);
  }

 private slots:
  void initTestCase() {
    // The office screen the test platform is set to (tests/support/office-screen.json).
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.width() <= 1366 && area.height() <= 768,
             qPrintable(QStringLiteral("test screen %1 × %2").arg(area.width()).arg(area.height())));
    dir_ = new test::ProgramDir;
    QVERIFY(test::installTemplates(dir_->path()));
    const QString picks = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/resources/picklists/");
    for (const QString& f : QDir(picks).entryList({QStringLiteral("*.txt")}, QDir::Files))
      QFile::copy(picks + f, dir_->file(f));
    QDir().mkpath(dir_->file(QStringLiteral("pdf")));
    dir_->write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(dir_->file(QStringLiteral("pdf"))).toUtf8());
    Settings::current().reload();
    VP_TRY(test::setUpDatabase());
    log_ = new test::MessageLog;
    registerShellScreens();
    registerSubsystems();
    VP_TRY(main_ = new Form1(Form1::Startup{true, false, false}));
    main_->applyLevel(QStringLiteral("0"));
  }
  void cleanupTestCase() {
    delete main_;
    delete log_;
    delete dir_;
  }

  void everyScreen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("form");
    QStringList done;
    for (const RibbonCommand& c : ribbonCommands()) {
      if (done.contains(c.form)) continue;
      done << c.form;
      if (hasScreen(c.form)) QTest::newRow(qPrintable(c.form)) << "ribbon" << c.form;
    }
    for (const QString& f : longLivedOrder())
      if (hasLongLived(f) && !done.contains(f)) QTest::newRow(qPrintable(f + QStringLiteral(" (long-lived)"))) << "long-lived" << f;
    QTest::newRow("Form1") << "main" << "Form1";
    QTest::newRow("print preview") << "preview" << "";
  }
  void everyScreen() {
    QFETCH(QString, kind);
    QFETCH(QString, form);
    log_->clear();
    bool owned = false;
    QPointer<QWidget> w = open(kind, form, &owned);
    QVERIFY(w);
    if (kind != u"main" && !w->isWindow()) QSKIP("not a window of its own");
    // A printed layout only paints pages and is never shown: its size does not matter.
    if (!w->layout()) QSKIP("a printed layout, never shown on the screen");
    w->show();
    QCoreApplication::processEvents();
    test::screenshot(w, QStringLiteral("office_") + (form.isEmpty() ? QStringLiteral("preview") : form));

    // The smallest size fits the office screen; the window opened inside the available area.
    const QSize min = smallest(w);
    QVERIFY2(min.width() <= kOfficeArea.width() && min.height() <= kOfficeArea.height(),
             qPrintable(QStringLiteral("%1 needs at least %2 × %3").arg(form).arg(min.width()).arg(min.height())));
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    QVERIFY2(area.contains(frame),
             qPrintable(QStringLiteral("%1 opens at %2 × %3 +%4+%5 on %6 × %7")
                            .arg(form).arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                            .arg(area.width()).arg(area.height())));

    // No default button, and Enter in a field presses nothing.
    int clicks = 0;
    QStringList pressed;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (auto* pb = qobject_cast<QPushButton*>(b))
        QVERIFY2(!pb->isDefault() && !pb->autoDefault(),
                 qPrintable(form + QStringLiteral(": ") + pb->objectName() + QStringLiteral(" „") + pb->text() +
                            QStringLiteral("” is a default button")));
      connect(b, &QAbstractButton::clicked, this, [&clicks, &pressed, b] {
        ++clicks;
        pressed << b->objectName() + QStringLiteral(" „") + b->text() + u'"';
      });
    }
    QList<QPointer<QWidget>> fields;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
      if (!e->isReadOnly()) fields << e;
    for (QAbstractSpinBox* s : w->findChildren<QAbstractSpinBox*>()) fields << s;
    ModalWatch watch(w);
    int tried = 0;
    for (const QPointer<QWidget>& f : fields) {
      if (!w || !w->isVisible()) break;
      if (!f || !f->isVisible() || !f->isEnabled()) continue;
      f->setFocus();
      QTest::keyClick(f, Qt::Key_Return);
      QCoreApplication::processEvents();
      ++tried;
      QVERIFY2(clicks == 0, qPrintable(form + QStringLiteral(": Enter in ") + f->objectName() + QStringLiteral(" pressed ") +
                                       pressed.join(QStringLiteral(", "))));
      QVERIFY2(w && w->isVisible(), qPrintable(form + QStringLiteral(": Enter in ") + f->objectName() +
                                               QStringLiteral(" closed the screen")));
    }
    if (!w) return;

    // Grid headers are Hungarian captions.
    int headers = 0;
    for (QTableView* g : w->findChildren<QTableView*>()) {
      if (!g->isVisible() || !g->model()) continue;
      for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        const QString h = shownHeader(g, c);
        const QString why = rawHeader(h);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("%1: %2 shows the header „%3”, %4")
                                               .arg(form, g->objectName(), h, why)));
        ++headers;
      }
    }
    // One display form for the date pickers.
    for (QDateEdit* d : w->findChildren<QDateEdit*>())
      QVERIFY2(d->displayFormat() == QLatin1String(kPickerDateFormat),
               qPrintable(form + QStringLiteral(": ") + d->objectName() + QStringLiteral(" shows ") + d->displayFormat()));
    // Tab passes read-only fields by (a walk through the focus chain, until it comes round or enters a
    // grid or a text area, which keep Tab for themselves).
    // A grid or a text area keeps Tab for itself: the walk steps over it as Ctrl+Tab would.
    auto keepsTab = [](QWidget* x) {
      return qobject_cast<QAbstractItemView*>(x) || qobject_cast<QTextEdit*>(x) || qobject_cast<QPlainTextEdit*>(x);
    };
    auto nextField = [&](QWidget* from) {
      QWidget* n = from->nextInFocusChain();
      while (n && n != from && !(n->window() == w && (n->focusPolicy() & Qt::TabFocus) && n->isVisible() &&
                                 n->isEnabled() && !keepsTab(n)))
        n = n->nextInFocusChain();
      return n == from ? nullptr : n;
    };
    int tabs = 0;
    QWidget* first = kind == u"main" ? nullptr : nextField(w);
    if (first) {
      QApplication::setActiveWindow(w);
      first->setFocus();
      QWidget* start = w->focusWidget();
      for (; tabs < 80 && start; ++tabs) {
        QWidget* at = w->focusWidget();
        if (!at || at->window() != w) break;
        if (keepsTab(at)) {
          QWidget* n = nextField(at);
          if (!n) break;
          n->setFocus();
          at = w->focusWidget();
          if (at == start) break;
        }
        QVERIFY2(!readOnlyField(at) || at == start,
                 qPrintable(form + QStringLiteral(": Tab stopped in the read-only ") + at->objectName()));
        QTest::keyClick(at, Qt::Key_Tab);
        // A date picker takes Tab from section to section (year, month, day) before it lets go.
        for (int section = 0; section < 3 && w->focusWidget() == at && qobject_cast<QDateTimeEdit*>(at); ++section)
          QTest::keyClick(at, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (w->focusWidget() == start) break;
      }
    }
    QVERIFY2(w && w->isVisible(), qPrintable(form + QStringLiteral(": Tab closed the screen")));
    qInfo("%s: smallest %d × %d, opened %d × %d, Enter tried in %d fields, %d headers, %d tabs", qPrintable(form),
          min.width(), min.height(), frame.width(), frame.height(), tried, headers, tabs);

    // Escape closes every window but the main window and the login screen (closing those ends the program).
    if (kind != u"main" && form != u"Form21") {
      QWidget* at = QApplication::focusWidget();
      QTest::keyClick(at && at->window() == w ? at : w.data(), Qt::Key_Escape);
      QCoreApplication::processEvents();
      QVERIFY2(!w || !w->isVisible(), qPrintable(form + QStringLiteral(": Escape left the window open")));
    }
    if (owned) delete w.data();
    else if (w && kind != u"main") w->hide();
    else if (w) w->hide();
  }
};

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
