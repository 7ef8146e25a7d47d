// Form15: the intake statistics ("Statisztikák") — deliveries by a criterion and a search text, their
// grouped summary and totals, printed or saved; with a chart of the summary. Form36: the commodity
// statistic 1099 ("1099 Áruforgalmi statisztika lekérdezés").
#pragma once

#include <QDialog>
#include <QStringList>

#include "db/connection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp {

class Dataset;
class RadioGroup;

namespace intake {

// The three statements of one criterion with their parameters.
struct StatisticsQuery {
  QString list;     // into ZQuery5
  QString summary;  // into ZQuery6
  QString totals;   // into ZQuery13; empty where the summary already gives them ("Dátum")
  Params params;
  QString countField, headField;  // the totals row's count and head columns
  QString group;                  // the summary's grouping column (empty for "Dátum")
  QString summaryCount, summaryHead;  // the summary's count and head columns
};

// The criteria in the order of the selector.
const QStringList& statisticsCriteria();
// The statements for criterion `criterion` (index into statisticsCriteria()), the year selector's text
// ("Teljes" or a year), the search text and the direction. Column and ordering choices come from fixed
// tables; the search text only ever travels as a parameter.
StatisticsQuery statisticsQuery(int criterion, const QString& year, const QString& text, bool descending);
// The report template of a criterion; empty for "Országkód" (nothing is printed).
QString statisticsTemplate(int criterion);
}  // namespace intake

class Form15 : public QDialog {
  Q_OBJECT
 public:
  explicit Form15(QWidget* parent = nullptr);
  ~Form15() override;

  // The criterion's name, empty when none is chosen.
  QString criterion() const;
  // The template variables (datum, idoszak, integrator).
  QString frReport1GetValue(const QString& name) const;

 public slots:
  void FormCreate();
  void ComboBox1Change();  // criterion chosen
  void ComboBox2Change();  // year chosen
  void Edit1Change();      // search text changed: the three statements
  void BitBtn1Click();     // "Nyomtat"
  void BitBtn2Click();     // "XLS mentés"
  void BitBtn3Click();     // "Grafikon"

 protected:
  void done(int r) override;

 private:
  void runQueries(bool sizeToRows);
  QVector<int> listWidths_, summaryWidths_;  // the columns as last measured
  void FormClose();
  bool closed_ = false;

 public:
  QLabel* Panel4 = nullptr;
  vp::RadioGroup* RadioGroup1 = nullptr;  // " Rendezés "
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
  QGroupBox* GroupBox2 = nullptr;  // " Összesen: "
  QLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
  QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
};

// The chart of Form15's grouped summary: head count by the grouping column (or by the period typed),
// the numbers of the summary grid.
class Form15Chart : public QDialog {
  Q_OBJECT
 public:
  // One bar.
  struct Bar {
    QString label;
    double head = 0;
    double count = 0;
  };
  // At most this many bars; the rest are summed into one "egyéb" bar.
  static constexpr int kMaxBars = 20;

  Form15Chart(const QString& title, QVector<Bar> bars, QWidget* parent = nullptr);
  // One bar per summary row: the grouping column's value, its head and its count.
  static QVector<Bar> fromSummary(const Dataset& summary, const QString& groupField, const QString& headField,
                                  const QString& countField, const QString& emptyLabel);
  // The date list by period: by year for an empty text, by month for a year, by day for a month.
  static QVector<Bar> byPeriod(const Dataset& list, const QString& text);
  const QVector<Bar>& bars() const { return bars_; }

 private:
  QVector<Bar> bars_;
};

class Form36 : public QDialog {
  Q_OBJECT
 public:
  explicit Form36(QWidget* parent = nullptr);
  ~Form36() override;
  Dataset* ZQuery1 = nullptr;

 public slots:
  void Button1Click();  // "Lekérdez" (and Enter in the search box)
  void BitBtn2Click();  // "XLS mentés"
  void FormActivate();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 public:
  QLabel *Panel3 = nullptr, *Label1 = nullptr, *Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton *Button1 = nullptr, *BitBtn2 = nullptr;
  QTableView* DBGrid1 = nullptr;
};

}  // namespace vp
