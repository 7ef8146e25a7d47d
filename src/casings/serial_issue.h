// Form42: container serial issue — a new container record with its contents, type, makers and
// producer, the plant-wide serial counter, and the list of containers issued so far.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {
class Dataset;
class DataSource;
}

namespace vp::casings {

class Form42 : public QDialog {
  Q_OBJECT
 public:
  explicit Form42(QWidget* parent = nullptr);

  // The number offered in "Kiadandó sorszám:" (the first free number of the year from the counter).
  int counter() const { return counter_; }

 public slots:
  void FormCreate();
  void FormActivate();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void ComboBox3Change();
  void DBGrid1DblClick();
  void DeleteClick();

 protected:
  bool event(QEvent* e) override;
  void done(int r) override;

 private:
  void buildUi();
  void readCounter();
  void reloadList();
  void setBoughtInVisible(bool on);

  QLabel* Panel1 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QLabel* OfferNote = nullptr;  // says why the offer is past the counter
  QDateEdit* DateTimePicker1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QComboBox* DBLookupComboBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QList<QWidget*> boughtIn_;  // the four captions and fields of a bought-in container
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* MaskEdit1 = nullptr;
  QLineEdit* MaskEdit2 = nullptr;
  QTableView* DBGrid1 = nullptr;
  Dataset* ZQuery1 = nullptr;
  DataSource* DataSource1 = nullptr;
  int counter_ = 0;
  int offerYear_ = 0;  // the year the offer was looked up for
  bool awayToOwnWindow_ = false;  // Form46 or Form54 was shown from here
};

}  // namespace vp::casings
