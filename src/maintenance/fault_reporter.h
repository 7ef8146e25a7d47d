// Form50: the fault reporter ("Hibabejelentő") — records a ticket for the element clicked on the plan,
// optionally mailing the maintenance staff, and lists the element's ticket history. Created once and reused.
#pragma once

#include <QDialog>
#include <QPointer>

#include "mail/mail.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {
class Dataset;
class DataSource;
}  // namespace vp

namespace vp::maintenance {

class Form49;

class Form50 : public QDialog {
  Q_OBJECT
 public:
  static Form50& instance();
  explicit Form50(QWidget* parent = nullptr);

  // The plan hands over the element and shows the reporter over itself.
  void openFor(const QString& code, const QString& name, Form49* plan);
  Form49* plan() const { return plan_; }
  // The last mail built (tests look at it).
  const mail::Message& message() const { return message_; }
  Dataset* history() const { return ZQuery2; }

  // The descriptions and places offered.
  static QStringList faultTexts();
  static QStringList placeTexts();

  QLineEdit* LabeledEdit1 = nullptr;  // "Eszközkód:"
  QLineEdit* LabeledEdit2 = nullptr;  // "Eszköz megnevezése:"
  QComboBox* ComboBox1 = nullptr;     // "Hiba leírása:"
  QComboBox* ComboBox3 = nullptr;     // the places of "Egyéb->"
  QLineEdit* Edit1 = nullptr;         // "Bejelentés dátuma:"
  QDateEdit* DateTimePicker1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;     // "Email küldés"
  QComboBox* ComboBox2 = nullptr;     // the recipient
  QPushButton* Button1 = nullptr;     // "Rögzít"
  QPushButton* BitBtn1 = nullptr;     // "Lista nyomtatása"
  QTableView* DBGrid1 = nullptr;      // "Eszköz előzmények"

 public slots:
  void FormActivate();
  void Button1Click();
  void BitBtn1Click();
  void CheckBox1Change();
  void DBGrid1CellClick();

 protected:
  bool event(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void FormClose();
  void insertTicket();
  void reloadHistory();
  QString ticketName() const;

  Dataset* ZQuery1 = nullptr;
  Dataset* ZQuery2 = nullptr;
  DataSource* DataSource2 = nullptr;
  QPointer<Form49> plan_;
  mail::Message message_;
  QString mailBody_;
  bool activating_ = false;
  bool skipActivation_ = false;
};

}  // namespace vp::maintenance
