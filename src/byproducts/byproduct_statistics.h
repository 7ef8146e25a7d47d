// Form47: the by-product statistics — totals of atev by category for a span of days (kilograms and
// tonnes), and the full list of loads, corrected in place.
#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace vp {
class Dataset;
class DataSource;
class DBNavigator;
class EditableGrid;
}  // namespace vp

namespace vp::byproducts {

class Form47 : public QDialog {
  Q_OBJECT
 public:
  explicit Form47(QWidget* parent = nullptr);

  vp::Dataset* totals() const { return ZQuery1; }
  vp::Dataset* list() const { return ZQuery2; }

 public slots:
  void FormCreate();
  void BitBtn1Click();

 private:
  void buildUi();

  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  vp::EditableGrid* DBGrid2 = nullptr;
  vp::DBNavigator* DBNavigator1 = nullptr;
  vp::Dataset* ZQuery1 = nullptr;
  vp::Dataset* ZQuery2 = nullptr;
  vp::DataSource* DataSource1 = nullptr;
  vp::DataSource* DataSource2 = nullptr;
};

}  // namespace vp::byproducts
