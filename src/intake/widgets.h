// Small building blocks the intake screens share: captioned fields, radio groups, banner panels.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

class QComboBox;

namespace vp::intake {

// A group of radio buttons with an item index, like a radio group of the classic toolkit: the group
// box carries the name, the buttons are its items.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& name, const QString& caption, const QStringList& items, Qt::Orientation orientation,
             QWidget* parent = nullptr);
  int itemIndex() const;
  // -1 clears the selection.
  void setItemIndex(int index);
  QRadioButton* item(int index) const;
  int count() const;

 signals:
  // An item became selected (by the user or the program); choosing the selected item again is silent.
  void selected(int index);

 private:
  QButtonGroup* buttons_;
};

// The caption label of a field: a QLabel named <field>Label, whose buddy is the field.
QLabel* fieldLabel(QWidget* field, const QString& caption, QWidget* parent);
// The caption of a field built with fieldLabel.
QString captionOf(QWidget* field);
QLabel* labelOf(QWidget* field);

// A line edit named `name`.
QLineEdit* lineEdit(const QString& name, QWidget* parent);
// Upper-cases whatever is typed into the edit (or the editable combo), keeping the cursor.
void forceUpperCase(QLineEdit* edit);

// The bold banner across a screen's top (a label panel named `name`).
QLabel* bannerPanel(const QString& name, const QString& text, QWidget* parent, int pointSize = 16);

// Red text (check boxes and labels that warn).
void makeRed(QWidget* w, bool bold = false);

}  // namespace vp::intake
