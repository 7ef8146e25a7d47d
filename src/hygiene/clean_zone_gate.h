// Form31: the goods-dispatch gate of the clean zone (tisztaovezeti), and Form33: a new company or plate
// for its lists.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vp {
class Dataset;
class DataSource;
class DBNavigator;
class EditableGrid;
class RadioGroup;
}  // namespace vp

namespace vp::hygiene {

class LookupBox;

class Form31 : public QDialog {
  Q_OBJECT
 public:
  explicit Form31(QWidget* parent = nullptr);

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void Button1Click();
  void RadioGroup1Click();

 private:
  void buildUi();

  vp::Dataset* ZQuery1 = nullptr;  // list
  vp::Dataset* ZQuery2 = nullptr;  // companies
  vp::Dataset* ZQuery3 = nullptr;  // plates
  vp::Dataset* ZQuery4 = nullptr;  // insert
  vp::DataSource* DataSource1 = nullptr;
  vp::DataSource* DataSource2 = nullptr;
  vp::DataSource* DataSource3 = nullptr;

  QLabel* Panel4 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  LookupBox* DBLookupComboBox1 = nullptr;
  LookupBox* DBLookupComboBox2 = nullptr;
  vp::RadioGroup* RadioGroup1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  vp::EditableGrid* DBGrid1 = nullptr;
  vp::DBNavigator* DBNavigator1 = nullptr;
};

class Form33 : public QDialog {
  Q_OBJECT
 public:
  // `companies` and `plates` are the caller's lists, reloaded after each entry.
  Form33(vp::Dataset* companies, vp::Dataset* plates, QWidget* parent = nullptr);

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();

 signals:
  void companyAdded(const QString& ceg);
  void plateAdded(const QString& rendszam);

 private:
  vp::Dataset* companies_;
  vp::Dataset* plates_;
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

}  // namespace vp::hygiene
