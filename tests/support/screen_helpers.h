// What the screen tests share: widgets found by name, grids read by column title, rows clicked with
// the mouse, statements read back as text, and prints sent to PDF files and read with pdftotext.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

#include "app/settings.h"
#include "db/connection.h"
#include "support/testsupport.h"

namespace vp::test {

inline QVariant scalar(const QString& sql, const Params& p = {}) { return Connection::zcon().scalar(sql, p); }

// The rows of a statement, each row's cells joined with "|".
inline QStringList rows(const QString& sql) {
  QSqlQuery q = Connection::zcon().run(sql);
  QStringList out;
  while (q.next()) {
    QStringList cells;
    for (int c = 0; c < q.record().count(); ++c) cells << q.value(c).toString();
    out << cells.join(u'|');
  }
  return out;
}

// A child widget by object name; a missing one ends the test program with its name.
template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  if (!c) qFatal("widget %s not found", name);
  return c;
}
inline QLineEdit* edit(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
inline QComboBox* combo(QWidget* w, const char* name) { return child<QComboBox>(w, name); }
inline QLabel* label(QWidget* w, const char* name) { return child<QLabel>(w, name); }
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
inline QTableView* grid(QWidget* w, const char* name) { return child<QTableView>(w, name); }
inline void click(QWidget* w, const char* name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }

// The visible column titles of a grid.
inline QStringList columns(QTableView* g) {
  QStringList out;
  for (int c = 0; c < g->model()->columnCount(); ++c)
    if (!g->isColumnHidden(c)) out << g->model()->headerData(c, Qt::Horizontal).toString();
  return out;
}

// The column of a grid by its title (case-insensitive); -1 when there is none.
inline int columnOf(QTableView* g, const QString& field) {
  QAbstractItemModel* m = g->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// The text of a cell by its column title.
inline QString cell(QTableView* g, int row, const QString& field) {
  const int c = columnOf(g, field);
  if (c < 0) return QStringLiteral("<no column %1>").arg(field);
  return g->model()->index(row, c).data().toString();
}

// The first row of the grid whose column `field` holds `value`; -1 when none does.
inline int rowOf(QTableView* g, const QString& field, const QString& value) {
  const int c = columnOf(g, field);
  if (c < 0) return -1;
  for (int r = 0; r < g->model()->rowCount(); ++r)
    if (g->model()->index(r, c).data().toString() == value) return r;
  return -1;
}

// Opens the editor of a grid cell as a double click or F2 does, its text selected so that what is typed
// replaces it; nullptr when the cell has no line editor. The column is found by its title.
inline QLineEdit* openCellEditor(QTableView* g, int row, const QString& field) {
  const QModelIndex at = g->model()->index(row, columnOf(g, field));
  g->setCurrentIndex(at);
  if (!g->indexWidget(at)) g->edit(at);
  auto* ed = qobject_cast<QLineEdit*>(g->indexWidget(at));
  if (ed) ed->selectAll();
  return ed;
}

// Clicks the grid's row with the mouse (the window is shown first).
inline void clickRow(QTableView* g, int row) {
  QWidget* top = g->window();
  if (!top->isVisible()) top->show();
  QApplication::processEvents();
  const QModelIndex idx = g->model()->index(row, 0);
  g->scrollTo(idx);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(idx).center());
}

// The text of a PDF through pdftotext (layout kept).
inline QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The newest PDF of the folder.
inline QString newestPdf(const QString& dir) {
  const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
  return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

// A program folder whose prints go to PDF files, with the shipped templates beside it.
inline void preparePrinting(ProgramDir& dir, const QString& pdfDir) {
  dir.write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(pdfDir).toUtf8());
  QDir().mkpath(dir.file(QStringLiteral("templates")));
  QDir().mkpath(pdfDir);
  const QString src = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/templates/");
  for (const QString& name : QDir(src).entryList({QStringLiteral("*.lrf")}, QDir::Files))
    QFile::copy(src + name, dir.file(QStringLiteral("templates/") + name));
  Settings::current().reload();
}

// Keeps a copy of a printed PDF beside the screenshots (when they are taken), to look at the page.
inline void keepPdf(const QString& path, const QString& name) {
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty() || path.isEmpty()) return;
  QDir().mkpath(dir);
  QFile::remove(dir + u'/' + name + QStringLiteral(".pdf"));
  QFile::copy(path, dir + u'/' + name + QStringLiteral(".pdf"));
}

}  // namespace vp::test
