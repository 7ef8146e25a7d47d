// Form35: shipment weights ("Szállítmány súlyok felvitele") — the weight of a delivery entered or
// corrected against its row after registration. Several may be open at once, each with its own lists.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {

class Dataset;

class Form35 : public QDialog {
  Q_OBJECT
 public:
  explicit Form35(QWidget* parent = nullptr);
  ~Form35() override;

  Dataset* ZQuery1 = nullptr;  // the list
  Dataset* ZQuery2 = nullptr;  // the update

 public slots:
  void FormActivate();            // the user brought the window back: the list reloads
  void DBGrid1CellClick(int row);
  void Button1Click();            // "Frissít" (and Enter in "Tömeg:")

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void loadList();
  void clearBoxes();
  bool backFromOwnDialog_ = false;

 public:
  QLabel* Panel3 = nullptr;
  QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr, *LabeledEdit4 = nullptr,
            *LabeledEdit5 = nullptr, *LabeledEdit6 = nullptr, *LabeledEdit7 = nullptr;
  QPushButton* Button1 = nullptr;
  QTableView* DBGrid1 = nullptr;
};

}  // namespace vp
