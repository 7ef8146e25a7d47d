// Synchronous HTTP downloads: the update files, the background picture and the user photos.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace vp {

struct HttpResult {
  bool ok = false;   // a response with status 100 … 299 arrived
  int status = 0;    // 0 when no response arrived
  QByteArray body;
  QString error;
};

// GET with connect and total time-outs (milliseconds); the event loop runs meanwhile.
HttpResult httpGet(const QUrl& url, int timeoutMs = 10000);

// The program's download routine: on a status of 100 … 299 either the body saved under fileName
// (replacing it; the result is fileName) or the body as text; otherwise the empty text and no file.
QString HttpFetch(const QString& url, bool toFile, const QString& fileName);

}  // namespace vp
