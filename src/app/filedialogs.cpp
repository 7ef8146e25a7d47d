#include "app/filedialogs.h"

#include <QDir>
#include <QFileDialog>

#include "app/activation.h"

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
  // Over the window that asked (above it when it stays on top); its closing is not the user's return.
  OwnDialogScope own;
  QFileDialog dialog(dialogParent(parent), r.caption,
                     r.mode == Mode::Open ? start : QDir(start).filePath(r.defaultName), r.filter);
  keepAboveParent(&dialog);
  if (r.mode == Mode::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter,
                     const QString& directory) {
  return ask(Request{Mode::Save, caption, directory, defaultName, filter}, parent);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& directory) {
  return ask(Request{Mode::Open, caption, directory, {}, filter}, parent);
}

}  // namespace vp::files
