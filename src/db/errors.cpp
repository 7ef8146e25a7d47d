/*
 * Maps database error codes to Hungarian messages, and reads names and whole numbers out of text.
 * refusedColumn and writtenTable search with patterns compiled once and give an empty string when
 * nothing matches. refusalText accepts such an empty column and speaks of the field in general
 * words. toInt throws InputError on bad input, and toIntOr builds on it.
 */
#include "db/errors.h"
#include "db/refusals.h"

#include <QRegularExpression>

namespace vp {

bool isConnectionLostCode(const QString& code) {
  return code == u"2006" || code == u"2013" || code == u"2055" || code == u"1927" || code == u"4031";
}

QString connectionLostText() { return QStringLiteral("A kapcsolat az adatbázissal megszakadt, próbálja újra."); }

QString refusedColumn(const QString& serverText) {
  // The opening and closing quote marks need not be the same kind, and the first match wins.
  static const QRegularExpression re(QStringLiteral("[Cc]olumn [`'\"]([^`'\"]+)[`'\"]"));
  const QRegularExpressionMatch m = re.match(serverText);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString writtenTable(const QString& sql) {
  // Anchored at the start, so an INSERT further into the text is not found.
  static const QRegularExpression re(QStringLiteral("^\\s*(?:INSERT\\s+(?:IGNORE\\s+)?INTO|REPLACE\\s+INTO|UPDATE)\\s+`?(\\w+)`?"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(sql);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString refusalText(const QString& code, const QString& column, int maxLength) {
  const QString field = column.isEmpty() ? QStringLiteral("Az egyik mező") : QStringLiteral("A(z) „%1” mező").arg(column);
  if (code == u"1406") {
    // A length of 0 or less counts as unknown, so the limit is left out.
    if (maxLength > 0)
      return QStringLiteral("%1 szövege túl hosszú: legfeljebb %2 karakter fér el benne. Semmi sem került mentésre.")
          .arg(field)
          .arg(maxLength);
    return QStringLiteral("%1 szövege túl hosszú. Semmi sem került mentésre.").arg(field);
  }
  if (code == u"1366")
    return QStringLiteral("%1 értéke nem megfelelő (számot vagy az adatbázis által tárolható szöveget kell megadni). "
                          "Semmi sem került mentésre.")
        .arg(field);
  if (code == u"1292")
    return QStringLiteral("%1 értéke nem érvényes dátum vagy szám. Semmi sem került mentésre.").arg(field);
  if (code == u"1264")
    return QStringLiteral("%1 értéke túl nagy vagy túl kicsi. Semmi sem került mentésre.").arg(field);
  if (code == u"1265")
    return QStringLiteral("%1 értéke nem tárolható csonkítás nélkül. Semmi sem került mentésre.").arg(field);
  // A deadlock concerns the whole transaction, so no field is named.
  if (code == u"1213")
    return QStringLiteral("A mentést az adatbázis visszautasította, mert közben egy másik munkaállomás ugyanezeket az "
                          "adatokat írta. Semmi sem került mentésre; próbálja újra.");
  if (code == u"1048") return QStringLiteral("%1 nem maradhat üresen. Semmi sem került mentésre.").arg(field);
  return {};
}

int toInt(const QString& text) {
  bool ok = false;
  // Base 10 reads "010" as 10; "12a", an empty text and 2147483648 all leave ok false.
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) {
    throw InputError(QStringLiteral("„%1” nem érvényes egész szám.").arg(text),
                     QStringLiteral("\"%1\" is an invalid integer").arg(text));
  }
  return v;
}

int toIntOr(const QString& text, int fallback) {
  // Only blank text takes the fallback; "x" still throws.
  if (text.trimmed().isEmpty()) return fallback;
  return toInt(text);
}

}  // namespace vp
