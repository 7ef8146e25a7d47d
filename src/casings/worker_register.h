// Form54: the register of casing workers ("Új dolgozó"), from which the serial issue screen picks the
// makers. Lives for the whole run.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vp {
class DBNavigator;
class EditableGrid;
}

namespace vp::casings {

class Form54 : public QWidget {
  Q_OBJECT
 public:
  static Form54& instance();

 public slots:
  void FormCreate();
  void BitBtn1Click();

 private:
  Form54();
  void buildUi();
  void reloadLists();
  void reloadPickList();

  QLineEdit* LabeledEdit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  EditableGrid* DBGrid1 = nullptr;
  DBNavigator* DBNavigator1 = nullptr;
  QString listSql_;  // the list's statement as the grid runs it
};

}  // namespace vp::casings
