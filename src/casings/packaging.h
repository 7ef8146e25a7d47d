// Form57: packaging materials — purchases recorded by date, invoice, material, quantity, weight and
// code, listed, and printed per material (in an interval or ever) with totals, or in full.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vp {
class DBNavigator;
class EditableGrid;
}

namespace vp::casings {

class Form57 : public QDialog {
  Q_OBJECT
 public:
  explicit Form57(QWidget* parent = nullptr);
  // The instance created at start-up (it reads its pick list then).
  static Form57& startupInstance();

  QString frReport1GetValue(const QString& name) const;

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void Button1Click();
  void Button3Click();
  void Button2Click();

 protected:
  // Closes the shared queries the screen used.
  void done(int r) override;

 private:
  void buildUi();
  void reloadList();
  void keepTotals(const QString& sql, const QString& material, const QString& from, const QString& to);

  QDateEdit* DateTimePicker1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QDateEdit* DateTimePicker3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button2 = nullptr;
  EditableGrid* DBGrid1 = nullptr;
  DBNavigator* DBNavigator1 = nullptr;
  QString listSql_;  // the list's statement as the grid runs it
  QString totalQuantity_, totalKg_;
};

}  // namespace vp::casings
