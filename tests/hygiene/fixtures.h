// Fixtures of the hygiene tests: deliveries inserted directly, widgets by name, printing into PDF files.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "app/settings.h"
#include "db/dataset.h"
#include "support/testsupport.h"

namespace fx {

struct Delivery {
  QString datum = QStringLiteral("2026-12-14");
  QVariant ora = 8;
  QString orszag = QStringLiteral("B");
  QString tenyeszet = QStringLiteral("Kovács Tenyészet Kft.");
  QString cim = QStringLiteral("Mezőberény");
  QString rendszam = QStringLiteral("ABC-123");
  int db = 40;
  QString sorsz = QStringLiteral("SZ-1");
};

inline void addDelivery(const Delivery& d) {
  vp::test::sql(QStringLiteral("INSERT INTO beszallitasok (datum,ora,tenyeszet,cim,db,sorsz_intra,orszag,rendszam,levagott) "
                               "VALUES (:d,:o,:t,:c,:db,:s,:or,:r,'N')"),
                vp::Params{{QStringLiteral("d"), d.datum},
                           {QStringLiteral("o"), d.ora},
                           {QStringLiteral("t"), d.tenyeszet},
                           {QStringLiteral("c"), d.cim},
                           {QStringLiteral("db"), d.db},
                           {QStringLiteral("s"), d.sorsz},
                           {QStringLiteral("or"), d.orszag},
                           {QStringLiteral("r"), d.rendszam}});
}

inline QVariant scalar(const QString& sql, const vp::Params& p = {}) { return vp::Connection::zcon().scalar(sql, p); }

// The rows of a statement, each row's cells joined with "|".
inline QStringList rows(const QString& sql) {
  QSqlQuery q = vp::Connection::zcon().run(sql);
  QStringList out;
  while (q.next()) {
    QStringList cells;
    for (int c = 0; c < q.record().count(); ++c) cells << q.value(c).toString();
    out << cells.join(u'|');
  }
  return out;
}

template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  if (!c) qFatal("widget %s not found", name);
  return c;
}
inline QLineEdit* edit(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
inline QComboBox* combo(QWidget* w, const char* name) { return child<QComboBox>(w, name); }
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

// The text of a cell by its column title.
inline QString cell(QTableView* g, int row, const QString& field) {
  QAbstractItemModel* m = g->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
      return m->index(row, c).data().toString();
  return QStringLiteral("<no column %1>").arg(field);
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

// A program folder whose prints go to PDF files, with the shipped templates beside it.
inline void preparePrinting(vp::test::ProgramDir& dir, const QString& pdfDir) {
  dir.write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(pdfDir).toUtf8());
  QDir().mkpath(dir.file(QStringLiteral("templates")));
  QDir().mkpath(pdfDir);
  const QString src = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/templates/");
  for (const QString& name : QDir(src).entryList({QStringLiteral("*.lrf")}, QDir::Files))
    QFile::copy(src + name, dir.file(QStringLiteral("templates/") + name));
  vp::Settings::current().reload();
}

// Keeps a copy of a printed PDF beside the screenshots (when they are taken), to look at the page.
inline void keepPdf(const QString& path, const QString& name) {
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty() || path.isEmpty()) return;
  QDir().mkpath(dir);
  QFile::remove(dir + u'/' + name + QStringLiteral(".pdf"));
  QFile::copy(path, dir + u'/' + name + QStringLiteral(".pdf"));
}

}  // namespace fx
