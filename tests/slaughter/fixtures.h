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
#include "support/screen_helpers.h"
#include "support/testsupport.h"

namespace fx {

// Widgets by name, grids, clicks and printed pages: the screen tests' shared helpers.
using vp::test::button;
using vp::test::child;
using vp::test::clickRow;
using vp::test::edit;
using vp::test::grid;
using vp::test::keepPdf;
using vp::test::label;
using vp::test::newestPdf;
using vp::test::openCellEditor;
using vp::test::pdfText;
using vp::test::preparePrinting;
using vp::test::rowOf;
using vp::test::scalar;

// The defaults describe an open delivery of 40 head (levagott "N") that a test can insert
// unchanged, overriding just the fields it is about. A test with several deliveries gives each its
// own sorsz, because the default "SZ-1" would otherwise be shared and a lookup by serial could not
// tell the rows apart.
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

// Writes the row with plain SQL, so no screen logic runs on it. The two vehicle values are fixed
// in the statement, as the struct has no fields for them.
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

// Inserts only the vagas row and leaves the delivery's levagott alone. Issues that add up to the
// full head count therefore leave the delivery open, which is how tests build the "all issued,
// still open" state.
inline void addIssue(const QString& sorsz, int db, const QString& datum = QStringLiteral("2026-12-15"),
                     const QString& szallas = QStringLiteral("3"), const QString& sorszam = QStringLiteral("1 - 1")) {
  // The fixed bdatum equals the default datum of Delivery; a test that changes the delivery's day
  // gets issues that still carry this one.
  vp::test::sql(QStringLiteral("INSERT INTO vagas (datum,sorsz_intra,db,szallas,sorszam,bdatum) "
                               "VALUES (:d,:s,:db,:sz,:so,'2026-12-14')"),
                vp::Params{{QStringLiteral("d"), datum},
                           {QStringLiteral("s"), sorsz},
                           {QStringLiteral("db"), db},
                           {QStringLiteral("sz"), szallas},
                           {QStringLiteral("so"), sorszam}});
}

// Looks the row up by its sorsz_intra cell, so it suits tests whose serials are unique. The check
// keeps a result of -1, meaning no such row, from reaching clickRow.
inline void clickDelivery(QWidget* screen, const QString& sorsz) {
  QTableView* g = grid(screen, "DBGrid1");
  const int r = rowOf(g, QStringLiteral("sorsz_intra"), sorsz);
  QVERIFY2(r >= 0, qPrintable(QStringLiteral("no row for ") + sorsz));
  clickRow(g, r);
}

}  // namespace fx
