// Form56: the stunning-device checks (kabito): recording, the list for corrections, the print of a
// date interval with kabito.lrf.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vp {
class DBNavigator;
class EditableGrid;
}  // namespace vp

namespace vp::hygiene {

class Form56 : public QDialog {
  Q_OBJECT
 public:
  // Where the prepared measurements come from: a whole number from 0 to bound - 1.
  using RandomSource = std::function<int(int bound)>;
  // Replaces the source for every screen made afterwards (an empty one brings back the system's).
  static void setRandomSource(RandomSource source);

  explicit Form56(QWidget* parent = nullptr);

  // The prepared voltage (225 … 234) and current ("1.20" … "1.40") texts for the next random draws.
  static QString preparedVoltage();
  static QString preparedCurrent();

 public slots:
  void FormCreate();
  void BitBtn1Click();  // "Nyomtat"
  void BitBtn2Click();  // "Rögzít"

 protected:
  void done(int r) override;

 private:
  void buildUi();
  void prepareInputs();

  vp::EditableGrid* DBGrid1 = nullptr;
  vp::DBNavigator* DBNavigator1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QLineEdit* LabeledEdit3 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
};

}  // namespace vp::hygiene
