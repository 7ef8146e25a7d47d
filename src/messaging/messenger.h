// Form34: the in-house messenger ("Egy rém egyszerű Üzenetküldő") — registering this workstation's name,
// connecting, and one-line messages to a registered colleague, with every message listed newest first.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QVector>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class QDateTime;

namespace vp {

class Connection;

// Stores one message of the messenger: its time text, sender, receiver and the typed text as the
// messenger keeps it (Form34::timeText, Form34::messageText).
void sendChatMessage(Connection& con, const QDateTime& when, const QString& sender, const QString& receiver,
                     const QString& typed);

// The messages shown in the grid, newest first; new ones are put on top as they are read.
class ChatModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Row = std::array<QString, 5>;  // time, sender, delim, receiver, message
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Puts rows (newest first) above the ones shown.
  void prepend(QVector<Row> rows);
  void clear();
  const Row& row(int r) const { return rows_[rows_.size() - 1 - r]; }  // row 0 is the newest

 private:
  // Oldest first, so new rows are appended without moving the ones held (the grid shows them reversed).
  QVector<Row> rows_;
};

class Form34 : public QDialog {
  Q_OBJECT
 public:
  explicit Form34(QWidget* parent = nullptr);
  ~Form34() override;

  // The time text of a message: the short date and "H:mm:ss".
  static QString timeText(const QDateTime& t);
  // The stored message text: "@  " and the typed text, the whole without blanks and control characters at
  // its end (an empty line gives "@").
  static QString messageText(const QString& typed);

  bool isConnected() const { return connected_; }
  int countdown() const { return countdown_; }
  ChatModel* messages() const { return model_; }
  // The refresh step of the timer: the recipient list and the messages that are new since the last read.
  void refreshLists();

  QLineEdit* LabeledEdit1 = nullptr;  // "Chatnév: " (registration)
  QPushButton* Button1 = nullptr;     // "Regisztrál"
  QPushButton* Button2 = nullptr;     // "Töröl"
  QLineEdit* LabeledEdit2 = nullptr;  // "Chatnév:" (connecting)
  QPushButton* Button3 = nullptr;     // "Kapcsolódás"
  QPushButton* Button4 = nullptr;     // "Kijelentkezés"
  QLabel* Label1 = nullptr;           // "Regisztrált felhasználók:"
  QComboBox* DBLookupComboBox1 = nullptr;
  QLineEdit* LabeledEdit3 = nullptr;  // "Címzett:"
  QLineEdit* Edit1 = nullptr;         // the message line
  QTableView* DBGrid1 = nullptr;      // "Összes üzenet: "
  QTimer* Timer1 = nullptr;

 public slots:
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void DBLookupComboBox1Select();
  void Edit1KeyDown();
  void Timer1Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  void FormClose();
  void loadRecipients();
  void loadNewMessages();
  void setActive(const QString& flag);
  bool writeUsername(const QString& name);
  void lockRegistration(bool locked);

  ChatModel* model_ = nullptr;
  qint64 lastId_ = 0;  // the newest message read
  int countdown_ = 5;
  bool connected_ = false;
  bool refreshFailing_ = false;
  bool closed_ = false;
};

}  // namespace vp
