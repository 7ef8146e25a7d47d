// Booking a slaughter issue against a delivery (the write side of Form16, without widgets): the vagas row
// and the closing of the delivery in one transaction, serialized per delivery between workstations.
#pragma once

#include <QString>
#include <functional>

namespace vp {
class Connection;
}

namespace vp::slaughter {

// One vagas row, all values as the screen holds them.
struct Issue {
  QString datum;       // slaughter day, YYYY-MM-DD
  QString kod;         // the delivery's supplier code
  QString sorszIntra;  // the delivery's serial (the link back to it)
  QString tenyeszet;
  QString cim;
  int db = 0;          // head issued by this booking
  QString bdatum;      // the delivery's date
  QString szallas;     // the stall the head come from
  QString sorszam;     // carcass number range "f - l"
  QString bervagas;
  QString okod;
  QString asp;
  // The delivery selected on the screen (its beszallitasok ID); 0 takes the serial's first delivery.
  qint64 deliveryId = 0;
  // The issued total the screen showed when the delivery was selected; -1 when not known.
  int shownIssued = -1;
};

struct BookingResult {
  int received = 0;     // head received, read under the lock
  int issuedTotal = 0;  // head issued including this booking
  bool closed = false;  // this booking marked the delivery fully slaughtered
};

// Books the issue, as one transaction of the runner (db/transaction.h). The serial is claimed first and the
// deliveries with the issue's serial are locked (SELECT … FOR UPDATE, in ID order), so a second workstation
// booking against the same serial waits until this one has committed (on a cluster: is refused at commit
// and run again) and then sees its issue; the head received and the open mark are those of the selected delivery (by ID). The
// issued total (every vagas row of the serial, as the ledger links them) is read again inside the
// transaction, and the selected delivery is closed exactly when that total equals its head received.
// Refused with nothing written: a delivery that another workstation has closed meanwhile, and a booking
// that would take the issued total past the head received when that total has changed since the screen
// showed it (another workstation booked meanwhile). A single workstation's count above the remainder is
// booked as typed.
// `afterLock` runs right after the lock is taken (a hook for the concurrency tests). Throws vp::Error.
BookingResult bookIssue(Connection& con, const Issue& issue, const std::function<void()>& afterLock = {});

// The sum of head issued against a serial; the empty text when there is no issue yet.
QString issuedText(Connection& con, const QString& sorszIntra);

}  // namespace vp::slaughter
