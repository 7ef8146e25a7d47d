// Form27: the delivery detail sheet ("Részletes beszállítás adatlap") — one delivery with the slaughter
// issues booked against it so far. Lives for the whole run; delivery registration fills and shows it.
#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QTableView;

namespace vp {

class Dataset;
class DataSource;

class Form27 : public QWidget {
  Q_OBJECT
 public:
  static Form27& instance();
  explicit Form27(QWidget* parent = nullptr);

  // Fills the sheet from one row of a delivery dataset and lists its slaughter issues.
  void fill(const Dataset& deliveries, int row);
  void fill(const QHash<QString, QString>& delivery);

  // The value label that shows a column of the delivery ("id", "datum", "orszag", …).
  QLabel* valueLabel(const QString& column) const { return values_.value(column); }

  QLabel* Panel1 = nullptr;      // the infected-area notice
  QTableView* DBGrid1 = nullptr; // slaughter issues so far
  Dataset* ZQuery1 = nullptr;
  DataSource* DataSource1 = nullptr;

 private:
  QHash<QString, QLabel*> values_;
};

}  // namespace vp
