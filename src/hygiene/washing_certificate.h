// Form14: the vehicle washing certificate entry, made once per run and printed through the Form13 layout.
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vp::hygiene {

class Form14 : public QDialog {
  Q_OBJECT
 public:
  using Clock = std::function<QDate()>;
  explicit Form14(QWidget* parent = nullptr, Clock clock = {});
  // The one instance of the run.
  static Form14& instance();

  // The plates text printed in the four blocks: lorry + " / " + trailer.
  QString platesText() const;
  // The date line's field: sixteen blanks without a date, else the workstation's short date.
  QString dateText() const;

 public slots:
  void FormCreate();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildUi();
  QDate today() const { return clock_ ? clock_() : QDate::currentDate(); }

  Clock clock_;
  QDate setOn_;  // the day the picker was set to today by the screen itself
  QLabel* Panel2 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QLineEdit* LabeledEdit3 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
};

}  // namespace vp::hygiene
