/*
 * Prepares the process-wide state a test runs in: the ZCon connection, the environment variables,
 * the message responder and the current settings. setUpDatabase comes before truncate and sql,
 * which work on the connection it leaves open. It also puts the connection data into the
 * environment, from where child processes inherit it. MessageLog and ProgramDir change global
 * state in their constructors and take it back in their destructors, so the object's lifetime
 * bounds the change.
 */
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <QRegularExpression>
#include <QtTest>

#include "app/numeric_locale.h"
#include "app/settings.h"
#include "db/schema.h"

namespace {
// Every test program keeps the C library's numeric locale at "C", as the programs do, whatever locale
// the test command runs them under.
void keepCNumericLocaleAtStart() { vp::keepCNumericLocale(); }
}  // namespace
// Runs from the QCoreApplication constructor, after Qt on Unix has adopted the user's locale; set
// any earlier, the "C" locale would be overwritten.
Q_COREAPP_STARTUP_FUNCTION(keepCNumericLocaleAtStart)

namespace vp::test {

DbParams serverParams() {
  DbParams p;
  p.host = qEnvironmentVariable("VEZERLOPULT_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
  p.port = qEnvironmentVariable("VEZERLOPULT_TEST_DB_PORT", QStringLiteral("3306")).toInt();
  p.user = qEnvironmentVariable("VEZERLOPULT_TEST_DB_USER", QStringLiteral("root"));
  p.password = qEnvironmentVariable("VEZERLOPULT_TEST_DB_PASSWORD");
  return p;
}

DbParams setUpDatabase(const QString& suffix) {
  QString name = qEnvironmentVariable("VEZERLOPULT_TEST_NAME",
                                      QFileInfo(QCoreApplication::applicationFilePath()).baseName());
  name = QStringLiteral("t_") + name + suffix;
  // Leaves only characters that cannot end the backquoted name below: "test-admin" with the suffix
  // "_init" becomes "t_test_admin_init".
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
  DbParams p = serverParams();
  Connection& con = Connection::zcon();
  // Opened with no database selected, since the one named here may not exist yet; it is opened
  // again with the name once it does.
  con.open(p);
  con.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
  con.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1_naplo`").arg(name));  // its change log
  con.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(name));
  p.database = name;
  con.open(p);
  applySchema(con);
  // The program and the admin tool find the same database through the environment.
  qputenv("VEZERLOPULT_DB_HOST", p.host.toUtf8());
  qputenv("VEZERLOPULT_DB_PORT", QByteArray::number(p.port));
  qputenv("VEZERLOPULT_DB_NAME", p.database.toUtf8());
  qputenv("VEZERLOPULT_DB_USER", p.user.toUtf8());
  qputenv("VEZERLOPULT_DB_PASSWORD", p.password.toUtf8());
  return p;
}

void screenshot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  QDir().mkpath(dir);
  if (!w->isVisible()) w->show();
  QCoreApplication::processEvents();
  w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

void truncate(const QStringList& tables) {
  // DELETE, unlike TRUNCATE, leaves the AUTO_INCREMENT counters where they are, so new rows do not
  // start at 1 again.
  for (const QString& t : tables) Connection::zcon().execute(QStringLiteral("DELETE FROM `%1`").arg(t));
}

void sql(const QString& statement, const Params& params) { Connection::zcon().execute(statement, params); }

MessageLog::MessageLog() {
  // The responder holds this object's address, so the destructor must clear it before the log goes
  // away.
  msg::setResponder([this](const Message& m, QMessageBox::StandardButtons buttons) {
    shown.append(m);
    if (!answers.empty()) {
      const auto a = answers.front();
      answers.pop_front();
      return a;
    }
    // With no answer queued, Yes wins over Ok when a box offers both.
    if (buttons & QMessageBox::Yes) return QMessageBox::Yes;
    if (buttons & QMessageBox::Ok) return QMessageBox::Ok;
    return QMessageBox::NoButton;
  });
}

MessageLog::~MessageLog() { msg::setResponder({}); }

bool MessageLog::contains(const QString& text) const {
  for (const Message& m : shown)
    if (m.text.contains(text)) return true;
  return false;
}

QString MessageLog::texts() const {
  QStringList out;
  for (const Message& m : shown) out << m.text + (m.detail.isEmpty() ? QString() : u" [" + m.detail + u']');
  return out.join(QStringLiteral(" | "));
}

int MessageLog::errors() const {
  int n = 0;
  for (const Message& m : shown) n += m.kind == Message::Error;
  return n;
}

ProgramDir::ProgramDir() {
  previous_ = qgetenv("VEZERLOPULT_PROGRAM_DIR");
  qputenv("VEZERLOPULT_PROGRAM_DIR", dir_.path().toUtf8());
  Settings::current().reload();
}

ProgramDir::~ProgramDir() {
  // qgetenv gives an empty value for an unset variable too, so both cases end as unset.
  if (previous_.isEmpty())
    qunsetenv("VEZERLOPULT_PROGRAM_DIR");
  else
    qputenv("VEZERLOPULT_PROGRAM_DIR", previous_);
  Settings::current().reload();
}

void ProgramDir::write(const QString& name, const QByteArray& content) const {
  QFile f(file(name));
  QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
  f.write(content);
}

}  // namespace vp::test
