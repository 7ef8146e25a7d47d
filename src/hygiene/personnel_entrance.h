// Form25: arrivals at the personnel entrance (tszemelyek), and Form32: a new name for its list.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vp {
class DBNavigator;
class EditableGrid;
}  // namespace vp

namespace vp::hygiene {

class LookupBox;

class Form25 : public QDialog {
  Q_OBJECT
 public:
  explicit Form25(QWidget* parent = nullptr);

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void Button1Click();

 protected:
  void done(int r) override;

 private:
  void buildUi();

  QLabel* Panel4 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label6 = nullptr;
  LookupBox* DBLookupComboBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  vp::EditableGrid* DBGrid1 = nullptr;
  vp::DBNavigator* DBNavigator1 = nullptr;
};

class Form32 : public QDialog {
  Q_OBJECT
 public:
  explicit Form32(QWidget* parent = nullptr);
  // The name recorded by the last "Rögzít", empty when none was.
  QString added() const { return added_; }

 public slots:
  void BitBtn1Click();

 private:
  QLineEdit* LabeledEdit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QString added_;
};

}  // namespace vp::hygiene
