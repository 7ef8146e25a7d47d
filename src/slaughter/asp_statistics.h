// Form62: the ASP statistics — for a span of days and a country of origin, the head slaughtered per ASP
// status category, the slaughter rows behind them, and their spreadsheet export.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableView;

namespace vp::slaughter {

class Form62 : public QDialog {
  Q_OBJECT
 public:
  explicit Form62(QWidget* parent = nullptr);

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  void buildUi();

  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
};

}  // namespace vp::slaughter
