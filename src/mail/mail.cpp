/*
 * Builds a plain-text mail as one block of bytes and sends it in a single blocking libcurl
 * transfer over SMTP with TLS. The caller loads a MailAccount and fills a Message; send parses the
 * recipients, has buildMessage produce the whole text, and then runs the transfer. A Transfer on
 * send's stack is shared with two curl callbacks: readBody hands out the text, and debugLine
 * collects the server's replies and notes when MAIL FROM goes out. That note decides how a failure
 * is reported: a warning before that point, an exception after it.
 */
#include "mail/mail.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <curl/curl.h>

#include "app/messages.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "db/errors.h"

namespace vp {
// Nothing is registered here; the definition answers the call registerSubsystems makes when
// VP_HAVE_MAIL is defined.
void registerMailScreens() {}
}  // namespace vp

namespace vp::mail {

QString notConnectedText() { return QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!"); }
QString sentText(const QString& recipients) {
  return QStringLiteral("Az email elküldve:  \"") + recipients + QStringLiteral("\"  részére");
}

// The connection comes from the shared [mail] section, the login and addresses from the mailer's
// own section. Missing entries are not reported here: texts stay empty and numbers keep a default.
MailAccount MailAccount::load(const QString& mailer) {
  Settings& s = Settings::current();
  MailAccount a;
  const QString m = QStringLiteral("mail");
  const QString sec = QStringLiteral("mail_") + mailer;
  a.host = s.site.value(m, QStringLiteral("host")).trimmed();
  a.port = s.site.value(m, QStringLiteral("port")).trimmed().toInt();
  // toInt gives 0 for missing or non-numeric text, so an empty entry and "465x" both end at 465.
  if (a.port <= 0) a.port = 465;
  a.caFile = s.site.value(m, QStringLiteral("ca_file")).trimmed();
  const int ct = s.site.value(m, QStringLiteral("connect_timeout")).trimmed().toInt();
  if (ct > 0) a.connectTimeout = ct;
  const int t = s.site.value(m, QStringLiteral("timeout")).trimmed().toInt();
  // curl takes a total timeout of 0 as no limit, so a 0 in the settings keeps the 60 second
  // default instead.
  if (t > 0) a.timeout = t;
  a.user = s.site.value(sec, QStringLiteral("user")).trimmed();
  a.sender = s.site.value(sec, QStringLiteral("sender")).trimmed();
  a.recipient = s.site.value(sec, QStringLiteral("recipient")).trimmed();
  a.password = s.secret(QStringLiteral("mail_") + mailer + QStringLiteral("_password"));
  return a;
}

namespace {

// A header value on one line: a line break typed into a box must not start a header of its own.
QString oneLine(const QString& s) {
  // CR and LF are replaced one by one, so a CRLF becomes two spaces and the length stays the same.
  QString r = s;
  r.replace(QLatin1Char('\r'), QLatin1Char(' '));
  r.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return r;
}

// Accepts 0x20 to 0x7e only. A tab or another control character therefore counts as not ASCII and
// gets encoded; an empty text passes.
bool isAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 0x7e || c.unicode() < 0x20) return false;
  return true;
}

// RFC 2047 encoded words, each at most 75 characters, never splitting a character.
QByteArray encodedWords(const QString& text) {
  QByteArrayList words;
  QByteArray chunk;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QString ch(text[i]);
    // A surrogate pair is taken as one character, so its four UTF-8 bytes land in the same word.
    if (text[i].isHighSurrogate() && i + 1 < text.size()) ch += text[++i];
    const QByteArray b = ch.toUtf8();
    // 45 bytes make 60 base64 characters, and with the 12 characters around them a word has 72,
    // within the limit of 75. A chunk of 44 bytes followed by a two-byte "á" is closed at 44, and
    // "á" starts the next word.
    if (chunk.size() + b.size() > 45) {
      words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
      chunk.clear();
    }
    chunk += b;
  }
  if (!chunk.isEmpty() || words.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
  // A line break followed by a space continues the header; readers drop that gap between
  // neighbouring encoded words.
  return words.join("\r\n ");
}

QByteArray headerText(const QString& text) {
  const QString t = oneLine(text);
  return isAscii(t) ? t.toUtf8() : encodedWords(t);
}

// An empty result tells buildMessage to write the address alone. Non-ASCII names return before the
// quoting, because an encoded word is not recognised inside quotes.
QByteArray displayName(const QString& name) {
  const QString n = oneLine(name).trimmed();
  if (n.isEmpty()) return {};
  if (!isAscii(n)) return encodedWords(n);
  QString q = n;
  // Backslashes go first; the other way round, those added before quotes would be doubled too.
  q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return "\"" + q.toUtf8() + "\"";
}

// The C locale keeps day and month names English whatever the user's language is.
QByteArray rfc2822Date(const QDateTime& d) {
  const QLocale c = QLocale::c();
  const int off = d.offsetFromUtc();
  // The sign is taken off before dividing and put back in the text: -5400 seconds gives 90 minutes
  // and "-0130".
  const int a = std::abs(off) / 60;
  const QString zone = QStringLiteral("%1%2%3")
                           .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(a / 60, 2, 10, QLatin1Char('0'))
                           .arg(a % 60, 2, 10, QLatin1Char('0'));
  return (c.toString(d, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray bareAddress(const QString& a) { return oneLine(a).trimmed().toUtf8(); }

// What the server said, for the error dialog; collected from the protocol exchange.
struct Transfer {
  QByteArray data;
  // Bytes already handed to curl; stays between 0 and data.size().
  qsizetype pos = 0;
  QByteArrayList replies;     // the server's lines
  bool mailStarted = false;   // MAIL FROM went out: the connection and the login succeeded
};

// For a 150-byte message and a 100-byte buffer, successive calls return 100, 50 and 0; 0 means the
// end of the data to curl.
size_t readBody(char* buf, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = std::min<size_t>(size * n, size_t(t->data.size() - t->pos));
  std::memcpy(buf, t->data.constData() + t->pos, len);
  t->pos += qsizetype(len);
  return len;
}

// curl passes the trace in pieces that are not zero-terminated, hence the explicit sizes. Other
// kinds, such as the message data, are ignored, and the return value has to be 0.
int debugLine(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (type == CURLINFO_HEADER_IN) {
    t->replies << QByteArray(data, qsizetype(size)).trimmed();
  } else if (type == CURLINFO_HEADER_OUT) {
    // Only the command word is looked at: the AUTH line carries the password.
    if (QByteArray(data, qsizetype(std::min<size_t>(size, 9))).toUpper().startsWith("MAIL FROM")) t->mailStarted = true;
  }
  return 0;
}

struct CurlInit {
  CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

// Cuts at commas first, then looks for angle brackets in each part: "Név <cím>, , másik" gives
// "cím" and "másik". An empty "<>" is dropped as well.
QStringList parseRecipients(const QString& text) {
  QStringList out;
  static const QRegularExpression angle(QStringLiteral("<([^>]*)>"));
  for (const QString& part : text.split(QLatin1Char(','))) {
    QString a = part.trimmed();
    const auto m = angle.match(a);
    if (m.hasMatch()) a = m.captured(1).trimmed();
    if (!a.isEmpty()) out << a;
  }
  return out;
}

QByteArray buildMessage(const Message& m, const QDateTime& date) {
  QByteArray out;
  // Values are written as they come, so text from outside must have passed through oneLine,
  // directly or by way of headerText, displayName or bareAddress.
  auto header = [&](const QByteArray& name, const QByteArray& value) { out += name + ": " + value + "\r\n"; };
  header("Date", rfc2822Date(date));
  const QByteArray name = displayName(m.senderName);
  header("From", name.isEmpty() ? bareAddress(m.senderAddress) : name + " <" + bareAddress(m.senderAddress) + ">");
  QByteArrayList to;
  for (const QString& a : parseRecipients(m.recipients)) to << bareAddress(a);
  header("To", to.join(", "));
  header("Subject", headerText(m.subject));
  QString domain = m.senderAddress.section(QLatin1Char('@'), 1).trimmed();
  if (domain.isEmpty()) domain = QStringLiteral("localhost");
  // The random number keeps two messages built in the same millisecond apart.
  header("Message-ID", "<" + QByteArray::number(date.toMSecsSinceEpoch()) + "." +
                           QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "@" +
                           oneLine(domain).toUtf8() + ">");
  header("MIME-Version", "1.0");
  header("Content-Type", "text/plain;charset=UTF-8");
  header("Content-Transfer-Encoding", "base64");
  header("X-Priority", "3 (Normal)");
  out += "\r\n";
  // The body in its canonical form: CRLF line ends, base64 in lines of 76 characters.
  QString body = m.body;
  // CRLF is reduced before the lone CR, or one line break would become two. "a\r\nb\rc" turns into
  // three lines, each break ending up as CRLF.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const QByteArray b64 = body.toUtf8().toBase64();
  for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
  return out;
}

// Blocks the calling thread during the transfer. The curl handle and the recipient list are freed
// by hand, so a new exit between their creation and the cleanup has to free both.
bool send(const MailAccount& account, const Message& m, QWidget* parent) {
  const QStringList rcpt = parseRecipients(m.recipients);
  if (rcpt.isEmpty()) {
    throw InputError(QStringLiteral("Az email nem küldhető el: nincs megadva címzett."),
                     QStringLiteral("empty recipient list"));
  }
  static CurlInit init;

  Transfer t;
  t.data = buildMessage(m);
  CURL* c = curl_easy_init();
  if (!c) throw Error(QStringLiteral("Az email küldése nem indítható el."), QStringLiteral("curl_easy_init failed"));
  struct curl_slist* rcptList = nullptr;
  for (const QString& a : rcpt) {
    const QByteArray r = "<" + bareAddress(a) + ">";
    rcptList = curl_slist_append(rcptList, r.constData());
  }
  char errbuf[CURL_ERROR_SIZE] = {0};

  const QByteArray host = account.host.toUtf8();
  const QByteArray hostPart = host.contains(':') ? QByteArray("[" + host + "]") : host;
  const QByteArray url = "smtps://" + hostPart + ":" + QByteArray::number(account.port);
  const QByteArray user = account.user.toUtf8();
  const QByteArray password = account.password.toUtf8();
  const QByteArray from = "<" + bareAddress(m.senderAddress) + ">";
  QByteArray ca;
  if (!account.caFile.isEmpty()) {
    QFile f(account.caFile);
    if (!f.open(QIODevice::ReadOnly)) {
      curl_slist_free_all(rcptList);
      curl_easy_cleanup(c);
      throw FileError(QStringLiteral("A levelezőkiszolgáló tanúsítványát hitelesítő „%1” fájl nem olvasható.")
                          .arg(account.caFile),
                      f.errorString());
    }
    ca = f.readAll();
  }

  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.isEmpty()) {
    // Trusted besides the system's roots.
    curl_blob blob{ca.data(), size_t(ca.size()), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (!user.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  // curl does not copy this list, so it must stay alive until the transfer has ended.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcptList);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
  curl_easy_setopt(c, CURLOPT_READDATA, &t);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.data.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(account.connectTimeout));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(account.timeout));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // curl calls debugLine only in verbose mode. Without it mailStarted would stay false and a
  // refusal by the server would look like a failed connection.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugLine);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &t);

  const CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(rcptList);
  curl_easy_cleanup(c);

  if (rc != CURLE_OK) {
    const QString technical =
        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc))).arg(int(rc));
    if (!t.mailStarted) {
      // Unreachable server, TLS failure, login refused: only the warning.
      msg::warning(notConnectedText(), parent);
      return false;
    }
    // The server's refusal: its last reply with a 4xx or 5xx code (a closing "221 Bye" may follow it).
    QString reply;
    // The loop runs to the end so that the last match wins: "250", "550", "221" leaves the 550
    // line.
    for (const QByteArray& r : t.replies)
      if (r.startsWith('4') || r.startsWith('5')) reply = QString::fromUtf8(r);
    // A timeout after MAIL FROM may leave no refusal at all; then the last line received is shown.
    if (reply.isEmpty() && !t.replies.isEmpty()) reply = QString::fromUtf8(t.replies.last());
    throw Error(QStringLiteral("Az email küldése nem sikerült. A levelezőkiszolgáló válasza: %1").arg(reply),
                technical + QStringLiteral("\n") + QString::fromUtf8(t.replies.join("\n")));
  }
  msg::info(sentText(m.recipients), parent);
  return true;
}

}  // namespace vp::mail
