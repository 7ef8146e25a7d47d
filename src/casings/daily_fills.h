// Form43: daily fills — books the slaughter days whose casings went into an open container, lists the
// container's fills (a wrong one can be deleted) and shows the slaughter issues of a fill day.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace vp {
class Dataset;
class DataSource;
class DBNavigator;
class EditableGrid;
}

namespace vp::casings {

class Form43 : public QDialog {
  Q_OBJECT
 public:
  explicit Form43(QWidget* parent = nullptr);

 public slots:
  void FormCreate();
  void FormActivate();
  void DBLookupComboBox1Change();
  void BitBtn1Click();
  void DBGrid2CellClick();

 private:
  void buildUi();
  void loadOpenContainers();
  void showContainer();
  int chosenId() const;

  QLabel* Panel1 = nullptr;
  QComboBox* DBLookupComboBox1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  EditableGrid* DBGrid2 = nullptr;
  DBNavigator* DBNavigator1 = nullptr;
  Dataset* ZQuery1 = nullptr;
  Dataset* ZQuery2 = nullptr;
  Dataset* ZQuery3 = nullptr;
  Dataset* ZQuery5 = nullptr;
  DataSource* DataSource3 = nullptr;
  DataSource* DataSource5 = nullptr;
  QString serial_;
};

}  // namespace vp::casings
