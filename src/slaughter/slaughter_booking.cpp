#include "slaughter/slaughter_booking.h"

#include "db/connection.h"

namespace vp::slaughter {

namespace {

const QString kLock = QStringLiteral(
    "Select db, levagott from beszallitasok WHERE sorsz_intra= :psorszi ORDER BY ID FOR UPDATE");
const QString kInsert = QStringLiteral(
    "INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas,okod,asp) "
    "VALUES (:pdatum,:pkod,:psorszi,:ptenyeszet,:pcim,:pdb,:pbdatum,:pszallas,:psorszam,:pbervagas,:pokod,:pasp)");
const QString kIssued = QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi");
const QString kClose = QStringLiteral("UPDATE beszallitasok SET levagott = :plevagott WHERE sorsz_intra= :psorszi");

}  // namespace

QString issuedText(Connection& con, const QString& sorszIntra) {
  const QVariant v = con.scalar(kIssued, Params{{QStringLiteral("psorszi"), sorszIntra}});
  return v.isNull() ? QString() : v.toString();
}

BookingResult bookIssue(Connection& con, const Issue& issue, const std::function<void()>& afterLock) {
  BookingResult result;
  TransactionGuard tx(con);

  // The delivery row first: whoever holds it books, the other workstation waits here.
  QSqlQuery lock = con.run(kLock, Params{{QStringLiteral("psorszi"), issue.sorszIntra}});
  bool found = false;
  bool open = false;
  while (lock.next()) {
    if (!found) result.received = lock.value(0).toInt();
    found = true;
    if (lock.value(1).toString() != u"Y") open = true;
  }
  if (!found) {
    throw Error(QStringLiteral("A(z) „%1” sorszámú szállítmány nem található, a vágás nincs rögzítve.")
                    .arg(issue.sorszIntra),
                QStringLiteral("no beszallitasok row with sorsz_intra = '%1'").arg(issue.sorszIntra));
  }
  if (!open) {
    throw Error(QStringLiteral("A(z) „%1” sorszámú szállítmányt időközben egy másik munkaállomás teljesen "
                               "levágottnak jelölte, a vágás nincs rögzítve. Frissítse a listát.")
                    .arg(issue.sorszIntra),
                QStringLiteral("beszallitasok.levagott = 'Y' for sorsz_intra = '%1' at booking time")
                    .arg(issue.sorszIntra));
  }
  if (afterLock) afterLock();

  con.execute(kInsert, Params{{QStringLiteral("pdatum"), issue.datum},
                              {QStringLiteral("pkod"), issue.kod},
                              {QStringLiteral("psorszi"), issue.sorszIntra},
                              {QStringLiteral("ptenyeszet"), issue.tenyeszet},
                              {QStringLiteral("pcim"), issue.cim},
                              {QStringLiteral("pdb"), QString::number(issue.db)},
                              {QStringLiteral("pbdatum"), issue.bdatum},
                              {QStringLiteral("pszallas"), issue.szallas},
                              {QStringLiteral("psorszam"), issue.sorszam},
                              {QStringLiteral("pbervagas"), issue.bervagas},
                              {QStringLiteral("pokod"), issue.okod},
                              {QStringLiteral("pasp"), issue.asp}});

  // The issued total as it stands now, this booking and every committed one included.
  result.issuedTotal = con.scalar(kIssued, Params{{QStringLiteral("psorszi"), issue.sorszIntra}}).toInt();
  if (result.issuedTotal == result.received) {
    con.execute(kClose, Params{{QStringLiteral("plevagott"), QStringLiteral("Y")},
                               {QStringLiteral("psorszi"), issue.sorszIntra}});
    result.closed = true;
  }
  tx.commit();
  return result;
}

}  // namespace vp::slaughter
