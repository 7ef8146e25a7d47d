// Form37: the slaughter statistics — the slaughter of a period or a span of days restricted to one kind
// of lot (own or contract, foreign or domestic, household, large contract), with its total and the
// spreadsheet export. Shown without blocking the main window.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {
class Dataset;
class DataSource;
}  // namespace vp

namespace vp::slaughter {

class Form37 : public QDialog {
  Q_OBJECT
 public:
  explicit Form37(QWidget* parent = nullptr);
  ~Form37() override;

  vp::Dataset* list() const { return ZQuery1; }

 public slots:
  void FormCreate();
  void FormActivate();
  void Button1Click();  // the period
  void Button2Click();  // the span
  void BitBtn1Click();  // export
  void FormClose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  void buildUi();
  void run(bool span);
  void resetTotal();

  QLabel* Panel3 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  vp::Dataset* ZQuery1 = nullptr;
  vp::Dataset* ZQuery2 = nullptr;
  vp::DataSource* DataSource1 = nullptr;
};

}  // namespace vp::slaughter
