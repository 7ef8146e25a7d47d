// Fixtures of the hygiene tests: deliveries inserted directly; widgets, grids and prints through the
// shared screen helpers.
#pragma once

#include "db/dataset.h"
#include "support/screen_helpers.h"

namespace fx {

using namespace vp::test;

// Each field has a default, so a test sets only what it is about: changing `db` leaves the other
// seven alone. `ora` is a QVariant and can therefore hold something other than a number.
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

// Values are bound by name, so quotes and accents in them need no escaping. `sorsz` goes into the
// column `sorsz_intra`, and `levagott` is fixed at 'N': another state needs an update afterwards.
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

}  // namespace fx
