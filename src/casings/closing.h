// Form44: closing a container with its QR label, dispatch to a customer, the list of closed containers
// of one kind of contents (beleslista.lrf) and the stock by contents and container type.
#pragma once

#include <QDialog>
#include <QSet>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace vp {
class Dataset;
class DataSource;
class EditableGrid;
}

namespace vp::casings {

class Form44 : public QDialog {
  Q_OBJECT
 public:
  explicit Form44(QWidget* parent = nullptr);

  // The text of the last QR code built (tests).
  const QString& lastQrText() const { return qrText_; }

 public slots:
  void FormCreate();
  void DBGrid1CellClick();
  void BitBtn2Click();
  void DBGrid2CellClick();
  void BitBtn1Click();
  void BitBtn3Click();

 protected:
  // Closes the shared queries the screen used.
  void done(int r) override;

 private:
  void buildUi();
  void reloadClosing();
  void reloadDispatch();
  void reloadStock();
  void reloadContents();
  void reloadAll();

  QLabel* Panel1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* BarcodeQR1 = nullptr;
  EditableGrid* DBGrid2 = nullptr;
  QDateEdit* DateTimePicker3 = nullptr;
  QComboBox* DBLookupComboBox2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QTableView* DBGrid3 = nullptr;
  Dataset* ZQuery4 = nullptr;
  Dataset* ZQuery5 = nullptr;
  DataSource* DataSource4 = nullptr;
  DataSource* DataSource5 = nullptr;

  // The container being closed (last row clicked in the closing list).
  int closeId_ = 0;
  QString serial_, kdatum_, tartalom_, tarolo_;
  QSet<int> closedHere_;  // containers this screen closed (pressing again reprints them)
  // The container being dispatched.
  int dispatchId_ = 0;
  QString dispatchSerial_;
  QString qrText_;
};

}  // namespace vp::casings
