// Form21: the login screen — the user list, the user's photo, the password check and the access level.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vp {

class Form21 : public QWidget {
  Q_OBJECT
 public:
  explicit Form21(QWidget* parent = nullptr);

  // Fills the user list again (done at creation).
  void loadUsers();
  // Sends the user list's statement to the server ahead, so that its answer is waiting when the login
  // screen is built (the program's start does this as soon as it is connected).
  static void sendUsersAhead();
  const QPixmap& photo() const { return photo_; }

 public slots:
  void DBLookupComboBox1Change();
  void BitBtn7Click();
  void Edit2KeyDown(int key);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // The login itself; false when the pair did not match (the caller decides about the field).
  bool login();
  void loadPhoto(const QString& user);

  QLabel* Image1;
  QLabel* Label2;
  QLabel* Label3;
  QComboBox* DBLookupComboBox1;
  QLabel* Label4;
  QLineEdit* Edit2;
  QPushButton* BitBtn7;
  QLabel* Image2;

  QString user_, password_, level_;
  QPixmap photo_;
  bool loggedIn_ = false;
};

// The URL of a user's photo on the picture server (the name percent-encoded); empty when no server is set.
QString userPhotoUrl(const QString& user);

}  // namespace vp
