// Form71: the change log ("Változásnapló") — every change to the plant's records by span of days, table,
// user, workstation, kind and a text inside the values; each change before and after side by side with
// the changed columns marked; the screen that owns the row; export to .xlsx and print. Also the history of
// one row ("Előzmények"), opened from the context menu of any editable list.
#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPair>
#include <QStringList>

#include "db/connection.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace vp {
class Dataset;
class DataSource;
}

namespace vp::audit {

class Form71 : public QDialog {
  Q_OBJECT
 public:
  explicit Form71(QWidget* parent = nullptr);

  // The history of one row: every record of the table's row, newest first; the filters stay away.
  void showRow(const QString& table, qint64 id);
  // Opens the history of a row as its own window (the editable lists' "Előzmények").
  static void openRowHistory(QWidget* from, const QString& table, qint64 id);

  Dataset* dataset() const { return ZQuery1; }
  // The screen that owns a table's rows, empty when none does.
  static QString owningScreen(const QString& table);

 public slots:
  void BitBtn1Click();  // "Szűrés": the list again with the filters
  void BitBtn2Click();  // "Sor képernyője": the screen that owns the row
  void BitBtn3Click();  // "XLSX mentés"
  void BitBtn4Click();  // "Nyomtat"
  void DBGrid1RowChanged();

 private:
  void buildUi();
  QString listStatement(Params* params) const;
  void fillChoices();
  QPair<QDate, QDate> choicesSpan_;  // the span the pick lists were filled for
  QStringList columnOrder(const QString& table);

  QDateEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QComboBox* ComboBox1;  // table
  QComboBox* ComboBox2;  // user
  QComboBox* ComboBox3;  // workstation
  QComboBox* ComboBox4;  // kind
  QLineEdit* Edit1;      // text inside the values
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QLabel* Label1;  // how many changes are listed
  QLabel* Label2;  // the row whose history is shown
  QTableView* DBGrid1;
  QTableWidget* StringGrid1;  // before and after
  Dataset* ZQuery1;
  DataSource* DataSource1;

  QString rowTable_;
  qint64 rowId_ = -1;
  QHash<QString, QStringList> columns_;
};

}  // namespace vp::audit
