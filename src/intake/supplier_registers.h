// Form20: the supplier registers ("Karbantartás") — contract-slaughter (bervagas) and own-slaughter
// (sajatvagas) suppliers added one by one, and for level "0" loaded from a file or emptied.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace vp {

class Dataset;
class DataSource;

class RadioGroup;

// The county list of both entry groups (the last six are country codes).
const QStringList& countyList();

class Form20 : public QDialog {
  Q_OBJECT
 public:
  static Form20& instance();
  explicit Form20(QWidget* parent = nullptr);

  // The import panel is for access level "0" only (the login shows or hides it).
  void setImportPanelVisible(bool visible);
  // Loads a file into the preview (what "Megnyit" does after the dialog).
  void openImportFile(const QString& path);
  const QList<QStringList>& previewRows() const { return preview_; }

 public slots:
  void FormActivate();
  void Button1Click();  // "Rögít" contract slaughter
  void Button2Click();  // "Rögít" own slaughter
  void Button3Click();  // "Megnyit"
  void Button4Click();  // "Feltölt"
  void Button5Click();  // "Töröl"

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void buildUi();
  void reloadGrids();
  void clearPreview();
  void FormClose();

  QList<QStringList> preview_;

 public:
  QLabel* Panel2 = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
  QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr, *LabeledEdit4 = nullptr,
            *LabeledEdit5 = nullptr, *LabeledEdit6 = nullptr, *LabeledEdit7 = nullptr;
  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr;
  QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
  QWidget* Panel1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  vp::RadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr;
  Dataset *ZQuery1 = nullptr, *ZQuery2 = nullptr;
  DataSource *DataSource1 = nullptr, *DataSource2 = nullptr;
};

}  // namespace vp
