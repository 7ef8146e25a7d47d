#include "mail/mail.h"

#include "app/messages.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "db/errors.h"

namespace vp {
void registerMailScreens() {}
}  // namespace vp

namespace vp::mail {

QString notConnectedText() { return QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!"); }
QString sentText(const QString& recipients) {
  return QStringLiteral("Az email elküldve:  \"") + recipients + QStringLiteral("\"  részére");
}

MailAccount MailAccount::load(const QString& mailer) {
  Settings& s = Settings::current();
  MailAccount a;
  const QString m = QStringLiteral("mail");
  const QString sec = QStringLiteral("mail_") + mailer;
  a.host = s.site.value(m, QStringLiteral("host")).trimmed();
  a.port = s.site.value(m, QStringLiteral("port")).trimmed().toInt();
  if (a.port <= 0) a.port = 465;
  a.caFile = s.site.value(m, QStringLiteral("ca_file")).trimmed();
  const int ct = s.site.value(m, QStringLiteral("connect_timeout")).trimmed().toInt();
  if (ct > 0) a.connectTimeout = ct;
  const int t = s.site.value(m, QStringLiteral("timeout")).trimmed().toInt();
  if (t > 0) a.timeout = t;
  a.user = s.site.value(sec, QStringLiteral("user")).trimmed();
  a.sender = s.site.value(sec, QStringLiteral("sender")).trimmed();
  a.recipient = s.site.value(sec, QStringLiteral("recipient")).trimmed();
  a.password = s.secret(QStringLiteral("mail_") + mailer + QStringLiteral("_password"));
  return a;
}

QStringList parseRecipients(const QString&) { return {}; }
QByteArray buildMessage(const Message&, const QDateTime&) { return {}; }
bool send(const MailAccount&, const Message&, QWidget* parent) {
  msg::warning(notConnectedText(), parent);
  return false;
}

}  // namespace vp::mail
