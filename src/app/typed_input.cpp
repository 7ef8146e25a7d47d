/*
 * Turns what a user types as a number, date or period into one fixed text form, or refuses it. The
 * normalised... functions are pure: they return the fixed form, or an empty text for anything they
 * do not accept. The ...Field functions read a QLineEdit through them and write the result back;
 * on a refusal they put the focus in the field and throw InputError, so the caller's remaining
 * steps do not run.
 */
#include "app/typed_input.h"

#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include "app/widgets.h"
#include "db/errors.h"

namespace vp {

namespace {

// Blanks of every kind (the no-break and narrow no-break blanks of a pasted Hungarian number too).
bool isBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

QString withoutGroupBlanks(const QString& t) {
  // "12 500,5" → "12500,5": blanks only between groups of three digits.
  static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+(?:[.,]\\d+)?$"));
  // Text that is not grouped by threes keeps its blanks, which makes number() refuse it: "1 234
  // 567" becomes "1234567", but "12 50" stays and fails there instead of turning into 1250.
  if (!grouped.match(t).hasMatch()) return t;
  QString out;
  for (QChar c : t)
    if (!isBlank(c)) out += c;
  return out;
}

QString trimmedAll(const QString& typed) {
  qsizetype b = 0, e = typed.size();
  while (b < e && isBlank(typed.at(b))) ++b;
  while (e > b && isBlank(typed.at(e - 1))) --e;
  return typed.mid(b, e - b);
}

// A comma is a decimal sign, never a thousands separator: "12 500,5" gives "12500.5" and "12,500"
// gives "12.500", while "1.234,5" ends up with two points and is refused. At most 15 whole digits
// and 6 decimals pass. The digits are kept as typed, with no conversion through a floating-point
// value.
QString number(const QString& typed, bool allowSign) {
  QString t = withoutGroupBlanks(trimmedAll(typed));
  t.replace(u',', u'.');
  static const QRegularExpression plain(QStringLiteral("^\\d{1,15}(\\.\\d{1,6})?$"));
  static const QRegularExpression sign(QStringLiteral("^-?\\d{1,15}(\\.\\d{1,6})?$"));
  return (allowSign ? sign : plain).match(t).hasMatch() ? t : QString();
}

// Year, month and day parts of a typed date or period: digits separated by "-", "." or "/" with any
// blanks, a final "." allowed.
struct Parts {
  // The parts are the digits as typed, not padded or checked for range; count tells how many of
  // them are filled, from the year on.
  QString year, month, day;
  int count = 0;
};
// Checks the shape only: "2026.13" passes with count 2, so the callers must test the month and
// day. The day's group is nested in the month's, so a day cannot come without a month. On false,
// *p is left untouched.
bool split(const QString& typed, Parts* p) {
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{4})(?:\\s*[-./]\\s*(\\d{1,2})(?:\\s*[-./]\\s*(\\d{1,2}))?)?\\s*\\.?$"));
  const auto m = re.match(trimmedAll(typed));
  if (!m.hasMatch()) return false;
  p->year = m.captured(1);
  p->month = m.captured(2);
  p->day = m.captured(3);
  // A group that took no part in the match is captured as empty text, so "2026.12." counts as 2.
  p->count = p->day.isEmpty() ? (p->month.isEmpty() ? 1 : 2) : 3;
  return true;
}

QString caption(QLineEdit* field, const QString& given) {
  QString c = given.isEmpty() ? captionOf(field) : given;
  c = c.trimmed();  // as the other messages of the program quote a caption: with its colon
  // A message must be able to name the field, so the placeholder and finally the object name stand
  // in when there is no caption.
  if (c.isEmpty()) c = field->placeholderText().isEmpty() ? field->objectName() : field->placeholderText();
  return c.trimmed();
}

}  // namespace

QString normalisedNumber(const QString& typed) { return number(typed, false); }
QString normalisedSignedNumber(const QString& typed) { return number(typed, true); }

QString normalisedDate(const QString& typed) {
  Parts p;
  if (!split(typed, &p) || p.count != 3) return {};
  // QDate does the calendar check: "2026.2.5." becomes "2026-02-05", while "2026-02-30" is invalid
  // and gives an empty text.
  const QDate d(p.year.toInt(), p.month.toInt(), p.day.toInt());
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// kinds is a set of Period... bits, and the number of typed parts decides which bit is needed.
// With PeriodMonth alone "2026.3" gives "2026-03", while "2026" and "2026.3.1" are refused.
QString normalisedPeriod(const QString& typed, int kinds) {
  Parts p;
  if (!split(typed, &p)) return {};
  if (p.count == 1) return (kinds & PeriodYear) ? p.year : QString();
  if (p.count == 2) {
    const int m = p.month.toInt();
    if (!(kinds & PeriodMonth) || m < 1 || m > 12) return {};
    return p.year + u'-' + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
  }
  return (kinds & PeriodDay) ? normalisedDate(typed) : QString();
}

// Lists just the forms allowed by kinds, so the message of periodField() matches what
// normalisedPeriod() accepts.
QString periodHint(int kinds) {
  QStringList forms;
  if (kinds & PeriodYear) forms << QStringLiteral("év (2026)");
  if (kinds & PeriodMonth) forms << QStringLiteral("hónap (2026-12 vagy 2026.12.)");
  if (kinds & PeriodDay) forms << QStringLiteral("nap (2026-12-01 vagy 2026.12.01.)");
  return forms.join(QStringLiteral(", vagy "));
}

QString numberField(QLineEdit* field, bool required, const QString& given, bool signedNumber) {
  const QString typed = field->text();
  // Emptiness is tested apart from validity, because normalisedNumber() returns an empty text for
  // both. An optional field holding only blanks is cleared.
  if (trimmedAll(typed).isEmpty()) {
    if (!required) {
      field->setText(QString());
      return {};
    }
    field->setFocus();
    throw InputError(QStringLiteral("A(z) „%1” mező üres: számot kell beírni.").arg(caption(field, given)));
  }
  const QString n = signedNumber ? normalisedSignedNumber(typed) : normalisedNumber(typed);
  if (n.isEmpty()) {
    field->setFocus();
    field->selectAll();
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls a typed "%2" would itself be taken for a place to fill.
    throw InputError(QStringLiteral("A(z) „%1” mezőbe számot kell írni (például 125 vagy 12,5); „%2” nem az. "
                                    "Semmi sem került mentésre.")
                         .arg(caption(field, given), trimmedAll(typed)),
                     QStringLiteral("\"%1\" is not a number (field %2)").arg(typed, caption(field, given)));
  }
  // The field then shows the same text that the caller receives, "12.5" for a typed "12,5".
  field->setText(n);
  return n;
}

QString dateField(QLineEdit* field, bool required, const QString& given) {
  const QString typed = field->text();
  // Only an optional field may be blank; a blank required one goes on to normalisedDate(), gets an
  // empty result and is refused below like a wrong date.
  if (trimmedAll(typed).isEmpty() && !required) return {};
  const QString d = normalisedDate(typed);
  if (d.isEmpty()) {
    field->setFocus();
    field->selectAll();
    throw InputError(QStringLiteral("A(z) „%1” mezőbe valós napot kell írni, például 2026-12-01 vagy 2026.12.01.; "
                                    "„%2” nem az.")
                         .arg(caption(field, given), trimmedAll(typed)),
                     QStringLiteral("invalid date \"%1\"").arg(typed));
  }
  field->setText(d);
  return d;
}

QString periodField(QLineEdit* field, int kinds, const QString& given) {
  const QString typed = field->text();
  if (trimmedAll(typed).isEmpty()) {  // no period: the filter selects every row, as it always did
    field->clear();
    return {};
  }
  const QString p = normalisedPeriod(typed, kinds);
  // Blank input has already returned above, so an empty result here means a wrong period or a form
  // that kinds does not allow.
  if (p.isEmpty()) {
    field->setFocus();
    field->selectAll();
    throw InputError(QStringLiteral("A(z) „%1” mezőbe %2 kell; „%3” nem az.")
                         .arg(caption(field, given), periodHint(kinds), trimmedAll(typed)),
                     QStringLiteral("invalid period \"%1\"").arg(typed));
  }
  field->setText(p);
  return p;
}

// There is no field to focus here, so the caller names it. The trimmed text is both what is tested
// and what is returned.
QString requiredText(const QString& caption, const QString& typed) {
  const QString t = trimControls(typed);
  if (t.isEmpty())
    throw InputError(QStringLiteral("A(z) „%1” mező üres: ki kell tölteni. Semmi sem került rögzítésre.").arg(caption.trimmed()),
                     QStringLiteral("empty field %1").arg(caption.trimmed()));
  return t;
}

// Same trimming as requiredText(), but an empty result is handed back instead of refused.
QString filledCell(const QString& typed) { return trimControls(typed); }

// Rewrites the field when editing ends (Enter or loss of focus). Text that is not a number stays
// as typed, without a message, for numberField() to refuse later. The field is also the
// connection's context, so the connection ends with it.
void showNumbersAsStored(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
    const QString n = normalisedSignedNumber(field->text());
    if (!n.isEmpty() && n != field->text()) field->setText(n);
  });
}

}  // namespace vp
