// What every test program shares: its own fresh database on the throwaway server, a message log that
// answers the program's message boxes, and a temporary program folder.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

#include "app/messages.h"
#include "db/connection.h"
#include "db/errors.h"

// Runs a statement block of a test; a vp::Error it throws fails the test with its summary and detail.
#define VP_TRY(block)                                                                          \
  try {                                                                                        \
    block;                                                                                     \
  } catch (const vp::Error& e_) {                                                              \
    QFAIL(qPrintable(e_.summary() + QStringLiteral(" / ") + e_.detail()));                     \
  }

namespace vp::test {

// The throwaway server's address and account (set by scripts/test); no database selected.
DbParams serverParams();
// Creates a new, empty database for this test program (named after it), loads the schema and
// connects ZCon to it. Returns its parameters. Skips nothing: a test run without the server fails here.
DbParams setUpDatabase(const QString& suffix = {});
// Empties the tables.
void truncate(const QStringList& tables);
// Runs one statement on ZCon (fixtures).
void sql(const QString& statement, const Params& params = {});

// Saves a PNG of the widget as build/screenshots/<name>.png when VEZERLOPULT_SCREENSHOT_DIR is set
// (scripts/screenshots sets it); otherwise does nothing. The widget is shown and laid out first.
void screenshot(QWidget* w, const QString& name);

// Records every message box and answers it: the next queued answer, else Ok / Yes.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  QList<Message> shown;
  std::deque<QMessageBox::StandardButton> answers;
  void clear() { shown.clear(); }
  bool contains(const QString& text) const;  // a shown text contains it
  QString texts() const;                     // all texts, for failure output
  int count() const { return int(shown.size()); }
  int errors() const;
};

// A temporary program folder (VEZERLOPULT_PROGRAM_DIR points at it while it lives).
class ProgramDir {
 public:
  ProgramDir();
  ~ProgramDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  void write(const QString& name, const QByteArray& content) const;

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

}  // namespace vp::test
