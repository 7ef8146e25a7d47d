// Form54: the register of casing workers ("Új dolgozó"), from which the serial issue screen picks the
// makers. Lives for the whole run.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace vp::casings {

class Form54 : public QWidget {
  Q_OBJECT
 public:
  static Form54& instance();

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void DeleteClick();
  void RefreshClick();

 private:
  Form54();
  void buildUi();
  void reloadLists();

  QLineEdit* LabeledEdit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QWidget* DBNavigator1 = nullptr;
};

}  // namespace vp::casings
