// Form26 and Form28: the dirty-zone gate for livestock vehicles of domestic (szennyesbelfold) and of
// foreign (szennyeskulfold) deliveries. One screen class with the country's parameters; the two differ
// in when the time-spent choice clears, the arrival-to-departure minute link and where Enter filters.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {
class RadioGroup;
}

namespace vp::hygiene {

class DirtyZoneGate : public QDialog {
  Q_OBJECT
 public:
  enum class Country { Domestic, Foreign };
  DirtyZoneGate(Country country, QWidget* parent = nullptr);
  Country country() const { return country_; }

 public slots:
  void FormCreate();
  void Button1Click();  // "Mehet": the delivery filter
  void Button2Click();  // "Rögzít"
  void DBGrid1CellClick();
  void RadioGroup1Click();

 protected:
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildUi();
  void loadList();
  QString countryCode() const;
  QString logTable() const;

  Country country_;
  QLabel* Panel2 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;  // filter
  QLineEdit* LabeledEdit2 = nullptr;  // Beérkezés dátuma
  QLineEdit* LabeledEdit3 = nullptr;  // Tenyésztő
  QLineEdit* LabeledEdit4 = nullptr;  // Helység
  QLineEdit* LabeledEdit5 = nullptr;  // Rendszám
  QLineEdit* LabeledEdit6 = nullptr;  // arrival hour
  QLineEdit* LabeledEdit7 = nullptr;  // Db
  QComboBox* ComboBox1 = nullptr;     // arrival minute
  QComboBox* ComboBox2 = nullptr;     // departure hour
  QComboBox* ComboBox3 = nullptr;     // departure minute
  vp::RadioGroup* RadioGroup1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

class Form26 : public DirtyZoneGate {
  Q_OBJECT
 public:
  explicit Form26(QWidget* parent = nullptr) : DirtyZoneGate(Country::Domestic, parent) {}
};

class Form28 : public DirtyZoneGate {
  Q_OBJECT
 public:
  explicit Form28(QWidget* parent = nullptr) : DirtyZoneGate(Country::Foreign, parent) {}
};

}  // namespace vp::hygiene
