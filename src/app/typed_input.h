// What a Hungarian clerk types into number, date and period fields, read one way on every screen.
//
//  - Numbers (quantities, weights, amounts, measurements that are summed or compared later): blanks at
//    both ends and blanks between digit groups ("12 500") dropped, the decimal comma read as "."
//    ("12,5" → "12.5"). Stored with ".".
//  - Dates: "2026.12.01", "2026.12.01.", "2026-12-01", "2026. 12. 01." (with or without blanks, one-
//    or two-digit month and day) → "2026-12-01" when it is a real day.
//  - Periods (a year, a month or a day that selects rows by prefix): "2026" → "2026", "2026.12" /
//    "2026-12" / "2026. 12." → "2026-12", any date form → "2026-12-01".
// The field helpers read a line edit, write back the value as it will be read later (so the clerk sees
// it), and throw InputError with a message that names the field when the text is refused.
#pragma once

#include <QString>

class QLineEdit;

namespace vp {

// A typed quantity or weight as stored ("12,5" → "12.5"); empty when it is not a number. Signed: a
// leading "-" is kept (amounts of a credit note); otherwise only non-negative numbers are numbers.
QString normalisedNumber(const QString& typed);
QString normalisedSignedNumber(const QString& typed);
// A typed date as YYYY-MM-DD; empty when it is not a real day in one of the accepted forms.
QString normalisedDate(const QString& typed);

// The kinds of period a period field takes.
enum PeriodKind { PeriodYear = 1, PeriodMonth = 2, PeriodDay = 4, AnyPeriod = 7 };
// A typed period as YYYY, YYYY-MM or YYYY-MM-DD, of one of `kinds`; empty when it is none of them.
QString normalisedPeriod(const QString& typed, int kinds = AnyPeriod);

// How the accepted forms are told to the clerk.
QString periodHint(int kinds = AnyPeriod);

// The field versions. An empty period field gives "" (a filter on every row). `caption` names the field in the message (default: the field's caption label);
// an empty field gives "" unless `required`.
QString numberField(QLineEdit* field, bool required = false, const QString& caption = {}, bool signedNumber = false);
QString dateField(QLineEdit* field, bool required = true, const QString& caption = {});
QString periodField(QLineEdit* field, int kinds = AnyPeriod, const QString& caption = {});

// A text a record cannot do without (a visitor's name, a firm, a plate): blanks and control characters
// trimmed; throws InputError naming the field (its caption as shown) when nothing is left.
QString requiredText(const QString& caption, const QString& typed);
// The check of a grid cell that must not be emptied (for checkCells): the trimmed text, empty refuses.
QString filledCell(const QString& typed);

// The text of a number field checked and written back when the field is left, so that "12,5" shows
// "12.5" at once; text that is not a number stays as typed (the save refuses it by name).
void showNumbersAsStored(QLineEdit* field);

}  // namespace vp
