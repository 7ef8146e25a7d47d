// Fixtures of the slaughter ledger's tests: deliveries and issues inserted directly, widgets by name.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "app/settings.h"
#include "db/dataset.h"
#include "support/testsupport.h"

namespace fx {

struct Delivery {
  QString sorsz = QStringLiteral("SZ-1");
  int db = 40;
  QString szallas = QStringLiteral("3");
  QString datum = QStringLiteral("2026-12-14");
  int ora = 8;
  QString tenyeszet = QStringLiteral("Kovács Tenyészet Kft.");
  QString cim = QStringLiteral("Mezőberény");
  QString kod = QStringLiteral("HU123");
  QString bervagas;
  QString megye = QStringLiteral("Békés");
  QString okod = QStringLiteral("HU");
  QString asp = QStringLiteral("0.");
  QString levagott = QStringLiteral("N");
};

inline void addDelivery(const Delivery& d) {
  vp::test::sql(QStringLiteral(
                    "INSERT INTO beszallitasok (datum,ora,tenyeszet,cim,db,bervagas,kod,sorsz_intra,szallas,levagott,"
                    "megye,okod,asp,rendszam,pot) VALUES (:d,:o,:t,:c,:db,:b,:k,:s,:sz,:l,:m,:ok,:a,'ABC-123','XYZ-987')"),
                vp::Params{{QStringLiteral("d"), d.datum},
                           {QStringLiteral("o"), d.ora},
                           {QStringLiteral("t"), d.tenyeszet},
                           {QStringLiteral("c"), d.cim},
                           {QStringLiteral("db"), d.db},
                           {QStringLiteral("b"), d.bervagas},
                           {QStringLiteral("k"), d.kod},
                           {QStringLiteral("s"), d.sorsz},
                           {QStringLiteral("sz"), d.szallas},
                           {QStringLiteral("l"), d.levagott},
                           {QStringLiteral("m"), d.megye},
                           {QStringLiteral("ok"), d.okod},
                           {QStringLiteral("a"), d.asp}});
}

inline void addIssue(const QString& sorsz, int db, const QString& datum = QStringLiteral("2026-12-15"),
                     const QString& szallas = QStringLiteral("3"), const QString& sorszam = QStringLiteral("1 - 1")) {
  vp::test::sql(QStringLiteral("INSERT INTO vagas (datum,sorsz_intra,db,szallas,sorszam,bdatum) "
                               "VALUES (:d,:s,:db,:sz,:so,'2026-12-14')"),
                vp::Params{{QStringLiteral("d"), datum},
                           {QStringLiteral("s"), sorsz},
                           {QStringLiteral("db"), db},
                           {QStringLiteral("sz"), szallas},
                           {QStringLiteral("so"), sorszam}});
}

inline QVariant scalar(const QString& sql, const vp::Params& p = {}) { return vp::Connection::zcon().scalar(sql, p); }

template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  if (!c) qFatal("widget %s not found", name);
  return c;
}
inline QLineEdit* edit(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
inline QLabel* label(QWidget* w, const char* name) { return child<QLabel>(w, name); }
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
inline QTableView* grid(QWidget* w, const char* name) { return child<QTableView>(w, name); }

// The row of the grid whose column `field` holds `value`; -1 when none does.
inline int rowOf(QTableView* g, const QString& field, const QString& value) {
  QAbstractItemModel* m = g->model();
  int col = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0) col = c;
  if (col < 0) return -1;
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, col).data().toString() == value) return r;
  return -1;
}

// Clicks the row of the grid with the mouse (the dialog is shown first).
inline void clickRow(QTableView* g, int row) {
  QWidget* top = g->window();
  if (!top->isVisible()) top->show();
  QApplication::processEvents();
  const QModelIndex idx = g->model()->index(row, 0);
  g->scrollTo(idx);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(idx).center());
}

inline void clickDelivery(QWidget* screen, const QString& sorsz) {
  QTableView* g = grid(screen, "DBGrid1");
  const int r = rowOf(g, QStringLiteral("sorsz_intra"), sorsz);
  QVERIFY2(r >= 0, qPrintable(QStringLiteral("no row for ") + sorsz));
  clickRow(g, r);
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
inline void preparePrinting(vp::test::ProgramDir& dir, const QString& pdfDir) {
  dir.write(QStringLiteral("site.ini"), QStringLiteral("[print]\npdf_dir=%1\n").arg(pdfDir).toUtf8());
  QDir().mkpath(dir.file(QStringLiteral("templates")));
  QDir().mkpath(pdfDir);
  const QString src = qEnvironmentVariable("VEZERLOPULT_SOURCE_DIR") + QStringLiteral("/templates/");
  for (const QString& name : QDir(src).entryList({QStringLiteral("*.lrf")}, QDir::Files))
    QFile::copy(src + name, dir.file(QStringLiteral("templates/") + name));
  vp::Settings::current().reload();
}

}  // namespace fx

namespace fx {
// Keeps a copy of a printed PDF beside the screenshots (when they are taken), to look at the page.
inline void keepPdf(const QString& path, const QString& name) {
  const QString dir = qEnvironmentVariable("VEZERLOPULT_SCREENSHOT_DIR");
  if (dir.isEmpty() || path.isEmpty()) return;
  QDir().mkpath(dir);
  QFile::remove(dir + u'/' + name + QStringLiteral(".pdf"));
  QFile::copy(path, dir + u'/' + name + QStringLiteral(".pdf"));
}
}  // namespace fx
