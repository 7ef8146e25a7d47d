#include "slaughter/slaughter_booking.h"

#include <algorithm>

#include "db/connection.h"
#include "db/transaction.h"

namespace vp::slaughter {

namespace {

const QString kLock = QStringLiteral(
    "Select ID, db, levagott from beszallitasok WHERE sorsz_intra= :psorszi ORDER BY ID FOR UPDATE");
const QString kInsert = QStringLiteral(
    "INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas,okod,asp) "
    "VALUES (:pdatum,:pkod,:psorszi,:ptenyeszet,:pcim,:pdb,:pbdatum,:pszallas,:psorszam,:pbervagas,:pokod,:pasp)");
const QString kIssued = QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi");
const QString kClose = QStringLiteral("UPDATE beszallitasok SET levagott = :plevagott WHERE ID = :pid");

}  // namespace

QString issuedText(Connection& con, const QString& sorszIntra) {
  const QVariant v = con.scalar(kIssued, Params{{QStringLiteral("psorszi"), sorszIntra}});
  return v.isNull() ? QString() : v.toString();
}

BookingResult bookIssue(Connection& con, const Issue& issue, const std::function<void()>& afterLock) {
  // Head are issued in whole, positive numbers: a zero or negative issue would lower the delivery's total.
  if (issue.db <= 0)
    throw InputError(QStringLiteral("A kiadott darabszám csak pozitív egész szám lehet (%1 nem az); a vágás nincs rögzítve.")
                         .arg(issue.db),
                     QStringLiteral("head count %1 <= 0").arg(issue.db));
  return transact(con, [&] {
    BookingResult result;

    // The serial is claimed first: two bookings against it never both commit. On one server the second
    // waits here for the first; on a cluster, where the row locks below do not reach the other nodes, the
    // second is refused at commit and run again from here, and then sees the first's issue.
    claimKey(con, QStringLiteral("vagas:") + issue.sorszIntra);
    // The serial's delivery rows: whoever holds them books, the other workstation waits here.
    QSqlQuery lock = con.run(kLock, Params{{QStringLiteral("psorszi"), issue.sorszIntra}});
    bool found = false;
    bool open = false;
    qint64 id = 0;
    while (lock.next()) {
      const qint64 rowId = lock.value(0).toLongLong();
      if (found || (issue.deliveryId != 0 && rowId != issue.deliveryId)) continue;
      found = true;
      id = rowId;
      result.received = lock.value(1).toInt();
      open = lock.value(2).toString() != u"Y";
    }
    if (!found) {
      throw Error(QStringLiteral("A(z) „%1” sorszámú szállítmány nem található, a vágás nincs rögzítve.")
                      .arg(issue.sorszIntra),
                  QStringLiteral("no beszallitasok row with sorsz_intra = '%1' and ID %2")
                      .arg(issue.sorszIntra)
                      .arg(issue.deliveryId));
    }
    if (!open) {
      throw Error(QStringLiteral("A(z) „%1” sorszámú szállítmányt időközben egy másik munkaállomás teljesen "
                                 "levágottnak jelölte, a vágás nincs rögzítve. Frissítse a listát.")
                      .arg(issue.sorszIntra),
                  QStringLiteral("beszallitasok.levagott = 'Y' for ID %1 (sorsz_intra = '%2') at booking time")
                      .arg(id)
                      .arg(issue.sorszIntra));
    }
    // Another workstation booked since the screen showed the remainder: this booking must not take the
    // delivery past its head received on a figure that is no longer true.
    const int issuedNow = con.scalar(kIssued, Params{{QStringLiteral("psorszi"), issue.sorszIntra}}).toInt();
    if (issue.shownIssued >= 0 && issuedNow != issue.shownIssued && issuedNow + issue.db > result.received) {
      const int remainder = std::max(0, result.received - issuedNow);
      throw Error(QStringLiteral("A(z) „%1” sorszámú szállítmányból időközben egy másik munkaállomás is kiadott: "
                                 "eddig kiadott %2 db, még kiadható %3 db. A vágás (%4 db) nincs rögzítve, "
                                 "válassza ki újra a szállítmányt.")
                      .arg(issue.sorszIntra)
                      .arg(issuedNow)
                      .arg(remainder)
                      .arg(issue.db),
                  QStringLiteral("issued total %1 at booking time, %2 when selected; %3 + %4 > %5 received")
                      .arg(issuedNow)
                      .arg(issue.shownIssued)
                      .arg(issuedNow)
                      .arg(issue.db)
                      .arg(result.received));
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
      con.execute(kClose, Params{{QStringLiteral("plevagott"), QStringLiteral("Y")}, {QStringLiteral("pid"), id}});
      result.closed = true;
    }
    return result;
  });
}

}  // namespace vp::slaughter
