// Form24: the daily slaughter write-out — the day's lots with their carcass number ranges in the shared
// list temp_kiir, printed for the meat inspection (kobzas.lrf / ukobzas.lrf).
#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace vp {
class Dataset;
}

namespace vp::slaughter {

// One line of the write-out list temp_kiir, the values as the screen holds them.
struct WriteOutLine {
  QString tenyeszto, cim, kdb, bervagas, sorszIntra, kod, sorszam, okod, asp;
};
// Writes the line through `ins` (the screen's shared query, or a query of another connection).
void writeOutLine(Dataset* ins, const WriteOutLine& line);

class Form24 : public QDialog {
  Q_OBJECT
 public:
  explicit Form24(QWidget* parent = nullptr);
  ~Form24() override;

  int nextCarcass() const { return nextNo_; }
  const QString& lastRange() const { return range_; }
  int countdown() const { return countdown_; }
  const QString& countryCode() const { return countryCode_; }
  // The running total of head written out in this run of the program.
  static int runningTotal();
  // The template "Nyomtat" chooses now.
  QString templateName() const;
  // The value handler of the printed sheet.
  QString frReport1GetValue(const QString& name) const;

  // The line's country code made from the delivery's county: "SK", "CZ", "HR" stay, anything else is "HU".
  static QString countryFromCounty(const QString& megye);

 public slots:
  void FormCreate();
  void FormClose();
  void DBGrid1CellClick();
  void DBGrid1KeyDown();
  void DBGrid1KeyUp();
  void Edit5KeyDown();
  void BitBtn2Click();
  void BitBtn1Click();
  void BitBtn3Click();
  void Button1Click();
  void Timer1Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  void buildUi();
  void loadOpenDeliveries();
  void loadList();
  void selectCurrent(bool moveFocus);
  void writeLine();
  void restartTimer();

  QLabel* Panel2 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
  QTableView* DBGrid3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* Button1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QTimer* Timer1 = nullptr;
  // Hidden holders of the selected delivery.
  QLineEdit* Edit1 = nullptr;   // sorsz_intra
  QLineEdit* Edit2 = nullptr;   // datum
  QLineEdit* Edit4 = nullptr;   // db
  QLineEdit* Edit6 = nullptr;   // tenyeszet
  QLineEdit* Edit7 = nullptr;   // cim
  QLineEdit* Edit9 = nullptr;   // bervagas
  QLineEdit* Edit10 = nullptr;  // kod
  QLineEdit* Edit11 = nullptr;  // okod
  QLineEdit* Edit12 = nullptr;  // asp

  int nextNo_ = 1;
  QString range_;
  QString countryCode_;
  int countdown_ = 120;
  bool closed_ = false;
  bool reloadFailing_ = false;  // the timed reload has failed and said so once
};

}  // namespace vp::slaughter
