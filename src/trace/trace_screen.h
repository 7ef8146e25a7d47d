// Form70: trace and recall — from a delivery, a container, a supplier or a customer to every record linked
// to it, as a tree with counts, the head balance of each delivery, a plant-wide balance check, printing
// (nyomonkovetes.lrf) and a workbook export.
#pragma once

#include <QAbstractItemModel>
#include <QDialog>
#include <memory>
#include <vector>

#include "trace/trace.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace vp {
class Dataset;
}

namespace vp::trace {

// The trace as a tree model: the found item on top, columns "Kapcsolat", "Db", "Részletek".
class TraceModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit TraceModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}
  void setTrace(std::unique_ptr<Trace> t);
  const Trace* trace() const { return trace_.get(); }
  const Node* node(const QModelIndex& index) const;

  // Makes every waiting branch (printing and saving need the whole tree); the views are reset.
  void makeAll();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::unique_ptr<Trace> trace_;
};

// The list a search offers when it finds nothing exact or several kinds at once.
class ChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  ChoiceDialog(const QString& question, const std::vector<Candidate>& candidates, QWidget* parent);
  int chosen() const;

 private:
  QListWidget* ListBox1 = nullptr;
};

class Form70 : public QDialog {
  Q_OBJECT
 public:
  explicit Form70(QWidget* parent = nullptr);
  ~Form70() override;

  const Trace* currentTrace() const { return model_->trace(); }
  // The tree as the rows of the printed document and the workbook.
  void fillReportRows(Dataset* ds) const;
  QString frReport1GetValue(const QString& name) const;

 public slots:
  void FormCreate();
  void BitBtn1Click();  // "Keres"
  void BitBtn2Click();  // "Üzemi ellenőrzés"
  void BitBtn3Click();  // "Nyomtat"
  void BitBtn4Click();  // "XLS mentés"
  void TreeView1DblClick();

 private:
  void buildUi();
  void showTrace(std::unique_ptr<Trace> t, const QString& found);
  void expandSteps();
  // Asks which of the candidates to follow; -1 when the user gives up.
  int choose(const QString& question, const std::vector<Candidate>& candidates);

  QLabel* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QLabel* Label1 = nullptr;  // what the search found
  QLabel* Label2 = nullptr;  // the note of the screen a double-click opened
  QTreeView* TreeView1 = nullptr;
  TraceModel* model_ = nullptr;
  Dataset* report_ = nullptr;
};

}  // namespace vp::trace
