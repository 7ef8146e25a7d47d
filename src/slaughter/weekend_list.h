// Form30: the weekend list — the lots left unslaughtered over the weekend (temp_hetvege), printed with
// hetvege.lrf.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp::slaughter {

class Form30 : public QDialog {
  Q_OBJECT
 public:
  explicit Form30(QWidget* parent = nullptr);

 public slots:
  void FormCreate();
  void DBGrid1CellClick();
  void BitBtn1Click();
  void Button1Click();
  void Button2Click();

 private:
  void buildUi();
  void loadOpenDeliveries();
  void loadList();

  QLabel* Panel3 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;  // Kód
  QLineEdit* LabeledEdit2 = nullptr;  // hidden serial
  QLineEdit* LabeledEdit3 = nullptr;  // Tenyésztő
  QLineEdit* LabeledEdit4 = nullptr;  // Kiadható
  QLineEdit* LabeledEdit6 = nullptr;  // Cím
  QLineEdit* LabeledEdit9 = nullptr;  // Bérvágás
  QLineEdit* Edit1 = nullptr;         // Összes beérkezés
  QLineEdit* Edit2 = nullptr;         // Eddig kiadott
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

}  // namespace vp::slaughter
