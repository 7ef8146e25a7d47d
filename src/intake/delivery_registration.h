// Form10: delivery registration ("Bárca rögzítés") — books a lorry of pigs into beszallitasok, prints
// its reception tag and prepares the TRACES notice of a foreign own-slaughter lot.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace vp {

class Dataset;
class RadioGroup;

// What the reception tag shows for one lot (filled from the screen when a delivery is recorded).
struct DeliveryTag {
  bool contract = false;     // "BÉRVÁGÁS" mark
  bool foreign = false;      // serial caption "INTRA.EU.", no certificate line
  QString description;       // Jelleg
  QString code, name, locality, integrator;
  QString serialCaption;     // "Sorszám:" or "INTRA.EU."
  QString serial;            // the serial box as typed
  QString certificate;       // Állatorvosi igazolás
  QString arrival;           // short date + " nap"
  QString hour;              // hour + " óra"
  QString count, stalls, plates;
};

// The tag of a delivery already recorded: row `row` of a list of `beszallitasok` rows (every column).
DeliveryTag storedTag(const Dataset& list, int row);

// The TRACES notice lines for a foreign own-slaughter lot.
QStringList tracesBody(const QString& arrivalDate, const QString& county, const QString& count,
                       const QString& serialCaption, const QString& serial);

class Form10 : public QDialog {
  Q_OBJECT
 public:
  explicit Form10(QWidget* parent = nullptr);
  ~Form10() override;

  // The caption standing beside the serial box ("Sorszám:", "Sorszám: " or "INTRA.EU.").
  QString serialCaption() const;
  // The serial stored for the lot: "INTRA.EU." + the trimmed box for a foreign lot, else the trimmed box.
  QString storedSerial() const;
  // The tag of the lot as the screen stands.
  DeliveryTag tag() const;

 public slots:
  void FormCreate();
  void Edit1KeyDown();          // Enter in the code search box
  void DBGrid3CellClick(int row);  // contract-slaughter register
  void DBGrid2CellClick(int row);  // own-slaughter register
  void CheckBox2Change();       // "Külföldi"
  void CheckBox3Click();
  void CheckBox4Click();
  void SpeedButtonClick(int digit);
  void BitBtn2Click();          // "X"
  void BitBtn1Click();          // "Rögzít"
  void DBGrid1DblClick();       // detail sheet

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void buildUi();
  void prepareDeliveries();  // this year's deliveries: the statement, not yet run
  void openDeliveries();
  void openRegisters();
  void takeSupplier(const QString& kod, const QString& beszallito, const QString& helyseg, const QString& megye);
  void applyContractCode(const QString& codeText);
  void applyOwnCounty(const QString& county);
  void setSerialCaption(const QString& caption);
  void resetAfterRecording();
  void record();
  void FormClose();

  bool closed_ = false;

 public:
  // The screen's components, named as the plant's documentation names them.
  QLabel* Panel5 = nullptr;
  QGroupBox* GroupBox1 = nullptr;  // " Adatok "
  QGroupBox* GroupBox2 = nullptr;  // " Eddigi beszállítások "
  QGroupBox* GroupBox3 = nullptr;  // " Bérvágatók "
  QGroupBox* GroupBox4 = nullptr;  // " Saját vágásra "
  vp::RadioGroup* RadioGroup1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr, *LabeledEdit4 = nullptr,
            *LabeledEdit5 = nullptr, *LabeledEdit6 = nullptr, *LabeledEdit7 = nullptr, *LabeledEdit8 = nullptr,
            *LabeledEdit9 = nullptr, *LabeledEdit10 = nullptr, *LabeledEdit11 = nullptr, *LabeledEdit12 = nullptr,
            *LabeledEdit13 = nullptr, *LabeledEdit14 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
            *CheckBox6 = nullptr, *CheckBox7 = nullptr, *CheckBox8 = nullptr;
  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
            *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr;
  QToolButton* SpeedButton[8] = {};
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
  QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr;
};

}  // namespace vp
