/*
 * Gives the gate screens their time lists and lookup boxes, and turns typed dates and times into
 * the texts to be stored. checkedHour() and checkedMinute() both go through checkedRange(), which
 * relies on wholeNumber() for the digits; departureHour() uses wholeNumber() directly. A text that
 * fails is reported by throwing InputError, so a caller that gets a value back can use it as it
 * stands.
 */
#include "hygiene/gate_parts.h"

#include "app/typed_input.h"

#include <QAbstractItemModel>
#include <QDate>

#include "app/widgets.h"
#include "db/dataset.h"
#include "db/errors.h"

namespace vp::hygiene {

// Built once and returned by reference. The padding to two digits (7 gives "07") matches what
// departureHour() and checkedHour() return, so their results can be found among these items.
const QStringList& hourItems() {
  static const QStringList items = [] {
    QStringList l;
    for (int h = 0; h < 24; ++h) l << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    return l;
  }();
  return items;
}

const QStringList& minuteItems() {
  static const QStringList items = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                    QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")};
  return items;
}

QComboBox* makeTimeBox(QWidget* parent, const QString& name, const QStringList& items, bool typed) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setEditable(typed);
  // An editable QComboBox would otherwise add typed text to its list on Enter.
  if (typed) box->setInsertPolicy(QComboBox::NoInsert);
  box->setCurrentIndex(0);
  box->setMinimumWidth(62);
  box->setMaximumWidth(76);
  box->setMaxVisibleItems(12);
  return box;
}

LookupBox::LookupBox(QWidget* parent, const QString& name) : QComboBox(parent) {
  setObjectName(name);
  setEditable(false);
  setMaxVisibleItems(20);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(18);
}

// setModel() comes before the connections so that QComboBox handles a reset first and selectText()
// then restores the kept text. The last line drops the first row, which QComboBox selects by
// itself.
void LookupBox::bind(vp::DataSource* source, int column) {
  setModel(source);
  setModelColumn(column);
  connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { kept_ = currentText(); });
  connect(source, &QAbstractItemModel::modelReset, this, [this] { selectText(kept_); });
  setCurrentIndex(-1);
}

// An empty text and one not in the list both end at index -1, with nothing chosen.
void LookupBox::selectText(const QString& text) {
  setCurrentIndex(text.isEmpty() ? -1 : findText(text, Qt::MatchExactly));
}

vp::RadioGroup* makeTimeSpentGroup(QWidget* parent, const QString& name) {
  return new vp::RadioGroup(name, QStringLiteral("Itt töltött idő: "),
                            {QStringLiteral("+1 óra"), QStringLiteral("+2 óra"), QStringLiteral("+3 óra"),
                             QStringLiteral("+4 óra")},
                            Qt::Horizontal, parent);
}

namespace {
// Takes plain ASCII digits only, so a sign, a decimal point or an inner space fails, as does an
// empty text. A number too large for int is refused by toInt() through ok.
int wholeNumber(const QString& caption, const QString& text, bool* ok) {
  const QString t = text.trimmed();
  bool good = !t.isEmpty();
  for (QChar c : t) good = good && c.isDigit() && c.unicode() < 128;
  const int v = good ? t.toInt(ok) : 0;
  if (!good) *ok = false;
  (void)caption;
  return v;
}
}  // namespace

QString departureHour(const QString& arrivalHour, int index) {
  bool ok = false;
  const int h = wholeNumber(QString(), arrivalHour, &ok);
  if (!ok) {
    throw InputError(QStringLiteral("Az érkezés órája („%1”) nem egész szám: az itt töltött idő nem számolható.")
                         .arg(arrivalHour.trimmed()),
                     QStringLiteral("\"%1\" is an invalid integer").arg(arrivalHour));
  }
  // Item 0 means one hour, hence the + 1: "22" with index 2 gives 25, and 25 % 24 is stored as
  // "01".
  return QStringLiteral("%1").arg((h + index + 1) % 24, 2, 10, QLatin1Char('0'));
}

QString checkedDate(const QString& caption, const QString& text) {
  const QString t = vp::normalisedDate(text);  // "2026.12.01." as well as "2026-12-01"
  if (t.isEmpty()) {
    throw InputError(QStringLiteral("A(z) „%1” mezőben nem valós dátum áll ÉÉÉÉ-HH-NN alakban: „%2”.")
                         .arg(caption.trimmed(), text.trimmed()),
                     QStringLiteral("invalid date \"%1\"").arg(text));
  }
  return t;
}

namespace {
// More than two characters after trimming are refused unread, because ok is still false: "007"
// fails while "7" becomes "07". With max 23, "24" fails too.
QString checkedRange(const QString& caption, const QString& text, int max) {
  bool ok = false;
  const QString t = text.trimmed();
  const int v = t.size() <= 2 ? wholeNumber(caption, t, &ok) : 0;
  if (!ok || v < 0 || v > max) {
    throw InputError(QStringLiteral("A(z) „%1” mezőbe 00 és %2 közötti számot kell írni; „%3” nem az.")
                         .arg(caption.trimmed())
                         .arg(max)
                         .arg(t),
                     QStringLiteral("\"%1\" is not within 00-%2").arg(text).arg(max));
  }
  return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
}  // namespace

QString checkedHour(const QString& caption, const QString& text) { return checkedRange(caption, text, 23); }
QString checkedMinute(const QString& caption, const QString& text) { return checkedRange(caption, text, 59); }

}  // namespace vp::hygiene
