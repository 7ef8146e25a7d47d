// Form2: the delivery browser ("Beszállítások") — the whole delivery ledger, sorted by date, supplier
// or plate, saved as a spreadsheet.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vp {

class RadioGroup;

class Form2 : public QDialog {
  Q_OBJECT
 public:
  explicit Form2(QWidget* parent = nullptr);
  ~Form2() override;

  // The statement the screen runs for a sort choice under its banner: group 0 date, 1 supplier,
  // 2 plate (-1 the opening statement); item 0 "Növekvő", 1 "Csökkenő". Empty for an unknown banner.
  QString statementFor(int group, int item) const;

 public slots:
  void FormActivate();
  void RadioGroupClick(int group, int item);
  void BitBtn1Click();  // "XLS mentés"

 protected:
  bool event(QEvent* e) override;
  void done(int r) override;

 private:
  void load(const QString& sql);
  void FormClose();
  bool closed_ = false;

 public:
  QGroupBox* GroupBox1 = nullptr;  // " Év "
  QLabel* Panel2 = nullptr;
  vp::RadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr, *RadioGroup3 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableView* DBGrid1 = nullptr;
};

}  // namespace vp
