// Form55: casing lists and documents — containers sent to a customer, dispatched in an interval, or
// both with their totals, printed as lists, the batch list and the declaration.
#pragma once

#include <QDialog>
#include <QMap>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableView;

namespace vp::casings {

class Form55 : public QDialog {
  Q_OBJECT
 public:
  explicit Form55(QWidget* parent = nullptr);

  QString frReport1GetValue(const QString& name) const;
  // The template the "Batch list" button prints for the customer of the combined search.
  static QString batchTemplate(const QString& customer);
  // The template the last print used (tests).
  const QString& lastTemplate() const { return lastTemplate_; }

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  void Button1Click();
  void Button2Click();

 protected:
  // Closes the shared queries the screen used.
  void done(int r) override;

 private:
  void buildUi();
  void showPrintButtons(int group);
  void print(const QString& templateFile);
  QString chosenCustomer(QComboBox* box) const;

  QComboBox* DBLookupComboBox1 = nullptr;
  QComboBox* DBLookupComboBox2 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QDateEdit* DateTimePicker3 = nullptr;
  QDateEdit* DateTimePicker4 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QMap<QString, QString> vars_;  // the kept report variables
  QString lastTemplate_;
};

}  // namespace vp::casings
