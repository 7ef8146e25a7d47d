// The report previews of the screens that print from templates open maximized where the plant's
// screens have always opened them so: Form15, Form17, Form18, Form24, Form29, Form30 and Form61. Each
// screen is opened from the registry, set up as a clerk does (a criterion, a period, "Keres") and its
// print button clicked; the preview reports how it was asked to open.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/screens.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "printing/preview.h"
#include "printing/printkit.h"
#include "support/testsupport.h"

using namespace vp;

class TestReportPreviews : public QObject {
  Q_OBJECT
  test::ProgramDir* dir_ = nullptr;

 private slots:
  void initTestCase() {
    dir_ = new test::ProgramDir;
    QVERIFY(test::installTemplates(dir_->path()));
    Settings::current().reload();
    VP_TRY(test::setUpDatabase());
    registerIntakeScreens();
    registerSlaughterScreens();
    registerHygieneScreens();
  }
  void cleanupTestCase() {
    print::setPreviewHook({});
    delete dir_;
  }

  // steps: what the clerk does before printing, each "object=text" (a combo's item or a line's text) or
  // a button's name to click; the last button is the print command.
  void maximized_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("Form15 intake statistics") << "Form15" << QStringList{"ComboBox1=Tenyésztő", "BitBtn1"};
    QTest::newRow("Form17 slaughter tracking") << "Form17" << QStringList{"BitBtn1"};
    QTest::newRow("Form18 yearly slaughter") << "Form18" << QStringList{"ComboBox1=2025", "BitBtn3", "BitBtn6"};
    QTest::newRow("Form24 daily write-out") << "Form24" << QStringList{"BitBtn1"};
    QTest::newRow("Form29 gate logs") << "Form29" << QStringList{"Button2"};
    QTest::newRow("Form30 weekend list") << "Form30" << QStringList{"Button2"};
    QTest::newRow("Form61 haulier invoices") << "Form61" << QStringList{"BitBtn2", "BitBtn4"};
  }
  void maximized() {
    QFETCH(QString, form);
    QFETCH(QStringList, steps);
    QList<bool> shown;
    print::setPreviewHook([&](const print::Document&, bool maximized) { shown << maximized; });
    test::MessageLog log;
    std::unique_ptr<QWidget> screen(createScreen(form));
    QVERIFY2(screen, qPrintable(form));
    screen->show();
    QApplication::processEvents();
    for (const QString& step : steps) {
      const QString name = step.section(u'=', 0, 0);
      if (step.contains(u'=')) {
        const QString text = step.section(u'=', 1);
        if (auto* c = screen->findChild<QComboBox*>(name)) {
          const int i = c->findText(text);
          if (i >= 0) {
            c->setCurrentIndex(i);
            emit c->activated(i);
          } else {
            c->setEditText(text);
          }
        } else {
          auto* e = screen->findChild<QLineEdit*>(name);
          QVERIFY2(e, qPrintable(step));
          e->setText(text);
        }
        continue;
      }
      auto* b = screen->findChild<QPushButton*>(name);
      QVERIFY2(b, qPrintable(step));
      QTest::mouseClick(b, Qt::LeftButton);
    }
    print::setPreviewHook({});
    QVERIFY2(log.errors() == 0, qPrintable(log.texts()));
    QCOMPARE(shown, QList<bool>{true});
  }
};

QTEST_MAIN(TestReportPreviews)
#include "test_report_previews.moc"
