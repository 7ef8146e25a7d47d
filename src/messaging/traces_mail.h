// Form41: the TRACES mail screen ("Traces email küldés..."), the notice of a foreign lot to the person who
// files it in TRACES. Created at start-up and reused; delivery registration fills its body and shows it.
#pragma once

#include <QDialog>

#include "mail/mail.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace vp {

class Form41 : public QDialog {
  Q_OBJECT
 public:
  // The one screen of the run.
  static Form41& instance();
  explicit Form41(QWidget* parent = nullptr);

  // Delivery registration: replaces the body with the notice text and shows the screen (not modal).
  // Shows the screen with this body without waiting; it takes input while `opener` (or any modal
  // screen) is open.
  void showNotice(const QString& body, QWidget* opener = nullptr);
  // Replaces the body only.
  void setBody(const QString& body);
  QString body() const;
  // The message of the last send (tests look at it).
  const mail::Message& message() const { return message_; }

  QLineEdit* LabeledEdit1;  // "Feladó:" sender address
  QLineEdit* LabeledEdit4;  // "Feladó neve:" sender name
  QLineEdit* LabeledEdit2;  // "Címzett:" recipients
  QLineEdit* LabeledEdit3;  // "Üzenet tárgya:" subject
  QPlainTextEdit* Memo1;    // the body
  QPushButton* BitBtn1;     // "Elküld"
  QPushButton* BitBtn2;     // "Bezár"

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();
  void FormActivate();

 protected:
  void FormClose();
  bool event(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  mail::Message message_;
};

}  // namespace vp
