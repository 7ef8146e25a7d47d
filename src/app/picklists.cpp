/*
 * Fills a combo box from a text file, with parsePickList cutting the bytes read into entries.
 */
#include "app/picklists.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "app/messages.h"
#include "app/settings.h"

namespace vp {

QStringList parsePickList(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  if (text.isEmpty()) return {};
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  // "A\nB\n" splits into "A", "B" and an empty string, which is dropped here.
  if (text.endsWith(u'\n')) lines.removeLast();
  return lines;
}

bool loadPickList(const QString& fileName, QComboBox* box, bool selectFirst) {
  box->clear();
  const QString path = pickListFile(fileName);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    showError(QStringLiteral("A(z) „%1” listafájl nem nyitható meg.").arg(QDir::toNativeSeparators(path)),
              QStringLiteral("Unable to open file \"%1\": %2").arg(path, f.errorString()), box->window());
    return false;
  }
  box->addItems(parsePickList(f.readAll()));
  // Adding items to an empty box selects the first one by itself, so -1 is needed to clear that.
  box->setCurrentIndex(selectFirst && box->count() > 0 ? 0 : -1);
  return true;
}

}  // namespace vp
