// Form60: whole-carcass confiscations — records day, country of origin, animal or lot identifier, reason
// and head count into kobzas, and lists them (all, or a span of days) in an editable grid.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vp {
class EditableGrid;
}

namespace vp::slaughter {

class Form60 : public QDialog {
  Q_OBJECT
 public:
  explicit Form60(QWidget* parent = nullptr);
  // The instance created at start-up, kept for the whole run.
  static Form60& instance();

 public slots:
  void FormCreate();
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  void buildUi();
  void loadAll();

  QDateEdit* DateTimePicker1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QDateEdit* DateTimePicker3 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  vp::EditableGrid* DBGrid1 = nullptr;
};

}  // namespace vp::slaughter
