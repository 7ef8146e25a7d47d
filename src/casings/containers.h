// The casing containers' records without any screen: issuing serials, booking fills, closing with the
// label text, dispatch and unlocking. Every write that depends on a container's state checks that state
// under a row lock in the same transaction.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace vp {
class Connection;
}

namespace vp::casings {

inline const QString kOwnProducer = QStringLiteral("Mirtavo Kft.");
inline const QString kOwnProducerId = QStringLiteral("M-TV1");
inline const QString kBoughtInProducer = QStringLiteral("Farlena s.r.o.");

// The serial counter (belsor row 1).
int readCounter(Connection& con);
// The serial of a number issued on a day: the number, "/", the day's two-digit year.
QString serialText(int number, const QDate& issueDate);
// The first number from `from` on whose serial of the issue day's year is not issued yet.
int nextFreeNumber(Connection& con, int from, const QDate& issueDate);
// What the screen offers: the counter and the first number from it that is still free in the year.
struct Offer {
  int counter = 0;
  int number = 0;
};
Offer readOffer(Connection& con, const QDate& issueDate);

// The makers text from what the append button built: blanks trimmed and a trailing comma dropped.
QString makersText(const QString& typed);

// A text and the column it goes to, with the caption the user knows it by.
struct ColumnText {
  QString column;
  QString value;
  QString caption;
};
// Throws InputError naming the field when a text is longer than its column of `table`.
void checkLengths(Connection& con, const QString& table, const std::vector<ColumnText>& texts);

struct IssueRequest {
  QString typedNumber;    // the number in "Kiadandó sorszám:"
  int counterShown = 0;   // the number the screen offered (the first free one from the counter)
  QDate issueDate;
  QString tartalom, tarolo, makers;
  bool boughtIn = false;  // "Farlena s.r.o."
  QString quantity, useBy, made, producerId;  // bought-in only, as typed
};
struct IssueResult {
  QString serial;
  int number = 0;
  int counter = 0;  // the counter after the issue
  int skippedFrom = 0;  // the number the counter passed because its serial was issued already (0: none)
};
// Issues one container in one transaction: the counter row locked, the offered number replaced by the
// first free number from the locked counter (another workstation may have issued it meanwhile), a typed
// serial that exists refused, the row inserted and the counter set to the first free number after the
// locked value. A bought-in quantity must be a number (a decimal comma is stored as "."). Throws
// InputError on a refusal.
IssueResult issueContainer(Connection& con, const IssueRequest& r);

// Deletes a container that has no fills and is not closed; throws InputError otherwise.
void deleteContainer(Connection& con, int id);

// Books a fill day into the container while it is still open; false when it is closed (or gone).
bool bookFill(Connection& con, int containerId, const QString& day);

// The container's fill days, ascending.
QStringList fillDays(Connection& con, const QString& serial);

struct LabelData {
  QString serial, kdatum, tartalom, tarolo, lezarva, fogyaszthato, quantity;
  QStringList days;
};
// The nine lines of the label's QR code joined by CR LF.
QString qrText(const LabelData& d);

// The default use-by date of a closing on `day` (29 February gives 28 February).
QDate useByDefault(const QDate& day);

// Writes the closing (by ID) while the container is open, or — `again` — while it is closed by this
// screen and not dispatched; false when its state does not allow it.
bool closeContainer(Connection& con, int id, const QString& lezarva, const QString& fogyaszthato,
                    const QString& quantity, bool again);
// Writes the dispatch (by ID) while the container is closed and not dispatched; false otherwise.
bool dispatchContainer(Connection& con, int id, const QString& customer, const QString& kidatum);
// Clears closing and dispatch of the container (by ID).
void unlockContainer(Connection& con, int id);

}  // namespace vp::casings
