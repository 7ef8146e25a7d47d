// Form17: slaughter tracking — traces a delivery to the slaughter issues booked against it, with the head
// received and issued, and prints them (vagas.lrf).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp::slaughter {

class Form17 : public QDialog {
  Q_OBJECT
 public:
  explicit Form17(QWidget* parent = nullptr);
  ~Form17() override;

  QString frReport1GetValue(const QString& name) const;

 public slots:
  void FormCreate();
  void BitBtn4Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void DBGrid1CellClick();
  void DBGrid1KeyDown();
  void DBGrid1KeyUp();
  void BitBtn1Click();
  void FormClose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  void buildUi();
  void selectCurrent();

  QLabel* Panel2 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QLineEdit* Edit1 = nullptr;  // serial
  QLineEdit* Edit2 = nullptr;  // delivery date
  QLineEdit* Edit3 = nullptr;  // stall text
  QLineEdit* Edit4 = nullptr;  // head received
  bool closed_ = false;
};

}  // namespace vp::slaughter
