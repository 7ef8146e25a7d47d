// Form46: the tracking window of one container — its record, its fill days with their slaughter
// issues, and unlocking. Lives for the whole run; the serial issue screen fills and shows it.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace vp {
class Dataset;
class DataSource;
}

namespace vp::casings {

class Form46 : public QWidget {
  Q_OBJECT
 public:
  static Form46& instance();

  struct Record {
    QString sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, db, id, keszito;
  };
  // Writes the container's values into the window (tartalom already carries its producer identifier).
  void fill(const Record& r);

 public slots:
  void FormActivate();
  void DBGrid1CellClick();
  void Button1Click();

 protected:
  bool event(QEvent* e) override;

 private:
  Form46();
  void buildUi();

  QLabel* Label1 = nullptr;  // serial
  QLabel* LabelKiadas = nullptr;
  QLabel* LabelTartalom = nullptr;
  QLabel* LabelTarolo = nullptr;
  QLabel* LabelLezarva = nullptr;
  QLabel* LabelFogyaszthato = nullptr;
  QLabel* LabelCimzett = nullptr;
  QLabel* LabelElszallitva = nullptr;
  QLabel* LabelKeszito = nullptr;
  QLabel* LabelMennyiseg = nullptr;
  QLabel* LabelID = nullptr;  // hidden row identifier
  QTableView* DBGrid1 = nullptr;
  QTableView* DBGrid2 = nullptr;
  QPushButton* Button1 = nullptr;
  Dataset* ZQuery1 = nullptr;
  Dataset* ZQuery2 = nullptr;
  DataSource* DataSource1 = nullptr;
  DataSource* DataSource2 = nullptr;
};

}  // namespace vp::casings
