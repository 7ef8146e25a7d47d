// Form18: the slaughter lists — a day, a month or a year of slaughter, itemised or summed by day or
// month, with the total, seven printed templates, a chart of the list and the spreadsheet export.
#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vp::slaughter {

class Form18 : public QDialog {
  Q_OBJECT
 public:
  explicit Form18(QWidget* parent = nullptr);
  ~Form18() override;

  // The four searches of the screen, each with its own "Keres" and "Nyomtat".
  enum class Group { None, Day, Month, Year, YearByDay };

  QString frReport1GetValue(const QString& name) const;
  // The search the grid shows (None before the first one).
  Group shownGroup() const { return shown_.group; }
  // The template the "Nyomtat" of the last search prints.
  QString shownTemplate() const { return shown_.templateFile; }

 public slots:
  void FormCreate();
  void BitBtn1Click();  // day
  void BitBtn2Click();  // month
  void BitBtn3Click();  // year
  void Button1Click();  // year by day
  void BitBtn4Click();  // print the day
  void BitBtn5Click();  // print the month
  void BitBtn6Click();  // print the year
  void Button2Click();  // print the year by day
  void BitBtn7Click();  // chart
  void SpeedButton1Click();
  void FormClose();

 protected:
  void done(int r) override;

 private:
  // What a search fixed: the group, the template its "Nyomtat" prints and the report's variables.
  struct Shown {
    Group group = Group::None;
    QString templateFile;
    QMap<QString, QString> vars;
  };

  void buildUi();
  void search(Group g);
  void print(Group g);
  QPushButton* printButton(Group g) const;

  QLabel* Panel4 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* MaskEdit1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QPushButton* BitBtn7 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QLabel* Label1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  Shown shown_;
  bool closed_ = false;
};

}  // namespace vp::slaughter
