// Form51: the ticket window ("Hibajegyzék műveletek") — one ticket's data, its elapsed days and
// operations log; from the open-ticket list also appending operations and closing it. Created once.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "maintenance/floor_plan.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vp {
class Connection;
}

namespace vp::maintenance {

// Appends lines to a ticket's operation log as it stands in the database now (read under a row lock), so
// lines saved meanwhile from another workstation are kept. Returns the log as saved; `found` tells whether
// the ticket is still there (nothing is written when it is not).
QString appendTicketOperations(Connection& con, const QString& id, const QStringList& lines, bool* found);
// Closes the ticket (by ID) while it is open: repair date, who closed it, days taken. False, with nothing
// written, when it is closed already (or gone). Two closings never both commit, on any nodes.
bool closeTicket(Connection& con, const QString& id, const QString& ldatum, const QString& closer, const QString& eltelt);

class Form51 : public QDialog {
  Q_OBJECT
 public:
  static Form51& instance();
  explicit Form51(QWidget* parent = nullptr);

  // Fills the window with the ticket and shows it over the plan; `operations` shows the pages that
  // change the ticket (from the open-ticket list), otherwise the ticket can only be read.
  void openTicket(const Ticket& t, bool operations, Form49* plan);
  Form49* plan() const { return plan_; }

  // The people who may close a ticket: site.ini [maintenance] closers, separated by commas.
  static QStringList closers();
  static QStringList operationKinds();
  // Whole days from the report date (YYYY-MM-DD) to `day`; kNoDate when the report date is not a date.
  static constexpr int kNoDate = -2147483647 - 1;
  static int daysSince(const QString& bdatum, const QDate& day);

  QLineEdit* LabeledEdit1 = nullptr;  // "Eszközkód:"
  QLineEdit* LabeledEdit2 = nullptr;  // "Eszköz megnevezése:"
  QPlainTextEdit* Memo1 = nullptr;    // "Hiba leírása:"
  QLabel* Label3 = nullptr;           // elapsed days
  QPlainTextEdit* Memo2 = nullptr;    // "Eddigi műveletek:"
  QLineEdit* Edit2 = nullptr;         // the ticket identifier (hidden)
  QTabWidget* PageControl1 = nullptr;
  QLineEdit* Edit1 = nullptr;         // "Bejelentés dátuma:"
  QDateEdit* DateTimePicker1 = nullptr;
  QComboBox* ComboBox1 = nullptr;     // "Lezárást készítette:"
  QPushButton* Button1 = nullptr;     // "Lezár"
  QComboBox* ComboBox2 = nullptr;     // "Művelet:"
  QLineEdit* LabeledEdit3 = nullptr;  // "Egyéb:"
  QPushButton* BitBtn2 = nullptr;     // appends the operation
  QPlainTextEdit* Memo3 = nullptr;    // the working log
  QPushButton* BitBtn1 = nullptr;     // "Mentés"

 public slots:
  void FormActivate();
  void Button1Click();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  bool event(QEvent* e) override;

 private:
  void showElapsed(const QDate& day);
  void showLog(const QString& saved);

  QPointer<Form49> plan_;
  QString bdatum_;
  QStringList pending_;  // the lines appended in this window and not saved yet
  bool activating_ = false;
};

}  // namespace vp::maintenance
