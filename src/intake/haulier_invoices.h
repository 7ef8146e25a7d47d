// Form61: the haulier "Dorvik Truck"'s invoices ("Dorviktruck szállítások - számlák és összegek"):
// an invoice number and amount attached to each delivery it carried, and the deliveries and the
// invoiced total of a period listed, printed and saved.
#pragma once

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {

class Form61 : public QDialog {
  Q_OBJECT
 public:
  explicit Form61(QWidget* parent = nullptr);
  ~Form61() override;

  // The delivery whose invoice the boxes show (-1: none chosen).
  int rememberedId() const { return id_; }
  // The invoiced total of this window's last "Keres" (empty before the first one).
  QString periodSum() const { return sum_; }
  QString frReport1GetValue(const QString& name) const;

 public slots:
  void FormCreate();
  void DBGrid1CellClick(int row);
  void BitBtn1Click();  // "Mentés"
  void BitBtn2Click();  // "Keres"
  void BitBtn3Click();  // "XLS ment"
  void BitBtn4Click();  // "Nyomtat"

 protected:
  void done(int r) override;

 private:
  void loadInvoices();
  void search();
  void forgetRow();
  void FormClose();
  bool closed_ = false;
  int id_ = -1;
  QString readInvoice_, readAmount_;  // the chosen row's invoice as it was read
  bool searched_ = false;
  QString from_, to_, sum_;

 public:
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
  QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr, *LabeledEdit4 = nullptr,
            *LabeledEdit5 = nullptr, *LabeledEdit6 = nullptr, *LabeledEdit7 = nullptr;
  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;
};

}  // namespace vp
