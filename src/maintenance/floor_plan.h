// Form49: the maintenance log ("Karbantartási napló") — the slaughter floor plan with a status lamp on
// every device, area and office, the open tickets, and the two printed lists.
#pragma once

#include <QColor>
#include <QDialog>
#include <QHash>

#include "maintenance/catalogue.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace vp {
class Dataset;
class DataSource;
}  // namespace vp

namespace vp::maintenance {

class PlanView;
class Lamp;

// Where a ticket window or reporter takes its ticket from.
struct Ticket {
  QString id, kod, megnev, hiba, bdatum, muvelet;
};

class Form49 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPeriod = 300;  // the countdown restarts here; a refresh every 301 ticks
  static const QColor kGreen;          // lime, 65280
  static const QColor kRed;            // 255

  explicit Form49(QWidget* parent = nullptr);
  ~Form49() override;

  // The status of an element of the plan.
  QColor lampColor(const QString& code) const;
  Picture pictureOf(const QString& code) const;
  bool hasPicture(const QString& code) const;  // whether a picture is shown
  QWidget* elementWidget(const QString& code) const;
  int counter() const { return counter_; }
  Dataset* openTickets() const { return ZQuery1; }
  Dataset* finishedRepairs() const { return ZQuery2; }

  // Status display.
  void allGreen();
  void markOpenTickets();
  void markGreen(const QString& code);
  void pointAt(const QString& code);
  // Reopens the open-ticket list and marks the elements that have open tickets.
  void reloadTickets();
  // The ticket window closed a ticket of this code.
  void ticketClosed(const QString& code);

  QString frReport2GetValue(const QString& name) const;

 public slots:
  void Button1Click();
  void Timer1Timer();
  void FormActivate();
  void DBGrid1CellClick();
  void BitBtn1Click();
  void BitBtn2Click();
  // A click on an element of the plan: the fault reporter for it.
  void elementClick(const QString& code);

 protected:
  bool event(QEvent* e) override;

 private:
  void buildUi();
  void refreshSteps();
  void setStatus(const QString& code, const QColor& color, Picture p);

  PlanView* Plan = nullptr;
  QTableView* DBGrid1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* Button1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QLabel* Label5 = nullptr;
  QTimer* Timer1 = nullptr;
  Dataset* ZQuery1 = nullptr;
  Dataset* ZQuery2 = nullptr;
  DataSource* DataSource1 = nullptr;
  DataSource* DataSource2 = nullptr;

  struct Status {
    Lamp* lamp = nullptr;
    QLabel* picture = nullptr;
    Picture shown = Picture::Working;
  };
  QHash<QString, Status> status_;
  int counter_ = 0;
  bool refreshFailing_ = false;
  bool skipActivation_ = false;
  bool activating_ = false;
  QString kezdo_, veg_;
};

}  // namespace vp::maintenance
