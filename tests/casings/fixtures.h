// Fixtures of the casing tests: containers, fills and slaughter rows inserted directly, widgets by
// name, clicks delivered through a window (so that a modal screen's blocking applies), printed pages.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QWindow>
#include <QtTest>

#include "app/settings.h"
#include "db/dataset.h"
#include "support/screen_helpers.h"
#include "support/testsupport.h"

namespace fx {

// Widgets by name and the database's answers: the screen tests' shared helpers.
using vp::test::button;
using vp::test::child;
using vp::test::combo;
using vp::test::edit;
using vp::test::grid;
using vp::test::label;
using vp::test::newestPdf;
using vp::test::scalar;

inline int addContainer(const QString& serial, const QString& tartalom = QStringLiteral("vékonybél"),
                        const QString& lezarva = {}, const QString& kidatum = {}, const QString& db = {},
                        const QString& cimzett = {}, const QString& kdatum = QStringLiteral("2024-02-27")) {
  vp::test::sql(QStringLiteral("INSERT INTO belsorsz (sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,"
                               "keszito,db,gyarto,gyartazon) VALUES (:s,:k,:t,'hordó',:l,:f,:c,:ki,'Kiss Anna',:db,"
                               "'Mirtavo Kft.','M-TV1')"),
                {{QStringLiteral("s"), serial},
                 {QStringLiteral("k"), kdatum},
                 {QStringLiteral("t"), tartalom},
                 {QStringLiteral("l"), lezarva},
                 {QStringLiteral("f"), lezarva.isEmpty() ? QString() : QStringLiteral("2025-03-01")},
                 {QStringLiteral("c"), cimzett},
                 {QStringLiteral("ki"), kidatum},
                 {QStringLiteral("db"), db}});
  return scalar(QStringLiteral("SELECT MAX(ID) FROM belsorsz")).toInt();
}

inline void addFill(const QString& serial, const QString& day) {
  vp::test::sql(QStringLiteral("INSERT INTO beltetel (sorszam,tdatum) VALUES (:s,:d)"),
                {{QStringLiteral("s"), serial}, {QStringLiteral("d"), day}});
}

inline void addIssue(const QString& day, const QString& sorsz, int db) {
  vp::test::sql(QStringLiteral("INSERT INTO vagas (datum,sorsz_intra,kod,tenyeszet,cim,db,szallas,sorszam,bdatum) "
                               "VALUES (:d,:s,'HU123','Kovács Tenyészet','Mezőberény',:db,'3','1 - 1','2024-02-28')"),
                {{QStringLiteral("d"), day}, {QStringLiteral("s"), sorsz}, {QStringLiteral("db"), db}});
}

inline QString field(int id, const QString& column) {
  return scalar(QStringLiteral("SELECT %1 FROM belsorsz WHERE ID = :p").arg(column), {{QStringLiteral("p"), id}}).toString();
}

inline QDateEdit* picker(QWidget* w, const char* name) { return child<QDateEdit>(w, name); }

inline int column(QTableView* g, const QString& field) {
  QAbstractItemModel* m = g->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) return c;
  return -1;
}
inline int rowOf(QTableView* g, const QString& field, const QString& value) {
  const int col = column(g, field);
  if (col < 0) return -1;
  for (int r = 0; r < g->model()->rowCount(); ++r)
    if (g->model()->index(r, col).data().toString() == value) return r;
  return -1;
}
inline QStringList columnTexts(QTableView* g, const QString& field) {
  QStringList out;
  const int col = column(g, field);
  for (int r = 0; col >= 0 && r < g->model()->rowCount(); ++r) out << g->model()->index(r, col).data().toString();
  return out;
}

// A click delivered to the widget's window at the widget's centre (or `pos` inside it): what a person
// does, so that a modal screen blocks it unless the window may take input.
inline void windowClick(QWidget* w, QPoint pos = {}, bool dbl = false) {
  QWindow* win = w->window()->windowHandle();
  QVERIFY(win);
  const QPoint at = w->mapTo(w->window(), pos.isNull() ? w->rect().center() : pos);
  if (dbl)
    QTest::mouseDClick(win, Qt::LeftButton, {}, at);
  else
    QTest::mouseClick(win, Qt::LeftButton, {}, at);
  QApplication::processEvents();
}
inline void clickRow(QTableView* g, int row, bool dbl = false) {
  QWidget* top = g->window();
  if (!top->isVisible()) top->show();
  QApplication::processEvents();
  const QModelIndex idx = g->model()->index(row, qMax(0, column(g, QStringLiteral("sorszam"))));
  g->scrollTo(idx);
  const QPoint p = g->visualRect(idx).center();
  if (dbl) {
    // A double click in a window is a press, release, double-click press and release.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
  } else {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
  }
}
inline void clickSerial(QWidget* screen, const char* gridName, const QString& serial, bool dbl = false) {
  QTableView* g = grid(screen, gridName);
  const int r = rowOf(g, QStringLiteral("sorszam"), serial);
  QVERIFY2(r >= 0, qPrintable(QStringLiteral("no row for ") + serial));
  clickRow(g, r, dbl);
}

// Corrects a cell of an editable grid as a person does: a double click on the cell (through the window),
// the text typed over the old one, then Enter (through the window too, so a modal screen's blocking
// applies). False when the cell opens no editor.
inline bool typeIntoCell(QTableView* g, int row, const QString& field, const QString& text) {
  QWidget* top = g->window();
  if (!top->isVisible()) top->show();
  top->activateWindow();
  QApplication::processEvents();
  const QModelIndex at = g->model()->index(row, column(g, field));
  g->scrollTo(at);
  windowClick(g->viewport(), g->visualRect(at).center(), true);
  auto* ed = qobject_cast<QLineEdit*>(g->indexWidget(at));
  if (!ed) return false;
  ed->selectAll();
  ed->insert(text);  // (QTest types ASCII only)
  QTest::keyClick(top->windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  return true;
}

inline QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
inline QString pdfText(const QString& path) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); }
// The QR payload zbarimg reads from an image (one symbol, its final line break dropped).
inline QString zbar(const QString& image) {
  QString s = run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("--nodbus"), image});
  if (s.endsWith(u'\n')) s.chop(1);
  return s;
}
inline int pdfCount(const QString& dir) { return int(QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size()); }

// A program folder whose prints go to PDF files, with the shipped templates and pick lists beside it.
inline void preparePrinting(vp::test::ProgramDir& dir, const QString& pdfDir) {
  dir.write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(pdfDir).toUtf8());
  QDir().mkpath(dir.file(QStringLiteral("templates")));
  QDir().mkpath(pdfDir);
  const QString root = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR");
  for (const QString& name : QDir(root + QStringLiteral("/templates")).entryList({QStringLiteral("*.lrf")}, QDir::Files))
    QFile::copy(root + QStringLiteral("/templates/") + name, dir.file(QStringLiteral("templates/") + name));
  QFile::copy(root + QStringLiteral("/resources/picklists/csomagoloanyag.txt"), dir.file(QStringLiteral("csomagoloanyag.txt")));
  vp::Settings::current().reload();
}

// Keeps a copy of a printed page or picture beside the screenshots (when they are taken).
inline void keep(const QString& path, const QString& name) {
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty() || path.isEmpty()) return;
  QDir().mkpath(dir);
  QFile::remove(dir + u'/' + name);
  QFile::copy(path, dir + u'/' + name);
}

}  // namespace fx
