// What the gate screens share: the hour and minute lists, the name/company/plate lookup boxes, the
// "Itt töltött idő" choice and the checks of a visit's date and times.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace vp {
class DataSource;
class RadioGroup;
}  // namespace vp

namespace vp::hygiene {

// "00" … "23" and "00", "10", … "50".
const QStringList& hourItems();
const QStringList& minuteItems();

// An hour or minute box; `typed` boxes accept any text besides their items.
QComboBox* makeTimeBox(QWidget* parent, const QString& name, const QStringList& items, bool typed);

// A drop-down list of one column of a data source. Its choice survives reloads of the list (when the
// entry is still there); selectText() picks an entry by its text.
class LookupBox : public QComboBox {
  Q_OBJECT
 public:
  LookupBox(QWidget* parent, const QString& name);
  void bind(vp::DataSource* source, int column);
  void selectText(const QString& text);

 private:
  QString kept_;
};

// The "Itt töltött idő: " radio group with the items "+1 óra" … "+4 óra" (RadioGroup1Item0 …):
// `selected` is emitted when an item becomes marked (pressing the marked item again does nothing);
// setItemIndex(-1) unmarks it.
vp::RadioGroup* makeTimeSpentGroup(QWidget* parent, const QString& name);

// The departure hour after `index + 1` hours spent from the arrival hour text, wrapped past midnight
// onto the next day's hour ("21" + 4 → "01"). A text that is not a whole number throws InputError.
QString departureHour(const QString& arrivalHour, int index);

// The checks before a dirty-zone visit is written; each gives the value to store or throws InputError
// naming the field.
QString checkedDate(const QString& caption, const QString& text);    // a real date written YYYY-MM-DD
QString checkedHour(const QString& caption, const QString& text);    // 00–23, one digit gets a leading 0
QString checkedMinute(const QString& caption, const QString& text);  // 00–59, one digit gets a leading 0

}  // namespace vp::hygiene
