#include "app/filedialogs.h"

#include <QDir>
#include <QFileDialog>

namespace vp::files {

namespace {
Responder& responder() {
  static Responder r;
  return r;
}
}  // namespace

void setResponder(Responder r) { responder() = std::move(r); }

QString ask(const Request& r, QWidget* parent) {
  if (responder()) return responder()(r);
  const QString start = r.directory.isEmpty() ? QDir::homePath() : r.directory;
  if (r.mode == Mode::Open) return QFileDialog::getOpenFileName(parent, r.caption, start, r.filter);
  return QFileDialog::getSaveFileName(parent, r.caption, QDir(start).filePath(r.defaultName), r.filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter,
                     const QString& directory) {
  return ask(Request{Mode::Save, caption, directory, defaultName, filter}, parent);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& directory) {
  return ask(Request{Mode::Open, caption, directory, {}, filter}, parent);
}

}  // namespace vp::files
