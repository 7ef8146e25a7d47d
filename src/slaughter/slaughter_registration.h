// Form16: slaughter registration — books head from an open delivery to a slaughter day (vagas rows)
// and marks the delivery fully slaughtered when every head received has been issued.
#pragma once

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {
class Dataset;
class DataSource;
}  // namespace vp

namespace vp::slaughter {

class Form16 : public QDialog {
  Q_OBJECT
 public:
  explicit Form16(QWidget* parent = nullptr);
  ~Form16() override;

  // The next carcass number of this opening, the range text of the latest booking, the head counter.
  int nextCarcass() const { return nextNo_; }
  const QString& lastRange() const { return range_; }
  int headCounter() const { return counter_; }

 public slots:
  void FormCreate();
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
  void loadOpenDeliveries();
  // Steps 1 to 4 of a selection; `byMouse` adds the stall prefill, the name's visibility and the issues grid.
  void selectCurrent(bool byMouse);
  void clearFields();

  QLabel* Panel4 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QLineEdit* LabeledEdit5 = nullptr;
  QLineEdit* LabeledEdit6 = nullptr;
  QLineEdit* LabeledEdit7 = nullptr;
  QLineEdit* LabeledEdit9 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* LabeledEdit4 = nullptr;
  QLineEdit* LabeledEdit8 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QLabel* Label3 = nullptr;

  vp::Dataset* ZQuery1 = nullptr;
  vp::DataSource* DataSource1 = nullptr;

  int nextNo_ = 1;
  int lastNo_ = 0;
  QString range_;
  QString okod_;
  QString asp_;
  qint64 deliveryId_ = 0;   // the selected delivery's ID
  int shownIssued_ = -1;    // the issued total shown when it was selected
  int counter_ = 0;
  bool closed_ = false;
};

}  // namespace vp::slaughter
