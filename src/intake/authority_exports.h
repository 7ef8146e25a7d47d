// Form58: certified deliveries from infected areas, with their head total, for a date range.
// Form59: the delivery notification for the food-chain safety authority ("NéBiH beszállítás feladás"),
// saved as an .xlsx workbook in the column layout of the notification.
#pragma once

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vp {

class Form58 : public QDialog {
  Q_OBJECT
 public:
  explicit Form58(QWidget* parent = nullptr);
  ~Form58() override;

 public slots:
  void FormCreate();
  void Button1Click();  // "Keres"
  void BitBtn1Click();  // "XLS mentés"

 protected:
  void done(int r) override;

 private:
  void showTotal();
  void FormClose();
  bool closed_ = false;

 public:
  QLabel *Panel1 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  QPushButton *Button1 = nullptr, *BitBtn1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;  // "Összesen:"
  QTableView* DBGrid1 = nullptr;
};

class Form59 : public QDialog {
  Q_OBJECT
 public:
  explicit Form59(QWidget* parent = nullptr);
  ~Form59() override;

  // The notification statement (parameters :pkezd and :pveg).
  static QString statement();

 public slots:
  void BitBtn1Click();  // "Keresés"
  void BitBtn2Click();  // "XLS mentés"

 protected:
  void done(int r) override;

 private:
  void FormClose();
  bool closed_ = false;

 public:
  QLabel* Panel5 = nullptr;
  QGroupBox* GroupBox1 = nullptr;  // "Dátum:"
  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
  QTableView* DBGrid1 = nullptr;
};

}  // namespace vp
