/*
 * Both public helpers pack their arguments into a Request and hand it to ask(), which passes it to
 * the installed responder or, when none is set, runs a modal Qt dialog. The responder is one value
 * shared by the whole process, so it stays in force until setResponder() replaces it.
 */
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
  // The responder gets the request as built, so an empty directory reaches it still empty.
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

// Blanks are held back until the next visible character: "  Napi  lista: 5/6. " gives "Napi lista-
// 5-6".
QString fileNameFromTitle(const QString& title) {
  QString out;
  out.reserve(title.size());
  bool blank = false;
  for (QChar c : title) {
    // Tested before the control characters, so a tab or line break counts as a blank, not a "-".
    if (c.isSpace()) {
      blank = true;
      continue;
    }
    if (blank && !out.isEmpty()) out += u' ';
    blank = false;
    // A character beyond the 16-bit plane is two surrogates and becomes "--", so the cut below
    // cannot split one.
    const bool refused = c.unicode() < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' ||
                         c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.category() == QChar::Other_Control ||
                         c.isSurrogate();
    out += refused ? QChar(u'-') : c;
  }
  // Cut before trimming, since the cut itself can leave a blank or dot last.
  out = out.left(80);
  while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' '))) out.chop(1);
  while (!out.isEmpty() && (out.startsWith(u'.') || out.startsWith(u' '))) out.remove(0, 1);
  return out.isEmpty() ? QStringLiteral("nyomtatas") : out;
}

}  // namespace vp::files
