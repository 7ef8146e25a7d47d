/*
 * Runs one GET at a time and waits for its end in a nested event loop, so callers get a finished
 * HttpResult while timers and painting go on. HttpFetch sits on top and hands back text or a saved
 * file name.
 */
#include "app/http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace vp {

HttpResult httpGet(const QUrl& url, int timeoutMs) {
  HttpResult r;
  if (!url.isValid() || url.scheme().isEmpty()) {
    r.error = QStringLiteral("invalid URL");
    return r;
  }
  static QNetworkAccessManager* nam = new QNetworkAccessManager();
  QNetworkRequest req(url);
  req.setTransferTimeout(timeoutMs);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = nam->get(req);
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The guard fires one second after the transfer time-out (11000 ms for the default 10000) and
  // aborts the reply; abort() emits finished, which ends the loop below.
  guard.start(timeoutMs + 1000);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.body = reply->readAll();
  r.ok = r.status >= 100 && r.status <= 299;
  if (reply->error() != QNetworkReply::NoError && r.status == 0) {
    r.ok = false;
    r.error = reply->errorString();
  }
  reply->deleteLater();
  return r;
}

QString HttpFetch(const QString& url, bool toFile, const QString& fileName) {
  const HttpResult r = httpGet(QUrl(url));
  if (!r.ok) return {};
  if (!toFile) return QString::fromUtf8(r.body);
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly)) return {};
  // A failed write makes commit() fail too, so checking commit() is enough.
  f.write(r.body);
  if (!f.commit()) return {};
  return fileName;
}

}  // namespace vp
