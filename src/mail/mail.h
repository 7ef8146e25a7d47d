// Sending a plain-text mail (UTF-8, base64 body, MIME) through the installation's SMTP server over
// implicit TLS with a mailer's own account. The TRACES mail and the fault-ticket notice use it.
//
// Settings (site.ini, secrets.ini beside the program):
//   [mail]            host, port (465), ca_file (an extra trusted CA, PEM; the system's roots are always
//                     trusted), connect_timeout (seconds, 15), timeout (seconds for the whole send, 60)
//   [mail_<mailer>]   user (the SMTP account), sender (the sender address), recipient (the default recipients)
//   secrets.ini [secrets] mail_<mailer>_password  (or the environment VEZERLOPULT_MAIL_<MAILER>_PASSWORD)
// The mailers: "traces" (the TRACES mail) and "tickets" (the fault-ticket notice).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

namespace vp::mail {

// The connection of one mailer.
struct MailAccount {
  QString host;
  int port = 465;
  QString user;
  QString password;
  QString caFile;           // an extra trusted CA certificate file, empty for none
  int connectTimeout = 15;  // seconds
  int timeout = 60;         // seconds, the whole send
  QString sender;           // the mailer's sender address
  QString recipient;        // the mailer's default recipient text

  // Reads the mailer's settings: site.ini [mail] and [mail_<mailer>], secrets.ini mail_<mailer>_password.
  static MailAccount load(const QString& mailer);
};

// The outgoing message, filled by the calling screen.
struct Message {
  QString recipients;     // several addresses separated by commas
  QString senderAddress;
  QString senderName;
  QString subject;
  QString body;
};

// The two texts the user sees.
QString notConnectedText();                         // "FIGYELEM!!!!   Hiba történt az email küldése során!!!"
QString sentText(const QString& recipients);        // "Az email elküldve:  \"…\"  részére"

// The addresses of a recipient text (comma separated, blanks around them ignored; "Név <cím>" gives the
// address). Empty entries are dropped.
QStringList parseRecipients(const QString& text);

// The message as it goes over the wire (headers, MIME, base64 body, CRLF line ends).
QByteArray buildMessage(const Message& m, const QDateTime& date = QDateTime::currentDateTime());

// Sends the message. When no connection can be made (server unreachable, TLS failure, login refused):
// shows the warning notConnectedText() and returns false. When the server refuses the message after the
// login: throws vp::Error carrying the server's own reply (it reaches the default error dialog). An empty
// recipient text is refused before connecting (vp::InputError). When sent: shows sentText() and returns true.
bool send(const MailAccount& account, const Message& m, QWidget* parent = nullptr);

}  // namespace vp::mail
