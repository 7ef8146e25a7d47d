// The chart of a slaughter list (Form18's "Grafikon"): head slaughtered by day of the month, or by month
// of the year, taken from the rows the list shows.
#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

namespace vp {
class Dataset;
}

namespace vp::slaughter {

struct ChartData {
  enum Kind { ByDay, ByMonth };
  Kind kind = ByDay;
  QString period;            // "2024-03" or "2024"
  QVector<qlonglong> heads;  // index 0 = day 1 (or January); every day of the month, every month of the year
  qlonglong total() const;
};

// Sums the list's head counts (the column `db` or `SUM(db)`) by the day or month of each row (its
// `datum`, or the month number `honap`). Rows outside the period are not counted.
ChartData chartFromList(const vp::Dataset& list, ChartData::Kind kind, const QString& period);

// The chart window: one bar per day or month, with the total in the title.
class SlaughterChart : public QDialog {
  Q_OBJECT
 public:
  explicit SlaughterChart(const ChartData& data, QWidget* parent = nullptr);
};

}  // namespace vp::slaughter
