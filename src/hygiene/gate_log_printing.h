// Form29: the four gate logs searched by period, printed from their templates or saved as a workbook.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class QLabel;

namespace vp::hygiene {

class Form29 : public QDialog {
  Q_OBJECT
 public:
  explicit Form29(QWidget* parent = nullptr);

  // The report title ("idoszak"), kept from one print to the next for the whole run.
  static QString title();
  static void setTitle(const QString& t);

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void BitBtn2Click();

 protected:
  void done(int r) override;

 private:
  void buildUi();
  void search(int group);
  void print(const QString& title, const QString& templateFile);

  QLabel* Panel3 = nullptr;
  QLineEdit* Period[4] = {};  // LabeledEdit1 … LabeledEdit4
  QPushButton* Search[4] = {};
  QPushButton* Print[4] = {};
  QTableView* DBGrid1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  int searched_ = -1;  // the group searched last; -1 before any search
};

}  // namespace vp::hygiene
