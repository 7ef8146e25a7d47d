// Form5: the by-product declaration — prepares the commercial document (Form6) and the weighbridge ticket
// (Form38) of one by-product load, and books the load's category and quantity in atev.
#pragma once

#include <QDialog>
#include <QVector>

#include "byproducts/partners.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vp::byproducts {

class Form5 : public QDialog {
  Q_OBJECT
 public:
  explicit Form5(QWidget* parent = nullptr);

  // The point of Article 10 printed beside the category ("b)", "e)").
  QString point() const;

 public slots:
  void FormCreate();
  void FormShow();            // the name list, read once when the screen is first shown
  void ComboBox1Change();     // a name chosen: its category, point, haulier and consignee
  void LabeledEdit11Change(); // arrival weight
  void LabeledEdit12Change(); // departure weight
  void BitBtn1Click();        // "Adatlap": book and print the commercial document
  void BitBtn2Click();        // "Mérlegjegy": print the weighbridge ticket

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildUi();
  void recompute();
  void checkNumbers();
  bool printerReady();
  void fillCommercialDocument();
  void fillWeighbridgeTicket();

  QVector<Partner> partners_;
  bool namesLoaded_ = false;

  QLabel* Panel5 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;  // the point of Article 10
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QLineEdit* LabeledEdit3 = nullptr;
  QLineEdit* LabeledEdit4 = nullptr;
  QLineEdit* LabeledEdit5 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLineEdit* LabeledEdit6 = nullptr;
  QLineEdit* LabeledEdit7 = nullptr;
  QLineEdit* LabeledEdit8 = nullptr;
  QLineEdit* LabeledEdit9 = nullptr;
  QLineEdit* LabeledEdit10 = nullptr;
  QLineEdit* LabeledEdit11 = nullptr;
  QLineEdit* LabeledEdit12 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QSpinBox* SpinEdit3 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

}  // namespace vp::byproducts
